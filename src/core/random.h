// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The program's one pseudo-random generator.
#pragma once

#include "core/randomsource.h"

#include <cstdint>
#include <functional>

// SplitMix64: a small, well-known 64-bit generator with a full 2^64 period. It starts from
// a fixed seed, so every session begins with the same sequence until a reseed.
class Random : public RandomSource {
public:
    using Clock = std::function<std::uint64_t()>;

    static constexpr std::uint64_t kDefaultSeed = 0x2545F4914F6CDD1DULL;

    // The clock defaults to the steady high-resolution clock in nanoseconds; tests pass a
    // frozen one to show that reseeds in the same tick still differ.
    explicit Random(std::uint64_t seed = kDefaultSeed, Clock clock = {});

    float NextRandom() override;
    void ReseedFromClock() override;

    std::uint64_t state() const { return state_; }

private:
    std::uint64_t next();

    std::uint64_t state_;
    Clock clock_;
};
