// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The tall tree.
#include "figures/talltree.h"

#include <cmath>

namespace {

// Draws two trees with random crowns, one after the other. StartTallTree strokes each trunk and
// starts its crown with DrawTree, which draws three branches per call and either recurses from a
// branch's end or decorates it as the mode says. Both trees take their numbers from the one
// generator in the context, so adding, dropping or reordering a draw changes everything drawn
// after it.
constexpr Color kBranchColor = 0x018000;
constexpr Color kCircleColor = 180;
constexpr Color kStrandColor = 127072;
constexpr double kTrunkLength = 120.0;
constexpr double kSecondTreeOffset = 50.0;
constexpr int kCrownLength = 50;
constexpr int kCrownAngle = -90;
constexpr int kLevelStep = 8;
constexpr float kCircleRadius = 2.0f;

// A side branch turns 20..59 degrees off the base direction; the next level turns 10 plus
// 0..39 degrees to the same side. A strand sways 0..4 sideways and drops 50..69. These
// factors are exact in either precision; they are doubles so that every product with a
// single draw is formed in double.
constexpr double kTurnSpread = 40;
constexpr double kLeastSideTurn = 20;
constexpr double kLevelTurn = 10;
constexpr double kStrandSwaySpread = 5;
constexpr double kStrandDropSpread = 20;
constexpr double kLeastStrandDrop = 50;

} // namespace

void StartTallTree(FigureContext& ctx, float x, float y) {
    Canvas& c = ctx.canvas;
    const double px = x;
    const double py = y;
    // Set once for both trees; strands and circles pass their own colour instead.
    c.SetPenColor(kBranchColor);
    // The trunk keeps the unrounded point and runs 120 down from it, while the crown starts at the
    // rounded one.
    c.DrawLine(x, y, x, float(py + kTrunkLength));
    DrawTree(ctx, RoundToInt16(px), RoundToInt16(py), kCrownLength, kCrownAngle, kTreeStrands);

    const double sx = px - kSecondTreeOffset;
    const double sy = py - kSecondTreeOffset;
    c.DrawLine(float(sx), float(sy), float(sx), float(sy + kTrunkLength));
    DrawTree(ctx, RoundToInt16(sx), RoundToInt16(sy), kCrownLength, kCrownAngle, kTreeCircles);
}

void DrawTree(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle, Int16 mode,
              CallSite from) {
    MarkedCall(ctx, from, {"DrawTree", x, y, length, angle, mode, true}, [&] {
        Canvas& c = ctx.canvas;
        RandomSource& rnd = ctx.random;
        const double len = length.toDouble();
        for (Int16 i = -1; i <= 1; i += 1) {
            // Side 0 cancels the random turn, so the middle branch keeps the base angle, though
            // its numbers are still drawn.
            const double side = i.toDouble();
            const double d1 =
                (Floor(rnd.NextRandom() * kTurnSpread) + kLeastSideTurn) * side + angle.toDouble();
            const Int16 x1 = RoundToInt16(len * std::cos(Radians(RoundToInt16(d1))) + x.toDouble());
            // y takes a turn of its own, so a branch is seldom exactly len long: at length 50 and
            // angle -90 on side 1, turns of 20 and 59 give the offset (17, -26), about 31 units.
            const double d2 =
                (Floor(rnd.NextRandom() * kTurnSpread) + kLeastSideTurn) * side + angle.toDouble();
            const Int16 y1 = RoundToInt16(len * std::sin(Radians(RoundToInt16(d2))) + y.toDouble());
            c.DrawLine(x.value(), y.value(), x1.value(), y1.value());

            if (length >= kTreeGrowingLength) {
                // The 10 is added whatever the side: side -1 gives angle - 29 to angle + 10, side
                // 0 gives angle + 10, and side 1 gives angle + 10 to angle + 49.
                const Int16 a1 = RoundToInt16(Floor(rnd.NextRandom() * kTurnSpread) * side +
                                              angle.toDouble() + kLevelTurn);
                // Lengths run 50, 42, 34, 26, 18, 10, 2, and only the branches of length 2 are
                // decorated.
                DrawTree(ctx, x1, y1, length - kLevelStep, a1, mode);
                continue;
            }
            if (mode == kTreeCircles) {
                c.DrawCircle(x1.value(), y1.value(), kCircleRadius, kCircleColor);
            }
            if (mode == kTreeStrands) {
                const double r4 = rnd.NextRandom();
                const double r5 = rnd.NextRandom();
                // The sway follows the side, so a middle strand hangs straight down.
                const double endX = x1.toDouble() + side * Floor(r4 * kStrandSwaySpread);
                const double endY =
                    y1.toDouble() + Floor(r5 * kStrandDropSpread) + kLeastStrandDrop;
                c.DrawLine(x1.value(), y1.value(), float(endX), float(endY), kStrandColor);
            }
        }
    });
}
