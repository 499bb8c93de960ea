// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The pump and present throttle.
#include "pixels/pumpthrottle.h"

#include <algorithm>

PumpThrottle::PumpThrottle() : now_([] { return Clock::now(); }) {}

void PumpThrottle::firstDrawingSincePainted() {
    // The first drawing since the box was painted: it waits a frame for the next present, as
    // what follows a clear does, so that a drawing done within the frame (a run's fans, a short
    // run) is shown once, by the update at the end of its handler.
    shown_ = false;
    lastPresent_ = now_();
    drawCalls_ = 1;
}

void PumpThrottle::presentIfDue() {
    const auto now = now_();
    if (presentDue(now)) {
        present_();
        presented(now, now_(), true);
    }
}

void PumpThrottle::cleared() {
    drewWithoutPumping();
    shown_ = false;
    lastPresent_ = now_();
    drawCalls_ = 0;
}

bool PumpThrottle::presentDue(Clock::time_point now) const {
    return now - lastPresent_ >=
           std::max<Clock::duration>(kFrame, kPresentGapPerCost * presentCost_);
}

void PumpThrottle::presented(Clock::time_point start, Clock::time_point end, bool alone) {
    lastPresent_ = end;
    // A pump that ran a handler which drew (a figure, a nested run) took longer than its
    // paint; its time says nothing about what a paint costs.
    if (alone) {
        presentCost_ = end - start;
    }
}

PumpThrottle::Pumped PumpThrottle::pumpIfDue() {
    countdown_ = clockEvery_;
    if (!pump_ && !givesWay_) {
        return Pumped::No;
    }
    const auto now = now_();
    if (!pumpNow_ && now - lastPump_ < kPumpInterval) {
        return Pumped::No;
    }
    if (givesWay_) {
        beginPump(now);
        return Pumped::GivingWay;
    }
    pump(now);
    return Pumped::ByHook;
}

void PumpThrottle::pump(Clock::time_point now) {
    beginPump(now);
    pump_();
    endPump();
}

void PumpThrottle::beginPump(Clock::time_point now) {
    // A pump given way to and not yet ended (a run's, whose events started another run) ends
    // where the next begins.
    endPump();
    pumpNow_ = false;
    pending_ = true;
    pendingSince_ = now;
    pendingPresents_ = schedulePresent_ && presentDue(now);
    if (pendingPresents_) {
        schedulePresent_();
    }
    pendingDrawings_ = ++drawings_;
}

bool PumpThrottle::endPump() {
    if (!pending_) {
        return false;
    }
    pending_ = false;
    // Both throttles count from the end of the pump, which includes the paint it did: however
    // long a paint takes, drawing goes on for a while before the next one.
    const auto end = now_();
    lastPump_ = end;
    if (pendingPresents_) {
        presented(pendingSince_, end, drawings_ == pendingDrawings_);
    }
    // The caller goes on setting pixels, which the screen has not seen, whatever was painted.
    shown_ = false;
    return true;
}
