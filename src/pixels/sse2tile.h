// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire's tiles in 128-bit vectors, where the build has them.
#pragma once

#include "pixels/vectortile.h"

// Four lanes a block; none where the build targets no 128-bit vectors.
TileWriter Sse2TileWriter();
