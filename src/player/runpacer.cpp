// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Pacing a moire run.
#include "player/runpacer.h"

#include "core/boxgeometry.h"
#include "moire/moire.h"

#include <algorithm>

namespace {

// The steps of one pass of a run around the centre, and the steps of its rows before row j.
std::int64_t stepsPerPass(MoireCentre centre) {
    return MoireSteps(centre) / moire_detail::kPasses;
}

// The end of the row of a pass that the pass's step `inPass` (from 0) lies in, counted in
// steps of the pass: row j holds the steps k = j..cx.
std::int64_t rowEnd(MoireCentre centre, std::int64_t inPass) {
    const std::int64_t cx = centre.cx.value();
    const std::int64_t cy = centre.cy.value();
    std::int64_t end = 0;
    for (std::int64_t j = 0; j <= cy; ++j) {
        end += std::max<std::int64_t>(0, cx - j + 1);
        if (inPass < end) {
            break;
        }
    }
    return end;
}

} // namespace

void RunPacer::setPacing(bool pacing) {
    if (pacing && !pacing_) {
        // Steps made while the run went unpaced are not owed to the pace.
        steps_ = 0;
    }
    pacing_ = pacing;
}

void RunPacer::beginRun(bool paced, PlayerClock::time_point now) {
    runs_.push_back({paced, now});
    holdAt_ = 0;
}

void RunPacer::endRun() {
    if (!runs_.empty()) {
        runs_.pop_back();
    }
    holdAt_ = 0;
}

RunProgress RunPacer::progress() const {
    RunProgress p;
    p.depth = int(runs_.size());
    if (runs_.empty() || !runs_.back().paced) {
        return p;
    }
    p.counted = true;
    p.passes = moire_detail::kPasses;
    const std::int64_t steps = runs_.back().steps;
    // While the fans are shown the run waits at its first step.
    const bool fans = showing_.active() && showing_.figure() == nullptr;
    if (steps > 0 && !fans) {
        const MoireCentre centre = MoireCentreOf(box_.OuterWidth(), box_.OuterHeight(),
                                                 box_.TwipsPerPixelX(), box_.TwipsPerPixelY());
        const std::int64_t perPass = std::max<std::int64_t>(1, stepsPerPass(centre));
        p.pass = int(std::min<std::int64_t>(p.passes, (steps - 1) / perPass + 1));
    }
    return p;
}

bool RunPacer::afterPump() {
    ++steps_;
    if (!runs_.empty()) {
        ++runs_.back().steps;
    }
    return mustWait();
}

bool RunPacer::mustWait() {
    if (!pacing_ || stopped_ || runs_.empty()) {
        setWait(Wait::None);
        return false;
    }
    if (showing_.active()) {
        // The run's fans, or a figure pressed into the run: the steps made so far are owed to
        // the pace all the same.
        pace();
        return waitFor(Wait::Showing);
    }
    if (paused_) {
        if (allowed()) {
            goOnFromHere();
            return false;
        }
        // What the run or a step drew before it holds is on the screen while it does, and the
        // progress line says where a step has brought it, however soon after the press.
        presentFrame();
        if (holdAt_ > 0 && wait() != Wait::Paused && held_) {
            held_();
        }
        return waitFor(Wait::Paused);
    }
    if (steps_ >= kStepsPerLook && pace()) {
        return waitFor(Wait::Frame);
    }
    return false;
}

bool RunPacer::waitFor(Wait wait) {
    if (wait == Wait::Showing) {
        // Operations queued and not yet being shown are a run's fans.
        if (!showing_.started()) {
            showing_.start(Timeline::even(showing_.pendingOperations(), kFanSeconds), nullptr,
                           frameBegan());
        }
        if (!showing_.active()) {
            return mustWait();
        }
        // Inside a paced run the showing keeps to the run's frames; inside a run drawn on the
        // box directly, the box's own presents show it.
        runs_.back().showingAt = presentsByFrames() ? nextFrame_ : now_() + box::kFrameTime;
    }
    setWait(wait);
    return true;
}

void RunPacer::waitForWhatIsQueued() {
    if (!runs_.empty() && showing_.active() && !stopped_) {
        waitFor(Wait::Showing);
    }
}

void RunPacer::goOnFromHere() {
    setWait(Wait::None);
    steps_ = 0;
    due_ = now_();
}

PlayerClock::time_point RunPacer::resumeAt() const {
    const PlayerClock::time_point now = now_();
    switch (wait()) {
    case Wait::None:
        return now;
    case Wait::Showing:
        if (stopped_ || !showing_.active()) {
            return now;
        }
        return showing_.paused() ? PlayerClock::time_point::max() : runs_.back().showingAt;
    case Wait::Paused:
        if (stopped_ || !pacing_ || !paused_ || allowed() || showing_.active()) {
            return now;
        }
        return PlayerClock::time_point::max();
    case Wait::Frame:
        return !pacing_ || paused_ || stopped_ ? now : nextFrame_;
    }
    return now;
}

