// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the command line asks of the benchmark.
#pragma once

#include <string>
#include <vector>

struct BenchOptions {
    bool tsv = false;
    // A process started by the benchmark itself for the rows at another density: it prints
    // its rows for the parent to read.
    bool child = false;
    // A short run that checks that every row is there and that the window's moire equals the
    // minimal loop, without judging a goal.
    bool smoke = false;
    int runs = 7;
    int trials = 25;
    int presses = 100;
    // The watching-mode rows take about half a minute at each density at speed 1.
    bool watch = true;
    double watchSpeed = 1.0;
    // Appended to every row's name, such as "@2x".
    std::string suffix;
    // A child that measures the moire rows alone.
    bool moireOnly = false;
    // The moire's step loop, by its name ("scalar", "sse2", "avx2"); empty for the widest.
    std::string moirePath;
    // The device pixel ratios beyond 1 and 2 at which the moire rows are measured too.
    std::vector<double> moireRatios = {3.0};
};
