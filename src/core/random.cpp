// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// SplitMix64 with a clock reseed that mixes into, rather than replaces, the state.
#include "core/random.h"

#include <chrono>

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;

std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t steadyNanoseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace

Random::Random(std::uint64_t seed, Clock clock)
    : state_(seed), clock_(clock ? std::move(clock) : Clock(steadyNanoseconds)) {}

std::uint64_t Random::next() {
    state_ += kGolden;
    return mix(state_);
}

float Random::NextRandom() {
    // The top 24 bits give every single in [0, 1) with a step of 2^-24, exactly.
    return static_cast<float>(next() >> 40) * 0x1.0p-24f;
}

void Random::ReseedFromClock() {
    // The old state takes part, so two reseeds within one clock tick still diverge.
    state_ = mix(state_ ^ mix(clock_() + kGolden));
}
