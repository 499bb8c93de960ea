// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A generator that logs every draw and reseed of the generator it wraps.
#pragma once

#include "core/randomsource.h"
#include "trace/tracelog.h"

class TraceRandom : public RandomSource {
public:
    TraceRandom(TraceLog& log, RandomSource& inner) : log_(log), inner_(inner) {}

    float NextRandom() override;
    void ReseedFromClock() override;

private:
    TraceLog& log_;
    RandomSource& inner_;
};
