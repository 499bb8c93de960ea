// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The module's bindings: the window's state, generator and canvas, and the page's events
// handled through the window's own dispatch. Events reach the module in two ways: at rest the
// host calls fractal_drain; during a moire run the canvas's pump asks the host for them, so
// that a press draws its figure and a click starts a second run inside the pump, as on the
// desktop. The host functions are the page's side, in JavaScript.
#include "core/random.h"
#include "core/windowstate.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "web/webcanvas.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <new>

extern "C" {
// Tells the host where the pixels are: width x height, four bytes each, row by row.
void fractal_host_attach(const std::uint32_t* pixels, int width, int height);
// A pump inside runs moire runs: bit 0 of the result says that a frame is due, the rest how
// many events wait.
int fractal_host_pump(int runs);
// Takes the oldest waiting event into record (kind, index, x, y; x and y are the bits of
// singles); returns 0 when none waits.
int fractal_host_next_event(std::int32_t* record);
// Shows the pixels; copy is the number of the copy request they answer, or 0.
void fractal_host_present(int copy);
// One event has been handled to its end; runs moire runs are still going on.
void fractal_host_handled(int runs);
}

namespace {

// The kinds of event record, as the page's script writes them.
enum Kind : std::int32_t { kPress = 1, kStyle = 2, kMoire = 3, kCopy = 4 };

void pump();

struct Session {
    Session(int width, int height, double ratio) : canvas(width, height, ratio, pump) {
        FormLoad(state);
    }
    WindowState state;
    Random random;
    WebCanvas canvas;
};

std::unique_ptr<Session> session;

float singleOf(std::int32_t bits) {
    float value;
    static_assert(sizeof value == sizeof bits);
    __builtin_memcpy(&value, &bits, sizeof value);
    return value;
}

void handle(const std::int32_t* record) {
    Session& s = *session;
    int copy = 0;
    switch (record[0]) {
    case kPress:
        Picture1MouseDown(s.state, s.canvas, s.random, singleOf(record[2]), singleOf(record[3]));
        break;
    case kStyle:
        if (record[1] >= 0 && record[1] < kStyleCount) {
            OptStyleClick(s.state, record[1]);
        }
        break;
    case kMoire:
        Command1Click(s.state, s.canvas);
        break;
    case kCopy:
        copy = record[1];
        break;
    default:
        break;
    }
    // What a handler drew is shown when it ends; a copy is answered with the pixels as they
    // are at this point of the event order.
    if (s.canvas.takeChanged() || copy != 0) {
        fractal_host_present(copy);
    }
    fractal_host_handled(s.state.moireRuns);
}

void drain() {
    std::int32_t record[4];
    while (fractal_host_next_event(record)) {
        handle(record);
    }
}

void pump() {
    if (!session) {
        return;
    }
    const int answer = fractal_host_pump(session->state.moireRuns);
    if ((answer & 1) && session->canvas.takeChanged()) {
        fractal_host_present(0);
    }
    if (answer >> 1) {
        drain();
    }
}

// The engine runs new code unoptimised at first and swaps in its optimised form only at a
// later call, which it specialises for the pump that the first calls saw: the first moire,
// one long call, would run unoptimised to its end. A run over a small box at start-up, with
// the same pump, takes the pattern's code through that first call; until the session exists
// the pump returns at once.
void warmUp() {
    constexpr double kSmallRatio = 0.3;
    WindowState state;
    WebCanvas canvas(int(box::kClientWidth * kSmallRatio), int(box::kClientHeight * kSmallRatio),
                     kSmallRatio, pump);
    Command1Click(state, canvas);
}

} // namespace

extern "C" {

// Makes the box for a client area of width x height device pixels at the page's density;
// returns 0, or 1 when there is not memory enough for it.
EMSCRIPTEN_KEEPALIVE int fractal_start(int width, int height, double devicePixelRatio) {
    try {
        warmUp();
        session = std::make_unique<Session>(width, height, devicePixelRatio);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    fractal_host_attach(session->canvas.pixels(), width, height);
    fractal_host_present(0);
    return 0;
}

// Handles every waiting event, each to its end.
EMSCRIPTEN_KEEPALIVE void fractal_drain() {
    if (session) {
        drain();
    }
}
}
