// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The C figure: one connected polyline drawn 101 times, each pass finer than the last.
#pragma once

#include "figures/figures.h"

// The last pass splits every segment down to this threshold.
inline constexpr int kCCurveLastThreshold = 2;

// The first pass's threshold, 102: Floor(150 / 0.7071068) - 110.
Int16 CCurveFirstThreshold();

// Start-up of style "0": 101 passes with thresholds 102 down to 2, always at (500, 360).
void StartCCurve(FigureContext& ctx);

// One segment: draws (LineTo its own start point) when length < MinLength, else splits
// into two children turned -30 and +30 degrees, 0.7071068 times as long.
void DrawCCurve(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle,
                CallSite from = {__builtin_LINE()});
