// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A tile of the moire's steps written in vectors: the colours of many steps at once, and each
// of the eight reflections as runs of whole vectors.
#pragma once

#include <cstddef>
#include <cstdint>

// The steps (j, k) of one pass in a tile, j0 <= j <= j1 and k0 <= k <= k1 with j <= k, every
// one of whose points in the groups named lies inside the picture (the rows cy + j and cy - j
// past their limits are the spare row's). The groups are MirrorSteps' bits: the points on rows
// cy + k, on columns cx + k, on rows cy - k and on columns cx - k.
struct VectorTile {
    // The largest tile a writer takes.
    static constexpr int kMaxRows = 64;
    static constexpr int kMaxColumns = 1024;

    std::uint32_t* centre;
    std::ptrdiff_t stride;
    std::uint32_t* spare;
    // The last j whose rows cy + j and cy - j lie inside.
    int belowRows;
    int aboveRows;
    unsigned groups;
    int j0;
    int j1;
    int k0;
    int k1;
    // The pass: the colour of (j, k) comes from the sums n (j + 1) and n (k + 1).
    std::uint32_t n;
};

// Writes every step of a tile with j1 - j0 < kMaxRows and k1 - k0 < kMaxColumns, leaving the
// picture that the steps leave in their own order.
using TileWriter = void (*)(const VectorTile& tile);
