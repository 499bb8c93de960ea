// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Steps a player's moire runs as a front end's event loop would, on a clock of the test's own.
#pragma once

#include "player/player.h"

#include <functional>
#include <utility>

// Each time the runs want stepping later (a paced run waits for its frame), the clock moves
// straight there: a timed wait, at which atWait runs as the handler of an event arriving then
// would. A run that waits for an event (paused) is a wait for events: atWait runs, again and
// again while the runs still wait for one; without atWait, or after so many in a row, nothing
// more can come and the drive ends. Wherever a run
// gave way, atPump runs before its next step, as the handlers of events pending then would.
// Handlers never run inside a step.
struct RunsDriver {
    Player& player;
    PlayerClock::time_point& now;
    std::function<void()> atWait;
    std::function<void()> atPump;
    // When given, atPump runs only where this says that the box gave way for its events, and
    // not before every step.
    bool* boxGaveWay = nullptr;
    // The drive ends once no more than this many runs are left: a click inside a run drives only
    // the run it started, as the event loop steps it to its end before the one under it.
    int depth = 0;
    int timedWaits = 0;
    int eventWaits = 0;
    long long steps = 0;
    // How far the latest timed wait moved the clock.
    PlayerClock::duration lastWait{};

    static constexpr int kEventWaitsInARow = 100000;

    // Steps until no run is left, or at most `limit` times; true when every run has ended.
    bool run(long long limit = 100'000'000) {
        int inARow = 0;
        while (player.runDepth() > depth && steps < limit) {
            if (boxGaveWay && std::exchange(*boxGaveWay, false)) {
                if (atPump) {
                    atPump();
                }
                continue;
            }
            const PlayerClock::time_point wake = player.runsWake();
            if (wake == PlayerClock::time_point::max()) {
                ++eventWaits;
                if (!atWait || ++inARow > kEventWaitsInARow) {
                    return false;
                }
                atWait();
                continue;
            }
            inARow = 0;
            if (wake > now) {
                ++timedWaits;
                lastWait = wake - now;
                now = wake;
                if (atWait) {
                    atWait();
                }
                continue;
            }
            // The events pending where the run gave way come before its next step.
            if (atPump && !boxGaveWay) {
                atPump();
                if (player.runDepth() <= depth) {
                    break;
                }
            }
            ++steps;
            player.stepRuns();
        }
        return player.runDepth() <= depth;
    }
};
