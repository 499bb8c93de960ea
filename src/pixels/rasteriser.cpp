// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Rasterisation of lines, boxes and rings into a pixel buffer.
#include "pixels/rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The fractional bits of a line's slope in its fixed-point walk, and the longest line (in steps
// along its longer axis) that the walk draws exactly; longer ones take the remainder's walk.
constexpr int kFractionBits = 32;
constexpr std::int64_t kFixedPointSpan = std::int64_t(1) << 15;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return -floorDiv(-a, b);
}

} // namespace

void Rasteriser::fill(std::uint32_t value) {
    // In locals: a pixel written through the buffer's pointer could otherwise be the buffer's
    // own size, as far as the compiler knows, and every row would be filled a pixel at a time.
    std::uint32_t* row = buffer_.bits;
    const std::ptrdiff_t stride = buffer_.stride;
    const int width = buffer_.width;
    const int height = buffer_.height;
    // A pixel of four equal bytes, such as white, is filled by the C library's memset, several
    // times faster than a loop of 32-bit writes.
    const std::uint32_t byte = value & 0xFFu;
    const bool bytewise = value == byte * 0x01010101u;
    for (int y = 0; y < height; ++y, row += stride) {
        if (bytewise) {
            std::memset(row, int(byte), std::size_t(width) * sizeof *row);
        } else {
            std::fill_n(row, width, value);
        }
    }
}

void Rasteriser::line(PixelPoint from, PixelPoint to, std::uint32_t value) {
    const int width = buffer_.width;
    const int height = buffer_.height;
    const int x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= width && x1 >= width) ||
        (y0 >= height && y1 >= height)) {
        return;
    }
    const std::int64_t dx = std::int64_t(x1) - x0;
    const std::int64_t dy = std::int64_t(y1) - y0;
    const std::ptrdiff_t stride = buffer_.stride;
    if (std::abs(dx) >= std::abs(dy)) {
        walk(x0, y0, dx, dy, width, height, 1, stride, value);
    } else {
        walk(y0, x0, dy, dx, height, width, stride, 1, value);
    }
}

void Rasteriser::walk(int u0, int v0, std::int64_t du, std::int64_t dv, int uLimit, int vLimit,
                      std::ptrdiff_t uPitch, std::ptrdiff_t vPitch, std::uint32_t value) {
    // Step i lies at u0 + su i along the major axis and at v0 + sv q(i) across it, where
    // q(i) = floor((2 minor i + span) / (2 span)) is the nearest whole offset, halves away
    // from v0. Both coordinates move one way only, so the steps inside the buffer are one run
    // of consecutive i, found before the first pixel is written.
    const std::int64_t steps = std::abs(du);
    const std::int64_t minor = std::abs(dv);
    const int su = du < 0 ? -1 : 1;
    const int sv = dv < 0 ? -1 : 1;
    std::int64_t first = 0;
    std::int64_t last = steps;
    if (su > 0) {
        first = std::max<std::int64_t>(first, -std::int64_t(u0));
        last = std::min<std::int64_t>(last, std::int64_t(uLimit) - 1 - u0);
    } else {
        first = std::max<std::int64_t>(first, std::int64_t(u0) - (uLimit - 1));
        last = std::min<std::int64_t>(last, u0);
    }
    const std::int64_t span = std::max<std::int64_t>(steps, 1);
    const std::int64_t twoSpan = 2 * span;
    const std::int64_t twoMinor = 2 * minor;
    // The offsets q that keep v inside 0..vLimit - 1.
    const std::int64_t qLow = sv > 0 ? -std::int64_t(v0) : std::int64_t(v0) - (vLimit - 1);
    const std::int64_t qHigh = sv > 0 ? std::int64_t(vLimit) - 1 - v0 : std::int64_t(v0);
    if (minor == 0) {
        if (qLow > 0 || qHigh < 0) {
            return;
        }
    } else {
        // q(i) >= qLow exactly when twoMinor i >= twoSpan qLow - span, and q(i) <= qHigh
        // exactly when twoMinor i < twoSpan (qHigh + 1) - span.
        first = std::max(first, ceilDiv(twoSpan * qLow - span, twoMinor));
        last = std::min(last, floorDiv(twoSpan * (qHigh + 1) - span - 1, twoMinor));
    }
    if (first > last) {
        return;
    }
    std::uint32_t* const origin = buffer_.bits;
    const std::ptrdiff_t uStep = su * uPitch;
    const std::ptrdiff_t vStep = sv * vPitch;
    if (span <= kFixedPointSpan) {
        // q(i) = floor(slope i + 1/2) with the slope minor / span rounded up to 32 fractional
        // bits: the rounding adds less than i / 2^32 <= span / 2^32 to the exact value, whose
        // fraction is a multiple of 1 / (2 span) and so at least that far below the next whole
        // number; up to kFixedPointSpan the sum never reaches it, and q(i) is exact. Each
        // pixel's place then depends on i alone, not on the pixel before: no branch, no chain.
        const std::uint64_t slope =
            ((std::uint64_t(minor) << kFractionBits) + std::uint64_t(span) - 1) /
            std::uint64_t(span);
        std::uint64_t offset =
            std::uint64_t(first) * slope + (std::uint64_t(1) << (kFractionBits - 1));
        std::ptrdiff_t at =
            (u0 + su * std::ptrdiff_t(first)) * uPitch + std::ptrdiff_t(v0) * vPitch;
        for (std::int64_t n = last - first; n >= 0; --n) {
            origin[at + std::ptrdiff_t(offset >> kFractionBits) * vStep] = value;
            offset += slope;
            at += uStep;
        }
        return;
    }
    const std::int64_t start = first * twoMinor + span;
    const std::int64_t u = u0 + su * first;
    const std::int64_t v = v0 + sv * (start / twoSpan);
    std::int64_t rest = start % twoSpan;
    std::ptrdiff_t at = std::ptrdiff_t(u) * uPitch + std::ptrdiff_t(v) * vPitch;
    for (std::int64_t i = first; i <= last; ++i) {
        origin[at] = value;
        rest += twoMinor;
        if (rest >= twoSpan) {
            rest -= twoSpan;
            at += vStep;
            // Keeps this a branch, which follows a line's regular pattern of steps. Without it
            // the WebAssembly build turns the step into selects, which chain every pixel's
            // remainder to the one before.
            asm volatile("");
        }
        at += uStep;
    }
}

void Rasteriser::box(PixelPoint a, PixelPoint b, std::uint32_t value) {
    line(a, {b.x, a.y}, value);
    line({b.x, a.y}, b, value);
    line(b, {a.x, b.y}, value);
    line({a.x, b.y}, a, value);
}

void Rasteriser::ring(double cx, double cy, double radius, std::uint32_t value) {
    const int reach = int(std::ceil(radius + 0.5));
    const int ix = int(cx - 0.5);
    const int iy = int(cy - 0.5);
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const double d = std::sqrt(double(dx * dx + dy * dy));
            if (std::abs(d - radius) < 0.5) {
                plot(ix + dx, iy + dy, value);
            }
        }
    }
}
