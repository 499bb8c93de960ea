// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Rounding, conversion and colour rules.
#include "core/numeric.h"

#include <cfloat>
#include <cmath>
#include <string>

// Excess precision (x87) or contraction into fused multiply-adds would change the rounding
// of every figure; refuse to build where either is in effect.
static_assert(FLT_EVAL_METHOD == 0, "floating expressions must be evaluated in their own type");
#if defined(__FAST_MATH__)
#error "fractal-figures must not be built with -ffast-math"
#endif

namespace {

constexpr float kDegreeToRadian = 0.017453292f;

Int16 toInt16Checked(double integral, const char* what) {
    if (!(integral >= Int16::kMin && integral <= Int16::kMax)) {
        throw OverflowError(std::string(what) + ": " + std::to_string(integral) +
                            " does not fit in Int16");
    }
    return Int16(static_cast<int>(integral));
}

} // namespace

Int16 RoundToInt16(double x) {
    // nearbyint rounds in the current mode, which the program never changes from
    // round-to-nearest-even.
    return toInt16Checked(std::nearbyint(x), "RoundToInt16");
}

double Floor(double x) {
    return std::floor(x);
}

Int16 FloorToInt16(double x) {
    return toInt16Checked(std::floor(x), "FloorToInt16");
}

double Radians(Int16 degrees) {
    return static_cast<double>(static_cast<float>(degrees.value())) *
           static_cast<double>(kDegreeToRadian);
}

Color Rgb(int r, int g, int b) {
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
        throw OverflowError("Rgb component outside 0..255: " + std::to_string(r) + ", " +
                            std::to_string(g) + ", " + std::to_string(b));
    }
    return r + 256 * g + 65536 * b;
}

// Compiled for a processor with fused multiply-add, so that the compiler would fuse here if
// the build allowed contraction anywhere in the core.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("fma")))
#endif
double
MultiplyAddAsCompiled(double a, double b, double c) {
    return a * b + c;
}
