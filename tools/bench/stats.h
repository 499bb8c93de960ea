// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Timing and the statistics of the benchmark's samples.
#pragma once

#include <chrono>
#include <vector>

using BenchClock = std::chrono::steady_clock;

double MsBetween(BenchClock::time_point from, BenchClock::time_point to);

// How long the work takes, in milliseconds.
template <typename Work> double TimeMs(Work&& work) {
    const auto start = BenchClock::now();
    work();
    return MsBetween(start, BenchClock::now());
}

double Median(std::vector<double> values);
// The value at or below which the given share of the values lie (nearest rank), or 0 for none.
double Percentile(std::vector<double> values, double share);

// The median of measured / baseline over pairs timed one right after the other, so that the
// machine's drift moves both sides of a pair alike.
double PairedRatio(const std::vector<double>& measured, const std::vector<double>& baseline);

// The gaps between paints over a stretch, those from its start to the first paint and from the
// last paint to its end included, so that a stretch without paints cannot pass.
std::vector<double> PaintGaps(BenchClock::time_point start,
                              const std::vector<BenchClock::time_point>& stamps,
                              BenchClock::time_point end);

// The largest value, or 0 for none.
double Largest(const std::vector<double>& values);
