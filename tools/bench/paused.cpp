// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What a paused showing costs: nothing but the events that come.
#include "bench/measurements.h"

#include "bench/stats.h"
#include "bench/windowdriver.h"
#include "player/player.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QRadioButton>
#include <QTimer>

#include <chrono>
#include <optional>
#include <string>

#include <sys/resource.h>

namespace {

constexpr double kPausedCpuGoal = 0.01;
// A wait that woke every frame would be some sixty times a second.
constexpr double kWakeupsGoal = 2.0;
constexpr float kPressX = 400.0f;
constexpr float kPressY = 300.0f;
// How long each pause is held, and for the smoke run; how long a run goes before its pause.
constexpr std::chrono::milliseconds kHold{2000};
constexpr std::chrono::milliseconds kSmokeHold{300};
// Past the fans, into the passes.
constexpr std::chrono::milliseconds kIntoTheRun{1500};
// Longer than a frame and the present that ends it.
constexpr std::chrono::milliseconds kPauseBegun{100};

// The times the main thread, which waits for the events, has given up the processor of its own
// accord, as a wait does; the toolkit's other threads do not count.
long voluntarySwitches() {
    rusage usage{};
#ifdef RUSAGE_THREAD
    getrusage(RUSAGE_THREAD, &usage);
#else
    getrusage(RUSAGE_SELF, &usage);
#endif
    return usage.ru_nvcsw;
}

// What the process spent while a pause held.
struct Spent {
    double cpu = 0;
    double wall = 0;
    long switches = 0;
};

struct Meter {
    double cpu = ProcessCpuSeconds();
    BenchClock::time_point start = BenchClock::now();
    long switches = voluntarySwitches();

    Spent read() const {
        return {ProcessCpuSeconds() - cpu, MsBetween(start, BenchClock::now()) / 1000.0,
                voluntarySwitches() - switches};
    }
};

// The two rows of a pause; `unmeasured` says why they could not take their measurement.
void addRows(BenchWindow& bench, const std::string& name, const Spent& spent,
             const std::string& unmeasured = {}) {
    const double share = spent.wall > 0 ? spent.cpu / spent.wall : 1.0;
    bench.rows.add(name + "_cpu", share, 1.0, "<=0.01", share <= kPausedCpuGoal).unmeasured =
        unmeasured;
    const double wakeups = spent.wall > 0 ? double(spent.switches) / spent.wall : 1e9;
    bench.rows.add(name + "_wakeups", wakeups, 1.0, "<=2/s", wakeups <= kWakeupsGoal).unmeasured =
        unmeasured;
}

} // namespace

void MeasurePaused(BenchWindow& bench) {
    const std::chrono::milliseconds hold = bench.options.smoke ? kSmokeHold : kHold;
    {
        // A C figure paused a little into its showing, while nothing else happens.
        Form1 watch(Player::Mode::Watching);
        if (!ShowAndExpose(watch)) {
            return;
        }
        watch.optStyle(0)->click();
        PressInBox(watch, kPressX, kPressY);
        ProcessEventsFor(std::chrono::milliseconds(100));
        watch.player().togglePause();
        const Meter meter;
        ProcessEventsFor(hold);
        addRows(bench, "paused", meter.read());
        watch.player().finish();
    }
    {
        // A moire run paused a little into its passes, stepped by the event loop after its
        // click returns; while the pause holds the run is not stepped and the loop sleeps until
        // an event comes. The close that ends the run comes after the hold. The meter starts
        // once the pause holds: as it begins, the run presents what it drew since its last
        // frame, one paint, whose fills the toolkit hands to its image thread, and the main
        // thread waits for them.
        Form1 watch(Player::Mode::Watching);
        if (!ShowAndExpose(watch)) {
            return;
        }
        std::optional<Meter> meter;
        Spent spent;
        QTimer::singleShot(kIntoTheRun, &watch, [&] {
            watch.player().togglePause();
            QTimer::singleShot(kPauseBegun, &watch, [&] {
                meter.emplace();
                QTimer::singleShot(hold, &watch, [&] {
                    spent = meter->read();
                    watch.close();
                });
            });
        });
        const bool ended = ClickMoireAndRun(watch);
        addRows(bench, "paused_run", spent,
                !ended   ? "the paused run never ended"
                : !meter ? "the run ended before its pause could hold"
                         : "");
    }
}
