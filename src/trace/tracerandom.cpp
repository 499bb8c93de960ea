// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Logging of the random draws.
#include "trace/tracerandom.h"

float TraceRandom::NextRandom() {
    const float value = inner_.NextRandom();
    log_.op("NextRandom").number(value).end();
    return value;
}

void TraceRandom::ReseedFromClock() {
    log_.op("ReseedFromClock").end();
    inner_.ReseedFromClock();
}
