// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Medians, ratios and gaps.
#include "bench/stats.h"

#include <algorithm>
#include <cmath>

// Turns clock readings into milliseconds and condenses lists of samples into single figures.
// Median and Percentile sort their own copy, so the caller's samples keep their order, and an
// empty list gives 0. PairedRatio ends in Median.
double MsBetween(BenchClock::time_point from, BenchClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // For a share of 0.99, 150 values give 148.5, rounded up to rank 149, index 148. The clamp
    // keeps a share of 0 on the first value.
    const double rank = std::ceil(share * double(values.size()));
    const std::size_t index = std::size_t(std::clamp(rank, 1.0, double(values.size()))) - 1;
    return values[index];
}

double PairedRatio(const std::vector<double>& measured, const std::vector<double>& baseline) {
    std::vector<double> ratios;
    // Samples pair up by index; a surplus in the longer list and pairs whose baseline is not
    // positive are left out.
    for (std::size_t i = 0; i < measured.size() && i < baseline.size(); ++i) {
        if (baseline[i] > 0) {
            ratios.push_back(measured[i] / baseline[i]);
        }
    }
    return Median(ratios);
}

std::vector<double> PaintGaps(BenchClock::time_point start,
                              const std::vector<BenchClock::time_point>& stamps,
                              BenchClock::time_point end) {
    std::vector<double> gaps;
    BenchClock::time_point previous = start;
    // The stamps must be in time order. With start 0, paints at 10 and 30 and end 35, the gaps are
    // 10, 20 and 5.
    for (const auto& stamp : stamps) {
        gaps.push_back(MsBetween(previous, stamp));
        previous = stamp;
    }
    gaps.push_back(MsBetween(previous, end));
    return gaps;
}

double Largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}
