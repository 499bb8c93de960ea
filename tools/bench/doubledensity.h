// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The rows at a device pixel ratio of 2, from a process of the benchmark's own.
#pragma once

#include "bench/benchoptions.h"
#include "bench/rows.h"

// The scale factor is fixed when the application starts, so the same measurements at a ratio
// of 2 run in a child process (this program again, with QT_SCALE_FACTOR=2), whose rows are
// appended. False when the child fails.
bool RunDoubleDensity(const char* self, const BenchOptions& options, Rows& rows);

// What a child prints for its parent: one row a line, tab-separated.
void PrintChildRows(const Rows& rows);
