// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Finding, for a device pixel of the box, the stroke that drew it and the call that drew that.
#pragma once

#include "pixels/pixelcanvas.h"
#include "pixels/rasteriser.h"
#include "player/callrecorder.h"
#include "player/operation.h"
#include "player/touchedpixels.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The stroke found at a pixel and the call that drew it.
struct FoundStroke {
    bool found = false;
    // The operation that last set the pixel.
    std::size_t operation = 0;
    // The call open innermost at that operation, in the order the calls were entered; none for
    // what the figure's start-up draws outside every call, which counts as the whole figure.
    bool inCall = false;
    std::size_t call = 0;
    // The operations of that call, from its entry to its return, as far as they are shown:
    // [from, to).
    std::size_t from = 0;
    std::size_t to = 0;
    // Whether the call has returned among the operations shown.
    bool complete = false;
    // The strokes (lines, boxes, circles) among those operations, and among all of the call's.
    int strokes = 0;
    int totalStrokes = 0;

    friend bool operator==(const FoundStroke&, const FoundStroke&) = default;
};

// The colour a lit sub-figure is shown in over the box, 0xAARRGGBB, opaque: a strong blue that
// no figure draws in, and that stands out on the white box and on every figure's colours.
inline constexpr std::uint32_t kCallHighlightPixel = 0xFF2040FFu;

// The device pixels that a call's operations set, to be drawn in a highlight over the box: one
// byte a pixel over their bounding rectangle, 1 where a pixel is lit, in rows of its width.
struct CallOverlay {
    // The box's size in device pixels, which the rectangle lies in.
    int width = 0;
    int height = 0;
    // Both corners included; empty when x1 < x0.
    PixelRect bounds{0, 0, -1, -1};
    std::vector<std::uint8_t> lit;

    bool empty() const { return bounds.x1 < bounds.x0; }
    bool litAt(int x, int y) const {
        if (empty() || x < bounds.x0 || x > bounds.x1 || y < bounds.y0 || y > bounds.y1) {
            return false;
        }
        const int w = bounds.x1 - bounds.x0 + 1;
        return lit[std::size_t(y - bounds.y0) * std::size_t(w) + std::size_t(x - bounds.x0)] != 0;
    }
    friend bool operator==(const CallOverlay&, const CallOverlay&) = default;
};

// Knows one figure's operations (from its clear on) and the marks of its calls, and a box of some
// size in device pixels. It rasterises the operations shown so far with the box's own pixel rule
// into an index, where each pixel holds the latest operation that set it, so that a later stroke
// drawn over an earlier one, as the C figure's repeated passes are, wins. The index is built
// when first asked for and grows as more of the figure is shown; fewer shown, another figure or
// another box size build it anew.
//
// The operations and marks are not copied: they must stay where they are while the finder
// knows them.
class StrokeFinder {
public:
    // How far from the pixel asked for, in device pixels along either axis, a stroke is still
    // found, so that a one-pixel line can be pointed at; the nearest wins.
    static constexpr int kReach = 2;

    void setFigure(std::span<const CanvasOperation> ops, std::span<const CallMark> marks);
    // Forgets the figure: nothing is found until the next one.
    void clear() { setFigure({}, {}); }
    bool hasFigure() const { return !ops_.empty(); }
    void setBox(int width, int height);

    // The stroke at device pixel (x, y) once `shown` operations are shown, and its call.
    FoundStroke find(int x, int y, std::size_t shown);
    // A call as if one of its strokes had been found: its latest operation shown stands for the
    // stroke. Nothing is found for a call that has none shown yet, or that the figure lacks.
    FoundStroke findCall(std::size_t call, std::size_t shown) const;
    // The pixels that the operations of a found stroke's call set, as far as they are shown.
    CallOverlay overlayOf(const FoundStroke& stroke);
    // The call's marked parameters and depth, for a stroke found in a call.
    const FigureCall& callOf(const FoundStroke& stroke) const { return calls_[stroke.call].call; }
    int depthOf(const FoundStroke& stroke) const { return calls_[stroke.call].depth; }

private:
    struct Call {
        std::uint32_t from;
        std::uint32_t to;
        int depth;
        FigureCall call;
    };
    // Brings the index to `shown` operations; false when it cannot hold the figure.
    bool indexThrough(std::size_t shown);
    // The latest operation that set the pixel, if any.
    bool operationAt(int x, int y, std::size_t& op) const;

    std::span<const CanvasOperation> ops_;
    std::vector<Call> calls_;
    // The call open innermost at each operation, -1 outside every call.
    std::vector<std::int32_t> callAt_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> index_;
    std::size_t indexed_ = 0;
    bool indexValid_ = false;
    PixelCanvas indexCanvas_;
    std::vector<std::uint32_t> mask_;
    PixelCanvas maskCanvas_;
};
