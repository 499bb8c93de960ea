// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Events for the window, and the process's memory and CPU time.
#include "bench/windowdriver.h"

#include "core/canvas.h"
#include "player/player.h"
#include "raster/rastercanvas.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr auto kExposeWait = std::chrono::seconds(5);
constexpr auto kSettle = std::chrono::milliseconds(50);
// Far longer than any run takes, even one held by its clock.
constexpr auto kRunWatchdog = std::chrono::seconds(120);

} // namespace

void ProcessEventsFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    // The timer fires inside exec(), so the caller is held here for the span while the window's
    // events and timers are still handled.
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

bool ShowAndExpose(QWidget& window) {
    window.show();
    const auto end = BenchClock::now() + kExposeWait;
    while (BenchClock::now() < end) {
        // Without WaitForMoreEvents this returns at once when nothing is pending, so the deadline
        // is checked even if no event ever comes.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            ProcessEventsFor(kSettle);
            return true;
        }
    }
    return false;
}

void PressInBox(Form1& form, float x, float y) {
    PictureBox* box = form.picture();
    // User units are scaled to client pixels and moved past the box's frame: half the user width
    // lands half-way across the client width.
    const QPointF local = QPointF(box->contentsRect().topLeft()) +
                          QPointF(x * RasterCanvas::kClientWidth / Canvas::kUserWidth,
                                  y * RasterCanvas::kClientHeight / Canvas::kUserHeight);
    const QPointF global = box->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers directly, so the box has handled the press before the release is built.
    QApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box, &release);
}

bool RunUntilRunsEnd(Form1& form, int depth) {
    // The watchdog's timer wakes the loop only once, so that a run held by a pause still lets
    // the loop sleep.
    bool late = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&late] { late = true; });
    watchdog.start(kRunWatchdog);
    // With a depth of 1 this waits while 2 or more runs are left and stops at 1, so an outer run
    // is not waited for.
    while (form.player().runDepth() > depth && !late) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return !late;
}

bool ClickMoireAndRun(Form1& form) {
    // Read before the click, which starts the run before it returns: read afterwards, the new run
    // would count as already there and the wait would end at once.
    const int depth = form.player().runDepth();
    form.command()->click();
    return RunUntilRunsEnd(form, depth);
}

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value follows the label's six characters; strtod skips the blanks and stops at the
        // unit, kB, so 204800 gives 200.
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0;
}

double ProcessCpuSeconds() {
    timespec t{};
    // This clock adds up all the process's threads, so between two readings it can grow by more
    // than the wall time.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double LoadAverage() {
    double load[1] = {};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

std::string LoadNote() {
    char text[32];
    std::snprintf(text, sizeof text, "load %.2f", LoadAverage());
    return text;
}

bool PaintStamps::eventFilter(QObject* watched, QEvent* event) {
    // The filter runs before the widget gets the event, so the stamp marks the start of a paint.
    // An empty counts lets every paint through while active.
    if (active && event->type() == QEvent::Paint && (!counts || counts())) {
        stamps.push_back(BenchClock::now());
    }
    return QObject::eventFilter(watched, event);
}
