// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire's steps on a pixel canvas: its pump calls and the eight reflections of each step.
#pragma once

#include "core/numeric.h"
#include "pixels/pixelbuffer.h"

#include <algorithm>
#include <cstddef>

class PixelCanvas;

// The moire's passes call PumpEvents and set eight pixels a million times a run. The steps
// hold the pump's countdown, the row pointers and the buffer's limits in locals, so that a step
// costs little more than in a bare loop over the pixels, and fetch them again after every look
// at the clock: a handler that ran inside a pump may have copied, cleared or resized the
// canvas's picture. They have the pump(), set(j, k, c), quiet(), countQuiet(), lastInside() and
// setInside(j, k, c) that the moire's passes look for.
class MirrorSteps {
public:
    MirrorSteps(PixelCanvas& canvas, int cx, int cy) : canvas_(canvas), cx_(cx), cy_(cy) {
        take(viewOf(canvas));
    }

    // One PumpEvents call. Both calls are forced inline: at -O2 the compiler would rather call
    // them, which costs the locals their registers.
    [[gnu::always_inline]] void pump() {
        if (--countdown_ <= 0) {
            take(pumpAndView(canvas_));
        }
    }

    // How many of the next PumpEvents calls will only count down, and one such call.
    int quiet() const { return countdown_ - 1; }
    [[gnu::always_inline]] void countQuiet() { --countdown_; }

    // SetMirroredPixels(cx, cy, j, k, c). While the farthest of the eight points lies inside
    // the buffer, which is most of a run, none of them is checked; the steps of the passes
    // always have 0 <= j <= k.
    [[gnu::always_inline]] void set(int j, int k, Color c) const {
        if (unsigned(k) < inside_ && unsigned(j) <= unsigned(k)) {
            setInside(j, k, c);
        } else {
            edge(j, k, PixelValue(c));
        }
    }

    // The last k for which set(j, k, c) with 0 <= j <= k needs no check, and that set.
    int lastInside() const { return int(inside_) - 1; }
    [[gnu::always_inline]] void setInside(int j, int k, Color c) const {
        const std::uint32_t value = PixelValue(c);
        // Offsets from the centre pixel: rows by whole lines, columns by pixels.
        std::uint32_t* const centre = centre_;
        const std::ptrdiff_t rowJ = j * stride_;
        const std::ptrdiff_t rowK = k * stride_;
        centre[rowK + j] = value;
        centre[rowJ + k] = value;
        centre[-rowJ + k] = value;
        centre[-rowK + j] = value;
        centre[-rowK - j] = value;
        centre[-rowJ - k] = value;
        centre[rowJ - k] = value;
        centre[rowK - j] = value;
    }

private:
    // What the steps take from their canvas: the countdown and the pixels.
    struct View {
        int countdown;
        PixelBuffer buffer;
    };
    // Out of line, so that the steps never hand their own address to a call and stay in
    // registers; the second first looks at the clock and pumps if one is due.
    static View viewOf(PixelCanvas& canvas);
    static View pumpAndView(PixelCanvas& canvas);

    // The steps that reach beyond an edge, each point checked.
    [[gnu::always_inline]] void edge(int j, int k, std::uint32_t value) const {
        std::uint32_t* const origin = origin_;
        const std::ptrdiff_t stride = stride_;
        const unsigned width = width_;
        const unsigned height = height_;
        const int cx = cx_;
        const int cy = cy_;
        const auto plot = [=](int x, int y) {
            if (unsigned(x) < width && unsigned(y) < height) {
                origin[y * stride + x] = value;
            }
        };
        plot(cx + j, cy + k);
        plot(cx + k, cy + j);
        plot(cx + k, cy - j);
        plot(cx + j, cy - k);
        plot(cx - j, cy - k);
        plot(cx - k, cy - j);
        plot(cx - k, cy + j);
        plot(cx - j, cy + k);
    }

    void take(const View& view) {
        countdown_ = view.countdown;
        origin_ = view.buffer.bits;
        stride_ = view.buffer.stride;
        width_ = unsigned(view.buffer.width);
        height_ = unsigned(view.buffer.height);
        // The steps with 0 <= k < inside_ have cx - k, cx + k, cy - k and cy + k all inside the
        // buffer; the centre pointer is formed only when the centre itself is inside.
        const int reach = std::min(std::min(cx_, cy_), std::min(view.buffer.width - 1 - cx_,
                                                                view.buffer.height - 1 - cy_));
        inside_ = reach >= 0 ? unsigned(reach) + 1 : 0;
        centre_ = reach >= 0 ? origin_ + cy_ * stride_ + cx_ : nullptr;
    }

    PixelCanvas& canvas_;
    const int cx_;
    const int cy_;
    int countdown_ = 0;
    // The first pixel, the centre pixel and the buffer's line length in pixels.
    std::uint32_t* origin_ = nullptr;
    std::uint32_t* centre_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    unsigned width_ = 0;
    unsigned height_ = 0;
    unsigned inside_ = 0;
};
