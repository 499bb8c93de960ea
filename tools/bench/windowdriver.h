// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Driving the real window as a user would, and watching what it costs the process.
#pragma once

#include "bench/stats.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class Form1;
class QWidget;

// Lets the event loop run, asleep when it has nothing to do, for a while.
void ProcessEventsFor(std::chrono::milliseconds span);

// Shows the window and waits until it is exposed, then a little longer; false if it never is.
bool ShowAndExpose(QWidget& window);

// A press of the left button in the drawing box at a point in user units, as the mouse would
// deliver it.
void PressInBox(Form1& form, float x, float y);

// Runs the event loop, as the program's own does, asleep when it has nothing to do, until the
// window's player has no more than `depth` moire runs left: a click returns once its run has
// given way for the first time, and the loop steps the run to its end. False when a watchdog's
// time passed first, which only a run that never ends takes.
bool RunUntilRunsEnd(Form1& form, int depth = 0);
// A click on the moire button and the event loop until the run it started has ended; false as
// above.
bool ClickMoireAndRun(Form1& form);

// Resident memory of the process in MB.
double ResidentMb();
// The CPU time the process has used, in seconds.
double ProcessCpuSeconds();
// The machine's load average over the last minute, or -1 where it cannot be read: what other
// processes take of the processors and of the caches they share moves the rows that depend on
// them.
double LoadAverage();
// "load 2.31", for a row's note.
std::string LoadNote();

// Collects the moments a widget is painted while active, and only those for which `counts`
// holds when it is given.
class PaintStamps : public QObject {
public:
    bool active = false;
    std::function<bool()> counts;
    std::vector<BenchClock::time_point> stamps;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
