// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire's tiles in 256-bit vectors, where the build has them. Its source is compiled for
// AVX2 alone: call it only where the processor has AVX2.
#pragma once

#include "pixels/vectortile.h"

// Eight lanes a block; none where the build targets no x86-64.
TileWriter Avx2TileWriter();
