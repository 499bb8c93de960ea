// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// fractal-bench: speed, responsiveness and memory of the moire pattern and the figures,
// measured in the real window under the offscreen platform (or the one QT_QPA_PLATFORM names).
//
// Every row gives a measured value beside a baseline, their ratio and the goal. Times are
// medians in milliseconds. Each measured run is timed right next to its baseline, and the ratio
// is the median of the ratios of the pairs, so that the machine's drift moves both sides alike.
// `moire` is a click on the button up to the end of the paint that shows the run's end (fans,
// passes, give-ways to the event loop, which steps the run to its end after the click returns,
// and paints) against the tight loop: the same fans, colours and points in the same order,
// written straight into an image of the same size, nothing else; the two are timed in turns,
// each after the same settle, each drawing over its own last run. Each figure is its drawing
// on the window's canvas against the same operations replayed straight onto a QPainter, each
// right after its own clear, both equally warm; `press_fixed` is what every press costs
// besides, the clear and the repaint with the hint. `frame_interval` and `frame_gap_max` are
// the gaps between paints of the box over a second or more of runs one after another,
// counting the gaps at both ends; `close_latency` is the time from posting a close inside the
// passes of a run held by its clock to the run's end, over the trials in which the close cut
// the run short. `rss_mb` is resident memory in MB after a hundred presses of every figure and
// three runs against right after start. Rows ending in @2x come from a second process at
// device pixel ratio 2; the moire's rows ending in @3x (or another ratio) from one more. A row
// that could not take its measurement says why and is judged neither met nor missed.
//
// This file reads the options and prints; the groups of measurements, the baselines and the
// statistics have files of their own.
#include "bench/benchoptions.h"
#include "bench/measurements.h"
#include "bench/otherdensity.h"
#include "bench/rows.h"
#include "bench/windowdriver.h"
#include "moire/moire.h"
#include "pixels/vectorpath.h"
#include "raster/rastercanvas.h"
#include "window/form1.h"
#include "window/imagethreads.h"
#include "window/picturebox.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The exit statuses, as the usage lists them.
constexpr int kFailed = 1;
constexpr int kUsageError = 2;
constexpr int kGoalMissed = 3;

// A smoke run: one round of each measurement, a few trials, the watching rows shown fast.
constexpr int kSmokeTrials = 3;
constexpr int kSmokePresses = 5;
constexpr double kSmokeWatchSpeed = 20.0;
// Beyond this the picture alone would need gigabytes.
constexpr double kLargestRatio = 16.0;

void printUsage(std::FILE* stream) {
    std::fprintf(
        stream, "usage: fractal-bench [--tsv] [--runs N] [--trials N] [--presses N] [--no-watch]\n"
                "                     [--watch-speed F] [--ratio R]... [--moire-only]\n"
                "                     [--moire-path P] [--smoke]\n"
                "  --no-watch       leaves out the watching-mode rows, which show a C figure and\n"
                "                   a whole moire run at their pace (about half a minute at each\n"
                "                   density)\n"
                "  --watch-speed F  shows the watching rows' drawings F times as fast\n"
                "  --ratio R        also measures the moire rows at device pixel ratio R (they\n"
                "                   are measured at 1, 2 and 3 in any case)\n"
                "  --moire-only     measures the moire rows alone, at every ratio\n"
                "  --moire-path P   runs the moire's passes on path P: scalar, sse2 or avx2\n"
                "                   (the widest this processor has unless given)\n"
                "  --smoke          a short run that checks that every row is there and that the\n"
                "                   window's moire equals the tight loop, judging no goal\n"
                "  -h, --help       shows this text\n"
                "Exit status: 0 when every row meets its goal; 1 when a row is missing or could\n"
                "not take its measurement (the reason is printed) or the moire differs; 2 for a\n"
                "wrong argument; 3 when every row took its measurement and one misses its goal.\n");
}

