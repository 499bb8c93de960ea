// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Holding a moire run back to a pace a person can follow.
#pragma once

#include "core/canvas.h"
#include "player/figureshowing.h"
#include "player/playerclock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

// Where the innermost moire run stands.
struct RunProgress {
    // How many runs are going on inside each other; 0 when none is.
    int depth = 0;
    // Whether the innermost run is paced, and so counted: a run started in instant mode draws
    // on the box directly.
    bool counted = false;
    // The pass it is in, from 1 to 30, or 0 while its fans are shown.
    int pass = 0;
    int passes = 0;
};

// A run drawn through the queue calls afterPump() after every pump, once a step; while pacing,
// the pacer has the run give way (and the front end handles events and frames) so that the
// run's fans take about a second and each of its 30 passes two thirds of one, whatever the
// density of the screen. What handlers queue meanwhile (the run's fans, or a figure pressed into
// the run) is first shown whole, at its own pace, before the pattern goes on. A run held up, by
// a figure shown inside it, a slow handler or a nested run, goes on at its pace from where it
// is, without rushing to catch up. Paused, a run holds before its next step until an event
// resumes it or lets it take a row or a pass. The pacer never waits: a run that is to wait
// gives way, the front end asks resumeAt() when to step it again, and mayGoOn() before it does.
//
// What a paced run draws reaches the screen by frames, one every box::kFrameTime on a steady
// grid, whatever the pace: the run draws the steps due by the next frame, then gives way until
// that frame's present; a figure shown inside the run is advanced to each frame's time just
// before its present. A run that is behind its pace presents each frame as it comes due; a
// present that takes long moves the next frame out, so that presenting keeps to a share of the
// time.
class RunPacer {
public:
    static constexpr double kFanSeconds = 1.0;
    static constexpr double kPassSeconds = 20.0 / 30.0;
    // The pace is looked at every so many steps, and at once when something waits to be shown.
    static constexpr unsigned kStepsPerLook = 32;

    // box is the canvas the run draws on, whose size and density give the run's steps.
    RunPacer(FigureShowing& showing, const Canvas& box, const PlayerNow& now)
        : showing_(showing), box_(box), now_(now) {}

    // Whether runs are paced (watching) or go as fast as they can (instant).
    void setPacing(bool pacing);
    bool pacing() const { return pacing_; }
    // Nothing is paced any more: the window is closing.
    void stop() { stopped_ = true; }
    // Called now and then while a run goes on, so that its progress can be shown.
    void setMoved(std::function<void()> moved) { moved_ = std::move(moved); }
    // Puts what was drawn since the last frame on the screen: called at every frame while the
    // innermost run is paced, and before a paused run holds.
    void setPresent(std::function<void()> present) { present_ = std::move(present); }
    // A paused run has come to hold where a step let it through.
    void setHeld(std::function<void()> held) { held_ = std::move(held); }

    // A run begins, drawn through the queue (paced, counted) or on the box directly; and the
    // innermost run has ended.
    void beginRun(bool paced, PlayerClock::time_point now);
    void endRun();
    RunProgress progress() const;
    // How many steps of the innermost run have set their pixels: it stands at a pump, before
    // the pixels of the step it has begun.
    std::int64_t drawnSteps() const {
        if (runs_.empty()) {
            return 0;
        }
        const Run& run = runs_.back();
        return std::max<std::int64_t>(0, run.steps + (run.owesLook ? 1 : 0) - 1);
    }
    // Whether the innermost run is one that pausing can hold, and whether it draws on the box
    // directly.
    bool holdable() const { return !runs_.empty() && runs_.back().paced && pacing_; }
    bool innermostDirect() const { return !runs_.empty() && !runs_.back().paced; }
    // Whether what is drawn now reaches the screen by the frames of a paced run.
    bool presentsByFrames() const { return holdable() && !stopped_; }
    // Where the frame in progress began: a drawing started now is shown from there, so that
    // the present that ends the frame holds a whole frame of it. Now, unless the run presents
    // by frames.
    PlayerClock::time_point frameBegan() const;
    // When the innermost run began.
    PlayerClock::time_point innermostBegan() const {
        return runs_.empty() ? PlayerClock::time_point{} : runs_.back().began;
    }

