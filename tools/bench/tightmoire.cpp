// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The tight moire loop. It shares nothing with the program's drawing code but the rules, so
// that an image equal to the window's says both follow them.
#include "bench/tightmoire.h"

#include "bench/floors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kPasses = 30;
constexpr int kUserWidth = 800;
constexpr int kUserHeight = 600;

struct Pixels {
    std::uint32_t* bits;
    std::ptrdiff_t stride;
    int width;
    int height;
};

Pixels pixelsOf(QImage& image) {
    return {reinterpret_cast<std::uint32_t*>(image.bits()),
            image.bytesPerLine() / std::ptrdiff_t(sizeof(std::uint32_t)), image.width(),
            image.height()};
}

// The screen pixel of the colour m - 1 for m in 0..255: -1 is all bits set, white; 0..254 are
// reds, 0x00BBGGRR with only RR set, which the image holds as 0xFFRR0000. Both are the 32 bits
// of m - 1 turned by 16 with the top byte set.
inline std::uint32_t ringPixel(std::uint32_t m) {
    return std::rotl(m - 1u, 16) | 0xFF000000u;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return q - (a % b != 0 && (a < 0) != (b < 0));
}

// Step i of a line lies at u0 + su i along its longer axis and at v0 + sv q(i) across it, with
// q(i) = floor((2 minor i + span) / (2 span)), the nearest whole offset, a half away from the
// start. Both move one way only, so the steps inside the image are one range of i, found first;
// those are written without a test. A step along u or v moves uPitch or vPitch pixels.
void walk(const Pixels& p, int u0, int v0, int steps, int minor, int su, int sv, int uLimit,
          int vLimit, std::ptrdiff_t uPitch, std::ptrdiff_t vPitch, std::uint32_t value) {
    const std::int64_t span = std::max(steps, 1);
    std::int64_t first = su > 0 ? -u0 : u0 - (uLimit - 1);
    std::int64_t last = su > 0 ? uLimit - 1 - u0 : u0;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, steps);
    // The offsets q that keep v inside the image.
    const std::int64_t qLow = sv > 0 ? -v0 : v0 - (vLimit - 1);
    const std::int64_t qHigh = sv > 0 ? vLimit - 1 - v0 : v0;
    if (minor == 0) {
        if (qLow > 0 || qHigh < 0) {
            return;
        }
    } else {
        first = std::max(first, -floorDiv(span - 2 * span * qLow, 2 * minor));
        last = std::min(last, floorDiv(2 * span * (qHigh + 1) - span - 1, 2 * minor));
    }
    if (first > last) {
        return;
    }
    const std::int64_t start = 2 * minor * first + span;
    std::ptrdiff_t at = (u0 + su * first) * uPitch + (v0 + sv * (start / (2 * span))) * vPitch;
    std::int64_t rest = start % (2 * span);
    const std::ptrdiff_t uStep = su * uPitch;
    const std::ptrdiff_t vStep = sv * vPitch;
    for (std::int64_t i = first; i <= last; ++i) {
        p.bits[at] = value;
        rest += 2 * minor;
        if (rest >= 2 * span) {
            rest -= 2 * span;
            at += vStep;
        }
        at += uStep;
    }
}

void line(const Pixels& p, int x0, int y0, int x1, int y1, std::uint32_t value) {
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    if (std::abs(dx) >= std::abs(dy)) {
        walk(p, x0, y0, std::abs(dx), std::abs(dy), sx, sy, p.width, p.height, 1, p.stride, value);
    } else {
        walk(p, y0, x0, std::abs(dy), std::abs(dx), sy, sx, p.height, p.width, p.stride, 1, value);
    }
}

// Each width of sum in a function of its own: inlined side by side into one function, the two
// loops compete for the registers.
template <typename Sum>
[[gnu::noinline]] void passes(const Pixels p, int cx, int cy, int firstPass, int lastPass) {
    const std::ptrdiff_t stride = p.stride;
    const unsigned width = unsigned(p.width);
    const unsigned height = unsigned(p.height);
    std::uint32_t* const bits = p.bits;
    // The steps with k up to the reach have all eight points inside.
    const int reach = std::min({cx, cy, p.width - 1 - cx, p.height - 1 - cy});
    const int inner = std::min(reach, cx);
    std::uint32_t* const centre = reach >= 0 ? bits + cy * stride + cx : bits;
    for (int n = firstPass; n <= lastPass; ++n) {
        const Sum step = Sum(n);
        Sum a = step;
        for (int j = 0; j <= cy; ++j) {
            const Sum aa = a * a;
            Sum b = a;
            int k = j;
            if (j <= inner) {
                std::uint32_t* const below = centre + j * stride;
                std::uint32_t* const above = centre - j * stride;
                for (; k <= inner; ++k) {
                    const std::uint32_t v = ringPixel(std::uint32_t((aa + b * b) >> 10) & 255u);
                    std::uint32_t* const down = centre + k * stride;
                    std::uint32_t* const up = centre - k * stride;
                    down[j] = v;
                    below[k] = v;
                    above[k] = v;
                    up[j] = v;
                    up[-j] = v;
                    above[-k] = v;
                    below[-k] = v;
                    down[-j] = v;
                    b += step;
                }
            }
            for (; k <= cx; ++k) {
                const std::uint32_t v = ringPixel(std::uint32_t((aa + b * b) >> 10) & 255u);
                const auto clip = [&](int x, int y) {
                    if (unsigned(x) < width && unsigned(y) < height) {
                        bits[y * stride + x] = v;
                    }
                };
                clip(cx + j, cy + k);
                clip(cx + k, cy + j);
                clip(cx + k, cy - j);
                clip(cx + j, cy - k);
                clip(cx - j, cy - k);
                clip(cx - k, cy - j);
                clip(cx - k, cy + j);
                clip(cx - j, cy + k);
                b += step;
            }
            a += step;
        }
    }
}

} // namespace

void TightFans(QImage& image) {
    ClearUpperRegisters();
    const Pixels p = pixelsOf(image);
    const double sx = p.width / double(kUserWidth);
    const double sy = p.height / double(kUserHeight);
    const auto px = [&](int x) { return int(std::floor(double(x) * sx)); };
    const auto py = [&](int y) { return int(std::floor(double(y) * sy)); };
    for (int i = 0; i <= kUserWidth; ++i) {
        line(p, px(i), py(0), px(kUserWidth - i), py(kUserHeight), ringPixel(i % 256));
    }
    for (int i = 0; i <= kUserHeight; ++i) {
        line(p, px(0), py(i), px(kUserWidth), py(kUserHeight - i), ringPixel(i % 256));
    }
}

void TightPasses(QImage& image, int cx, int cy, int firstPass, int lastPass) {
    ClearUpperRegisters();
    const std::int64_t x = cx + 1;
    const std::int64_t y = cy + 1;
    if (std::int64_t(kPasses) * kPasses * (x * x + y * y) <= INT32_MAX) {
        passes<std::uint32_t>(pixelsOf(image), cx, cy, firstPass, lastPass);
    } else {
        passes<std::uint64_t>(pixelsOf(image), cx, cy, firstPass, lastPass);
    }
}

void TightMoire(QImage& image, int cx, int cy) {
    TightFans(image);
    TightPasses(image, cx, cy);
}

long long TightSteps(int cx, int cy) {
    long long perPass = 0;
    for (int j = 0; j <= std::min(cx, cy); ++j) {
        perPass += cx - j + 1;
    }
    return kPasses * perPass;
}