// A wrong argument is one line that points to the usage, as the program and the trace tool say it.
int usage(const char* wrong) {
    std::fprintf(stderr, "fractal-bench: wrong argument '%s' (see fractal-bench --help)\n", wrong);
    return kUsageError;
}

// Reads the arguments; false for one it does not know or whose value it refuses, which wrong
// then names.
bool parse(int argc, char* argv[], BenchOptions& options, const char*& wrong) {
    for (int i = 1; i < argc; ++i) {
        wrong = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--tsv") == 0) {
            options.tsv = true;
        } else if (std::strcmp(argv[i], "--child") == 0) {
            options.child = true;
        } else if (std::strcmp(argv[i], "--smoke") == 0) {
            options.smoke = true;
            options.runs = 1;
            options.trials = kSmokeTrials;
            options.presses = kSmokePresses;
            options.watchSpeed = kSmokeWatchSpeed;
        } else if (std::strcmp(argv[i], "--suffix") == 0 && hasValue) {
            options.suffix = argv[++i];
        } else if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--trials") == 0 && hasValue) {
            options.trials = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-watch") == 0) {
            options.watch = false;
        } else if (std::strcmp(argv[i], "--watch-speed") == 0 && hasValue) {
            options.watchSpeed = std::strtod(argv[++i], nullptr);
            if (!(options.watchSpeed > 0)) {
                return false;
            }
        } else if (std::strcmp(argv[i], "--presses") == 0 && hasValue) {
            options.presses = std::max(0, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--moire-only") == 0) {
            options.moireOnly = true;
        } else if (std::strcmp(argv[i], "--moire-path") == 0 && hasValue) {
            const std::optional<VectorPath> path = VectorPathNamed(argv[++i]);
            const std::vector<VectorPath> paths = AvailableVectorPaths();
            if (!path || std::find(paths.begin(), paths.end(), *path) == paths.end()) {
                std::fprintf(stderr, "fractal-bench: this processor has no moire path %s\n",
                             argv[i]);
                return false;
            }
            options.moirePath = argv[i];
            ChooseVectorPath(*path);
        } else if (std::strcmp(argv[i], "--ratio") == 0 && hasValue) {
            char* end = nullptr;
            const double ratio = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(ratio > 0 && ratio <= kLargestRatio)) {
                return false;
            }
            auto& ratios = options.moireRatios;
            if (ratio != 1.0 && ratio != 2.0 &&
                std::find(ratios.begin(), ratios.end(), ratio) == ratios.end()) {
                ratios.push_back(ratio);
            }
        } else {
            return false;
        }
    }
    return true;
}

// Every group in turn in one window; false when one could not measure.
bool measure(const BenchOptions& options, Rows& rows) {
    Form1 form;
    if (!ShowAndExpose(form)) {
        std::fprintf(stderr, "fractal-bench: the window was never exposed\n");
        return false;
    }
    RasterCanvas& canvas = form.picture()->canvas();
    BenchWindow bench(options, form, canvas, rows);
    const auto [cx, cy] = MoireCentreOf(canvas.OuterWidth(), canvas.OuterHeight(),
                                        canvas.TwipsPerPixelX(), canvas.TwipsPerPixelY());
    bench.cx = cx.value();
    bench.cy = cy.value();

    if (options.moireOnly) {
        return MeasureMoire(bench);
    }
    MeasureMemory(bench);
    if (!MeasureMoire(bench)) {
        return false;
    }
    MeasureFrames(bench);
    MeasureFigures(bench);
    MeasurePointing(bench);
    MeasureInspecting(bench);
    MeasureCloseLatency(bench);
    MeasureScrub(bench);
    if (options.watch) {
        MeasureWatching(bench);
        MeasurePaused(bench);
    }
    return true;
}

const char* statusOf(const Row& row, bool tsv) {
    if (!row.unmeasured.empty()) {
        return tsv ? "unmeasured" : "NOT MEASURED";
    }
    if (!row.met) {
        return tsv ? "missed" : "MISSED";
    }
    return tsv ? "met" : "";
}

