// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What watching mode costs and how it answers.
#include "bench/measurements.h"

#include "bench/stats.h"
#include "bench/windowdriver.h"
#include "player/player.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kResponsiveGoalMs = 1000.0 / 30.0;
constexpr double kPressGoalMs = 16.0;
constexpr double kWatchCpuGoal = 0.10;
constexpr int kWatchPressTrials = 10;
constexpr float kPressX = 400.0f;
constexpr float kPressY = 300.0f;
// How far into a C figure's showing the second press comes, at speed 1.
constexpr auto kIntoTheShowing = std::chrono::milliseconds(200);

} // namespace

// The C figure and then a whole moire run take about 23 seconds at speed 1.
void MeasureWatching(BenchWindow& bench) {
    Form1 watch(Player::Mode::Watching);
    if (!ShowAndExpose(watch)) {
        return;
    }
    watch.player().setSpeed(bench.options.watchSpeed);
    PaintStamps paints;
    watch.picture()->installEventFilter(&paints);
    const double cpuStart = ProcessCpuSeconds();
    const auto start = BenchClock::now();
    watch.optStyle(0)->click();
    PressInBox(watch, kPressX, kPressY);
    while (watch.player().active()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The gaps between paints are looked at over the run, which draws all the time: the C
    // figure holds each new pass a quarter of a second with nothing new to paint.
    paints.active = true;
    const auto runStart = BenchClock::now();
    watch.command()->click();
    const auto end = BenchClock::now();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    paints.active = false;

    const std::vector<double> gaps = PaintGaps(runStart, paints.stamps, end);
    const double wall = MsBetween(start, end) / 1000.0;
    bench.rows.add("watch_cpu", cpu / wall, 1.0, "<=0.10", cpu / wall <= kWatchCpuGoal);
    const double longest = Largest(gaps);
    bench.rows.add("watch_frame_gap_max", longest, kFrameMs, "<=33ms",
                   longest <= kResponsiveGoalMs);

    // A leaf pressed a little into a C figure's showing, to its first frame.
    std::vector<double> latencies;
    for (int i = 0; i < kWatchPressTrials; ++i) {
        watch.optStyle(0)->click();
        PressInBox(watch, kPressX, kPressY);
        ProcessEventsFor(std::chrono::duration_cast<std::chrono::milliseconds>(
            kIntoTheShowing / bench.options.watchSpeed));
        if (!watch.player().active()) {
            continue;
        }
        watch.optStyle(1)->click();
        paints.stamps.clear();
        paints.active = true;
        const auto pressed = BenchClock::now();
        PressInBox(watch, kPressX, kPressY);
        while (paints.stamps.empty()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        paints.active = false;
        latencies.push_back(MsBetween(pressed, paints.stamps.front()));
        watch.player().finish();
    }
    watch.picture()->removeEventFilter(&paints);
    const double worst = Largest(latencies);
    const bool enough = int(latencies.size()) == kWatchPressTrials;
    bench.rows.add("watch_press_latency", worst, kFrameMs, "<=16ms",
                   enough && worst <= kPressGoalMs);
}
