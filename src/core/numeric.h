// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The rounding, conversion and colour rules that every figure is computed by.
#pragma once

#include "core/int16.h"

#include <cstdint>

// A colour laid out as 0x00BBGGRR; -1 (all bits set) is legal and renders as white.
using Color = std::int32_t;

// Rounds to the nearest integer, ties to the even neighbour; NaN or a result outside the
// Int16 range throws OverflowError.
Int16 RoundToInt16(double x);

// The largest integral value not greater than x, still as a double.
double Floor(double x);

// Floor(x) as an Int16, range-checked.
Int16 FloorToInt16(double x);

// Degrees to radians: the angle as a single times the single nearest 0.017453292, the
// product formed exactly in double.
double Radians(Int16 degrees);

// r + 256 g + 65536 b; each component must lie in 0..255.
Color Rgb(int r, int g, int b);

// a * b + c exactly as the core's sources are compiled, for a processor with fused
// multiply-add instructions (call it only where the processor has them). With contraction
// off it rounds the product before the sum; a build that fuses them gives fma(a, b, c).
double MultiplyAddAsCompiled(double a, double b, double c);
