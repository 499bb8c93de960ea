// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The time the player paces by, and how it waits: given by its front end, faked by tests.
#pragma once

#include <chrono>
#include <functional>

using PlayerClock = std::chrono::steady_clock;

// Reads the time.
using PlayerNow = std::function<PlayerClock::time_point()>;

// Waits until the given time, letting the front end handle its events meanwhile: a handler
// that runs then may draw, start a moire run, change the speed, pause or close the window. It
// may return early once the player is stopped. A wait until PlayerClock::time_point::max()
// waits for events alone, without waking in between, and returns once some have been handled:
// the caller then looks again at what it waits for.
using PlayerWait = std::function<void(PlayerClock::time_point)>;
