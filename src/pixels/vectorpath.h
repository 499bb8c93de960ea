// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Which of the moire's step loops a run takes: one step at a time, or tiles of steps in
// 128-bit or 256-bit vectors, the widest the processor has unless one is chosen.
#pragma once

#include "pixels/vectortile.h"

#include <optional>
#include <string_view>
#include <vector>

enum class VectorPath { Scalar, Sse2, Avx2 };

// The paths this build and this processor can take, narrowest first; Scalar always.
std::vector<VectorPath> AvailableVectorPaths();
// The path runs take from now on: the widest available one until another is chosen. Choosing
// one that is not available chooses Scalar. For the tests and the benchmark, which compare
// the paths; a run takes the path chosen when it steps.
void ChooseVectorPath(VectorPath path);
VectorPath ChosenVectorPath();

// A path's name as the benchmark and the tests show it ("scalar", "sse2", "avx2"), and the path
// of a name.
const char* VectorPathName(VectorPath path);
std::optional<VectorPath> VectorPathNamed(std::string_view name);

// The chosen path's writer and how many rows and columns it takes as one block (a tile's rows
// are best a multiple of it); none for Scalar.
struct TileWriting {
    TileWriter writer = nullptr;
    int lanes = 0;
};
TileWriting ChosenTileWriting();
