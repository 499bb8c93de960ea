// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The shrub.
#include "figures/shrub.h"

#include <cmath>

namespace {

constexpr Color kShrubColor = 0x3C78DC; // Rgb(220, 120, 60)
constexpr int kShrubs = 6;
constexpr float kSixtyDegrees = 1.0471976f;
constexpr double kForkDivisor = 3;
constexpr double kBoxDivisor = 4;
constexpr float kTipRadius = 2.0f;

// The start values: base x 100..499, base y 300..449, length 15..44, angle 270..319.
// These and the factors below are exact in either precision; they are doubles so that
// every product with a single draw is formed in double.
constexpr double kBaseLeft = 100;
constexpr double kBaseSpreadX = 400;
constexpr double kBaseTop = 300;
constexpr double kBaseSpreadY = 150;
constexpr double kShortestStart = 15;
constexpr double kStartLengthSpread = 30;
constexpr double kStraightUp = 270;
constexpr double kStartTurnSpread = 50;

// Each child is drawn unless its switch (0..4) is 0, the tip circle unless its switch (0..3)
// is 0; the children are 3..6 shorter and turn by two steps of 0..19 degrees.
constexpr double kChildChoices = 5;
constexpr double kTipChoices = 4;
constexpr double kShrinkChoices = 4;
constexpr double kLeastShrink = 3;
constexpr double kTurnStepSpread = 20;

} // namespace

void StartShrub(FigureContext& ctx) {
    ctx.canvas.SetPenColor(kShrubColor);
    RandomSource& rnd = ctx.random;
    for (Int16 n = 1; n <= kShrubs; n += 1) {
        const float r1 = rnd.NextRandom();
        const float r2 = rnd.NextRandom();
        const float r3 = rnd.NextRandom();
        const float r4 = rnd.NextRandom();
        const Int16 x = RoundToInt16(Floor(r1 * kBaseSpreadX) + kBaseLeft);
        const Int16 y = RoundToInt16(Floor(r2 * kBaseSpreadY) + kBaseTop);
        const Int16 length = RoundToInt16(Floor(r3 * kStartLengthSpread) + kShortestStart);
        const Int16 angle = RoundToInt16(Floor(r4 * kStartTurnSpread) + kStraightUp);
        DrawShrub(ctx, x, y, length, angle);
    }
}

void DrawShrub(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle, CallSite from) {
    MarkedCall(ctx, from, {"DrawShrub", x, y, length, angle}, [&] {
        Canvas& c = ctx.canvas;
        RandomSource& rnd = ctx.random;
        const double len = length.toDouble();

        // The angle is held as a single: a double would move some tips, 9 units at 240 degrees
        // among them, by a unit.
        const float theta = static_cast<float>(Radians(angle));
        const Int16 x2 = RoundToInt16(len * std::cos(double(theta)) + x.toDouble());
        const Int16 y2 = RoundToInt16(len * std::sin(double(theta)) + y.toDouble());
        c.DrawLine(x.value(), y.value(), x2.value(), y2.value());

        const Int16 fx = RoundToInt16((x2 - x).toDouble() / kForkDivisor + x.toDouble());
        const Int16 fy = RoundToInt16((y2 - y).toDouble() / kForkDivisor + y.toDouble());
        // The side-box directions are sums of two singles formed in double, never rounded back.
        const double thetaPlus = double(theta) + double(kSixtyDegrees);
        const Int16 ax = RoundToInt16(len * std::cos(thetaPlus) / kBoxDivisor + fx.toDouble());
        const Int16 ay = RoundToInt16(len * std::sin(thetaPlus) / kBoxDivisor + fy.toDouble());
        const double thetaMinus = double(theta) - double(kSixtyDegrees);
        const Int16 bx = RoundToInt16(len * std::cos(thetaMinus) / kBoxDivisor + fx.toDouble());
        const Int16 by = RoundToInt16(len * std::sin(thetaMinus) / kBoxDivisor + fy.toDouble());
        c.DrawBox(fx.value(), fy.value(), ax.value(), ay.value());
        c.DrawBox(fx.value(), fy.value(), bx.value(), by.value());

        // Every call reseeds, then always draws these four, whether it forks or not.
        rnd.ReseedFromClock();
        const Int16 cwSwitch = FloorToInt16(rnd.NextRandom() * kChildChoices);
        const Int16 ccwSwitch = FloorToInt16(rnd.NextRandom() * kChildChoices);
        const Int16 tipSwitch = FloorToInt16(rnd.NextRandom() * kTipChoices);
        const Int16 shrink = RoundToInt16(Floor(rnd.NextRandom() * kShrinkChoices) + kLeastShrink);

        if (length > kShrubForkLength) {
            if (cwSwitch != 0) {
                const float r5 = rnd.NextRandom();
                const float r6 = rnd.NextRandom();
                // The inner sum is held as a single; its terms are whole, so nothing is lost.
                const float sum =
                    static_cast<float>(angle.toDouble() + Floor(r5 * kTurnStepSpread));
                const Int16 cwAngle = RoundToInt16(sum + Floor(r6 * kTurnStepSpread));
                DrawShrub(ctx, x2, y2, length - shrink, cwAngle);
            }
            if (ccwSwitch != 0) {
                const float r7 = rnd.NextRandom();
                const float r8 = rnd.NextRandom();
                const float difference =
                    static_cast<float>(angle.toDouble() - Floor(r7 * kTurnStepSpread));
                const Int16 ccwAngle = RoundToInt16(difference - Floor(r8 * kTurnStepSpread));
                DrawShrub(ctx, x2, y2, length - shrink, ccwAngle);
            }
        } else if (tipSwitch != 0) {
            c.DrawCircle(x2.value(), y2.value(), kTipRadius);
        }
    });
}
