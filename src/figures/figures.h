// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What a figure routine reaches while it draws: the canvas, the window state, the generator,
// and whoever listens to the marks of its calls.
#pragma once

#include "core/canvas.h"
#include "core/randomsource.h"
#include "core/windowstate.h"

// Where a routine was called from: the line of the call in its source file. Each routine takes
// one last, defaulted to __builtin_LINE(), which the compiler fills in with the caller's line.
struct CallSite {
    int line = 0;
};

// One call of a figure's recursion, with the routine's own parameters as it holds them. Only
// the tall tree has a mode; the other routines leave it 0.
struct FigureCall {
    const char* routine;
    Int16 x;
    Int16 y;
    Int16 length;
    Int16 angle;
    Int16 mode = 0;
    bool hasMode = false;
    // The line the call was made from, as its call site gave it.
    int line = 0;
};

// Told of every entry and return of a figure's recursion, in the order they happen between the
// drawing operations. The depth is the call's nesting, 1 for a call from the start-up.
class CallListener {
public:
    virtual ~CallListener() = default;
    virtual void Entered(const FigureCall& call, int depth) = 0;
    virtual void Returned(const FigureCall& call, int depth) = 0;
};

struct FigureContext {
    Canvas& canvas;
    WindowState& state;
    RandomSource& random;
    // Null when nobody listens: then a call costs one test of it and nothing more.
    CallListener* calls = nullptr;
    // How deeply the calls that the listener has seen are nested; no routine reads it.
    int depth = 0;
};

// Runs body, the work of one call made from `from`, marked as that call. A call that ends by an
// overflow is still marked as returned.
template <typename Body>
void MarkedCall(FigureContext& ctx, CallSite from, FigureCall call, Body&& body) {
    if (ctx.calls == nullptr) {
        body();
        return;
    }
    call.line = from.line;
    ctx.calls->Entered(call, ++ctx.depth);
    struct Return {
        FigureContext& ctx;
        const FigureCall& call;
        ~Return() { ctx.calls->Returned(call, ctx.depth--); }
    } marked{ctx, call};
    body();
}
