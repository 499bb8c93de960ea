// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The leaf: a main rib bending 2 degrees per piece, with two pairs of side leaves per piece.
#pragma once

#include "figures/figures.h"

// A rib piece this long or shorter draws nothing and ends the recursion.
inline constexpr int kLeafStopLength = 2;

// Start-up of style "1": a green leaf growing straight up from the pressed point.
void StartLeaf(FigureContext& ctx, float x, float y);

// One rib piece with its branches, then the rib's continuation and four side leaves.
// A length of 2 or less draws nothing.
void DrawLeaf(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle,
              CallSite from = {__builtin_LINE()});
