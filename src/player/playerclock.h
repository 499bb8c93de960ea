// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The time the player paces by: given by its front end, faked by tests.
#pragma once

#include <chrono>
#include <functional>

using PlayerClock = std::chrono::steady_clock;

// Reads the time.
using PlayerNow = std::function<PlayerClock::time_point()>;
