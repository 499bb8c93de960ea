// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A generator for tests that hands out a fixed list of values and counts what it is asked.
#pragma once

#include "core/randomsource.h"

#include <cstddef>
#include <utility>
#include <vector>

// After the list is used up it hands out the fallback value and counts an overrun, so a
// test can tell a figure that drew more than expected from one that drew exactly enough.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<float> values = {}, float fallback = 0.0f)
        : values_(std::move(values)), fallback_(fallback) {}

    float NextRandom() override {
        ++draws_;
        if (next_ < values_.size()) {
            return values_[next_++];
        }
        ++overruns_;
        return fallback_;
    }
    void ReseedFromClock() override { ++reseeds_; }

    int draws() const { return draws_; }
    int reseeds() const { return reseeds_; }
    int overruns() const { return overruns_; }
    // True when every scripted value was handed out.
    bool consumed() const { return next_ == values_.size(); }

private:
    std::vector<float> values_;
    float fallback_;
    std::size_t next_ = 0;
    int draws_ = 0;
    int reseeds_ = 0;
    int overruns_ = 0;
};
