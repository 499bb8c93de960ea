// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The rows at other device pixel ratios, each from a process of the benchmark's own.
#pragma once

#include "bench/benchoptions.h"
#include "bench/rows.h"

#include <string>

// The suffix of the rows at a device pixel ratio: "@2x", "@1.5x".
std::string DensitySuffix(double ratio);

// The scale factor is fixed when the application starts, so the measurements at another ratio
// run in a child process (this program again, with QT_SCALE_FACTOR set), whose rows are
// appended with the ratio's suffix: every group, or only the moire's. False when the child
// fails.
bool RunAtDensity(const char* self, const BenchOptions& options, double ratio, bool moireOnly,
                  Rows& rows);

// What a child prints for its parent: one row a line, tab-separated.
void PrintChildRows(const Rows& rows);
