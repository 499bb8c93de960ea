// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// How soon a close ends a run.
#include "bench/measurements.h"

#include "bench/stats.h"
#include "bench/windowdriver.h"
#include "moire/moire.h"
#include "pixels/pumpthrottle.h"
#include "raster/rastercanvas.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kCloseGoalMs = 16.0;
// In a held run the looks at the clock come no closer than this, as on a machine several times
// slower: a pump interval then holds a few of them, and a close posted at one of them is
// handled at a real pump a few looks later.
constexpr std::chrono::microseconds kHeldLookGap{500};
// The close is posted at a look from this share of the passes' looks on, and with enough looks
// after it for a pump interval and two more.
constexpr double kEarliestClose = 0.1;
constexpr int kLooksAfterClose =
    int(std::chrono::microseconds(PumpThrottle::kPumpInterval) / kHeldLookGap) + 2;
// Of the trials asked for, at least this share must cut their runs short.
constexpr double kEnoughShare = 0.8;
// Trials that could not cut a run short are tried again, up to this many times the trials.
constexpr int kAttemptsPerTrial = 2;
// No close is posted in the run that counts the looks.
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// A run held by its clock: once the passes have begun, each look at the clock comes at least
// kHeldLookGap after the one before, and at the chosen look the close is posted, as the window
// system would post it. What the clock says is the real time, so the pumps keep their own
// interval; the hold only spaces the looks, so that the passes last long enough on any
// machine for a close to arrive inside them.
class HeldRun {
public:
    HeldRun(Form1& form, std::int64_t closeLook) : form_(form), closeLook_(closeLook) {}

    // The passes' first pump: from here on the looks are held.
    void begin() {
        last_ = BenchClock::now();
        holding_ = true;
    }

    BenchClock::time_point now() {
        if (holding_) {
            ++looks_;
            const auto due = last_ + kHeldLookGap;
            if (BenchClock::now() < due) {
                std::this_thread::sleep_until(due);
            }
            last_ = BenchClock::now();
            if (looks_ == closeLook_) {
                posted_ = last_;
                QMetaObject::invokeMethod(
                    &form_, [this] { form_.close(); }, Qt::QueuedConnection);
            }
            return last_;
        }
        return BenchClock::now();
    }

    // The looks at the clock since the passes began.
    std::int64_t looks() const { return looks_; }
    bool posted() const { return looks_ >= closeLook_; }
    BenchClock::time_point postedAt() const { return posted_; }

private:
    Form1& form_;
    std::int64_t closeLook_;
    bool holding_ = false;
    std::int64_t looks_ = 0;
    BenchClock::time_point last_{};
    BenchClock::time_point posted_{};
};

// A held run in a window of its own, closed at that look, and the time from the close to the
// run's end, once the event loop has handled the close at the run's next give-way, when it cut
// the run short; a negative time when it did not. The click returns at the run's first give-way
// after its fans, and the first event the loop then handles is the one that starts the hold.
double heldTrial(const QImage& wholeRun, std::int64_t closeLook, std::int64_t* looks) {
    Form1 form;
    if (!ShowAndExpose(form)) {
        return -1;
    }
    HeldRun held(form, closeLook);
    form.picture()->canvas().throttle().setClock([&held] { return held.now(); });
    QMetaObject::invokeMethod(
        &form, [&held] { held.begin(); }, Qt::QueuedConnection);
    const bool ended = ClickMoireAndRun(form);
    const auto runEnded = BenchClock::now();
    if (looks) {
        *looks = held.looks();
    }
    const bool cutShort = ended && held.posted() && form.state().Closing == -1 &&
                          form.picture()->canvas().image() != wholeRun;
    QCoreApplication::processEvents();
    return cutShort ? MsBetween(held.postedAt(), runEnded) : -1;
}

} // namespace

// A first held run without a close counts the passes' looks at the clock, among which the
// trials then post their closes. Only the trials in which the close cut the run short count.
void MeasureCloseLatency(BenchWindow& bench) {
    const int trials = bench.options.trials;
    const int needed = int(std::ceil(kEnoughShare * trials));
    std::int64_t looks = 0;
    heldTrial(bench.lastPass, kNever, &looks);
    const std::int64_t earliest = std::max<std::int64_t>(1, std::llround(kEarliestClose * looks));
    const std::int64_t latest = looks - kLooksAfterClose;

    std::vector<double> latencies;
    std::string shortfall;
    if (latest < earliest) {
        shortfall = "the passes look at the clock " + std::to_string(looks) +
                    " times, too few to hold a close";
    } else {
        std::mt19937 generator(7);
        std::uniform_int_distribution<std::int64_t> closeLook(earliest, latest);
        int attempts = 0;
        while (int(latencies.size()) < trials && attempts++ < kAttemptsPerTrial * trials) {
            const double latency = heldTrial(bench.lastPass, closeLook(generator), nullptr);
            if (latency >= 0) {
                latencies.push_back(latency);
            }
        }
        if (int(latencies.size()) < needed) {
            shortfall = std::to_string(latencies.size()) + " of " + std::to_string(trials) +
                        ": the runs end before the close can arrive";
        }
    }
    const double typical = Median(latencies);
    const double worst = Largest(latencies);
    char held[96];
    std::snprintf(held, sizeof held, "passes held to %lld looks %lld us apart, ",
                  static_cast<long long>(looks), static_cast<long long>(kHeldLookGap.count()));
    const std::string note = held + LoadNote();
    const auto add = [&](const char* name, double value, double baseline, const std::string& goal,
                         bool met) {
        Row& row = bench.rows.add(name, value, baseline, goal, met);
        row.unmeasured = shortfall;
        row.note = note;
    };
    add("close_latency", typical, kFrameMs, "<=16ms", typical <= kCloseGoalMs);
    add("close_latency_max", worst, kFrameMs, "<=16ms", worst <= kCloseGoalMs);
    add("close_trials", double(latencies.size()), double(trials), ">=" + std::to_string(needed),
        true);
}
