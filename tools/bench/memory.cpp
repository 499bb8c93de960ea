// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The memory a long session leaves behind.
#include "bench/measurements.h"

#include "bench/windowdriver.h"
#include "dispatch/styles.h"
#include "window/form1.h"

#include <QCoreApplication>
#include <QRadioButton>

namespace {

constexpr double kMemoryGoalMb = 5.0;
constexpr float kPressX = 400.0f;
constexpr float kPressY = 300.0f;

} // namespace

void MeasureMemory(BenchWindow& bench) {
    Form1& form = bench.form;
    // Taken before any press, and measure() calls this group before the others, so their images
    // and windows don't raise the starting figure.
    const double start = ResidentMb();
    for (int style = 0; style < kStyleCount; ++style) {
        form.optStyle(style)->click();
        for (int i = 0; i < bench.options.presses; ++i) {
            // The remainders move the point over x 400 to 460 and y 300 to 340, repeating after 35
            // presses.
            PressInBox(form, kPressX + (i % 7) * 10, kPressY + (i % 5) * 10);
            QCoreApplication::processEvents();
        }
    }
    for (int i = 0; i < 3; ++i) {
        ClickMoireAndRun(form);
        QCoreApplication::processEvents();
    }
    const double after = ResidentMb();
    // Judged on the difference, not the ratio: 104 MB after 100 meets the goal, 106 misses it.
    bench.rows.add("rss_mb", after, start, "<=+5MB", after - start <= kMemoryGoalMb);
    form.optStyle(0)->click();
}
