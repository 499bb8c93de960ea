// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The snowflake: a Koch-like triangle that turns 15 degrees and cycles its colour per press.
#pragma once

#include "figures/figures.h"

// A segment whose rounded third is below this draws nothing and ends the recursion.
inline constexpr int kSnowflakeMinThird = 3;

// Start-up of style "4": three sides of 360 units with one vertex at the pressed point.
void StartSnowflake(FigureContext& ctx, float x, float y);

// One segment: draws both peaks over its middle third in the next colour of the cycle,
// then recurses six times with a third of the length. Lengths up to 7 draw nothing.
void DrawSnowflake(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle,
                   CallSite from = {__builtin_LINE()});