    // After every pump of a run drawn through the queue: true when the run is to give way. A
    // pump that gave way for the box's events is looked at once the run goes on (resumed()).
    bool afterPump();
    void boxGaveWay() {
        if (!runs_.empty()) {
            runs_.back().owesLook = true;
        }
    }
    // The innermost run goes on after giving way: true when it may draw now.
    bool resumed() {
        if (runs_.empty() || !runs_.back().owesLook) {
            return true;
        }
        runs_.back().owesLook = false;
        return !afterPump();
    }
    // The innermost run, drawn on the box directly, is to wait until what handlers have queued
    // is shown whole at its pace: the pixels of a run wait for it.
    void waitForWhatIsQueued();
    // Whether the innermost run waits at all, and when it should be asked again whether it may
    // go on: the time of its next frame, now, or never (paused, until an event).
    bool waiting() const { return wait() != Wait::None; }
    PlayerClock::time_point resumeAt() const;
    // Called when resumeAt() has come: does what is due (a frame, a step of a showing) and
    // tells whether the innermost run may go on now.
    bool mayGoOn();

    // A factor on the pace: 2 runs twice as fast.
    void setSpeed(double factor) { speed_ = factor; }
    // Paused, a run holds before its next step, until it resumes or is stepped.
    void setPaused(bool paused) {
        paused_ = paused;
        holdAt_ = 0;
    }
    // Lets a paused run go on to the end of the row of its pass that it is in, or of the pass.
    void stepRow() { allowSteps(false); }
    void stepPass() { allowSteps(true); }

    // The time one step of a run on the box takes at the current speed: a pass's time shared
    // among the steps of a pass, as the moire counts them.
    PlayerClock::duration stepDuration() const;

private:
    struct Run {
        bool paced;
        PlayerClock::time_point began;
        // The steps it has begun, the one held before included.
        std::int64_t steps = 0;
        // What it waits for, and when a showing inside it takes its next frame.
        int wait = 0;
        PlayerClock::time_point showingAt{};
        // Its last pump gave way for the box's events, and is still to be paced.
        bool owesLook = false;
    };
    // What the innermost run waits for: nothing; the end of a showing of what was queued; a
    // resume or a step while paused; the frame that its drawn steps are due by.
    enum class Wait { None, Showing, Paused, Frame };
    Wait wait() const { return runs_.empty() ? Wait::None : Wait(runs_.back().wait); }
    void setWait(Wait wait) {
        if (!runs_.empty()) {
            runs_.back().wait = int(wait);
        }
    }

    // Decides whether the run waits from here, and for what.
    bool mustWait();
    bool waitFor(Wait wait);
    bool showingStep();
    // The steps made since the pace was last looked at are owed to it: true when the run has
    // drawn those due by the next frame.
    bool pace();
    // Presents the frame that is due, and sets the next one on the grid, or a frame from now
    // for a frame presented late.
    void presentFrame();
    void allowSteps(bool wholePass);
    // Whether a paused run may take the step it has begun.
    bool allowed() const { return !runs_.empty() && runs_.back().steps < holdAt_; }
    void goOnFromHere();
    void moved() {
        if (moved_) {
            moved_();
        }
    }

    FigureShowing& showing_;
    const Canvas& box_;
    const PlayerNow& now_;
    std::function<void()> moved_;
    std::function<void()> present_;
    std::function<void()> held_;
    std::vector<Run> runs_;
    bool pacing_ = false;
    bool stopped_ = false;
    bool paused_ = false;
    double speed_ = 1.0;
    // A paused run goes on until it has begun this step, and holds before its pixels; 0 when no
    // step has let it through since it was paused.
    std::int64_t holdAt_ = 0;
    // The steps made since the pace was last looked at, and when those before are due.
    unsigned steps_ = 0;
    PlayerClock::time_point due_{};
    // When the last frame was presented, and when the next is due.
    PlayerClock::time_point presented_{};
    PlayerClock::time_point nextFrame_{};
};
