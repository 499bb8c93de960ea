// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A click on the window's moire button and the run it starts, stepped by Qt's event loop.
#pragma once

#include "window/form1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

// Runs the event loop until the run that `click` starts, and every run started inside it, has
// ended, as the program's own loop steps them: a click inside a run returns once its own run is
// over, the one under it going on afterwards. A watchdog ends the wait of a run that never
// ends, which the caller's checks then catch.
template <typename Click> void clickAndRun(Form1& form, Click&& click) {
    constexpr int kWatchdogMs = 120000;
    const int runsBefore = form.player().runDepth();
    click();
    QElapsedTimer watchdog;
    watchdog.start();
    while (form.player().runDepth() > runsBefore && watchdog.elapsed() < kWatchdogMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

inline void clickMoireAndRun(Form1& form) {
    clickAndRun(form, [&] { QTest::mouseClick(form.command(), Qt::LeftButton); });
}
