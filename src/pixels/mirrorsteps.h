// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire's steps on a pixel canvas: its pump calls and the eight reflections of each step.
#pragma once

#include "core/numeric.h"
#include "pixels/pixelbuffer.h"
#include "pixels/vectorpath.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>

class PixelCanvas;

// The moire's passes call PumpEvents and set eight pixels a million times a run. The steps
// hold the pump's countdown, the row pointers and the buffer's limits in locals, so that a step
// costs little more than in a bare loop over the pixels, and fetch them again after every look
// at the clock. A run that gives way makes new steps when it goes on: a handler that ran
// meanwhile may have copied, cleared or resized the canvas's picture. They have the pump(), set(j,
// k, c), quiet(), countQuiet(), stretches(), blockRows() and blockColumns() that the moire's passes
// look for.
class MirrorSteps {
public:
    // Which pairs of the eight points of a step (j, k) with 0 <= j <= k move with k: the first
    // and last, on row cy + k; the second and third, on column cx + k; the fourth and fifth, on
    // row cy - k; the sixth and seventh, on column cx - k. With the centre inside the buffer,
    // a pair lies inside for every k up to its limit and outside after it, as long as the
    // columns cx - j and cx + j lie inside.
    enum Group : unsigned { kBelow = 1, kRight = 2, kAbove = 4, kLeft = 8 };

    // The tiles in which the steps of a block of rows are written (see blockRows()). Measured
    // over whole runs, tiles of 8 to 64 rows by 32 to 128 columns all cost about the same at
    // ratio 1, 5% less than the steps' own order. At ratio 4, where the picture no longer fits
    // in the caches, tiles cost half what the steps' own order does; with the columns warmed
    // ahead (see warm()) and the picture on huge pages, 64 rows cost 10-15% less than 16.
    // A block never takes more rows than fit between two looks at the clock.
    static constexpr int kTileRows = 64;
    static constexpr int kTileColumns = 64;
    // The steps look at the clock only every so many calls, so that several blocks of rows
    // fit between two looks: a quarter of a millisecond or so.
    static constexpr int kQuietCalls = 1 << 16;
    // The size of picture from which the steps warm the caches ahead of each tile (see warm()).
    static constexpr std::int64_t kWarmBytes = std::int64_t(2) << 20;

    MirrorSteps(PixelCanvas& canvas, int cx, int cy)
        : canvas_(canvas), cx_(cx), cy_(cy), tiles_(ChosenTileWriting()) {
        take(viewOf(canvas, cx));
    }
    // Tells the canvas which rows the steps have set since the last look at the clock.
    ~MirrorSteps() { noteSet(canvas_, cx_, cy_, jMin_, jMax_, kMax_); }

    // One PumpEvents call: true when the run is to give way. Both calls are forced inline: at
    // -O2 the compiler would rather call them, which costs the locals their registers.
    [[gnu::always_inline]] bool pump() {
        if (--countdown_ > 0) {
            return false;
        }
        const View view = pumpAndView(canvas_, cx_, cy_, jMin_, jMax_, kMax_);
        if (view.givesWay) {
            // What was set is noted; these steps set nothing more.
            untouch();
            countdown_ = 0;
            return true;
        }
        take(view);
        return false;
    }

    // How many of the next PumpEvents calls will only count down, and one or more such calls.
    int quiet() const { return countdown_ - 1; }
    [[gnu::always_inline]] void countQuiet() { --countdown_; }
    [[gnu::always_inline]] void countQuiet(int calls) { countdown_ -= calls; }

    // SetMirroredPixels(cx, cy, j, k, c). While the farthest of the eight points lies inside
    // the buffer, which is most of a run, none of them is checked; the steps of the passes
    // always have 0 <= j <= k.
    [[gnu::always_inline]] void set(int j, int k, Color c) {
        touch(j, k);
        if (unsigned(k) < inside_ && unsigned(j) <= unsigned(k)) {
            setInside(j, k, c);
        } else {
            edge(j, k, PixelValue(c));
        }
    }

    // The last k for which set(j, k, c) with 0 <= j <= k needs no check, and that set.
    int lastInside() const { return int(inside_) - 1; }
    [[gnu::always_inline]] void setInside(int j, int k, Color c) {
        touch(j, k);
        Writer<kBelow | kRight | kAbove | kLeft>{centre_, centre_ + j * stride_,
                                                 centre_ - j * stride_, stride_}
            .set(j, k, c);
    }

    // The steps k..last of row j, 0 <= j <= k, in stretches over which the same points of
    // every step lie inside: for each stretch in order, body(writer, end) with the stretch's
    // last k, where writer.set(j, k, c) sets what set(j, k, c) sets, testing no point. Stops
    // at the first body that returns false, and returns false then.
    template <typename Body>
    [[gnu::always_inline]] bool stretches(int j, int k, int last, Body&& body) {
        touch(j, last);
        if (!fast_ || j > fastRows_) {
            // Rows whose columns cx - j or cx + j lie outside (a centre near a side), or a
            // centre outside the buffer: every point is checked.
            return body(CheckedWriter{this}, last);
        }
        // A row outside the buffer is written to the spare row instead.
        std::uint32_t* const below = j <= limits_[0] ? centre_ + j * stride_ : spare_;
        std::uint32_t* const above = j <= limits_[2] ? centre_ - j * stride_ : spare_;
        while (k <= last) {
            int end = last;
            const unsigned groups = groupsFrom(k, end);
            if (!dispatch(groups, body, end, below, above,
                          std::make_integer_sequence<unsigned, 16>())) {
                return false;
            }
            k = end + 1;
        }
        return true;
    }

