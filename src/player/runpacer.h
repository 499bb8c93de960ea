// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Holding a moire run back to a pace a person can follow.
#pragma once

#include "core/canvas.h"
#include "player/figureshowing.h"
#include "player/playerclock.h"

// A run drawn through the queue calls afterPump() after every pump, once a step; while pacing,
// the pacer waits (and the front end handles events) so that the run's fans take about a
// second and each of its 30 passes two thirds of one, whatever the density of the screen. What
// handlers queue meanwhile (the run's fans, or a figure pressed into the run) is first shown
// whole, at its own pace, before the pattern goes on. A run held up, by a figure shown inside
// it, a slow handler or a nested run, goes on at its pace from where it is, without rushing to
// catch up.
class RunPacer {
public:
    static constexpr double kFanSeconds = 1.0;
    static constexpr double kPassSeconds = 20.0 / 30.0;
    // The pace is looked at every so many steps, and at once when something waits to be shown.
    static constexpr unsigned kStepsPerLook = 32;

    // box is the canvas the run draws on, whose size and density give the run's steps.
    RunPacer(FigureShowing& showing, const Canvas& box, const PlayerNow& now,
             const PlayerWait& wait)
        : showing_(showing), box_(box), now_(now), wait_(wait) {}

    // Whether runs are paced (watching) or go as fast as they can (instant).
    void setPacing(bool pacing);
    // Nothing is paced any more: the window is closing.
    void stop() { stopped_ = true; }

    // After every pump of a run drawn through the queue.
    void afterPump();

    // A factor on the pace: 2 runs twice as fast.
    void setSpeed(double factor) { speed_ = factor; }
    // Paused, a run holds before its next step, handling events, until it resumes or is
    // stepped.
    void setPaused(bool paused) {
        paused_ = paused;
        stepsAllowed_ = 0;
    }
    // Lets a paused run take this many more steps; a run that is not paused takes them anyway.
    void step(unsigned count = 1) {
        if (paused_) {
            stepsAllowed_ += count;
        }
    }

    // The time one step of a run on the box takes at the current speed: a pass's time shared
    // among the steps of a pass, as the moire counts them.
    PlayerClock::duration stepDuration() const;

private:
    void pace();
    void holdWhilePaused();

    FigureShowing& showing_;
    const Canvas& box_;
    const PlayerNow& now_;
    const PlayerWait& wait_;
    bool pacing_ = false;
    bool stopped_ = false;
    bool paused_ = false;
    double speed_ = 1.0;
    unsigned stepsAllowed_ = 0;
    // The steps made since the pace was last looked at, and when those before are due.
    unsigned steps_ = 0;
    PlayerClock::time_point due_{};
};
