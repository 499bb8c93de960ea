// Replays the trace tool's script of events through the window's own dispatch and state.
#pragma once

#include "core/random.h"
#include "core/windowstate.h"
#include "trace/tracecanvas.h"
#include "trace/tracerandom.h"

#include <string>

class TracePlayer {
public:
    // Logs into log; drawing is also passed on to forward when given (for a picture).
    TracePlayer(TraceLog& log, Canvas* forward = nullptr);

    // Plays one script line. Returns false, with the reason in error, if it is malformed.
    bool play(const std::string& line, std::string& error);

    WindowState& state() { return state_; }

private:
    TraceCanvas canvas_;
    Random generator_;
    TraceRandom random_;
    WindowState state_;
};
