// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What watching mode costs and how it answers.
#include "bench/measurements.h"

#include "bench/stats.h"
#include "bench/windowdriver.h"
#include "player/player.h"
#include "raster/rastercanvas.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QCoreApplication>
#include <QRadioButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kResponsiveGoalMs = 1000.0 / 30.0;
constexpr double kPressGoalMs = 16.0;
// A paced run's presents come every frame: the typical gap within a 60 Hz screen's frame, and
// 99 in 100 within a frame and two milliseconds, which is what a press into the run waits too.
constexpr double kGapTypicalGoalMs = 1000.0 / 60.0;
constexpr double kGapNearlyAllGoalMs = 18.0;
constexpr double kGapShare = 0.99;
constexpr double kWatchCpuGoal = 0.10;
constexpr int kWatchPressTrials = 10;
constexpr float kPressX = 400.0f;
constexpr float kPressY = 300.0f;
// How far into a C figure's showing the second press comes, at speed 1.
constexpr auto kIntoTheShowing = std::chrono::milliseconds(200);
// When leaves are pressed into the paced moire run, at speed 1: after its fans, in passes
// that begin at any point of a frame.
constexpr int kRunPressTrials = 5;
constexpr auto kFirstRunPress = std::chrono::milliseconds(4'000);
constexpr auto kBetweenRunPresses = std::chrono::milliseconds(3'100);
constexpr int kLeafStyle = 1;
constexpr QRgb kLeafColour = 0xFF10D010;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Whether the picture holds the cleared box and the leaf's first pixels, and nothing else.
bool clearWithLeaf(const QImage& image) {
    long long leaf = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == kLeafColour) {
                ++leaf;
            } else if (row[x] != kWhite) {
                return false;
            }
        }
    }
    return leaf > 0;
}

// The paints of the box during a paced run, and the first paint after each leaf pressed into
// it, which should show the cleared box with the leaf's first operations. Once seen, the leaf
// is finished, so that the run's passes go on.
class RunPaints : public QObject {
public:
    explicit RunPaints(Form1& form) : form_(form) {}

    std::vector<BenchClock::time_point> stamps;
    std::vector<double> pressLatencies;
    int pressesShownWithClear = 0;

