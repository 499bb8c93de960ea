// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What a figure routine reaches while it draws: the canvas, the window state, the generator.
#pragma once

#include "core/canvas.h"
#include "core/randomsource.h"
#include "core/windowstate.h"

struct FigureContext {
    Canvas& canvas;
    WindowState& state;
    RandomSource& random;
};
