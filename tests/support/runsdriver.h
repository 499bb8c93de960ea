// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Steps a player's moire runs as a front end's event loop would, on a clock of the test's own.
#pragma once

#include "player/player.h"

#include <functional>

// Each time the runs want stepping later (a paced run waits for its frame), the clock moves
// straight there: a timed wait, at which atWait runs as the handler of an event arriving then
// would. A run that waits for an event (paused) is a wait for events: atWait runs, and if the
// runs still wait for one afterwards, nothing more can come and the drive ends. Wherever a run
// gave way for the box's events, atPump runs, as the handlers of events pending then would.
// Handlers never run inside a step.
struct RunsDriver {
    Player& player;
    PlayerClock::time_point& now;
    std::function<void()> atWait;
    std::function<void()> atPump;
    int timedWaits = 0;
    int eventWaits = 0;
    long long steps = 0;

    // Steps until no run is left, or at most `limit` times; true when every run has ended.
    bool run(long long limit = 100'000'000) {
        while (player.running() && steps < limit) {
            const PlayerClock::time_point wake = player.runsWake();
            if (wake == PlayerClock::time_point::max()) {
                ++eventWaits;
                if (atWait) {
                    atWait();
                }
                if (player.running() && player.runsWake() == PlayerClock::time_point::max()) {
                    return false;
                }
                continue;
            }
            if (wake > now) {
                ++timedWaits;
                now = wake;
                if (atWait) {
                    atWait();
                }
                continue;
            }
            ++steps;
            player.stepRuns();
            if (atPump && player.running()) {
                atPump();
            }
        }
        return !player.running();
    }
};
