// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The window's five events as plain functions over its state, free of any toolkit.
#pragma once

#include "core/canvas.h"
#include "core/randomsource.h"
#include "core/windowstate.h"
#include "moire/moire.h"

#include <functional>
#include <string>

// The deepest nesting of moire runs. Every level holds a run and the toolkit's handling of the
// click that started it on the stack, 2.5 KB (6.5 KB with the sanitizers), so this many stay
// far inside the smallest main-thread stack a desktop gives a program.
inline constexpr int kMaxMoireRuns = 64;

// The window has loaded: the snowflake's colour components start at 255.
void FormLoad(WindowState& state);

// An option button was clicked: records its index as the style text, unless the window is
// closing.
void OptStyleClick(WindowState& state, int index);

// A press of any button in the drawing box at (x, y) user units: clears the box and draws
// the chosen figure. An overflow ends the figure and is reported as RunGuarded does. Once the
// window is closing a press, even one queued before the close, does nothing.
void Picture1MouseDown(WindowState& state, Canvas& canvas, RandomSource& random, float x, float y,
                       std::string* stopped = nullptr);

// Runs one handler's drawing; an unexpected numeric failure ends only that drawing and is not
// rethrown into the toolkit. The failure ("<what> stopped: <reason>") goes into *stopped when
// given, which is left empty by a drawing that ran to its end; otherwise it is printed as one
// line on stderr.
void RunGuarded(const char* what, std::string* stopped, const std::function<void()>& work);

// Tells whether another moire run may start inside those going on; the first refusal is
// reported with one line on stderr.
bool MayStartMoire(WindowState& state);

// The moire button was clicked: runs the whole pattern, which may pump events. Given the
// window's own final canvas type, the run's inner loop calls it directly. Once the window is
// closing, or when kMaxMoireRuns runs are already going on, the click does nothing.
template <typename CanvasType>
void Command1Click(WindowState& state, CanvasType& canvas, std::string* stopped = nullptr) {
    if (!MayStartMoire(state)) {
        return;
    }
    struct Nesting {
        int& runs;
        explicit Nesting(int& r) : runs(r) { ++runs; }
        ~Nesting() { --runs; }
    } nesting(state.moireRuns);
    RunGuarded("moire pattern", stopped, [&] { DrawMoireOn(state, canvas); });
}

// The window is about to close: every running pattern stops at its next step.
void FormQueryUnload(WindowState& state);
