// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Collecting the benchmark's rows.
#include "bench/rows.h"

#include "bench/otherdensity.h"
#include "bench/stats.h"
#include "dispatch/styles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The share of the pairs left out below and above the spread a note gives.
constexpr double kSpreadShare = 0.10;
// Name, measured, baseline, ratio, goal, met, unmeasured and note, in the order ChildLine writes
// them; a new field has to change the writer, the reader and this count together.
constexpr std::size_t kChildFields = 8;

// A tab left in a text would shift the fields after it, and a line break would cut the row in two.
std::string flattened(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

// Empty fields are kept, since a row often has no reason or note: "a\t\tb" gives "a", "" and "b",
// and an empty line gives one empty field.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
        if (tab == std::string::npos) {
            return fields;
        }
        from = tab + 1;
    }
}

} // namespace

Row& Rows::add(const std::string& name, double measured, double baseline, const std::string& goal,
               bool met) {
    // A baseline of zero or less gives the ratio 0 instead of a division by zero; whether the goal
    // is met is the caller's to say.
    const double ratio = baseline > 0 ? measured / baseline : 0;
    rows_.push_back({name + suffix_, measured, baseline, ratio, goal, met, {}, {}});
    return rows_.back();
}

Row& Rows::addPaired(const std::string& name, const std::vector<double>& measured,
                     const std::vector<double>& baseline, const std::string& goal, double limit) {
    // This need not equal the ratio of the two medians stored beside it. For the pairs 1/1, 4/2
    // and 9/10 the medians are 4 and 2, yet the median of the ratios 1, 2 and 0.9 is 1.
    const double ratio = PairedRatio(measured, baseline);
    rows_.push_back({name + suffix_,
                     Median(measured),
                     Median(baseline),
                     ratio,
                     goal,
                     ratio <= limit,
                     {},
                     PairSpread(measured, baseline)});
    return rows_.back();
}

const Row* Rows::find(const std::string& name) const {
    const auto it =
        std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.name == name; });
    // The pointer leads into the vector, so adding a row may invalidate it. Of several rows with
    // one name, the first is found.
    return it == rows_.end() ? nullptr : &*it;
}

std::vector<std::string> Rows::missed() const {
    std::vector<std::string> names;
    for (const Row& row : rows_) {
        // A row with a reason is left out even when its met is false, so that it counts as
        // unmeasured and not as a missed goal.
        if (!row.met && row.unmeasured.empty()) {
            names.push_back(row.name);
        }
    }
    return names;
}

std::vector<std::string> Rows::unmeasured() const {
    std::vector<std::string> reasons;
    for (const Row& row : rows_) {
        if (!row.unmeasured.empty()) {
            reasons.push_back(row.name + ": " + row.unmeasured);
        }
    }
    return reasons;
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

Verdict Rows::verdict(const std::vector<std::string>& expected) const {
    // This test comes first, so one absent row gives Unmeasured even when other rows missed their
    // goals.
    if (!absent(expected).empty() || !unmeasured().empty()) {
        return Verdict::Unmeasured;
    }
    return missed().empty() ? Verdict::Met : Verdict::Missed;
}

std::string PairSpread(const std::vector<double>& measured, const std::vector<double>& baseline) {
    std::vector<double> ratios;
    // Samples beyond the shorter list have no partner and are ignored, and pairs with a baseline
    // of zero are skipped.
    for (std::size_t i = 0; i < measured.size() && i < baseline.size(); ++i) {
        if (baseline[i] > 0) {
            ratios.push_back(measured[i] / baseline[i]);
        }
    }
    if (ratios.empty()) {
        return {};
    }
    // As many pairs are left out at either end.
    std::sort(ratios.begin(), ratios.end());
    // The count is rounded down: of 25 pairs two are left out at each end, giving ratios[2] to
    // ratios[22], and below ten pairs none are.
    const std::size_t outside = std::size_t(kSpreadShare * double(ratios.size()));
    char text[64];
    std::snprintf(text, sizeof text, "pairs %.2f-%.2fx", ratios[outside],
                  ratios[ratios.size() - 1 - outside]);
    return text;
}

std::string ChildLine(const Row& row) {
    char numbers[128];
    // The ratio is sent along because the parent could not work out a paired one from the two
    // medians. Values keep six decimals.
    std::snprintf(numbers, sizeof numbers, "\t%.6f\t%.6f\t%.6f\t", row.measured, row.baseline,
                  row.ratio);
    return flattened(row.name) + numbers + flattened(row.goal) + (row.met ? "\t1\t" : "\t0\t") +
           flattened(row.unmeasured) + "\t" + flattened(row.note);
}

bool ParseChildLine(const std::string& line, Row& row) {
    const std::vector<std::string> fields = fieldsOf(line);
    // A line with another number of fields or no name is refused before row is touched, so the
    // caller's row keeps its contents.
    if (fields.size() != kChildFields || fields[0].empty()) {
        return false;
    }
    row = {fields[0],
           std::strtod(fields[1].c_str(), nullptr),
           std::strtod(fields[2].c_str(), nullptr),
           std::strtod(fields[3].c_str(), nullptr),
           fields[4],
           fields[5] == "1",
           fields[6],
           fields[7]};
    return true;
}

std::vector<std::string> MoireRowNames() {
    return {"moire",
            "moire_fans",
            "moire_unpumped",
            "moire_tight_fans",
            "moire_tight_passes",
            "moire_tight_final_pass",
            "moire_step_ns",
            "moire_passes_ns",
            "moire_fill_floor_ns",
            "moire_store_only_ns"};
}

// Builds the names at ratio 1 first, copies them for ratio 2, then adds the moire's for each
// further ratio. With moireOnly that makes 10 names, 20 with the copies, 21 with the growth row,
// and 11 more for each ratio in moireRatios.
std::vector<std::string> ExpectedRowNames(bool watch, const std::vector<double>& moireRatios,
                                          bool moireOnly) {
    std::vector<std::string> names;
    if (!moireOnly) {
        names.push_back("rss_mb");
    }
    for (const std::string& name : MoireRowNames()) {
        names.push_back(name);
    }
    if (!moireOnly) {
        names.push_back("frame_interval");
        names.push_back("frame_gap_max");
        for (const Style& style : kStyles) {
            names.push_back(style.name);
        }
        for (const Style& style : kStyles) {
            names.push_back(std::string("point_") + style.name);
        }
        for (const Style& style : kStyles) {
            names.push_back(std::string("inspect_") + style.name);
        }
        for (const char* name :
             {"press_fixed", "box_repaint", "close_latency", "close_latency_max", "close_trials",
              "scrub_jump", "scrub_jump_max", "scrub_keyframes_mb"}) {
            names.push_back(name);
        }
    }
    // moireOnly outweighs watch: the watching and paused rows are then not expected, whatever
    // watch says.
    if (watch && !moireOnly) {
        for (const char* name :
             {"watch_cpu", "watch_frame_gap_p50", "watch_frame_gap_p99", "watch_frame_gap_max",
              "watch_press_latency", "watch_run_press_latency", "watch_run_press_first_ops",
              "paused_cpu", "paused_wakeups", "paused_run_cpu", "paused_run_wakeups"}) {
            names.push_back(name);
        }
    }
    // The count is taken before the loop because the loop appends to the same list; tested against
    // the growing size, it would never end.
    const std::size_t atOne = names.size();
    for (std::size_t i = 0; i < atOne; ++i) {
        names.push_back(names[i] + "@2x");
    }
    // Added after the copying, so that no growth row is expected at ratio 1, the ratio it compares
    // with.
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
