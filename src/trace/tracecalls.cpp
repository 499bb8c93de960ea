// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Logging of the call marks.
#include "trace/tracecalls.h"

void TraceCalls::mark(const char* what, const FigureCall& call, int depth) {
    TraceLog& line = log_.op(what).integer(depth);
    line.word(call.routine)
        .integer(call.x.value())
        .integer(call.y.value())
        .integer(call.length.value())
        .integer(call.angle.value());
    if (call.hasMode) {
        line.integer(call.mode.value());
    }
    line.end();
}
