// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A clock for the box's pump throttle that runs faster than the steady clock.
#pragma once

#include "pixels/pumpthrottle.h"

// The steady clock, sped up from now on by `factor`. A test that delivers its events one real
// pump after another needs runs with many real pumps, and a fast machine draws a whole run
// between a handful of them; on this clock the pumps and presents come `factor` times as often
// in real time, whatever the machine's speed.
inline PumpThrottle::Now hurriedClock(int factor) {
    const auto start = PumpThrottle::Clock::now();
    return [start, factor] { return start + factor * (PumpThrottle::Clock::now() - start); };
}
