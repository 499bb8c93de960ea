// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The shrub: strokes with two side boxes that fork at random, ending in small tip circles.
#pragma once

#include "figures/figures.h"

// A stroke longer than this forks; one this long or shorter ends in its tip circle.
inline constexpr int kShrubForkLength = 2;

// Start-up of style "2": six shrubs at random places in x 100..499, y 300..449.
void StartShrub(FigureContext& ctx);

// One stroke with its side boxes; reseeds the generator, then forks (length > 2) or ends
// in a tip circle, as the draws decide.
void DrawShrub(FigureContext& ctx, Int16 x, Int16 y, Int16 length, Int16 angle,
               CallSite from = {__builtin_LINE()});
