// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The groups of measurements, each in a file of its own, and what they share.
#pragma once

#include "bench/benchoptions.h"
#include "bench/rows.h"

#include <QImage>

class Form1;
class RasterCanvas;

// The window the groups measure in, shown and exposed, and what earlier groups found out.
struct BenchWindow {
    BenchWindow(const BenchOptions& o, Form1& f, RasterCanvas& c, Rows& r)
        : options(o), form(f), canvas(c), rows(r) {}

    const BenchOptions& options;
    Form1& form;
    RasterCanvas& canvas;
    Rows& rows;
    // The moire's centre on the window's canvas.
    int cx = 0;
    int cy = 0;
    // From the moire group: a whole run, its fans, and what a whole run leaves.
    double fullRunMs = 0;
    double fansMs = 0;
    QImage lastPass;
    // What one step of the passes costs in the window's run, in nanoseconds.
    double stepNs = 0;
};

// Resident memory right after start, and after many presses of every figure and three moire
// runs in the window: rss_mb.
void MeasureMemory(BenchWindow& bench);

// The whole run in the window, up to the paint that shows its end, against the tight loop: moire,
// moire_fans, moire_unpumped, the tight loop's own parts (moire_tight_fans, moire_tight_passes,
// moire_tight_final_pass) and the cost of a step (moire_step_ns); at any ratio but 1, a step's
// cost beside ratio 1's, timed in pairs on canvases that never pump (moire_step_vs_1x). False,
// with a line on stderr, when the window's moire differs from the tight loop's.
bool MeasureMoire(BenchWindow& bench);

// The gaps between paints of the box over a stretch of runs started one after another, as a
// user who keeps clicking would: frame_interval and frame_gap_max.
void MeasureFrames(BenchWindow& bench);

// Each figure's drawing on the window's canvas against the same operations replayed on a
// QPainter, each right after its own clear and both equally warm; what every press costs
// besides its drawing, the clear and the repaint of the box with its hint, against the
// replay's fill and the repaint of its view with the same hint (press_fixed); and one repaint
// of the box.
void MeasureFigures(BenchWindow& bench);

// The pointer swept over each figure drawn in the window, a move every few device pixels: the
// longest a move takes to find the stroke under it and light its call, the first (which builds
// the finder's index) included: point_<figure>.
void MeasurePointing(BenchWindow& bench);

// The inspector's views brought to moments spread over each figure drawn in the window, as the
// learner's window follows a showing frame by frame: the longest update of the code, the stack
// and the tree (inspect_<figure>), beside the frame time; the first, which builds the models,
// in the note.
void MeasureInspecting(BenchWindow& bench);

// A close posted at a chosen look at the clock inside the passes of a run held by its clock,
// so that it arrives inside them on any machine, to the end of the run, which the event loop
// steps after its click returns: close_latency, close_latency_max and close_trials.
void MeasureCloseLatency(BenchWindow& bench);

// Jumps of the learner's timeline to random moments of each figure, once its keyframes are
// taken: the median and the longest (scrub_jump, scrub_jump_max), and the most that the
// keyframes of one figure hold (scrub_keyframes_mb) against their budget.
void MeasureScrub(BenchWindow& bench);

// Watching mode in a window of its own: the CPU time over the wall time while a C figure and a
// whole moire run are shown; the gaps between paints during the run, their median, 99th
// percentile and longest; leaves pressed into the run, to the first paint after each, which
// must show the cleared box with the leaf's first pixels; and a press during a showing to the
// new figure's first frame.
void MeasureWatching(BenchWindow& bench);

// A C figure and a moire run, each paused in a window of its own: the CPU time over the wall
// time while the pause holds, and how often a second the process woke meanwhile: paused_cpu,
// paused_wakeups, paused_run_cpu and paused_run_wakeups.
void MeasurePaused(BenchWindow& bench);
