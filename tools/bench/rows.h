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
    // Why the row could not take its measurement, such as "11 of 25: the runs end before the
    // close can arrive"; empty when it took it. A row that could not measure has met no goal
    // and missed none.
    std::string unmeasured;
    // What else the reader needs to weigh the row: the spread of its pairs, the machine's load.
    std::string note;
};

// What a whole invocation comes to, in the order that decides its exit status: a row absent
// or unable to measure outweighs a missed goal, since its goal could not be judged.
enum class Verdict { Met, Missed, Unmeasured };

class Rows {
public:
    // Row names end in the suffix, such as "@2x" for the rows at device pixel ratio 2.
    explicit Rows(std::string suffix = {}) : suffix_(std::move(suffix)) {}

    // A row whose ratio is measured / baseline. The reference stays valid until the next row
    // is added.
    Row& add(const std::string& name, double measured, double baseline, const std::string& goal,
             bool met);
    // A row of times taken in pairs, measured right next to baseline: the medians and the
    // median of the pairs' ratios, which meets the goal when it is at most limit; its note
    // gives the spread of the pairs' ratios.
    Row& addPaired(const std::string& name, const std::vector<double>& measured,
                   const std::vector<double>& baseline, const std::string& goal, double limit);
    void append(const Row& row) { rows_.push_back(row); }

    const std::vector<Row>& all() const { return rows_; }
    // The row of that full name, or null.
    const Row* find(const std::string& name) const;
    // The names of the rows that missed their goals.
    std::vector<std::string> missed() const;
    // "name: reason" for each row that could not take its measurement.
    std::vector<std::string> unmeasured() const;
    // The names among `expected` that no row has.
    std::vector<std::string> absent(const std::vector<std::string>& expected) const;
    // Unmeasured when a row of `expected` is absent or one could not measure, else Missed
    // when one missed its goal.
    Verdict verdict(const std::vector<std::string>& expected) const;

private:
    std::string suffix_;
    std::vector<Row> rows_;
};

// The spread of the pairs' ratios, as a row's note gives it: "pairs 0.91-1.12x", the tenth of
// them lowest and the tenth highest left out, or empty for no pairs.
std::string PairSpread(const std::vector<double>& measured, const std::vector<double>& baseline);

// One row as a child process hands it to its parent, one line of tab-separated fields, and
// back; false for a line that is no row. Tabs and line breaks inside the texts become spaces.
std::string ChildLine(const Row& row);
bool ParseChildLine(const std::string& line, Row& row);

// The row that sets a step's cost at another ratio beside its cost at ratio 1.
inline constexpr char kStepGrowthRow[] = "moire_step_vs_1x";

// The moire's rows, which are measured at every density.
std::vector<std::string> MoireRowNames();

// The name of every row a run prints: all of them at device pixel ratio 1 and 2, with or
// without the watching rows, or only the moire's; and the moire's at each of the other ratios,
// with the growth of a step's cost beside ratio 1 at every ratio but 1.
std::vector<std::string> ExpectedRowNames(bool watch, const std::vector<double>& moireRatios,
                                          bool moireOnly = false);