    // Rows per block and columns per tile in which the moire's passes may write their steps
    // (1 row: in their own order, as when the centre lies outside). Between two looks at the
    // clock, the steps of one pass set pixels that no other step of that pass sets, so any
    // order of them leaves the same picture for the next real pump to show; in tiles of a few
    // rows and columns, the pixels that the steps of neighbouring rows set in the same lines
    // and pages of the picture are written while those are still in the caches.
    int blockRows() const { return blockRows_; }
    int blockColumns() const { return tiles_.writer ? VectorTile::kMaxColumns : kTileColumns; }

    // How many rows and columns a tile needs at least for the vector tiles (see vectorTile()).
    // None when the run takes one step at a time or the centre lies outside the buffer.
    int vectorLanes() const { return fast_ && tiles_.writer ? tiles_.lanes : 0; }

    // Writes the steps (j, k), j0 <= j <= j1, k0 <= k <= k1, j <= k, of pass n as a tile of
    // vectors, with the effect of set(j, k, c) for each: true unless the tile has rows whose
    // columns cx - j or cx + j lie outside, when nothing is written. The caller counts the
    // steps' pump calls, all of which must be quiet, and tests Closing.
    bool vectorTile(int j0, int j1, int k0, int k1, std::uint32_t n) {
        const int lastRow = std::min(j1, k1);
        if (vectorLanes() == 0 || lastRow > fastRows_ || k1 - k0 >= VectorTile::kMaxColumns ||
            j1 - j0 >= VectorTile::kMaxRows) {
            return false;
        }
        touch(j0, k1);
        touch(lastRow, k1);
        VectorTile tile{centre_, stride_, spare_, limits_[0], limits_[2], 0, j0, j1, k0, k1, n};
        // In stretches of columns over which the same points of every step lie inside.
        for (int k = k0; k <= k1;) {
            int end = k1;
            const unsigned groups = groupsFrom(k, end);
            tile.groups = groups;
            tile.k0 = k;
            tile.k1 = end;
            if (groups != 0) {
                tiles_.writer(tile);
            }
            k = end + 1;
        }
        return true;
    }

    // Asks the caches, ahead of the steps, for the lines that the steps (j, k) with
    // j0 <= j <= j1 and k0 <= k <= k1 set at columns cx - j and cx + j of rows cy - k and
    // cy + k: in a tile those points walk down the columns, one new line a row, which the
    // processor's own prefetch does not foresee. The lines along the rows it does. Only on a
    // picture larger than the caches hold; on a smaller one the lines come back from the
    // caches anyway and the hints would only cost.
    [[gnu::always_inline]] void warm(int j0, int j1, int k0, int k1) const {
        if (!warms_) {
            return;
        }
        const int left0 = std::max(cx_ - j1, 0);
        const int left1 = cx_ - j0;
        const int right0 = cx_ + j0;
        const int right1 = std::min(cx_ + j1, int(width_) - 1);
        const int last = std::min(k1, std::max(limits_[0], limits_[2]));
        for (int k = k0; k <= last; ++k) {
            if (k <= limits_[2]) {
                const std::uint32_t* const row = centre_ - k * stride_ - cx_;
                warmSpan(row, left0, left1);
                warmSpan(row, right0, right1);
            }
            if (k <= limits_[0]) {
                const std::uint32_t* const row = centre_ + k * stride_ - cx_;
                warmSpan(row, left0, left1);
                warmSpan(row, right0, right1);
            }
        }
    }

private:
    // The groups whose points lie inside at step k, and how far on they all stay so: end, no
    // further than it was, becomes the last k of that stretch.
    [[gnu::always_inline]] unsigned groupsFrom(int k, int& end) const {
        unsigned groups = 0;
        for (unsigned g = 0; g < 4; ++g) {
            if (k <= limits_[g]) {
                groups |= 1u << g;
                end = std::min(end, limits_[g]);
            }
        }
        return groups;
    }

    // The eight points of the steps whose groups lie inside, none tested: below and above are
    // rows cy + j and cy - j at column cx, or a spare row when one of them lies outside.
    template <unsigned Groups> struct Writer {
        std::uint32_t* centre;
        std::uint32_t* below;
        std::uint32_t* above;
        std::ptrdiff_t stride;

        [[gnu::always_inline]] void set(int j, int k, Color c) const {
            const std::uint32_t value = PixelValue(c);
            if constexpr ((Groups & kBelow) != 0) {
                centre[k * stride + j] = value;
            }
            if constexpr ((Groups & kRight) != 0) {
                below[k] = value;
                above[k] = value;
            }
            if constexpr ((Groups & kAbove) != 0) {
                centre[-k * stride + j] = value;
                centre[-k * stride - j] = value;
            }
            if constexpr ((Groups & kLeft) != 0) {
                above[-k] = value;
                below[-k] = value;
            }
            if constexpr ((Groups & kBelow) != 0) {
                centre[k * stride - j] = value;
            }
        }
    };
    // Every point checked.
    struct CheckedWriter {
        const MirrorSteps* steps;
        [[gnu::always_inline]] void set(int j, int k, Color c) const {
            steps->edge(j, k, PixelValue(c));
        }
    };

