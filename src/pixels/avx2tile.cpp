// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire's tiles in 256-bit vectors of eight pixels. This source alone is compiled for AVX2;
// it includes nothing but the tile's own templates and the intrinsics, so that no function that
// the rest of the program shares is ever compiled with AVX2 here.
#include "pixels/avx2tile.h"

#if defined(__AVX2__)

#include "pixels/tilesteps.h"

#include <immintrin.h>

namespace {

struct Avx2Lanes {
    using Vector = __m256i;
    static constexpr int kLanes = 8;

    [[gnu::always_inline]] static Vector load(const std::uint32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    [[gnu::always_inline]] static void store(std::uint32_t* p, Vector v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    [[gnu::always_inline]] static Vector splat(std::uint32_t x) {
        return _mm256_set1_epi32(int(x));
    }
    [[gnu::always_inline]] static Vector add(Vector a, Vector b) { return _mm256_add_epi32(a, b); }
    [[gnu::always_inline]] static Vector pixels(Vector sum) {
        // The ring's bits, based at colour 0, and white where they are 0.
        const Vector ring = _mm256_and_si256(_mm256_slli_epi32(sum, 6),
                                             _mm256_set1_epi32(int(tile_steps::kRingBits)));
        const Vector based = _mm256_add_epi32(ring, _mm256_set1_epi32(int(tile_steps::kRingBase)));
        return _mm256_or_si256(based, _mm256_cmpeq_epi32(ring, _mm256_setzero_si256()));
    }
    [[gnu::always_inline]] static Vector reverse(Vector v) {
        return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    }
};

void writeAvx2Tile(const VectorTile& tile) {
    tile_steps::WriteTile<Avx2Lanes>(tile);
}

} // namespace

TileWriter Avx2TileWriter() {
    return &writeAvx2Tile;
}

#else

TileWriter Avx2TileWriter() {
    return nullptr;
}

#endif
