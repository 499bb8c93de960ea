// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A clock for the box's pump throttle that moves on by itself, whatever the machine's speed.
#pragma once

#include "pixels/pumpthrottle.h"

#include <memory>

// A clock that moves on by `step` at every reading and never otherwise. The throttle reads its
// clock every so many PumpEvents calls, so on this clock a run's real pumps and presents come
// after the same number of steps on every machine: a test that delivers its events one real
// pump after another gets the same many pumps in a run on a machine three times as fast, on a
// busy one and under a sanitizer.
inline PumpThrottle::Now steppedClock(PumpThrottle::Clock::duration step) {
    auto now = std::make_shared<PumpThrottle::Clock::time_point>(PumpThrottle::Clock::now());
    return [now, step] { return *now += step; };
}

// The usual step: a real pump at every reading of the moire's steps, a present every eighth.
inline PumpThrottle::Now steppedClock() {
    return steppedClock(PumpThrottle::kPumpInterval);
}
