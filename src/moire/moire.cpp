// The moire pattern.
#include "moire.h"

#include <algorithm>

namespace {

constexpr int kPasses = 30;
constexpr int kFanX = 800;
constexpr int kFanY = 600;
constexpr int kColorDivisor = 1024;
constexpr int kColorWrap = 256;

Color lineColor(int i) {
    return (i % kColorWrap) - 1;
}

Color ringColor(std::int64_t a, std::int64_t b) {
    return static_cast<Color>((a * a + b * b) / kColorDivisor % kColorWrap - 1);
}

// The eight pixels of a step with every coordinate formed as a checked 16-bit sum, for
// screens so dense that a sum could leave the range: the run then stops at that step.
void setCheckedPixels(Canvas& canvas, Int16 cx, Int16 cy, Int16 j, Int16 k, Color c) {
    canvas.SetPixel((cx + j).value(), (cy + k).value(), c);
    canvas.SetPixel((cx + k).value(), (cy + j).value(), c);
    canvas.SetPixel((cx + k).value(), (cy - j).value(), c);
    canvas.SetPixel((cx + j).value(), (cy - k).value(), c);
    canvas.SetPixel((cx - j).value(), (cy - k).value(), c);
    canvas.SetPixel((cx - k).value(), (cy - j).value(), c);
    canvas.SetPixel((cx - k).value(), (cy + j).value(), c);
    canvas.SetPixel((cx - j).value(), (cy + k).value(), c);
}

void drawFans(Canvas& canvas) {
    for (int i = 0; i <= kFanX; ++i) {
        canvas.DrawLine(float(i), 0.0f, float(kFanX - i), float(kFanY), lineColor(i));
    }
    for (int i = 0; i <= kFanY; ++i) {
        canvas.DrawLine(0.0f, float(i), float(kFanX), float(kFanY - i), lineColor(i));
    }
}

} // namespace

Int16 MoireColor(std::int64_t n, std::int64_t j, std::int64_t k) {
    return Int16(ringColor(n * (j + 1), n * (k + 1)));
}

MoireCentre MoireCentreOf(float outerWidth, float outerHeight, float twipsX, float twipsY) {
    return {RoundToInt16(400.0 / 800.0 * double(outerWidth) / double(twipsX)),
            RoundToInt16(300.0 / 600.0 * double(outerHeight) / double(twipsY))};
}

void DrawMoire(WindowState& state, Canvas& canvas) {
    drawFans(canvas);

    const auto [cx, cy] = MoireCentreOf(canvas.OuterWidth(), canvas.OuterHeight(),
                                        canvas.TwipsPerPixelX(), canvas.TwipsPerPixelY());

    // The largest coordinate sums of a run are cx + cx, cx + cy and cy + cy. When they fit in
    // 16 bits no checked sum can fail, and the coordinates are formed as plain integers;
    // otherwise every sum is checked as it is formed, so that an overflow stops the run at the
    // step it belongs to. The differences never leave the range.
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
