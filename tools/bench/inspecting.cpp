// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector's views following each figure in the window, moment by moment.
#include "bench/measurements.h"

#include "bench/stats.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "window/form1.h"
#include "window/inspectorpanel.h"
#include "window/learnerwindow.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kFrameMs = 16.0;
// A quarter of a frame, so that the frames of the main window stay on time.
constexpr double kUpdateGoalMs = 4.0;
constexpr float kPressX = 400;
constexpr float kPressY = 300;
// The moments of the figure the views are brought to, evenly spread.
constexpr int kMoments = 400;

} // namespace

void MeasureInspecting(BenchWindow& bench) {
    Form1& form = bench.form;
    Player& player = form.player();
    InspectorPanel& inspector = *form.learnerWindow()->inspector();
    const WindowState saved = form.state();
    for (int style = 0; style < kStyleCount; ++style) {
        OptStyleClick(form.state(), style);
        player.press(form.state(), form.random(), kPressX, kPressY);
        player.finish();
        const std::size_t size = player.figureOperations().size();
        // The first update builds the models; every later one follows the scrubbed moment.
        const double build = TimeMs([&] { inspector.refresh(); });
        std::vector<double> updates;
        for (int m = 1; m <= kMoments; ++m) {
            player.scrubTo(size * std::size_t(m) / kMoments);
            updates.push_back(TimeMs([&] { inspector.refresh(); }));
        }
        player.leaveScrub();
        const double worst = *std::max_element(updates.begin(), updates.end());
        Row& row = bench.rows.add(std::string("inspect_") + kStyles[style].name, worst, kFrameMs,
                                  "<=4ms", worst <= kUpdateGoalMs);
        char note[160];
        std::snprintf(note, sizeof note,
                      "the worst of %d updates, the median %.3f ms; the models built in %.3f ms",
                      kMoments, Median(updates), build);
        row.note = note;
    }
    form.state() = saved;
}
