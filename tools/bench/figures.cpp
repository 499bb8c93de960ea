// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Each figure's drawing on the window's canvas against a QPainter replay of it, and what every
// press costs besides its drawing.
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

#include <QLabel>

#include <cstdint>
#include <cstdio>
#include <functional>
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

// A press in three parts: the clear, the drawing and the repaint that shows it; `ready` puts
// back what a drawing changes (the window's state, the generator) and is not timed.
struct Press {
    std::function<void()> ready;
    std::function<void()> clear;
    std::function<void()> draw;
    std::function<void()> show;
};

struct PressTimes {
    double clear = 0;
    double drawing = 0;
    double repaint = 0;
};

// A press made once untimed and then once more with each part timed, one right after the
// other: the drawing of either side finds its code, its data and its picture as warm as the
// other side's does, whatever ran before.
PressTimes timedPress(const Press& press) {
    press.ready();
    press.clear();
    press.draw();
    press.show();
    press.ready();
    PressTimes times;
    times.clear = TimeMs(press.clear);
    times.drawing = TimeMs(press.draw);
    times.repaint = TimeMs(press.show);
    return times;
}

std::string partsNote(const char* who, const std::vector<double>& clears,
                      const std::vector<double>& repaints) {
    char text[96];
    std::snprintf(text, sizeof text, "%s clear %.3f + repaint %.3f ms", who, Median(clears),
                  Median(repaints));
    return text;
}

} // namespace

void MeasureFigures(BenchWindow& bench) {
    Form1& form = bench.form;
    RasterCanvas& canvas = bench.canvas;
    const double ratio = canvas.devicePixelRatio();
    const WindowState saved = form.state();
    // The fixed costs of every press, over all the figures: the window's clear and the repaint
    // of the box with its hint, against the replay's fill and the repaint of its view with the
    // same hint.
    std::vector<double> clears, repaints, fixed, peerClears, peerRepaints, peerFixed;
    for (int style = 0; style < kStyleCount; ++style) {
        WindowState base = saved;
        OptStyleClick(base, style);

        // What the press draws, in device pixels, without its clear, which is a fixed cost.
        std::vector<PainterOp> ops;
        {
            RasterCanvas geometry(ratio);
            PainterRecorder recorder(geometry, ops);
            WindowState state = base;
            Random random = frozenRandom();
            Picture1MouseDown(state, recorder, random, kPressX, kPressY);
        }
        if (!ops.empty() && ops.front().kind == PainterOp::Fill) {
            ops.erase(ops.begin());
        }

        Random random = frozenRandom();
        FigureContext context{canvas, form.state(), random};
        const Press ours{[&] {
                             form.state() = base;
                             random = frozenRandom();
                         },
                         [&] { canvas.Clear(); },
                         [&] { kStyles[style].start(context, kPressX, kPressY); },
                         [&] { form.picture()->repaint(); }};

        // The operations are in device pixels: the image is painted on untagged and tagged
        // again for the view.
        QImage image(canvas.image().size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        ReplayView view(image, *form.picture()->hintLabel(),
                        QPoint(RasterCanvas::kBorder, RasterCanvas::kBorder));
        ShowAndExpose(view);
        const Press peer{[] {}, [&] { image.fill(Qt::white); },
                         [&] {
                             image.setDevicePixelRatio(1.0);
                             ReplayOnPainter(ops, image);
                             image.setDevicePixelRatio(ratio);
                         },
                         [&] { view.repaint(); }};

        // Round 0 warms both sides and is not counted; in every round the two are timed in
        // turns, after the same settle.
        std::vector<double> drawings, replays, presses, peerPresses;
        for (int r = 0; r <= bench.options.runs; ++r) {
            ProcessEventsFor(kSettle);
            PressTimes a, b;
            if (r % 2 == 0) {
                a = timedPress(ours);
                b = timedPress(peer);
            } else {
                b = timedPress(peer);
                a = timedPress(ours);
            }
            if (r == 0) {
                continue;
            }
            drawings.push_back(a.drawing);
            replays.push_back(b.drawing);
            presses.push_back(a.clear + a.drawing + a.repaint);
            peerPresses.push_back(b.clear + b.drawing + b.repaint);
            clears.push_back(a.clear);
            repaints.push_back(a.repaint);
            fixed.push_back(a.clear + a.repaint);
            peerClears.push_back(b.clear);
            peerRepaints.push_back(b.repaint);
            peerFixed.push_back(b.clear + b.repaint);
        }
        Row& row =
            bench.rows.addPaired(kStyles[style].name, drawings, replays, "<=1.25x", kFigureGoal);
        char whole[96];
        std::snprintf(whole, sizeof whole, "; the whole press %.3f / %.3f ms = %.2fx",
                      Median(presses), Median(peerPresses), PairedRatio(presses, peerPresses));
        row.note += whole;
    }
    form.state() = saved;
    Row& row = bench.rows.addPaired("press_fixed", fixed, peerFixed, "-", 1e9);
    row.note += "; " + partsNote("window", clears, repaints) + ", " +
                partsNote("replay", peerClears, peerRepaints);

    // What one synchronous present of the box costs; a long press pays it once a frame.
    std::vector<double> boxRepaints;
    for (int r = 0; r < 4 * bench.options.runs; ++r) {
        boxRepaints.push_back(TimeMs([&] { form.picture()->repaint(); }));
    }
    bench.rows.add("box_repaint", Median(boxRepaints), kFrameMs, "-", true);
}
