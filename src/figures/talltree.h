// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The tall tree: a trunk and a crown of three-way branches seven levels deep.
#pragma once

#include "figures/figures.h"

// Decoration of the branch ends of the last level.
enum TreeMode : int { kTreeCircles = 1, kTreeStrands = 2 };

// Branches this long or longer grow a sub-crown; shorter ones are decorated.
inline constexpr int kTreeGrowingLength = 6;

// Start-up of style "3": a tree hung with green strands at the pressed point and one with
// red circles 50 units to the left and 50 units higher.
void StartTallTree(FigureContext& ctx, float x, float y);

// Three branches from (x, y) around angle, each growing on (length >= 6) or decorated.
void DrawTree(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle, Int16 mode,
              CallSite from = {__builtin_LINE()});
