// The moire pattern: two fans of lines, then 30 passes of colour rings set pixel by pixel.
#pragma once

#include "core/canvas.h"
#include "core/windowstate.h"

#include <algorithm>
#include <cstdint>

// The colour of the eight pixels at offsets (j, k) in pass n:
// ((n^2 ((j + 1)^2 + (k + 1)^2)) / 1024) mod 256 - 1, in 64-bit integers.
Int16 MoireColor(std::int64_t n, std::int64_t j, std::int64_t k);

// The rings' centre in device pixels: half the outer size divided by the twips per pixel.
struct MoireCentre {
    Int16 cx;
    Int16 cy;
};
MoireCentre MoireCentreOf(float outerWidth, float outerHeight, float twipsX, float twipsY);

// How many steps (groups of eight pixels, one pump each) a whole run around that centre takes.
std::int64_t MoireSteps(MoireCentre centre);

// Runs one whole pattern. It gives way to the event loop once per group of eight pixels
// and returns at the first test that finds Closing set; runs may nest inside its pumps.
void DrawMoire(WindowState& state, Canvas& canvas);

// The same run on a canvas of a known type: for a final canvas class the compiler calls its
// pump and pixel operations directly, which is what keeps nine million pixels cheap.
template <typename CanvasType> void DrawMoireOn(WindowState& state, CanvasType& canvas);

namespace moire_detail {

constexpr int kPasses = 30;
constexpr int kColorDivisor = 1024;
constexpr int kColorWrap = 256;

inline Color ringColor(std::int64_t a, std::int64_t b) {
    return static_cast<Color>((a * a + b * b) / kColorDivisor % kColorWrap - 1);
}

// The two fans of lines through the middle of the box, without giving way to events.
void drawFans(Canvas& canvas);

// The eight pixels of a step with every coordinate formed as a checked 16-bit sum, for
// screens so dense that a sum could leave the range: the run then stops at that step.
void setCheckedPixels(Canvas& canvas, Int16 cx, Int16 cy, Int16 j, Int16 k, Color c);

} // namespace moire_detail

template <typename CanvasType> void DrawMoireOn(WindowState& state, CanvasType& canvas) {
    using namespace moire_detail;
    drawFans(canvas);

    const auto [cx, cy] = MoireCentreOf(canvas.OuterWidth(), canvas.OuterHeight(),
                                        canvas.TwipsPerPixelX(), canvas.TwipsPerPixelY());

    // The largest coordinate sums of a run are cx + cx, cx + cy and cy + cy. When they fit in
    // 16 bits no checked sum can fail, and the coordinates are formed as plain integers;
    // otherwise every sum is checked as it is formed, so that an overflow stops the run at the
    // pixel it belongs to. The differences never leave the range.
    const int x0 = cx.value();
    const int y0 = cy.value();
    const bool sumsFit = 2 * std::max(x0, y0) <= Int16::kMax;

    for (int n = 1; n <= kPasses; ++n) {
        std::int64_t a = n;
        for (int j = 0; j <= y0; ++j) {
            std::int64_t b = a;
            for (int k = j; k <= x0; ++k) {
                canvas.PumpEvents();
                if (state.Closing == -1) {
                    return;
                }
                const Color c = ringColor(a, b);
                if (sumsFit) {
                    canvas.SetMirroredPixels(x0, y0, j, k, c);
                } else {
                    setCheckedPixels(canvas, cx, cy, j, k, c);
                }
                b += n;
            }
            a += n;
        }
    }
}