bool RunPacer::mayGoOn() {
    switch (wait()) {
    case Wait::None:
        return true;
    case Wait::Showing:
        return showingStep();
    case Wait::Paused:
        if (stopped_ || !pacing_ || !paused_) {
            goOnFromHere();
            return true;
        }
        if (showing_.active()) {
            // A figure pressed while the run holds is shown first.
            return !waitFor(Wait::Showing);
        }
        if (allowed()) {
            goOnFromHere();
            return true;
        }
        presentFrame();
        return false;
    case Wait::Frame:
        if (paused_ && pacing_ && !stopped_) {
            // Paused during the wait: the run holds here, before the pixels of the step it has
            // begun, unless a step lets it through.
            setWait(Wait::None);
            if (showing_.active()) {
                return !waitFor(Wait::Showing);
            }
            return !mustWait();
        }
        if (!pacing_ || stopped_) {
            setWait(Wait::None);
            if (showing_.active() && !stopped_) {
                return !waitFor(Wait::Showing);
            }
            moved();
            return true;
        }
        if (now_() < nextFrame_) {
            return false;
        }
        if (showing_.active()) {
            // A figure pressed during the wait: shown whole, by the same frames, first.
            return !waitFor(Wait::Showing);
        }
        presentFrame();
        // Steps due after several frames (on a box of a few pixels) wait for each of them.
        if (due_ >= nextFrame_) {
            return false;
        }
        setWait(Wait::None);
        moved();
        return true;
    }
    return true;
}

bool RunPacer::showingStep() {
    if (!showing_.active() || stopped_) {
        setWait(Wait::None);
        return !mustWait();
    }
    if (showing_.paused()) {
        presentFrame();
        return false;
    }
    if (now_() < runs_.back().showingAt) {
        return false;
    }
    showing_.advance();
    presentFrame();
    moved();
    if (showing_.active()) {
        runs_.back().showingAt = presentsByFrames() ? nextFrame_ : now_() + box::kFrameTime;
        return false;
    }
    setWait(Wait::None);
    return !mustWait();
}

void RunPacer::allowSteps(bool wholePass) {
    if (!paused_ || runs_.empty() || !runs_.back().paced) {
        return;
    }
    const MoireCentre centre = MoireCentreOf(box_.OuterWidth(), box_.OuterHeight(),
                                             box_.TwipsPerPixelX(), box_.TwipsPerPixelY());
    const std::int64_t perPass = std::max<std::int64_t>(1, stepsPerPass(centre));
    // The run holds, or is to hold, before the pixels of the step it has begun (one that gave
    // way for the box's events is counted once it goes on), or of the one that the steps
    // already let through lead to: a press that comes while the run draws what an earlier one
    // let through goes on from where that one ends.
    const Run& run = runs_.back();
    const std::int64_t begun = run.steps + (run.owesLook ? 1 : 0);
    const std::int64_t held = std::max({std::int64_t(1), begun, holdAt_});
    const std::int64_t inPass = (held - 1) % perPass;
    const std::int64_t end = wholePass ? perPass : rowEnd(centre, inPass);
    holdAt_ = held + std::max<std::int64_t>(1, end - inPass);
}

bool RunPacer::pace() {
    const unsigned steps = steps_;
    steps_ = 0;
    // A handler while the run gave way (a nested run, a switch to instant, a close) may have
    // ended the pacing: the steps made since are not owed to any pace.
    if (!pacing_ || stopped_) {
        return false;
    }

    // A run that was held up goes on at its pace from now, without rushing to catch up.
    const PlayerClock::time_point now = now_();
    if (now - due_ > box::kFrameTime) {
        due_ = now;
    }
    due_ += steps * stepDuration();
    // A run behind its pace, or a frame whose time came while the run drew, is presented at
    // once.
    if (now >= nextFrame_) {
        presentFrame();
    }
    moved();
    // Once the steps due by the next frame are drawn, the run waits for that frame.
    return due_ >= nextFrame_ && !paused_;
}

void RunPacer::presentFrame() {
    if (!presentsByFrames()) {
        return;
    }
    const PlayerClock::time_point now = now_();
    presented_ = now;
    // A present before its frame's time (a run paused between frames) leaves the grid as it is.
    if (now >= nextFrame_) {
        nextFrame_ += box::kFrameTime;
        if (nextFrame_ <= now) {
            nextFrame_ = now + box::kFrameTime;
        }
    }
    if (present_) {
        present_();
    }
    // On a display slow to paint, the frames move apart instead of taking all the time.
    const PlayerClock::time_point spaced = now + box::kPresentGapPerCost * (now_() - now);
    nextFrame_ = std::max(nextFrame_, spaced);
}

PlayerClock::time_point RunPacer::frameBegan() const {
    const PlayerClock::time_point now = now_();
    if (!presentsByFrames()) {
        return now;
    }
    return std::max(presented_, now - box::kFrameTime);
}

PlayerClock::duration RunPacer::stepDuration() const {
    const MoireCentre centre = MoireCentreOf(box_.OuterWidth(), box_.OuterHeight(),
                                             box_.TwipsPerPixelX(), box_.TwipsPerPixelY());
    const double perPass = std::max(1.0, double(stepsPerPass(centre)));
    return std::chrono::duration_cast<PlayerClock::duration>(
        std::chrono::duration<double>(kPassSeconds / perPass / speed_));
}
