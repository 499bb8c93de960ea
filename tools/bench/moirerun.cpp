// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A whole moire run in the window against the tight loop.
#include "bench/measurements.h"

#include "bench/floors.h"
#include "bench/stats.h"
#include "bench/tightmoire.h"
#include "bench/windowdriver.h"
#include "core/windowstate.h"
#include "moire/moire.h"
#include "pixels/vectorpath.h"
#include "player/player.h"
#include "raster/rastercanvas.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kMoireGoal = 1.2;
// A step of the passes against the fill floor.
constexpr double kPassesGoal = 2.0;
constexpr double kStepGrowthGoal = 1.3;
constexpr int kStepGrowthGroups = 3;
constexpr auto kSettle = std::chrono::milliseconds(50);
// The paint that follows a run's end comes with the next events; one that has not come by
// then never will.
constexpr auto kPaintWait = std::chrono::seconds(2);
constexpr int kLastPass = 30;

// A click on the button, from the press to the end of the paint that shows what the run left:
// the click returns once the run has first given way, the event loop steps it to its end, and
// only a paint that begins after that counts, since the run's last present belongs to it.
// Negative when the run or that paint never ends.
double timeClickAndPaint(Form1& form, PaintStamps& paints) {
    paints.stamps.clear();
    paints.counts = [&form] { return !form.player().running(); };
    const auto start = BenchClock::now();
    paints.active = true;
    const bool ended = ClickMoireAndRun(form);
    const auto runEnded = BenchClock::now();
    while (ended && paints.stamps.empty() && BenchClock::now() - runEnded < kPaintWait) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    const auto end = BenchClock::now();
    paints.active = false;
    paints.counts = nullptr;
    return paints.stamps.empty() ? -1 : MsBetween(start, end);
}

// A run's fans alone on a canvas of that density: the close comes with the first pump.
QImage fansAlone(double ratio, double* ms) {
    RasterCanvas alone(ratio);
    WindowState state;
    alone.throttle().setPump([&] { state.Closing = -1; });
    const double t = TimeMs([&] { DrawMoireOn(state, alone); });
    if (ms) {
        *ms = t;
    }
    QImage image = alone.image();
    image.setDevicePixelRatio(1.0);
    return image;
}

// What a step of the passes costs in nanoseconds on a canvas that never pumps or presents: a
// whole run on it less a run's fans alone, timed right after it, over the run's steps.
struct QuietSide {
    explicit QuietSide(double ratio) : canvas(ratio) {
        const auto [x, y] = MoireCentreOf(canvas.OuterWidth(), canvas.OuterHeight(),
                                          canvas.TwipsPerPixelX(), canvas.TwipsPerPixelY());
        steps = double(TightSteps(x.value(), y.value()));
    }

    double stepNs() {
        ProcessEventsFor(kSettle);
        const double run = TimeMs([&] { DrawMoireOn(state, canvas); });
        double fans = 0;
        fansAlone(canvas.devicePixelRatio(), &fans);
        return (run - fans) * 1e6 / steps;
    }

    RasterCanvas canvas;
    WindowState state;
    double steps = 0;
};

// A step's cost at this density beside ratio 1's, timed in pairs in this one process. The
// scale factor is the process's, so the window cannot run at ratio 1 here; the pairs are the
// window's code on canvases that never pump, one at each density, each drawing over its own
// last run as the window does, each after the same settle, in turns. What other processes take
// of the cache the machine shares moves the larger picture more than the smaller, and does so
// in bursts: the goal is judged on the median of kStepGrowthGroups groups of pairs, each
// group's ratio the median of its pairs', and the row says the machine's load at the start of
// each group and how far the groups and their pairs lie apart.
void measureStepGrowth(BenchWindow& bench, double ratio) {
    QuietSide here(ratio);
    QuietSide atOne(1.0);
    std::vector<double> hereNs, atOneNs, groupRatios, loads;
    for (int group = 0; group < kStepGrowthGroups; ++group) {
        loads.push_back(LoadAverage());
        std::vector<double> groupHere, groupAtOne;
        // Round 0 warms both and is not counted.
        for (int r = 0; r <= bench.options.runs; ++r) {
            double a = 0;
            double b = 0;
            if (r % 2 == 0) {
                a = here.stepNs();
                b = atOne.stepNs();
            } else {
                b = atOne.stepNs();
                a = here.stepNs();
            }
            if (r > 0) {
                groupHere.push_back(a);
                groupAtOne.push_back(b);
            }
        }
        groupRatios.push_back(PairedRatio(groupHere, groupAtOne));
        hereNs.insert(hereNs.end(), groupHere.begin(), groupHere.end());
        atOneNs.insert(atOneNs.end(), groupAtOne.begin(), groupAtOne.end());
    }
    const double ratioOfGroups = Median(groupRatios);
    Row& row = bench.rows.add(kStepGrowthRow, Median(hereNs), Median(atOneNs), "<=1.3x",
                              ratioOfGroups <= kStepGrowthGoal);
    row.ratio = ratioOfGroups;
    std::string note = "groups";
    char text[32];
    for (const double groupRatio : groupRatios) {
        std::snprintf(text, sizeof text, " %.2fx", groupRatio);
        note += text;
    }
    note += ", " + PairSpread(hereNs, atOneNs) + ", load";
    for (const double load : loads) {
        std::snprintf(text, sizeof text, " %.2f", load);
        note += text;
    }
    row.note = note;
}