    template <typename Body, unsigned... Groups>
    [[gnu::always_inline]] bool dispatch(unsigned groups, Body& body, int end, std::uint32_t* below,
                                         std::uint32_t* above,
                                         std::integer_sequence<unsigned, Groups...>) const {
        bool result = true;
        // The first group that matches runs; the fold's own value is not wanted.
        static_cast<void>(
            ((groups == Groups &&
              (result = body(Writer<Groups>{centre_, below, above, stride_}, end), true)) ||
             ...));
        return result;
    }

    // What the steps take from their canvas: the countdown, the pixels, and a row of spare
    // pixels for the points of rows that lie outside, reaching `spareReach` either side of
    // its middle; or only that the run gives way.
    struct View {
        int countdown;
        PixelBuffer buffer;
        std::uint32_t* spare;
        bool givesWay;
    };
    // Out of line, so that the steps never hand their own address to a call and stay in
    // registers; the second first tells the canvas which rows the steps have set, then looks
    // at the clock, and pumps or gives way if a pump is due.
    static View viewOf(PixelCanvas& canvas, int cx);
    static View pumpAndView(PixelCanvas& canvas, int cx, int cy, int jMin, int jMax, int kMax);
    static void noteSet(PixelCanvas& canvas, int cx, int cy, int jMin, int jMax, int kMax);

    // The lines of pixels x0..x1 of a row, inside the buffer, each asked for once.
    [[gnu::always_inline]] static void warmSpan(const std::uint32_t* row, int x0, int x1) {
        constexpr int kLinePixels = 16;
        if (x0 > x1) {
            return;
        }
        for (int x = x0; x < x1; x += kLinePixels) {
            __builtin_prefetch(row + x, 1);
        }
        __builtin_prefetch(row + x1, 1);
    }

    // Rows jMin_..jMax_ have been set since the last look at the clock, out to kMax_.
    [[gnu::always_inline]] void touch(int j, int k) {
        jMin_ = std::min(jMin_, j);
        jMax_ = std::max(jMax_, j);
        kMax_ = std::max(kMax_, k);
    }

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

    void untouch() {
        jMin_ = INT_MAX;
        jMax_ = -1;
        kMax_ = -1;
    }

    void take(const View& view) {
        untouch();
        countdown_ = view.countdown;
        origin_ = view.buffer.bits;
        stride_ = view.buffer.stride;
        width_ = unsigned(view.buffer.width);
        height_ = unsigned(view.buffer.height);
        spare_ = view.spare;
        const int w = view.buffer.width;
        const int h = view.buffer.height;
        // The steps with 0 <= k < inside_ have cx - k, cx + k, cy - k and cy + k all inside the
        // buffer; the centre pointer is formed only when the centre itself is inside.
        const int reach = std::min(std::min(cx_, cy_), std::min(w - 1 - cx_, h - 1 - cy_));
        inside_ = reach >= 0 ? unsigned(reach) + 1 : 0;
        fast_ = origin_ && cx_ >= 0 && cx_ < w && cy_ >= 0 && cy_ < h;
        centre_ = fast_ ? origin_ + cy_ * stride_ + cx_ : nullptr;
        // The last k of each group inside, in the order of the bits, and the last row whose
        // columns cx - j and cx + j both lie inside.
        limits_[0] = h - 1 - cy_;
        limits_[1] = w - 1 - cx_;
        limits_[2] = cy_;
        limits_[3] = cx_;
        fastRows_ = std::min(w - 1 - cx_, cx_);
        blockRows_ = fast_ ? kTileRows : 1;
        warms_ = fast_ && std::int64_t(h) * stride_ * std::int64_t(sizeof *origin_) > kWarmBytes;
        if (fast_ && countdown_ > 0) {
            countdown_ = std::max(countdown_, kQuietCalls);
        }
    }

    PixelCanvas& canvas_;
    const int cx_;
    const int cy_;
    const TileWriting tiles_;
    int countdown_ = 0;
    // The first pixel, the centre pixel and the buffer's line length in pixels.
    std::uint32_t* origin_ = nullptr;
    std::uint32_t* centre_ = nullptr;
    std::uint32_t* spare_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    unsigned width_ = 0;
    unsigned height_ = 0;
    unsigned inside_ = 0;
    bool fast_ = false;
    int limits_[4] = {};
    int fastRows_ = -1;
    int blockRows_ = 1;
    bool warms_ = false;
    int jMin_ = INT_MAX;
    int jMax_ = -1;
    int kMax_ = -1;
};
