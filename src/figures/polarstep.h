// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The polar step that the figures compute their points by.
#pragma once

#include "core/numeric.h"

#include <cmath>

struct Point {
    Int16 x;
    Int16 y;
};

// The point at distance d from base in direction angle (degrees), each coordinate formed in
// double as d * cos(Radians(angle)) + base and rounded half to even.
inline Point PolarStep(Point base, double distance, Int16 angle) {
    const double radians = Radians(angle);
    return {RoundToInt16(distance * std::cos(radians) + base.x.toDouble()),
            RoundToInt16(distance * std::sin(radians) + base.y.toDouble())};
}
