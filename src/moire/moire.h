// The moire pattern: two fans of lines, then 30 passes of colour rings set pixel by pixel.
#pragma once

#include "core/canvas.h"
#include "window/windowstate.h"

#include <cstdint>

// The colour of the eight pixels at offsets (j, k) in pass n:
// ((n^2 ((j + 1)^2 + (k + 1)^2)) / 1024) mod 256 - 1, in 64-bit integers.
Int16 MoireColor(std::int64_t n, std::int64_t j, std::int64_t k);

// The rings' centre in device pixels: half the outer size divided by the twips per pixel.
struct MoireCentre {
    Int16 cx;
    Int16 cy;
};
MoireCentre MoireCentreOf(float outerWidth, float outerHeight, float twipsX, float twipsY);

// Runs one whole pattern. It gives way to the event loop once per group of eight pixels
// and returns at the first test that finds Closing set; runs may nest inside its pumps.
void DrawMoire(WindowState& state, Canvas& canvas);
