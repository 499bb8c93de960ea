// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// How a tile of the moire's steps is written with vectors of some width: blocks of lanes x lanes
// steps in vectors, the steps around them one at a time. Included by each vector width's own
// source, which may be compiled for another instruction set: everything here is a template of
// that width's type, so no two widths ever share a function.
#pragma once

#include "pixels/vectortile.h"

#include <cstdint>

namespace tile_steps {

// MirrorSteps' groups: the points on rows cy + k, on columns cx + k, on rows cy - k and on
// columns cx - k.
constexpr unsigned kBelow = 1;
constexpr unsigned kRight = 2;
constexpr unsigned kAbove = 4;
constexpr unsigned kLeft = 8;

// The pixel of a colour sum: ((sum / 1024) mod 256) - 1 as the picture holds it, which is
// 0xFF000000 | (colour << 16) for the colours 0..254 and white for -1. Only bits 10..17 of the
// sum count, so sums that wrapped around 32 bits give the same pixel.
constexpr std::uint32_t kRingBits = 0x00FF0000u;
// (c + 1) << 16 plus this is 0xFF000000 | (c << 16) for the colours 0..254.
constexpr std::uint32_t kRingBase = 0xFEFF0000u;
template <typename Int> constexpr Int PixelOfSum(Int sum) {
    const Int ring = (sum << 6) & Int(kRingBits);
    return ring == Int(0) ? Int(0xFFFFFFFFu) : ring + Int(kRingBase);
}

// A tile's steps whose points lie in the groups named, the tile's values held as the steps'
// own: the compiler can then keep them in registers, which it could not while pixels are
// stored through pointers that might point into the tile.
template <typename Lanes, unsigned Groups> class TileSteps {
public:
    static constexpr int L = Lanes::kLanes;
    using V = typename Lanes::Vector;

    explicit TileSteps(const VectorTile& t)
        : centre_(t.centre), stride_(t.stride), spare_(t.spare), belowRows_(t.belowRows),
          aboveRows_(t.aboveRows), j0_(t.j0), k0_(t.k0), k1_(t.k1), n_(t.n),
          lastRow_(t.j1 < t.k1 ? t.j1 : t.k1) {}

    void write() {
        if (lastRow_ < j0_) {
            return;
        }
        for (int k = k0_; k <= k1_; ++k) {
            const std::uint32_t b = n_ * std::uint32_t(k + 1);
            squaresK_[k - k0_] = b * b;
        }
        for (int j = j0_; j <= lastRow_; ++j) {
            const std::uint32_t a = n_ * std::uint32_t(j + 1);
            squaresJ_[j - j0_] = a * a;
        }
        if (k1_ - (j0_ > k0_ ? j0_ : k0_) + 1 < L) {
            oneByOne<Groups>();
            return;
        }
        rowsAlongK();
        if constexpr ((Groups & (kBelow | kAbove)) != 0) {
            // A tile of fewer rows than a vector takes has its points on the rows cy + k and
            // cy - k written one at a time.
            if (lastRow_ - j0_ + 1 < L) {
                oneByOne<Groups&(kBelow | kAbove)>();
            } else {
                columnsAlongJ();
            }
        }
    }

private:
    // Rows cy + j and cy - j at column cx, or the spare row for either that lies outside.
    [[gnu::always_inline]] std::uint32_t* below(int j) const {
        return j <= belowRows_ ? centre_ + j * stride_ : spare_;
    }
    [[gnu::always_inline]] std::uint32_t* above(int j) const {
        return j <= aboveRows_ ? centre_ - j * stride_ : spare_;
    }

    // The points in the groups named of the steps of the tile's rows, each row from column
    // max(j, k0) on, one at a time.
    template <unsigned Points> void oneByOne() const {
        for (int j = j0_; j <= lastRow_; ++j) {
            std::uint32_t* const rowBelow = below(j);
            std::uint32_t* const rowAbove = above(j);
            for (int k = j > k0_ ? j : k0_; k <= k1_; ++k) {
                const std::uint32_t value =
                    PixelOfSum<std::uint32_t>(squaresJ_[j - j0_] + squaresK_[k - k0_]);
                if constexpr ((Points & kBelow) != 0) {
                    centre_[k * stride_ + j] = value;
                    centre_[k * stride_ - j] = value;
                }
                if constexpr ((Points & kRight) != 0) {
                    rowBelow[k] = value;
                    rowAbove[k] = value;
                }
                if constexpr ((Points & kAbove) != 0) {
                    centre_[-k * stride_ + j] = value;
                    centre_[-k * stride_ - j] = value;
                }
                if constexpr ((Points & kLeft) != 0) {
                    rowAbove[-k] = value;
                    rowBelow[-k] = value;
                }
            }
        }
    }

    // Where a vector of steps along a row or a column stores its pixels, and its squares: the
    // points that walk forward (on the columns cx + k, or cx + j) and those that walk backward.
    // Moving pointers rather than indices keeps a vector's stores to a few instructions, which
    // the WebAssembly build needs most.
    struct Along {
        std::uint32_t* forward0;
        std::uint32_t* forward1;
        std::uint32_t* backward0;
        std::uint32_t* backward1;
        const std::uint32_t* squares;

        [[gnu::always_inline]] void moveBy(int steps) {
            forward0 += steps;
            forward1 += steps;
            backward0 -= steps;
            backward1 -= steps;
            squares += steps;
        }
    };

    // The points on columns cx + k and cx - k, which walk along the rows cy + j and cy - j:
    // for each row j its steps k = max(j, k0)..k1 in vectors of L along k, the last moved back
    // to end at k1, or further to begin at k1 - L + 1 where the row has fewer steps than that.
    void rowsAlongK() const {
        const int lastVector = k1_ - L + 1;
        for (int j = j0_; j <= lastRow_; ++j) {
            const V rowSquare = Lanes::splat(squaresJ_[j - j0_]);
            const int first = j > k0_ ? j : k0_;
            const int k = first < lastVector ? first : lastVector;
            std::uint32_t* const rowBelow = below(j);
            std::uint32_t* const rowAbove = above(j);
            Along along{rowBelow + k, rowAbove + k, rowAbove - k - (L - 1), rowBelow - k - (L - 1),
                        squaresK_ + (k - k0_)};
            const int vectors = (lastVector - k + L - 1) / L;
            for (int n = vectors; n > 0; --n) {
                rowVector(along, rowSquare);
                along.moveBy(L);
            }
            // The last vector, moved back over the one before to end at k1.
            along.moveBy(lastVector - (k + vectors * L));
            rowVector(along, rowSquare);
        }
    }

    [[gnu::always_inline]] void rowVector(const Along& along, V rowSquare) const {
        const V pixels = Lanes::pixels(Lanes::add(Lanes::load(along.squares), rowSquare));
        if constexpr ((Groups & kRight) != 0) {
            Lanes::store(along.forward0, pixels);
            Lanes::store(along.forward1, pixels);
        }
        if constexpr ((Groups & kLeft) != 0) {
            const V reversed = Lanes::reverse(pixels);
            Lanes::store(along.backward0, reversed);
            Lanes::store(along.backward1, reversed);
        }
    }

    // The points on rows cy + k and cy - k, which walk along those rows over the columns
    // cx + j and cx - j: for each column k its steps j = j0..min(k, j1) in vectors of L along
    // j, the last moved back to end there, or on to end at j0 + L - 1 where the column has
    // fewer steps than that.
    void columnsAlongJ() const {
        const int fewest = j0_ + L - 1;
        for (int k = k0_; k <= k1_; ++k) {
            const int last = k < lastRow_ ? (k > fewest ? k : fewest) : lastRow_;
            const int lastVector = last - L + 1;
            const V columnSquare = Lanes::splat(squaresK_[k - k0_]);
            std::uint32_t* const rowBelow = centre_ + std::ptrdiff_t(k) * stride_;
            std::uint32_t* const rowAbove = centre_ - std::ptrdiff_t(k) * stride_;
            Along along{rowBelow + j0_, rowAbove + j0_, rowBelow - j0_ - (L - 1),
                        rowAbove - j0_ - (L - 1), squaresJ_};
            const int vectors = (lastVector - j0_ + L - 1) / L;
            for (int n = vectors; n > 0; --n) {
                columnVector(along, columnSquare);
                along.moveBy(L);
            }
            along.moveBy(lastVector - (j0_ + vectors * L));
            columnVector(along, columnSquare);
        }
    }

    [[gnu::always_inline]] void columnVector(const Along& along, V columnSquare) const {
        const V pixels = Lanes::pixels(Lanes::add(Lanes::load(along.squares), columnSquare));
        const V reversed = Lanes::reverse(pixels);
        if constexpr ((Groups & kBelow) != 0) {
            Lanes::store(along.forward0, pixels);
            Lanes::store(along.backward0, reversed);
        }
        if constexpr ((Groups & kAbove) != 0) {
            Lanes::store(along.forward1, pixels);
            Lanes::store(along.backward1, reversed);
        }
    }

    std::uint32_t* const centre_;
    const std::ptrdiff_t stride_;
    std::uint32_t* const spare_;
    const int belowRows_;
    const int aboveRows_;
    const int j0_;
    const int k0_;
    const int k1_;
    const std::uint32_t n_;
    const int lastRow_;
    // The squares n^2 (k + 1)^2 of the tile's columns and n^2 (j + 1)^2 of its rows.
    std::uint32_t squaresK_[VectorTile::kMaxColumns];
    std::uint32_t squaresJ_[VectorTile::kMaxRows];
};

// Every step of the tile in blocks of L x L, the last block of a row of blocks moved back to end
// at the last column and the last row of blocks moved up to end at the last row. A block may so
// hold steps that another block has already written, and, where it crosses the diagonal,
// pairs (j, k) with j > k: the pixels of such a pair are those of the step (k, j), a step of
// the tile's rows, and its colour sum n^2 ((j + 1)^2 + (k + 1)^2) is the same. So every pixel
// written is one of the tile's steps' and takes that step's value, and since no two steps of a
// pass set the same pixel, the tile leaves the picture of the steps' own order. Where the tile
// has fewer than L rows or its columns from the first row on are fewer than L, the steps are
// written one at a time.
template <typename Lanes> void WriteTile(const VectorTile& t) {
    switch (t.groups & 15u) {
#define FRACTAL_TILE_GROUPS(g)                                                                     \
    case g:                                                                                        \
        TileSteps<Lanes, g>(t).write();                                                            \
        break;
        FRACTAL_TILE_GROUPS(1)
        FRACTAL_TILE_GROUPS(2)
        FRACTAL_TILE_GROUPS(3)
        FRACTAL_TILE_GROUPS(4)
        FRACTAL_TILE_GROUPS(5)
        FRACTAL_TILE_GROUPS(6)
        FRACTAL_TILE_GROUPS(7)
        FRACTAL_TILE_GROUPS(8)
        FRACTAL_TILE_GROUPS(9)
        FRACTAL_TILE_GROUPS(10)
        FRACTAL_TILE_GROUPS(11)
        FRACTAL_TILE_GROUPS(12)
        FRACTAL_TILE_GROUPS(13)
        FRACTAL_TILE_GROUPS(14)
        FRACTAL_TILE_GROUPS(15)
#undef FRACTAL_TILE_GROUPS
    default:
        break;
    }
}

} // namespace tile_steps