// The program's passes alone, on a canvas that never pumps or presents, on every path the
// processor has, beside the two floors under them: each round times all of them in turns, in
// a rotated order, each over its own last picture. Rows in nanoseconds a step: the chosen
// path's passes against the fill floor (the goal), and both floors.
void measurePasses(BenchWindow& bench) {
    const double ratio = bench.canvas.devicePixelRatio();
    const int cx = bench.cx;
    const int cy = bench.cy;
    const VectorPath chosen = ChosenVectorPath();
    const std::vector<VectorPath> paths = AvailableVectorPaths();
    const double steps = double(TightSteps(cx, cy));
    RasterCanvas quiet(ratio);
    QImage floorImage(quiet.image().size(), QImage::Format_RGB32);
    floorImage.fill(Qt::white);
    const bool narrow = moire_detail::sumsFitIn32Bits(cx, cy);
    std::map<VectorPath, std::vector<double>> passNs;
    std::vector<double> fillNs, storeNs;
    // The paths, then the fill floor, then the store-only kernel.
    const int items = int(paths.size()) + 2;
    const auto timeItem = [&](int item) {
        if (item < int(paths.size())) {
            ChooseVectorPath(paths[std::size_t(item)]);
            WindowState state;
            moire_detail::MoirePlace at;
            return TimeMs([&] {
                if (narrow) {
                    moire_detail::drawPassesOn<std::uint32_t>(state, quiet, cx, cy, at);
                } else {
                    moire_detail::drawPassesOn<std::uint64_t>(state, quiet, cx, cy, at);
                }
            });
        }
        if (item == int(paths.size())) {
            return TimeMs([&] { FillFloor(floorImage); });
        }
        return TimeMs([&] { StoreOnly(floorImage, cx, cy); });
    };
    // Round 0 warms every item and is not counted.
    for (int r = 0; r <= bench.options.runs; ++r) {
        for (int i = 0; i < items; ++i) {
            const int item = (i + r) % items;
            const double ns = timeItem(item) * 1e6 / steps;
            if (r == 0) {
                continue;
            }
            if (item < int(paths.size())) {
                passNs[paths[std::size_t(item)]].push_back(ns);
            } else if (item == int(paths.size())) {
                fillNs.push_back(ns);
            } else {
                storeNs.push_back(ns);
            }
        }
    }
    ChooseVectorPath(chosen);
    Row& row = bench.rows.addPaired("moire_passes_ns", passNs[chosen], fillNs, "<=2x", kPassesGoal);
    std::string note = VectorPathName(chosen);
    for (const VectorPath path : paths) {
        char text[48];
        std::snprintf(text, sizeof text, "%s %s %.3f", path == paths.front() ? ";" : ",",
                      VectorPathName(path), Median(passNs[path]));
        note += text;
    }
    row.note = note + ", " + row.note;
    bench.rows.add("moire_fill_floor_ns", Median(fillNs), Median(storeNs), "-", true);
    bench.rows.add("moire_store_only_ns", Median(storeNs), Median(fillNs), "-", true);
}

} // namespace

