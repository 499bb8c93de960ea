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
    stepsAllowed_ = 0;
}

void RunPacer::endRun() {
    if (!runs_.empty()) {
        runs_.pop_back();
    }
    stepsAllowed_ = 0;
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

void RunPacer::afterPump() {
    ++steps_;
    if (!runs_.empty()) {
        ++runs_.back().steps;
    }
    if (!pacing_ || stopped_) {
        return;
    }
    if (showing_.active()) {
        // The run's fans, or a figure pressed into the run.
        pace();
    }
    if (paused_) {
        holdWhilePaused();
        return;
    }
    if (steps_ >= kStepsPerLook) {
        pace();
    }
}

void RunPacer::holdWhilePaused() {
    // Sleeps until an event comes: the front end's wait returns after handling some. What the
    // run or a step drew before it sleeps is on the screen while it does.
    while (paused_ && pacing_ && !stopped_ && stepsAllowed_ == 0) {
        presentFrame();
        wait_(PlayerClock::time_point::max());
        if (showing_.active()) {
            showWhatIsQueued();
        }
    }
    if (paused_ && stepsAllowed_ > 0) {
        --stepsAllowed_;
    }
    steps_ = 0;
    due_ = now_();
}

void RunPacer::allowSteps(bool wholePass) {
    if (!paused_ || runs_.empty() || !runs_.back().paced) {
        return;
    }
    const MoireCentre centre = MoireCentreOf(box_.OuterWidth(), box_.OuterHeight(),
                                             box_.TwipsPerPixelX(), box_.TwipsPerPixelY());
    const std::int64_t perPass = std::max<std::int64_t>(1, stepsPerPass(centre));
    // The run holds before the pixels of the step it has begun, or of the one that steps
    // already allowed lead to.
    const std::int64_t held = std::max<std::int64_t>(1, runs_.back().steps) + stepsAllowed_;
    const std::int64_t inPass = (held - 1) % perPass;
    const std::int64_t end = wholePass ? perPass : rowEnd(centre, inPass);
    stepsAllowed_ += std::max<std::int64_t>(1, end - inPass);
}

void RunPacer::showWhatIsQueued() {
    // Operations queued and not yet being shown are a run's fans.
    if (!showing_.started()) {
        showing_.start(Timeline::even(showing_.pendingOperations(), kFanSeconds), nullptr,
                       frameBegan());
    }
    while (showing_.active() && !stopped_) {
        if (showing_.paused()) {
            presentFrame();
            wait_(PlayerClock::time_point::max());
            continue;
        }
        // Inside a paced run the showing keeps to the run's frames; inside a run drawn on the
        // box directly, the box's own presents show it.
        wait_(presentsByFrames() ? nextFrame_ : now_() + box::kFrameTime);
        showing_.advance();
        presentFrame();
        moved();
    }
}

void RunPacer::pace() {
    const unsigned steps = steps_;
    steps_ = 0;
    // A handler inside this pump's earlier wait (a nested run, a switch to instant, a close)
    // may have ended the pacing: the steps made since are not owed to any pace.
    if (!pacing_ || stopped_) {
        return;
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
    // Once the steps due by the next frame are drawn, the run waits for that frame and presents
    // it; steps due after several frames (on a box of a few pixels) wait for each of them.
    while (due_ >= nextFrame_ && pacing_ && !paused_ && !stopped_) {
        wait_(nextFrame_);
        if (showing_.active()) {
            // A figure pressed during the wait: shown whole, by the same frames, first.
            showWhatIsQueued();
        } else {
            presentFrame();
        }
    }
    if (showing_.active()) {
        showWhatIsQueued();
    }
    moved();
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
