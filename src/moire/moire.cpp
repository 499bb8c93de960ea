// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire pattern.
#include "moire/moire.h"

namespace {

// Draws two fans of lines over a fixed 800 by 600 area and, apart from them, passes of pixels
// mirrored about a centre. The passes' steps have one order, by pass, then j, then k, so
// MoireSteps() can count them and DrawMoireSteps() can draw a stretch without the rest.
// MoireInspector relies on the same order and row lengths, so a change here must be matched there.
constexpr int kFanX = 800;
constexpr int kFanY = 600;
using moire_detail::kColorWrap;
using moire_detail::ringColor;

Color lineColor(int i) {
    // Runs from -1 to kColorWrap - 2, then starts again.
    return (i % kColorWrap) - 1;
}

} // namespace

namespace moire_detail {

void drawFans(Canvas& canvas) {
    // Both ends are included, so the loops draw 801 and 601 lines, the counts MoireInspector uses.
    for (int i = 0; i <= kFanX; ++i) {
        canvas.DrawLine(float(i), 0.0f, float(kFanX - i), float(kFanY), lineColor(i));
    }
    for (int i = 0; i <= kFanY; ++i) {
        canvas.DrawLine(0.0f, float(i), float(kFanX), float(kFanY - i), lineColor(i));
    }
}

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

} // namespace moire_detail

Int16 MoireColor(std::int64_t n, std::int64_t j, std::int64_t k) {
    return Int16(ringColor(n * (j + 1), n * (k + 1)));
}

MoireCentre MoireCentreOf(float outerWidth, float outerHeight, float twipsX, float twipsY) {
    // Both fractions are one half: a width of 12000 at 15 twips gives 400.
    return {RoundToInt16(400.0 / 800.0 * double(outerWidth) / double(twipsX)),
            RoundToInt16(300.0 / 600.0 * double(outerHeight) / double(twipsY))};
}

std::int64_t MoireSteps(MoireCentre centre) {
    // Row j of a pass runs k from j to cx, so the rows past cx are empty.
    const std::int64_t cx = centre.cx.value();
    const std::int64_t rows = std::min<std::int64_t>(centre.cy.value(), cx) + 1;
    // The sum of the falling row lengths: cx 3 and cy 2 give 3 * 4 - 3 = 9, which is 4 + 3 + 2.
    const std::int64_t perPass = rows * (cx + 1) - rows * (rows - 1) / 2;
    return rows > 0 ? moire_detail::kPasses * perPass : 0;
}

void DrawMoireSteps(Canvas& canvas, MoireCentre centre, std::int64_t from, std::int64_t to) {
    const int cx = centre.cx.value();
    const int cy = centre.cy.value();
    const std::int64_t perPass = MoireSteps(centre) / moire_detail::kPasses;
    if (perPass <= 0 || from >= to) {
        return;
    }
    from = std::max<std::int64_t>(0, from);
    to = std::min(to, perPass * moire_detail::kPasses);
    // Goes back to the start of the pass holding `from`; `at` then numbers the step reached.
    std::int64_t at = from - from % perPass;
    for (int n = int(from / perPass) + 1; n <= moire_detail::kPasses && at < to; ++n) {
        for (int j = 0; j <= std::min(cy, cx) && at < to; ++j) {
            const std::int64_t row = cx - j + 1;
            // Rows wholly before `from` are passed over.
            if (at + row <= from) {
                at += row;
                continue;
            }
            for (int k = j; k <= cx && at < to; ++k, ++at) {
                // Steps before `from` in its row are counted but not drawn: in rows of 4, 3 and 2,
                // the stretch 5 to 7 draws k 2 and 3 of row 1.
                if (at >= from) {
                    canvas.SetMirroredPixels(
                        cx, cy, j, k,
                        ringColor(std::int64_t(n) * (j + 1), std::int64_t(n) * (k + 1)));
                }
            }
        }
    }
}

void DrawMoire(WindowState& state, Canvas& canvas) {
    DrawMoireOn(state, canvas);
}