bool MeasureMoire(BenchWindow& bench) {
    Form1& form = bench.form;
    RasterCanvas& canvas = bench.canvas;
    const double ratio = canvas.devicePixelRatio();
    const int cx = bench.cx;
    const int cy = bench.cy;
    PaintStamps paints;
    form.picture()->installEventFilter(&paints);

    // The tight loop draws over its own last run as the window draws over its own, so both
    // sides start equally warm; the image is filled once, before the warm-up round.
    QImage tight(canvas.image().size(), QImage::Format_RGB32);
    tight.fill(Qt::white);
    std::vector<double> runs, tightRuns, unpumped, tightUnpumped, fans, tightFans;
    std::vector<double> tightPasses, finalPasses;
    const double loadAtStart = LoadAverage();
    // Round 0 warms both sides and is not counted. In every round each pair is timed next to
    // each other, after the same settle, in turns: the window first in even rounds, the tight
    // loop first in odd ones.
    for (int r = 0; r <= bench.options.runs; ++r) {
        const bool count = r > 0;
        const bool oursFirst = r % 2 == 0;
        double ours = 0;
        double floor = 0;
        const auto timeOurs = [&] {
            ProcessEventsFor(kSettle);
            ours = timeClickAndPaint(form, paints);
        };
        const auto timeTight = [&] {
            ProcessEventsFor(kSettle);
            floor = TimeMs([&] { TightMoire(tight, cx, cy); });
        };
        if (oursFirst) {
            timeOurs();
            timeTight();
        } else {
            timeTight();
            timeOurs();
        }
        if (ours < 0) {
            std::fprintf(stderr, "fractal-bench: the box was not painted after a moire run\n");
            form.picture()->removeEventFilter(&paints);
            return false;
        }

        // The same run on a canvas that never pumps or presents, and the fans alone, each
        // next to its part of the tight loop.
        double alone = 0, aloneFloor = 0, fan = 0, fanFloor = 0;
        {
            RasterCanvas quiet(ratio);
            WindowState state;
            QImage quietFloor(quiet.image().size(), QImage::Format_RGB32);
            quietFloor.fill(Qt::white);
            alone = TimeMs([&] { DrawMoireOn(state, quiet); });
            aloneFloor = TimeMs([&] { TightMoire(quietFloor, cx, cy); });
        }
        {
            fansAlone(ratio, &fan);
            QImage fanFloorImage(canvas.image().size(), QImage::Format_RGB32);
            fanFloorImage.fill(Qt::white);
            fanFloor = TimeMs([&] { TightFans(fanFloorImage); });
        }
        // The tight loop's parts, on its own warm image.
        const double passesMs = TimeMs([&] { TightPasses(tight, cx, cy); });
        const double finalMs = TimeMs([&] { TightPasses(tight, cx, cy, kLastPass, kLastPass); });
        if (count) {
            runs.push_back(ours);
            tightRuns.push_back(floor);
            unpumped.push_back(alone);
            tightUnpumped.push_back(aloneFloor);
            fans.push_back(fan);
            tightFans.push_back(fanFloor);
            tightPasses.push_back(passesMs);
            finalPasses.push_back(finalMs);
        }
    }
    form.picture()->removeEventFilter(&paints);

    // The window's picture after a whole run, and a run's fans alone, equal the tight loop's.
    QImage shown = canvas.image();
    shown.setDevicePixelRatio(1.0);
    QImage fanFloorImage(shown.size(), QImage::Format_RGB32);
    fanFloorImage.fill(Qt::white);
    TightFans(fanFloorImage);
    if (shown != tight || fansAlone(ratio, nullptr) != fanFloorImage) {
        std::fprintf(stderr, "fractal-bench: the window's moire differs from the tight loop\n");
        return false;
    }
    bench.lastPass = canvas.image().copy();

    bench.fullRunMs = Median(runs);
    bench.fansMs = Median(fans);
    // The machine's load at the start of the rounds and at their end.
    char load[48];
    std::snprintf(load, sizeof load, ", load %.2f to %.2f", loadAtStart, LoadAverage());
    bench.rows.addPaired("moire", runs, tightRuns, "<=1.2x", kMoireGoal).note += load;
    bench.rows.addPaired("moire_fans", fans, tightFans, "-", 1e9);
    bench.rows.addPaired("moire_unpumped", unpumped, tightUnpumped, "-", 1e9).note += load;
    const double floorMs = Median(tightRuns);
    bench.rows.add("moire_tight_fans", Median(tightFans), floorMs, "-", true);
    bench.rows.add("moire_tight_passes", Median(tightPasses), floorMs, "-", true);
    bench.rows.add("moire_tight_final_pass", Median(finalPasses), Median(tightPasses) / kLastPass,
                   "-", true);
    // What one step of the passes costs, in nanoseconds: the run without its fans over the
    // run's steps, beside the tight loop's passes over the same steps.
    const double steps = double(TightSteps(cx, cy));
    bench.stepNs = (bench.fullRunMs - bench.fansMs) * 1e6 / steps;
    bench.rows.add("moire_step_ns", bench.stepNs, Median(tightPasses) * 1e6 / steps, "-", true);
    measurePasses(bench);
    if (ratio != 1.0) {
        measureStepGrowth(bench, ratio);
    }
    return true;
}
