// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire's tiles in 128-bit vectors of four pixels: SSE2, which every x86-64 processor has,
// and WebAssembly's SIMD, whose compiler takes the same SSE2 intrinsics.
#include "pixels/sse2tile.h"

#if defined(__SSE2__)

#include "pixels/tilesteps.h"

#include <emmintrin.h>

namespace {

struct Sse2Lanes {
    using Vector = __m128i;
    static constexpr int kLanes = 4;

    [[gnu::always_inline]] static Vector load(const std::uint32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    [[gnu::always_inline]] static void store(std::uint32_t* p, Vector v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
    [[gnu::always_inline]] static Vector splat(std::uint32_t x) { return _mm_set1_epi32(int(x)); }
    [[gnu::always_inline]] static Vector add(Vector a, Vector b) { return _mm_add_epi32(a, b); }
    [[gnu::always_inline]] static Vector pixels(Vector sum) {
        // The ring's bits, based at colour 0, and white where they are 0.
        const Vector ring =
            _mm_and_si128(_mm_slli_epi32(sum, 6), _mm_set1_epi32(int(tile_steps::kRingBits)));
        const Vector based = _mm_add_epi32(ring, _mm_set1_epi32(int(tile_steps::kRingBase)));
        return _mm_or_si128(based, _mm_cmpeq_epi32(ring, _mm_setzero_si128()));
    }
    [[gnu::always_inline]] static Vector reverse(Vector v) {
        return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    }
};

void writeSse2Tile(const VectorTile& tile) {
    tile_steps::WriteTile<Sse2Lanes>(tile);
}

} // namespace

TileWriter Sse2TileWriter() {
    return &writeSse2Tile;
}

#else

TileWriter Sse2TileWriter() {
    return nullptr;
}

#endif
