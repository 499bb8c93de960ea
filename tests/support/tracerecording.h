// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A trace log with its canvas and window state, for tests that read a figure's operations and
// draws as one text, in the order they happened.
#pragma once

#include "core/randomsource.h"
#include "core/windowstate.h"
#include "dispatch/dispatch.h"
#include "figures/figures.h"
#include "trace/tracecanvas.h"
#include "trace/tracelog.h"
#include "trace/tracerandom.h"

#include <charconv>
#include <string>
#include <vector>

struct TraceRecording {
    TraceLog log;
    TraceCanvas canvas{log};
    WindowState state;

    // One press with the style tag set as given; the source's draws and reseeds are logged
    // between the operations. Returns everything logged since the last take.
    std::string press(const std::string& style, RandomSource& source, float x, float y) {
        state.StyleTag = style;
        TraceRandom random(log, source);
        Picture1MouseDown(state, canvas, random, x, y);
        return log.takeText();
    }

    // One direct call of a figure's drawing function, such as DrawShrub, made by figure with
    // the context it is given.
    template <class Figure> std::string call(RandomSource& source, Figure&& figure) {
        TraceRandom random(log, source);
        FigureContext ctx{canvas, state, random};
        figure(ctx);
        return log.takeText();
    }
};

// The trace of one direct call on a fresh window state.
template <class Figure> std::string traceOfCall(RandomSource& source, Figure&& figure) {
    TraceRecording r;
    return r.call(source, figure);
}

// The lines of a trace, without empty ones.
inline std::vector<std::string> traceLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            lines.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

// The line the trace writes for a draw of this value: the shortest form that reads back as it.
inline std::string nextRandomLine(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return "NextRandom " + std::string(text, end);
}
