// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The checks of the screen the window is to be shown on.
#include "window/screencheck.h"

#include "core/boxgeometry.h"
#include "window/form1.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kBytesPerPixel = 4;
// A binary megabyte, 1048576 bytes, so 4194304 bytes show as 4 MB in the messages.
constexpr double kMegabyte = 1 << 20;

// A number as the messages show it: a ratio as given, sizes in whole units.
std::string shown(double value, const char* format = "%.0f") {
    // snprintf cuts a longer number to fit and still ends it with a null, so a huge value cannot
    // overrun the buffer.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string screenRefusal(int depth, double devicePixelRatio, double memory) {
    if (depth < kLeastScreenDepth) {
        return "the screen has " + std::to_string(depth) +
               " bits per pixel; the window needs at least " + std::to_string(kLeastScreenDepth);
    }
    const std::string atRatio = "at a device pixel ratio of " + shown(devicePixelRatio, "%g");
    const double width = box::twipsToPixels(Form1::kWidthTwips) * devicePixelRatio;
    const double height = box::twipsToPixels(Form1::kHeightTwips) * devicePixelRatio;
    // Compared as doubles, so a huge ratio cannot overflow an int before it is refused; exactly
    // 32767 still passes.
    if (width > kLargestWindow || height > kLargestWindow) {
        return atRatio + " the window would be " + shown(width) + " x " + shown(height) +
               " pixels, larger than a window can be (" + std::to_string(kLargestWindow) + ")";
    }
    // The ratio counts once for each side, so doubling it takes four times the memory.
    const double picture =
        box::kClientWidth * devicePixelRatio * box::kClientHeight * devicePixelRatio;
    const double need = (picture + width * height) * kBytesPerPixel;
    if (need > memory) {
        return atRatio + " the window's pictures need " + shown(need / kMegabyte) +
               " MB, more than the " + shown(memory / kMegabyte) + " MB of memory there is";
    }
    return {};
}

double usableMemory() {
    // Multiplied as doubles, since the byte count can exceed a 32-bit long. This is all physical
    // memory, not what is free now.
    double memory = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        // The soft limit is the one the kernel enforces. A failed query or an unlimited resource
        // leaves the figure alone; otherwise the smallest wins: 16 GB with a 4 GB address space
        // limit gives 4 GB.
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            memory = std::min(memory, double(limit.rlim_cur));
        }
    }
    return memory;
}
