// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Pointing at the strokes of each figure in the window.
#include "bench/measurements.h"

#include "bench/stats.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "raster/rastercanvas.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kPointGoalMs = 16.0;
// The press, in user units, and the pointer's sweep over the box, in device pixels.
constexpr float kPressX = 400;
constexpr float kPressY = 300;
constexpr int kSweepStep = 7;

} // namespace

void MeasurePointing(BenchWindow& bench) {
    Form1& form = bench.form;
    Player& player = form.player();
    const WindowState saved = form.state();
    for (int style = 0; style < kStyleCount; ++style) {
        OptStyleClick(form.state(), style);
        player.press(form.state(), form.random(), kPressX, kPressY);
        player.finish();
        const QSize size = bench.canvas.image().size();
        // The first move after a press builds the finder's index; every later one finds, and
        // lights its call when it has changed, through the panel and the overlay.
        std::vector<double> moves;
        double first = -1;
        int lit = 0;
        for (int y = 0; y < size.height(); y += kSweepStep) {
            for (int x = 0; x < size.width(); x += kSweepStep) {
                const double ms =
                    TimeMs([&] { player.pointAt(x, y, size.width(), size.height()); });
                if (first < 0) {
                    first = ms;
                } else {
                    moves.push_back(ms);
                }
                lit += player.pointing();
            }
        }
        player.stopPointing();
        const double worst = std::max(first, *std::max_element(moves.begin(), moves.end()));
        Row& row = bench.rows.add(std::string("point_") + kStyles[style].name, worst, kFrameMs,
                                  "<=16ms", worst <= kPointGoalMs);
        char note[160];
        std::snprintf(note, sizeof note,
                      "the worst of %zu moves; the first %.3f ms, the median %.3f ms; %d lit",
                      moves.size() + 1, first, Median(moves), lit);
        row.note = note;
    }
    form.state() = saved;
}
