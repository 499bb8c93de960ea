// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The window-level values that the figures and the moire pattern share.
#pragma once

#include "core/int16.h"

#include <string>

// Owned by the window for as long as it lives; the dispatch reads and writes it.
struct WindowState {
    std::string StyleTag = "0";
    Int16 Closing = 0;
    Int16 MinLength = 0;
    Int16 ColorR = 0;
    Int16 ColorG = 0;
    Int16 ColorB = 0;
    Int16 SnowflakeAngle = 0;

    // Not read by any figure: how many moire runs are going on inside each other right now.
    int moireRuns = 0;
};
