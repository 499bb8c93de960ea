// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The benchmark's rows: a measured value beside its baseline, their ratio and the goal.
#pragma once

#include <string>
#include <vector>

struct Row {
    std::string name;
    double measured = 0;
    double baseline = 0;
    // The median of the pairs' ratios where the two sides were timed in pairs, otherwise
    // measured / baseline.
    double ratio = 0;
    std::string goal;
    bool met = true;
};

class Rows {
public:
    // Row names end in the suffix, such as "@2x" for the rows at device pixel ratio 2.
    explicit Rows(std::string suffix = {}) : suffix_(std::move(suffix)) {}

    // A row whose ratio is measured / baseline.
    void add(const std::string& name, double measured, double baseline, const std::string& goal,
             bool met);
    // A row of times taken in pairs, measured right next to baseline: the medians and the
    // median of the pairs' ratios, which meets the goal when it is at most limit.
    void addPaired(const std::string& name, const std::vector<double>& measured,
                   const std::vector<double>& baseline, const std::string& goal, double limit);
    void append(const Row& row) { rows_.push_back(row); }

    const std::vector<Row>& all() const { return rows_; }
    // The row of that full name, or null.
    const Row* find(const std::string& name) const;
    // The names of the rows that missed their goals.
    std::vector<std::string> missed() const;
    // The names among `expected` that no row has.
    std::vector<std::string> absent(const std::vector<std::string>& expected) const;

private:
    std::string suffix_;
    std::vector<Row> rows_;
};

// The row that sets a step's cost at another ratio beside its cost at ratio 1.
inline constexpr char kStepGrowthRow[] = "moire_step_vs_1x";

// The moire's rows, which are measured at every density.
std::vector<std::string> MoireRowNames();

// The name of every row a run prints: all of them at device pixel ratio 1 and 2, with or
// without the watching rows, and the moire's at each of the other ratios, with the growth of a
// step's cost beside ratio 1 at every ratio but 1.
std::vector<std::string> ExpectedRowNames(bool watch, const std::vector<double>& moireRatios);
