// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The snowflake.
#include "figures/snowflake.h"

#include "figures/polarstep.h"

#include <cmath>
#include <cstdlib>

namespace {

// Draws a triangle of recursively peaked segments. StartSnowflake places the three sides by the
// angle kept in the window state and advances it for the next press. DrawSnowflake strokes one
// segment and recurses on its parts, stepping the colour counters in the same state, so the
// colours depend on the order of the calls.
constexpr int kSide = 360;
constexpr int kFirstSide = 300;
constexpr int kSecondSide = 240;
constexpr int kThirdSide = 360;
constexpr int kTurnPerPress = 15;
constexpr int kPeak = 60;
constexpr int kBack = 120;
constexpr int kColorCycle = 255;

// The largest angle a press forms is s + 840 and the smallest s - 240. Before s + 840 would
// leave the Int16 range the stored angle is brought back by a multiple of 360, which
// leaves every direction as it was; only the last bits of the radian values change.
constexpr int kLargestOffset = 840;
constexpr int kTurnsToRemove = 360 * 88;

void lineTo(Canvas& c, Point p) {
    c.LineTo(p.x.value(), p.y.value());
}

} // namespace

void StartSnowflake(FigureContext& ctx, float x, float y) {
    WindowState& state = ctx.state;
    // Must run before s is read. For example, 31935 exceeds 31927 and becomes 255.
    if (state.SnowflakeAngle.value() > Int16::kMax - kLargestOffset) {
        state.SnowflakeAngle -= kTurnsToRemove;
    }
    const Int16 s = state.SnowflakeAngle;
    const Int16 px = RoundToInt16(x);
    const Int16 py = RoundToInt16(y);
    DrawSnowflake(ctx, px, py, kSide, s + kFirstSide);
    DrawSnowflake(ctx, px, py, kSide, s + kSecondSide);
    // The third side starts where the second ends and runs to the end of the first: at s = 0, from
    // (x - 180, y - 312) to (x + 180, y - 312).
    const double radians = Radians(s + kSecondSide);
    DrawSnowflake(ctx, RoundToInt16(double(x) + kSide * std::cos(radians)),
                  RoundToInt16(double(y) + kSide * std::sin(radians)), kSide, s + kThirdSide);
    state.SnowflakeAngle += kTurnPerPress;
}

void DrawSnowflake(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle, CallSite from) {
    MarkedCall(ctx, from, {"DrawSnowflake", x, y, length, angle}, [&] {
        const Int16 t = RoundToInt16(length.toDouble() / 3);
        // Doubling the rounded third leaves the rounding error in the last piece: length 40 gives
        // pieces of 13, 13 and 14.
        const Int16 t2 = t * 2;
        // Returning before the colour step keeps the calls that end the recursion from advancing
        // the colour. Lengths 360, 120, 40 and 13 draw; 4 stops.
        if (t < kSnowflakeMinThird) {
            return;
        }
        const Point start{x, y};
        const Point p1 = PolarStep(start, t.toDouble(), angle);
        const Point p2 = PolarStep(start, t2.toDouble(), angle);
        const Point p3 = PolarStep(start, length.toDouble(), angle);
        const Point p4 = PolarStep(p1, t.toDouble(), angle - kPeak);
        const Point p5 = PolarStep(p1, t.toDouble(), angle + kPeak);

        Canvas& c = ctx.canvas;
        WindowState& state = ctx.state;
        c.SetPoint(x.value(), y.value());
        state.ColorR = (state.ColorR - 3) % kColorCycle;
        state.ColorG = (state.ColorG - 2) % kColorCycle;
        state.ColorB = (state.ColorB - 1) % kColorCycle;
        // The subtractions can take a counter below zero, hence the absolute values.
        c.SetPenColor(Rgb(std::abs(state.ColorR.value()), std::abs(state.ColorG.value()),
                          std::abs(state.ColorB.value())));
        lineTo(c, p1);
        lineTo(c, p4);
        lineTo(c, p2);
        lineTo(c, p3);
        // The pen stands at p3 now, so it goes back to p1 for the second peak.
        c.SetPoint(p1.x.value(), p1.y.value());
        lineTo(c, p5);
        lineTo(c, p2);

        DrawSnowflake(ctx, x, y, t, angle);
        DrawSnowflake(ctx, p1.x, p1.y, t, angle - kPeak);
        DrawSnowflake(ctx, p1.x, p1.y, t, angle + kPeak);
        // These two run from p2 back to the peaks p4 and p5, covering the sides that the calls
        // from p1 leave out.
        DrawSnowflake(ctx, p2.x, p2.y, t, angle - kBack);
        DrawSnowflake(ctx, p2.x, p2.y, t, angle + kBack);
        DrawSnowflake(ctx, p2.x, p2.y, t, angle);
    });
}
