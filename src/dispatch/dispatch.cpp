// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Dispatch of the window's events to the figures and the moire pattern.
#include "dispatch/dispatch.h"

#include "dispatch/styles.h"

#include <cstdio>
#include <string>

namespace {

// Turns window events into changes of the shared state and into guarded drawing. A click on an
// option stores the tag by which the next press finds its figure, and closing sets a flag that
// later clicks and presses test first.
constexpr int kInitialColorComponent = 255;

} // namespace

void RunGuarded(const char* what, std::string* stopped, const std::function<void()>& work) {
    if (stopped) {
        stopped->clear();
    }
    try {
        // Only OverflowError is caught here; any other exception passes on to the caller.
        work();
    } catch (const OverflowError& e) {
        if (stopped) {
            *stopped = std::string(what) + " stopped: " + e.what();
        } else {
            std::fprintf(stderr, "fractal-figures: %s stopped: %s\n", what, e.what());
        }
    }
}

void FormLoad(WindowState& state) {
    state.ColorR = kInitialColorComponent;
    state.ColorG = kInitialColorComponent;
    state.ColorB = kInitialColorComponent;
}

void OptStyleClick(WindowState& state, int index) {
    if (state.Closing == -1) {
        return;
    }
    state.StyleTag = std::to_string(index);
}

void Picture1MouseDown(WindowState& state, Canvas& canvas, RandomSource& random, float x, float y,
                       std::string* stopped, CallListener* calls) {
    if (state.Closing == -1) {
        return;
    }
    canvas.Clear();
    FigureContext ctx{canvas, state, random, calls};
    const Style* style = FindStyle(state.StyleTag);
    RunGuarded("figure", stopped, [&] {
        // A tag that matches no style leaves the box cleared and reports no failure.
        if (style) {
            style->start(ctx, x, y);
        }
    });
}

bool StepMoire(MoireRun& run, std::string* stopped) {
    // Stays false when the step throws, so a caller looping on the result ends and the message is
    // not cleared by another step.
    bool goesOn = false;
    RunGuarded("moire pattern", stopped, [&] { goesOn = run.step(); });
    return goesOn;
}

void FormQueryUnload(WindowState& state) {
    state.Closing = -1;
}
