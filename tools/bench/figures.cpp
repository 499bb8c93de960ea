// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Each figure's press on the window's canvas against a QPainter replay of it.
#include "bench/measurements.h"

#include "bench/baselines.h"
#include "bench/stats.h"
#include "bench/windowdriver.h"
#include "core/random.h"
#include "core/windowstate.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "raster/rastercanvas.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <cstdint>
#include <vector>

namespace {

constexpr double kFigureGoal = 1.25;
constexpr double kFrameMs = 16.0;
constexpr float kPressX = 400.0f;
constexpr float kPressY = 300.0f;
constexpr std::uint64_t kFrozenClock = 20240101;
constexpr auto kSettle = std::chrono::milliseconds(50);

Random frozenRandom() {
    return Random(Random::kDefaultSeed, [] { return kFrozenClock; });
}

} // namespace

void MeasureFigures(BenchWindow& bench) {
    Form1& form = bench.form;
    RasterCanvas& canvas = bench.canvas;
    const WindowState saved = form.state();
    for (int style = 0; style < kStyleCount; ++style) {
        WindowState base = saved;
        OptStyleClick(base, style);

        std::vector<PainterOp> ops;
        {
            RasterCanvas geometry(canvas.devicePixelRatio());
            PainterRecorder recorder(geometry, ops);
            WindowState state = base;
            Random random = frozenRandom();
            Picture1MouseDown(state, recorder, random, kPressX, kPressY);
        }

        // The press with the paint that puts it on the screen, against the replay with the
        // paint of its image, the same size and density.
        std::vector<double> presses, replays;
        QImage image(canvas.image().size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(canvas.devicePixelRatio());
        ReplayView view(image);
        ShowAndExpose(view);
        for (int r = 0; r < bench.options.runs; ++r) {
            form.state() = base;
            Random random = frozenRandom();
            presses.push_back(TimeMs([&] {
                Picture1MouseDown(form.state(), canvas, random, kPressX, kPressY);
                form.picture()->repaint();
            }));
            ProcessEventsFor(kSettle);
            // The operations are in device pixels: the image is painted on untagged and
            // tagged again for the view.
            replays.push_back(TimeMs([&] {
                image.setDevicePixelRatio(1.0);
                ReplayOnPainter(ops, image);
                image.setDevicePixelRatio(canvas.devicePixelRatio());
                view.repaint();
            }));
            ProcessEventsFor(kSettle);
        }
        bench.rows.addPaired(kStyles[style].name, presses, replays, "<=1.25x", kFigureGoal);
    }
    form.state() = saved;

    // What one synchronous present of the box costs; a long press pays it once a frame.
    std::vector<double> repaints;
    for (int r = 0; r < 4 * bench.options.runs; ++r) {
        repaints.push_back(TimeMs([&] { form.picture()->repaint(); }));
    }
    bench.rows.add("box_repaint", Median(repaints), kFrameMs, "-", true);
}
