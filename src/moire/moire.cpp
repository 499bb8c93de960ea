// The moire pattern.
#include "moire.h"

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

    for (Int16 n = 1; n <= kPasses; n += 1) {
        const std::int64_t step = n.value();
        std::int64_t a = step;
        for (Int16 j = 0; j <= cy; j += 1) {
            std::int64_t b = a;
            for (Int16 k = j; k <= cx; k += 1) {
                canvas.PumpEvents();
                if (state.Closing == -1) {
                    return;
                }
                const Color c = ringColor(a, b);
                const int xj = (cx + j).value(), xk = (cx + k).value();
                const int xmj = (cx - j).value(), xmk = (cx - k).value();
                const int yj = (cy + j).value(), yk = (cy + k).value();
                const int ymj = (cy - j).value(), ymk = (cy - k).value();
                canvas.SetPixel(xj, yk, c);
                canvas.SetPixel(xk, yj, c);
                canvas.SetPixel(xk, ymj, c);
                canvas.SetPixel(xj, ymk, c);
                canvas.SetPixel(xmj, ymk, c);
                canvas.SetPixel(xmk, ymj, c);
                canvas.SetPixel(xmk, yj, c);
                canvas.SetPixel(xmj, yk, c);
                b += step;
            }
            a += step;
        }
    }
}
