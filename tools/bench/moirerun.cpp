// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A whole moire run in the window against the minimal pixel loop.
#include "bench/measurements.h"

#include "bench/baselines.h"
#include "bench/stats.h"
#include "bench/windowdriver.h"
#include "core/windowstate.h"
#include "moire/moire.h"
#include "raster/rastercanvas.h"
#include "window/form1.h"

#include <QPushButton>

#include <cstdio>
#include <vector>

namespace {

constexpr double kMoireGoal = 1.3;
constexpr auto kSettle = std::chrono::milliseconds(50);

} // namespace

bool MeasureMoire(BenchWindow& bench) {
    RasterCanvas& canvas = bench.canvas;
    // The whole run in the window, the minimal loop, the run on a canvas that never pumps and
    // its fans alone, one after the other in every round.
    QImage minimal(canvas.image().size(), QImage::Format_RGB32);
    std::vector<double> runs, minimalRuns, unpumped, fans;
    for (int r = 0; r < bench.options.runs; ++r) {
        runs.push_back(TimeMs([&] { bench.form.command()->click(); }));
        minimal.fill(Qt::white);
        minimalRuns.push_back(TimeMs([&] { MinimalMoire(minimal, bench.cx, bench.cy); }));
        {
            RasterCanvas alone(canvas.devicePixelRatio());
            WindowState state;
            unpumped.push_back(TimeMs([&] { DrawMoireOn(state, alone); }));
        }
        {
            RasterCanvas alone(canvas.devicePixelRatio());
            WindowState state;
            alone.throttle().setPump([&] { state.Closing = -1; });
            fans.push_back(TimeMs([&] { DrawMoireOn(state, alone); }));
        }
        ProcessEventsFor(kSettle);
    }
    QImage shown = canvas.image();
    shown.setDevicePixelRatio(1.0);
    if (minimal != shown) {
        std::fprintf(stderr, "fractal-bench: the window's moire differs from the minimal loop\n");
        return false;
    }
    bench.lastPass = canvas.image().copy();

    bench.fullRunMs = Median(runs);
    bench.fansMs = Median(fans);
    bench.rows.addPaired("moire", runs, minimalRuns, "<=1.3x", kMoireGoal);
    bench.rows.add("moire_fans", bench.fansMs, bench.fullRunMs, "-", true);
    bench.rows.addPaired("moire_unpumped", unpumped, minimalRuns, "-", 1e9);
    return true;
}
