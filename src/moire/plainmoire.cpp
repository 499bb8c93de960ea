// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire pattern as its rules read.
#include "moire/plainmoire.h"

#include <cstdint>

namespace {

// The box in user units, and the pattern's passes and colour rule, as the run has them.
constexpr int kWidth = int(Canvas::kUserWidth);
constexpr int kHeight = int(Canvas::kUserHeight);
constexpr int kPasses = moire_detail::kPasses;
constexpr std::int64_t kColorDivisor = moire_detail::kColorDivisor;
constexpr std::int64_t kColorWrap = moire_detail::kColorWrap;

} // namespace

// The order matters: the rings paint over the fans, and each pass sets the same pixels as the one
// before, so the colours of the last pass remain.
void DrawPlainMoire(Canvas& canvas) {
    DrawPlainFans(canvas);
    const MoireCentre centre = MoireCentreOf(canvas.OuterWidth(), canvas.OuterHeight(),
                                             canvas.TwipsPerPixelX(), canvas.TwipsPerPixelY());
    for (int n = 1; n <= kPasses; ++n) {
        DrawPlainPass(canvas, centre, n);
    }
}

void DrawPlainFans(Canvas& canvas) {
    for (int i = 0; i <= kWidth; ++i) {
        // Runs from -1 to 254 and repeats every 256 lines: i = 255 gives 254, i = 256 gives -1
        // again.
        const Color color = Color(i % kColorWrap - 1);
        canvas.DrawLine(float(i), 0.0f, float(kWidth - i), float(kHeight), color);
    }
    // The first and last lines retrace the box's diagonals, already drawn by the first loop, so
    // these colours win there.
    for (int i = 0; i <= kHeight; ++i) {
        const Color color = Color(i % kColorWrap - 1);
        canvas.DrawLine(0.0f, float(i), float(kWidth), float(kHeight - i), color);
    }
}

void DrawPlainPass(Canvas& canvas, MoireCentre centre, int n) {
    const int cx = centre.cx.value();
    const int cy = centre.cy.value();
    for (int j = 0; j <= cy; ++j) {
        // Starting at j avoids repeating mirrored pairs; a row with j > cx has no steps.
        for (int k = j; k <= cx; ++k) {
            const std::int64_t a = std::int64_t(n) * (j + 1);
            const std::int64_t b = std::int64_t(n) * (k + 1);
            // For n = 30, j = 0, k = 31: 900 + 921600 = 922500, / 1024 = 900, % 256 = 132, colour
            // 131.
            const Color color = Color((a * a + b * b) / kColorDivisor % kColorWrap - 1);
            // At j = 0 or j = k some points coincide, harmlessly, as all eight share one colour.
            canvas.SetPixel(cx + j, cy + k, color);
            canvas.SetPixel(cx + k, cy + j, color);
            canvas.SetPixel(cx + k, cy - j, color);
            canvas.SetPixel(cx + j, cy - k, color);
            canvas.SetPixel(cx - j, cy - k, color);
            canvas.SetPixel(cx - k, cy - j, color);
            canvas.SetPixel(cx - k, cy + j, color);
            canvas.SetPixel(cx - j, cy + k, color);
        }
    }
}
