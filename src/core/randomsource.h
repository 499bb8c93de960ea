// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The interface through which figures draw pseudo-random numbers.
#pragma once

// Lets tests script the sequence and the trace tool log each draw as it happens.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // The next number, uniformly distributed in [0, 1).
    virtual float NextRandom() = 0;
    // Folds the clock into the state, so the sequence changes from here on.
    virtual void ReseedFromClock() = 0;
};
