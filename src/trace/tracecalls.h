// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The marks of a figure's calls, logged between the drawing operations.
#pragma once

#include "figures/figures.h"
#include "trace/tracelog.h"

// Logs "Call DEPTH ROUTINE X Y LENGTH ANGLE [MODE]" as a call is entered and "Return DEPTH
// ROUTINE X Y LENGTH ANGLE [MODE]" as it returns, the mode for the tall tree's calls only.
class TraceCalls final : public CallListener {
public:
    explicit TraceCalls(TraceLog& log) : log_(log) {}

    void Entered(const FigureCall& call, int depth) override { mark("Call", call, depth); }
    void Returned(const FigureCall& call, int depth) override { mark("Return", call, depth); }

private:
    void mark(const char* what, const FigureCall& call, int depth);

    TraceLog& log_;
};
