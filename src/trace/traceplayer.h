// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Replays the trace tool's script of events through the window's own dispatch and state.
#pragma once

#include "core/random.h"
#include "core/windowstate.h"
#include "trace/tracecalls.h"
#include "trace/tracecanvas.h"
#include "trace/tracerandom.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TracePlayer {
public:
    // The longest script line a reader should pass on, in bytes.
    static constexpr std::size_t kMaxLineLength = 4096;
    // The most steps a box may give a moire run: the densest picture the tool makes, at
    // scale 8, takes 72 million.
    static constexpr std::int64_t kMaxMoireSteps = 100'000'000;

    enum class Outcome {
        Played,    // done, or nothing to do
        Stopped,   // an overflow ended the line's drawing; later lines still play
        Malformed, // not understood; nothing was done
    };

    // Logs into log; drawing is also passed on to forward when given (for a picture).
    TracePlayer(TraceLog& log, Canvas* forward = nullptr);

    // Plays one script line. When it is not Played, message says why.
    Outcome play(const std::string& line, std::string& message);

    WindowState& state() { return state_; }
    // Whether the figures' call marks are logged between their operations.
    void setLoggingCalls(bool on) { loggingCalls_ = on; }

    // A token as messages show it, in quotes: a short prefix of a long one, and control
    // bytes such as NUL and the invisible byte-order mark as escapes.
    static std::string quote(std::string_view token);

private:
    TraceCanvas canvas_;
    TraceCalls calls_;
    bool loggingCalls_ = false;
    Random generator_;
    TraceRandom random_;
    WindowState state_;
};
