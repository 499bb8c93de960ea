// The shrub.
#include "shrub.h"

#include <cmath>

namespace {

constexpr Color kShrubColor = 0x3C78DC; // Rgb(220, 120, 60)
constexpr int kShrubs = 6;
constexpr float kSixtyDegrees = 1.0471976f;
constexpr double kForkDivisor = 3;
constexpr double kBoxDivisor = 4;
constexpr int kForkLength = 2;
constexpr float kTipRadius = 2.0f;

} // namespace

void StartShrub(FigureContext& ctx) {
    ctx.canvas.SetPenColor(kShrubColor);
    RandomSource& rnd = ctx.random;
    for (Int16 n = 1; n <= kShrubs; n += 1) {
        const float r1 = rnd.NextRandom();
        const float r2 = rnd.NextRandom();
        const float r3 = rnd.NextRandom();
        const float r4 = rnd.NextRandom();
        const Int16 x = RoundToInt16(Floor(r1 * 400.0) + 100.0);
        const Int16 y = RoundToInt16(Floor(r2 * 150.0) + 300.0);
        const Int16 length = RoundToInt16(Floor(r3 * 30.0) + 15.0);
        const Int16 angle = RoundToInt16(Floor(r4 * 50.0) + 270.0);
        DrawShrub(ctx, x, y, length, angle);
    }
}

void DrawShrub(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle) {
    Canvas& c = ctx.canvas;
    RandomSource& rnd = ctx.random;
    const double len = length.toDouble();

    const float theta = static_cast<float>(Radians(angle));
    const Int16 x2 = RoundToInt16(len * std::cos(double(theta)) + x.toDouble());
    const Int16 y2 = RoundToInt16(len * std::sin(double(theta)) + y.toDouble());
    c.DrawLine(x.value(), y.value(), x2.value(), y2.value());

    const Int16 fx = RoundToInt16((x2 - x).toDouble() / kForkDivisor + x.toDouble());
    const Int16 fy = RoundToInt16((y2 - y).toDouble() / kForkDivisor + y.toDouble());
    const double thetaPlus = double(theta) + double(kSixtyDegrees);
    const Int16 ax = RoundToInt16(len * std::cos(thetaPlus) / kBoxDivisor + fx.toDouble());
    const Int16 ay = RoundToInt16(len * std::sin(thetaPlus) / kBoxDivisor + fy.toDouble());
    const double thetaMinus = double(theta) - double(kSixtyDegrees);
    const Int16 bx = RoundToInt16(len * std::cos(thetaMinus) / kBoxDivisor + fx.toDouble());
    const Int16 by = RoundToInt16(len * std::sin(thetaMinus) / kBoxDivisor + fy.toDouble());
    c.DrawBox(fx.value(), fy.value(), ax.value(), ay.value());
    c.DrawBox(fx.value(), fy.value(), bx.value(), by.value());

    rnd.ReseedFromClock();
    const Int16 cwSwitch = FloorToInt16(rnd.NextRandom() * 5.0);
    const Int16 ccwSwitch = FloorToInt16(rnd.NextRandom() * 5.0);
    const Int16 tipSwitch = FloorToInt16(rnd.NextRandom() * 4.0);
    const Int16 shrink = RoundToInt16(Floor(rnd.NextRandom() * 4.0) + 3.0);

    if (length > kForkLength) {
        if (cwSwitch != 0) {
            const float r5 = rnd.NextRandom();
            const float r6 = rnd.NextRandom();
            const float sum = static_cast<float>(angle.toDouble() + Floor(r5 * 20.0));
            const Int16 cwAngle = RoundToInt16(sum + Floor(r6 * 20.0));
            DrawShrub(ctx, x2, y2, length - shrink, cwAngle);
        }
        if (ccwSwitch != 0) {
            const float r7 = rnd.NextRandom();
            const float r8 = rnd.NextRandom();
            const float difference = static_cast<float>(angle.toDouble() - Floor(r7 * 20.0));
            const Int16 ccwAngle = RoundToInt16(difference - Floor(r8 * 20.0));
            DrawShrub(ctx, x2, y2, length - shrink, ccwAngle);
        }
    } else if (tipSwitch != 0) {
        c.DrawCircle(x2.value(), y2.value(), kTipRadius);
    }
}
