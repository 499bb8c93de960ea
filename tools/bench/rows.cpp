// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Collecting the benchmark's rows.
#include "bench/rows.h"

#include "bench/otherdensity.h"
#include "bench/stats.h"
#include "dispatch/styles.h"

#include <algorithm>

// Collects measured rows, looks them up and lists the names a run should produce. The two adding
// methods put the suffix on the name, while append stores a row as it comes, so find, missed and
// absent all work with full names. ExpectedRowNames spells such full names out separately from the
// code that measures, so a row that is renamed or added there has to be changed here too.
void Rows::add(const std::string& name, double measured, double baseline, const std::string& goal,
               bool met) {
    // A baseline of zero gives ratio 0 instead of a division by it; met is the caller's own
    // verdict and does not depend on this ratio.
    const double ratio = baseline > 0 ? measured / baseline : 0;
    rows_.push_back({name + suffix_, measured, baseline, ratio, goal, met});
}

void Rows::addPaired(const std::string& name, const std::vector<double>& measured,
                     const std::vector<double>& baseline, const std::string& goal, double limit) {
    // This can differ from the quotient of the two medians stored beside it: 2, 9, 4 against 1, 3,
    // 4 gives the ratios 2, 3, 1 and so 2, while the medians 4 and 3 would give 1.33.
    const double ratio = PairedRatio(measured, baseline);
    rows_.push_back(
        {name + suffix_, Median(measured), Median(baseline), ratio, goal, ratio <= limit});
}

// The pointer leads into the vector, so adding another row may invalidate it. Of rows with the
// same name, the first is found.
const Row* Rows::find(const std::string& name) const {
    const auto it =
        std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.name == name; });
    return it == rows_.end() ? nullptr : &*it;
}

std::vector<std::string> Rows::missed() const {
    std::vector<std::string> names;
    for (const Row& row : rows_) {
        if (!row.met) {
            names.push_back(row.name);
        }
    }
    return names;
}

std::vector<std::string> Rows::absent(const std::vector<std::string>& expected) const {
    std::vector<std::string> names;
    for (const std::string& name : expected) {
        if (std::none_of(rows_.begin(), rows_.end(),
                         [&](const Row& row) { return row.name == name; })) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::string> MoireRowNames() {
    return {"moire",
            "moire_fans",
            "moire_unpumped",
            "moire_tight_fans",
            "moire_tight_passes",
            "moire_tight_final_pass",
            "moire_step_ns"};
}

std::vector<std::string> ExpectedRowNames(bool watch, const std::vector<double>& moireRatios) {
    std::vector<std::string> names = {"rss_mb"};
    for (const std::string& name : MoireRowNames()) {
        names.push_back(name);
    }
    names.push_back("frame_interval");
    names.push_back("frame_gap_max");
    for (const Style& style : kStyles) {
        names.push_back(style.name);
    }
    for (const char* name : {"box_repaint", "close_latency", "close_latency_max", "close_trials"}) {
        names.push_back(name);
    }
    if (watch) {
        for (const char* name :
             {"watch_cpu", "watch_frame_gap_p50", "watch_frame_gap_p99", "watch_frame_gap_max",
              "watch_press_latency", "watch_run_press_latency", "watch_run_press_first_ops",
              "paused_cpu", "paused_wakeups", "paused_run_cpu", "paused_run_wakeups"}) {
            names.push_back(name);
        }
    }
    // The count is taken before the loop because the loop itself lengthens the list. Everything so
    // far, the watching rows included, gets its @2x twin; the step growth row comes after, as it
    // has no counterpart at ratio 1.
    const std::size_t atOne = names.size();
    for (std::size_t i = 0; i < atOne; ++i) {
        names.push_back(names[i] + "@2x");
    }
    names.push_back(std::string(kStepGrowthRow) + "@2x");
    for (const double ratio : moireRatios) {
        const std::string suffix = DensitySuffix(ratio);
        for (const std::string& name : MoireRowNames()) {
            names.push_back(name + suffix);
        }
        names.push_back(kStepGrowthRow + suffix);
    }
    return names;
}
