// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The C figure.
#include "figures/ccurve.h"

#include "figures/polarstep.h"

namespace {

// Draws one curve repeatedly from a fixed start, lowering the length threshold in the window state
// by one each pass, so that the recursion goes deeper as the threshold falls.
constexpr double kRatio = 0.7071068;
constexpr int kStartX = 500;
constexpr int kStartY = 360;
constexpr int kStartLength = 150;
constexpr int kStartAngle = 135;
constexpr int kTurn = 30;
constexpr int kFirstThresholdOffset = 110;

} // namespace

Int16 CCurveFirstThreshold() {
    // 150 / 0.7071068 is about 212.13, so the floor is 212 and the threshold 102.
    return RoundToInt16(Floor(kStartLength / kRatio) - kFirstThresholdOffset);
}

void StartCCurve(FigureContext& ctx) {
    WindowState& state = ctx.state;
    ctx.canvas.SetPenColor(Rgb(200, 100, 50));
    state.MinLength = CCurveFirstThreshold();
    while (state.MinLength >= kCCurveLastThreshold) {
        ctx.canvas.SetPoint(kStartX, kStartY);
        DrawCCurve(ctx, kStartX, kStartY, kStartLength, kStartAngle);
        state.MinLength -= 1;
    }
}

void DrawCCurve(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle, CallSite from) {
    MarkedCall(ctx, from, {"DrawCCurve", x, y, length, angle}, [&] {
        // At threshold 102 lengths run 150, 106, 75, so the first pass makes four LineTo calls.
        // The threshold must stay above 1, since a length of 1 rounds back to 1.
        if (length < ctx.state.MinLength) {
            ctx.canvas.LineTo(x.value(), y.value());
            return;
        }
        const Point end = PolarStep({x, y}, length.toDouble(), angle);
        const Int16 child = RoundToInt16(length.toDouble() * kRatio);
        DrawCCurve(ctx, x, y, child, angle - kTurn);
        DrawCCurve(ctx, end.x, end.y, child, angle + kTurn);
    });
}