void printRows(const Rows& rows, bool tsv) {
    if (tsv) {
        std::printf("name\tmeasured_ms\tbaseline_ms\tratio\tgoal\tstatus\tnote\n");
    } else {
        std::printf("%-26s %12s %12s %8s %8s  %-12s %s\n", "name", "measured", "baseline", "ratio",
                    "goal", "", "");
    }
    for (const Row& row : rows.all()) {
        std::string note = row.note;
        if (!row.unmeasured.empty()) {
            note = row.unmeasured + (note.empty() ? "" : "; " + note);
        }
        if (tsv) {
            std::printf("%s\t%.3f\t%.3f\t%.3f\t%s\t%s\t%s\n", row.name.c_str(), row.measured,
                        row.baseline, row.ratio, row.goal.c_str(), statusOf(row, true),
                        note.c_str());
        } else {
            std::printf("%-26s %12.3f %12.3f %8.3f %8s  %-12s %s\n", row.name.c_str(), row.measured,
                        row.baseline, row.ratio, row.goal.c_str(), statusOf(row, false),
                        note.c_str());
        }
    }
}

std::string joined(const std::vector<std::string>& names, const char* between = ", ") {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : between) + name;
    }
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage(stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kFailed;
        }
    }
    BenchOptions options;
    const char* wrong = "";
    if (!parse(argc, argv, options, wrong)) {
        return usage(wrong);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app(argc, argv);
    // As the program does.
    useOneImageThread();
    // The close-latency trials close windows; the bench goes on after each of them.
    QApplication::setQuitOnLastWindowClosed(false);

    Rows rows(options.suffix);
    const double loadAtStart = LoadAverage();
    if (!measure(options, rows)) {
        return kFailed;
    }
    if (options.child) {
        PrintChildRows(rows);
        return 0;
    }
    if (!RunAtDensity(argv[0], options, 2.0, options.moireOnly, rows)) {
        std::fprintf(stderr, "fractal-bench: the run at device pixel ratio 2 failed\n");
        return kFailed;
    }
    for (const double ratio : options.moireRatios) {
        if (!RunAtDensity(argv[0], options, ratio, true, rows)) {
            std::fprintf(stderr, "fractal-bench: the run at device pixel ratio %g failed\n", ratio);
            return kFailed;
        }
    }
    printRows(rows, options.tsv);
    if (!options.tsv) {
        std::printf("%u processors, load average %.2f at the start and %.2f at the end\n",
                    std::thread::hardware_concurrency(), loadAtStart, LoadAverage());
    }
    std::fflush(stdout);

    const std::vector<std::string> expected =
        ExpectedRowNames(options.watch, options.moireRatios, options.moireOnly);
    const std::vector<std::string> absent = rows.absent(expected);
    if (!absent.empty()) {
        std::fprintf(stderr, "fractal-bench: rows missing: %s\n", joined(absent).c_str());
    }
    const std::vector<std::string> unmeasured = rows.unmeasured();
    if (!unmeasured.empty()) {
        std::fprintf(stderr, "fractal-bench: %zu rows could not take their measurements: %s\n",
                     unmeasured.size(), joined(unmeasured, "; ").c_str());
    }
    const Verdict verdict = rows.verdict(expected);
    if (options.smoke) {
        if (verdict == Verdict::Unmeasured) {
            return kFailed;
        }
        std::fprintf(stderr, "fractal-bench: smoke run: every row is there and measured, and the "
                             "window's moire equals the tight loop; no goal was judged\n");
        return 0;
    }
    const std::vector<std::string> missed = rows.missed();
    if (!missed.empty()) {
        std::fprintf(stderr, "fractal-bench: %zu rows missed their goals: %s\n", missed.size(),
                     joined(missed).c_str());
    }
    switch (verdict) {
    case Verdict::Met:
        return 0;
    case Verdict::Missed:
        return kGoalMissed;
    case Verdict::Unmeasured:
        break;
    }
    return kFailed;
}
