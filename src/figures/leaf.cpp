// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The leaf.
#include "figures/leaf.h"

#include "figures/polarstep.h"

namespace {

// Draws a leaf by depth-first recursion. StartLeaf sets the pen colour once and passes the rounded
// start point on; each DrawLeaf call works out its points with PolarStep, strokes its rib piece
// and four branches, then calls itself from the tip and the four branch ends.
constexpr Color kLeafGreen = 0x10D010;
constexpr int kStartLength = 120;
constexpr int kStartAngle = 270;
constexpr double kRibDivisor = 1.4;
constexpr double kBranchDivisor = 3;
constexpr int kBranchAngle = 50;
constexpr int kBend = 2;

} // namespace

void StartLeaf(FigureContext& ctx, float x, float y) {
    ctx.canvas.SetPenColor(kLeafGreen);
    DrawLeaf(ctx, RoundToInt16(x), RoundToInt16(y), kStartLength, kStartAngle);
}

void DrawLeaf(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle, CallSite from) {
    MarkedCall(ctx, from, {"DrawLeaf", x, y, length, angle}, [&] {
        if (length <= kLeafStopLength) {
            return;
        }
        // v stays unrounded for the branch points, while the children get the rounded side: length
        // 44 gives v 14.67 but side 15.
        const double v = length.toDouble() / kBranchDivisor;
        const Int16 plus = angle + kBranchAngle;
        const Int16 minus = angle - kBranchAngle;

        const Point base{x, y};
        const Point tip = PolarStep(base, length.toDouble(), angle);
        const Point tipPlus = PolarStep(tip, v, plus);
        const Point tipMinus = PolarStep(tip, v, minus);
        const Point third = PolarStep(base, v, angle);
        const Point thirdMinus = PolarStep(third, v, minus);
        const Point thirdPlus = PolarStep(third, v, plus);

        Canvas& c = ctx.canvas;
        // LineTo goes on from the current point, so the pen must stand at the base before the
        // strokes to tip and tipPlus.
        c.SetPoint(x.value(), y.value());
        c.LineTo(tip.x.value(), tip.y.value());
        c.LineTo(tipPlus.x.value(), tipPlus.y.value());
        c.DrawLine(third.x.value(), third.y.value(), thirdMinus.x.value(), thirdMinus.y.value());
        c.DrawLine(third.x.value(), third.y.value(), thirdPlus.x.value(), thirdPlus.y.value());
        c.DrawLine(tip.x.value(), tip.y.value(), tipMinus.x.value(), tipMinus.y.value());

        const Int16 side = RoundToInt16(v);
        // The rib shrinks more slowly than the sides, 120 to 86 against 40, and draws twelve
        // pieces, from 120 down to 3.
        DrawLeaf(ctx, tip.x, tip.y, RoundToInt16(length.toDouble() / kRibDivisor), angle + kBend);
        DrawLeaf(ctx, tipPlus.x, tipPlus.y, side, plus);
        DrawLeaf(ctx, tipMinus.x, tipMinus.y, side, minus);
        DrawLeaf(ctx, thirdMinus.x, thirdMinus.y, side, minus);
        DrawLeaf(ctx, thirdPlus.x, thirdPlus.y, side, plus);
    });
}
