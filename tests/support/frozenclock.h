// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A clock for generator tests that always reads the same time, as calls within one tick do.
#pragma once

#include "core/random.h"

#include <cstdint>

inline Random::Clock frozenClock(std::uint64_t now) {
    return [now] { return now; };
}