    void press() {
        form_.optStyle(kLeafStyle)->click();
        pressed_ = BenchClock::now();
        waiting_ = true;
        PressInBox(form_, kPressX, kPressY);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto now = BenchClock::now();
            stamps.push_back(now);
            if (waiting_) {
                waiting_ = false;
                pressLatencies.push_back(MsBetween(pressed_, now));
                pressesShownWithClear += clearWithLeaf(form_.picture()->canvas().image());
                QTimer::singleShot(0, &form_, [this] { form_.player().finish(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Form1& form_;
    bool waiting_ = false;
    BenchClock::time_point pressed_{};
};

} // namespace

// The C figure and then a whole moire run take about 23 seconds at speed 1.
void MeasureWatching(BenchWindow& bench) {
    Form1 watch(Player::Mode::Watching);
    if (!ShowAndExpose(watch)) {
        return;
    }
    watch.player().setSpeed(bench.options.watchSpeed);
    PaintStamps paints;
    watch.picture()->installEventFilter(&paints);
    const double cpuStart = ProcessCpuSeconds();
    const auto start = BenchClock::now();
    watch.optStyle(0)->click();
    PressInBox(watch, kPressX, kPressY);
    while (watch.player().active()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The gaps between paints are looked at over the run, which draws all the time: the C
    // figure holds each new pass a quarter of a second with nothing new to paint. Leaves
    // pressed into the run are shown for a frame, then finished.
    watch.picture()->removeEventFilter(&paints);
    RunPaints runPaints(watch);
    watch.picture()->installEventFilter(&runPaints);
    for (int i = 0; i < kRunPressTrials; ++i) {
        const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(
            (kFirstRunPress + i * kBetweenRunPresses) / bench.options.watchSpeed);
        QTimer::singleShot(at, &watch, [&runPaints] { runPaints.press(); });
    }
    // The click returns at the run's first give-way; the event loop steps it at its pace, and
    // handles the presses, until it ends.
    const auto runStart = BenchClock::now();
    const bool ended = ClickMoireAndRun(watch);
    const auto end = BenchClock::now();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    watch.picture()->removeEventFilter(&runPaints);
    watch.picture()->installEventFilter(&paints);

    const std::vector<double> gaps = PaintGaps(runStart, runPaints.stamps, end);
    const double wall = MsBetween(start, end) / 1000.0;
    const std::string unended = ended ? std::string() : "the paced run never ended";
    bench.rows.add("watch_cpu", cpu / wall, 1.0, "<=0.10", cpu / wall <= kWatchCpuGoal).unmeasured =
        unended;
    const double typical = Median(gaps);
    bench.rows
        .add("watch_frame_gap_p50", typical, kFrameMs, "<=16.7ms", typical <= kGapTypicalGoalMs)
        .unmeasured = unended;
    const double nearlyAll = Percentile(gaps, kGapShare);
    bench.rows
        .add("watch_frame_gap_p99", nearlyAll, kFrameMs, "<=18ms", nearlyAll <= kGapNearlyAllGoalMs)
        .unmeasured = unended;
    const double longest = Largest(gaps);
    bench.rows.add("watch_frame_gap_max", longest, kFrameMs, "<=33ms", longest <= kResponsiveGoalMs)
        .unmeasured = unended;
    // A leaf pressed into the run, to the first paint after it, which must show its clear with
    // its first pixels: the worst of the trials, and how many trials showed them so. A press
    // due after the run's end is never seen in it, and then the rows could not measure.
    const double worstInRun = Largest(runPaints.pressLatencies);
    const int seen = int(runPaints.pressLatencies.size());
    const std::string runEnded = !ended ? unended
                                 : seen == kRunPressTrials
                                     ? std::string()
                                     : std::to_string(seen) + " of " +
                                           std::to_string(kRunPressTrials) +
                                           ": the run ends before the presses can arrive";
    bench.rows
        .add("watch_run_press_latency", worstInRun, kFrameMs, "<=18ms",
             worstInRun <= kGapNearlyAllGoalMs)
        .unmeasured = runEnded;
    bench.rows
        .add("watch_run_press_first_ops", runPaints.pressesShownWithClear, kRunPressTrials, "all",
             runPaints.pressesShownWithClear == seen)
        .unmeasured = runEnded;

    // A leaf pressed a little into a C figure's showing, to its first frame.
    std::vector<double> latencies;
    for (int i = 0; i < kWatchPressTrials; ++i) {
        watch.optStyle(0)->click();
        PressInBox(watch, kPressX, kPressY);
        ProcessEventsFor(std::chrono::duration_cast<std::chrono::milliseconds>(
            kIntoTheShowing / bench.options.watchSpeed));
        if (!watch.player().active()) {
            continue;
        }
        watch.optStyle(1)->click();
        paints.stamps.clear();
        paints.active = true;
        const auto pressed = BenchClock::now();
        PressInBox(watch, kPressX, kPressY);
        while (paints.stamps.empty()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        paints.active = false;
        latencies.push_back(MsBetween(pressed, paints.stamps.front()));
        watch.player().finish();
    }
    watch.picture()->removeEventFilter(&paints);
    const double worst = Largest(latencies);
    const int taken = int(latencies.size());
    bench.rows.add("watch_press_latency", worst, kFrameMs, "<=16ms", worst <= kPressGoalMs)
        .unmeasured = taken == kWatchPressTrials
                          ? std::string()
                          : std::to_string(taken) + " of " + std::to_string(kWatchPressTrials) +
                                ": the showings end before the second press can arrive";
}
