// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The gaps between paints while runs go on.
#include "bench/measurements.h"

#include "bench/stats.h"
#include "bench/windowdriver.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kResponsiveGoalMs = 1000.0 / 30.0;
constexpr auto kSettle = std::chrono::milliseconds(50);
// The stretch of runs over which the gaps between paints are measured: many times the goal.
constexpr auto kFrameStretch = std::chrono::milliseconds(1500);

} // namespace

void MeasureFrames(BenchWindow& bench) {
    Form1& form = bench.form;
    PaintStamps paints;
    form.picture()->installEventFilter(&paints);
    paints.active = true;
    const auto start = BenchClock::now();
    // Each click's run ends in the event loop before the next click, and the paint that
    // shows its end is let come.
    while (BenchClock::now() - start < kFrameStretch) {
        ClickMoireAndRun(form);
        QCoreApplication::processEvents();
    }
    const auto end = BenchClock::now();
    paints.active = false;
    form.picture()->removeEventFilter(&paints);

    const std::vector<double> gaps = PaintGaps(start, paints.stamps, end);
    const double typical = Median(gaps);
    const double longest = Largest(gaps);
    bench.rows.add("frame_interval", typical, kFrameMs, "<=33ms", typical <= kResponsiveGoalMs);
    bench.rows.add("frame_gap_max", longest, kFrameMs, "<=33ms", longest <= kResponsiveGoalMs);
    ProcessEventsFor(kSettle);
}
