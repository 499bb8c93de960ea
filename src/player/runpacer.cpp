// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Pacing a moire run.
#include "player/runpacer.h"

#include "core/boxgeometry.h"
#include "moire/moire.h"

#include <algorithm>

void RunPacer::setPacing(bool pacing) {
    if (pacing && !pacing_) {
        // Steps made while the run went unpaced are not owed to the pace.
        steps_ = 0;
    }
    pacing_ = pacing;
}

void RunPacer::afterPump() {
    ++steps_;
    if (!pacing_ || stopped_) {
        return;
    }
    if (paused_) {
        holdWhilePaused();
        return;
    }
    if (steps_ >= kStepsPerLook || showing_.active()) {
        pace();
    }
}

void RunPacer::holdWhilePaused() {
    while (paused_ && !stopped_ && stepsAllowed_ == 0) {
        wait_(now_() + box::kFrameTime);
    }
    if (paused_ && stepsAllowed_ > 0) {
        --stepsAllowed_;
    }
    steps_ = 0;
}

void RunPacer::pace() {
    const unsigned steps = steps_;
    steps_ = 0;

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
        // Operations queued and not yet being shown are a run's fans.
        if (!showing_.started()) {
            showing_.start(double(showing_.pendingOperations()) / kFanSeconds);
        }
        while (showing_.active() && !stopped_) {
            wait_(now_() + box::kFrameTime);
            showing_.advance();
        }
    }
}

PlayerClock::duration RunPacer::stepDuration() const {
    const MoireCentre centre = MoireCentreOf(box_.OuterWidth(), box_.OuterHeight(),
                                             box_.TwipsPerPixelX(), box_.TwipsPerPixelY());
    const double stepsPerPass = std::max(1.0, double(MoireSteps(centre) / moire_detail::kPasses));
    return std::chrono::duration_cast<PlayerClock::duration>(
        std::chrono::duration<double>(kPassSeconds / stepsPerPass / speed_));
}
