// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What a jump of the learner's timeline costs, and what its keyframes hold.
#include "bench/measurements.h"

#include "bench/stats.h"
#include "bench/windowdriver.h"
#include "player/player.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QRadioButton>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace {

// A jump is to show within a frame; the keyframes of a figure stay within their budget.
constexpr double kJumpGoalMs = 16.0;
constexpr double kBytesPerMb = 1024.0 * 1024.0;
constexpr int kJumps = 40;
constexpr float kPressX = 400.0f;
constexpr float kPressY = 300.0f;
constexpr unsigned kSeed = 7;

} // namespace

void MeasureScrub(BenchWindow& bench) {
    Form1& form = bench.form;
    Player& player = form.player();
    std::vector<double> jumps;
    double worst = 0;
    std::size_t keyframeBytes = 0;
    std::mt19937 generator(kSeed);
    for (int style = 0; style < kStyleCount; ++style) {
        form.optStyle(style)->click();
        emit form.picture()->pressed(kPressX, kPressY);
        player.finish();
        const std::size_t length = player.scrubPlace().length;
        // The first pass over the figure takes its keyframes; the jumps after it are timed.
        player.scrubTo(length);
        std::uniform_int_distribution<std::size_t> anywhere(0, length);
        for (int i = 0; i < kJumps; ++i) {
            const std::size_t to = anywhere(generator);
            const double ms = TimeMs([&] { player.scrubTo(to); });
            jumps.push_back(ms);
            worst = std::max(worst, ms);
        }
        keyframeBytes = std::max(keyframeBytes, player.scrubber().keyframeBytes());
        player.leaveScrub();
    }
    std::sort(jumps.begin(), jumps.end());
    const double median = jumps.empty() ? 0 : jumps[jumps.size() / 2];
    bench.rows.add("scrub_jump", median, kJumpGoalMs, "<=16ms", median <= kJumpGoalMs);
    bench.rows.add("scrub_jump_max", worst, kJumpGoalMs, "<=16ms", worst <= kJumpGoalMs);
    const double mb = double(keyframeBytes) / kBytesPerMb;
    const double budget = double(Scrubber::kKeyframeBudgetBytes) / kBytesPerMb;
    bench.rows.add("scrub_keyframes_mb", mb, budget, "<=budget", mb <= budget);
}
