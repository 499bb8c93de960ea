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

bool PumpThrottle::pumpIfDue() {
    countdown_ = clockEvery_;
    if (!pump_) {
        return false;
    }
    const auto now = now_();
    if (pumpNow_ || now - lastPump_ >= kPumpInterval) {
        pump(now);
        return true;
    }
    return false;
}

void PumpThrottle::pump(Clock::time_point now) {
    pumpNow_ = false;
    const bool presenting = schedulePresent_ && presentDue(now);
    if (presenting) {
        schedulePresent_();
    }
    const unsigned long drawingsBefore = ++drawings_;
    pump_();
    // Both throttles count from the end of the pump, which includes the paint it did: however
    // long a paint takes, drawing goes on for a while before the next one.
    const auto end = now_();
    lastPump_ = end;
    if (presenting) {
        presented(now, end, drawings_ == drawingsBefore);
    }
    // The caller goes on setting pixels, which the screen has not seen, whatever was painted.
    shown_ = false;
}
