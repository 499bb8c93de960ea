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
    // Sleeps until an event comes: the front end's wait returns after handling some.
    while (paused_ && pacing_ && !stopped_ && stepsAllowed_ == 0) {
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
        showing_.start(Timeline::even(showing_.pendingOperations(), kFanSeconds));
    }
    while (showing_.active() && !stopped_) {
        if (showing_.paused()) {
            wait_(PlayerClock::time_point::max());
            continue;
        }
        wait_(now_() + box::kFrameTime);
        showing_.advance();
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
    // Waits shorter than half a frame are left to add up.
    if (due_ - now >= box::kFrameTime / 2) {
        wait_(due_);
    }
    if (showing_.active()) {
        showWhatIsQueued();
    }
    moved();
}

PlayerClock::duration RunPacer::stepDuration() const {
    const MoireCentre centre = MoireCentreOf(box_.OuterWidth(), box_.OuterHeight(),
                                             box_.TwipsPerPixelX(), box_.TwipsPerPixelY());
    const double perPass = std::max(1.0, double(stepsPerPass(centre)));
    return std::chrono::duration_cast<PlayerClock::duration>(
        std::chrono::duration<double>(kPassSeconds / perPass / speed_));
}
