// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A loaded window drawing on a recording canvas, for pressing figures and comparing what they draw.
#pragma once

#include "support/recordingcanvas.h"

#include "core/random.h"
#include "core/windowstate.h"
#include "dispatch/dispatch.h"
#include "figures/figures.h"

#include <QList>

#include <functional>
#include <utility>
#include <vector>

// The probe, when given, reads the window state at every recorded operation, so a test can
// tell which values each operation was drawn under. A copy goes on from the same state, pen
// and generator with nothing recorded yet.
class FigureFixture {
public:
    using Probe = std::function<std::vector<int>(const WindowState&)>;

    explicit FigureFixture(Probe probe = {}) : probe_(std::move(probe)) {
        FormLoad(state);
        watch();
    }
    FigureFixture(const FigureFixture& other)
        : state(other.state), random(other.random), probe_(other.probe_) {
        canvas.pen = other.canvas.pen;
        watch();
    }
    FigureFixture& operator=(const FigureFixture&) = delete;

    // Chooses the style and presses the drawing box at (x, y).
    void press(int style, float x, float y) {
        OptStyleClick(state, style);
        Picture1MouseDown(state, canvas, random, x, y);
    }

    // Presses each style in turn at the same point.
    void pressEach(const QList<int>& styles, float x, float y) {
        for (int style : styles) {
            press(style, x, y);
        }
    }

    // Records only the next press, from its Clear on, even where recording was off.
    void recordPress(int style, float x, float y) {
        canvas.reset();
        canvas.recording = true;
        press(style, x, y);
    }

    // The operations of the last recorded press only, from its Clear on.
    std::vector<CanvasOp> lastPress() const {
        auto it = canvas.ops.end();
        while (it != canvas.ops.begin() && (it - 1)->kind != CanvasOp::Clear) {
            --it;
        }
        return {it == canvas.ops.begin() ? it : it - 1, canvas.ops.end()};
    }

    // What a figure's own drawing functions take, for calling them directly.
    FigureContext context() { return {canvas, state, random}; }

    WindowState state;
    RecordingCanvas canvas;
    Random random;

private:
    void watch() {
        if (probe_) {
            canvas.probe = [this] { return probe_(state); };
        }
    }

    Probe probe_;
};
