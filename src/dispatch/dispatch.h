// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The window's five events as plain functions over its state, free of any toolkit.
#pragma once

#include "core/canvas.h"
#include "core/randomsource.h"
#include "core/windowstate.h"
#include "figures/figures.h"
#include "moire/moire.h"

#include <functional>
#include <memory>
#include <string>

// The window has loaded: the snowflake's colour components start at 255.
void FormLoad(WindowState& state);

// An option button was clicked: records its index as the style text, unless the window is
// closing.
void OptStyleClick(WindowState& state, int index);

// A press of any button in the drawing box at (x, y) user units: clears the box and draws
// the chosen figure. An overflow ends the figure and is reported as RunGuarded does. Once the
// window is closing a press, even one queued before the close, does nothing. The figure's calls
// are marked to `calls` when given.
void Picture1MouseDown(WindowState& state, Canvas& canvas, RandomSource& random, float x, float y,
                       std::string* stopped = nullptr, CallListener* calls = nullptr);

// Runs one handler's drawing; an unexpected numeric failure ends only that drawing and is not
// rethrown into the toolkit. The failure ("<what> stopped: <reason>") goes into *stopped when
// given, which is left empty by a drawing that ran to its end; otherwise it is printed as one
// line on stderr.
void RunGuarded(const char* what, std::string* stopped, const std::function<void()>& work);

// The moire button was clicked: the run of the whole pattern, which the caller steps to its end,
// giving way to events where it asks to (see MoireRun). Given the window's own final canvas
// type, the run's inner loop calls it directly. Once the window is closing the click does
// nothing, and there is no run.
template <typename CanvasType>
std::unique_ptr<MoireRun> StartMoire(WindowState& state, CanvasType& canvas) {
    if (state.Closing == -1) {
        return nullptr;
    }
    return StartMoireOn(state, canvas);
}

// Steps a run as MoireRun::step() does: true while it gives way. An overflow ends it, reported
// as RunGuarded reports one.
bool StepMoire(MoireRun& run, std::string* stopped = nullptr);

// The click with its whole run at once, going on wherever the run gives way: for a caller with
// no event loop of its own, whose canvas pumps through a hook or not at all.
template <typename CanvasType>
void Command1Click(WindowState& state, CanvasType& canvas, std::string* stopped = nullptr) {
    if (stopped) {
        stopped->clear();
    }
    const std::unique_ptr<MoireRun> run = StartMoire(state, canvas);
    while (run && StepMoire(*run, stopped)) {
    }
}

// The window is about to close: every running pattern stops at its next step.
void FormQueryUnload(WindowState& state);
