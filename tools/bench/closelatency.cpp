// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// How soon a close ends a run.
#include "bench/measurements.h"

#include "bench/stats.h"
#include "bench/windowdriver.h"
#include "raster/rastercanvas.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QCoreApplication>
#include <QPushButton>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kCloseGoalMs = 16.0;
// Fewer trials that cut a run short than this say too little.
constexpr int kEnoughTrials = 20;

} // namespace

// The close is posted from another thread; only the trials in which it cut the run short
// count: a close that came too late for the run to notice measures nothing.
void MeasureCloseLatency(BenchWindow& bench) {
    const int trials = bench.options.trials;
    std::mt19937 generator(7);
    const double passesMs = std::max(0.0, bench.fullRunMs - bench.fansMs);
    std::uniform_real_distribution<double> when(bench.fansMs + 0.1 * passesMs,
                                                bench.fansMs + 0.9 * passesMs);
    std::vector<double> latencies;
    int attempts = 0;
    while (int(latencies.size()) < trials && attempts++ < 4 * trials) {
        Form1 form;
        if (!ShowAndExpose(form)) {
            continue;
        }
        const auto delay = std::chrono::duration<double, std::milli>(when(generator));
        BenchClock::time_point posted{};
        const auto start = BenchClock::now();
        std::thread poster([&] {
            std::this_thread::sleep_until(start + delay);
            posted = BenchClock::now();
            QMetaObject::invokeMethod(
                &form, [&form] { form.close(); }, Qt::QueuedConnection);
        });
        form.command()->click();
        const auto returned = BenchClock::now();
        poster.join();
        const bool cutShort =
            form.state().Closing == -1 && form.picture()->canvas().image() != bench.lastPass;
        if (cutShort && MsBetween(start, posted) > bench.fansMs) {
            latencies.push_back(MsBetween(posted, returned));
        }
        QCoreApplication::processEvents();
    }
    const double typical = Median(latencies);
    const double worst = Largest(latencies);
    const bool enough = int(latencies.size()) >= kEnoughTrials;
    bench.rows.add("close_latency", typical, kFrameMs, "<=16ms", enough && typical <= kCloseGoalMs);
    bench.rows.add("close_latency_max", worst, kFrameMs, "<=16ms", enough && worst <= kCloseGoalMs);
    bench.rows.add("close_trials", double(latencies.size()), double(trials), ">=20", enough);
}
