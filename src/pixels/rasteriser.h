// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The pixel rule of every shape: lines, box outlines, rings and the moire's reflections.
#pragma once

#include "pixels/pixelbuffer.h"

#include <cstddef>
#include <cstdint>

// A device pixel, counted from the buffer's top-left corner.
struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// Shapes are rasterised here rather than by a toolkit's painter, for three reasons: speed (a
// figure is tens of thousands of one-pixel shapes, several times cheaper written straight into
// the rows), an exact pixel rule that is the same at every density (the pixel nearest the ideal
// line at each step of its longer axis, both ends included), and small circles that come out
// as symmetric rings, where aliased ellipses are lopsided. Every shape is clipped to the
// buffer: a pixel outside it is never written.
class Rasteriser {
public:
    void setBuffer(const PixelBuffer& buffer) { buffer_ = buffer; }
    const PixelBuffer& buffer() const { return buffer_; }

    // Every pixel of the buffer.
    void fill(std::uint32_t value);
    // One pixel, if it lies inside the buffer.
    void plot(int x, int y, std::uint32_t value) {
        if (unsigned(x) < unsigned(buffer_.width) && unsigned(y) < unsigned(buffer_.height)) {
            put(x, y, value);
        }
    }
    // One pixel known to lie inside the buffer.
    void put(int x, int y, std::uint32_t value) { buffer_.bits[y * buffer_.stride + x] = value; }
    // At each step along the longer axis from `from` to `to`, both ends included, the pixel
    // nearest the ideal line; at an exact half the one farther from `from`.
    void line(PixelPoint from, PixelPoint to, std::uint32_t value);
    // The outline of the axis-parallel rectangle with opposite corners a and b: the lines from
    // a along x, down to b, back along x and up to a.
    void box(PixelPoint a, PixelPoint b, std::uint32_t value);
    // Every pixel whose centre lies within half a pixel of the circle about (cx, cy) in device
    // coordinates, the centre of a pixel: symmetric in all eight directions, so a radius of 1.4
    // pixels shows as a small ring, not a blob.
    void ring(double cx, double cy, double radius, std::uint32_t value);
    // The eight reflections of (j, k) about (cx, cy), in the order Canvas::SetMirroredPixels
    // gives, each checked.
    void mirrored(int cx, int cy, int j, int k, std::uint32_t value) {
        plot(cx + j, cy + k, value);
        plot(cx + k, cy + j, value);
        plot(cx + k, cy - j, value);
        plot(cx + j, cy - k, value);
        plot(cx - j, cy - k, value);
        plot(cx - k, cy - j, value);
        plot(cx - k, cy + j, value);
        plot(cx - j, cy + k, value);
    }

private:
    // Steps along the major axis u from u0 by du (|du| >= |dv|) and writes the pixels inside
    // 0..uLimit - 1 and 0..vLimit - 1; a step along u or v moves uPitch or vPitch pixels.
    void walk(int u0, int v0, std::int64_t du, std::int64_t dv, int uLimit, int vLimit,
              std::ptrdiff_t uPitch, std::ptrdiff_t vPitch, std::uint32_t value);

    PixelBuffer buffer_;
};
