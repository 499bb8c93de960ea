// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The floors under the moire's passes.
#include "bench/floors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Two loops that store thirty passes of pixels while computing only one colour per pass, which
// leaves little but the cost of the stores. Both first clear the upper register halves, then take
// the image's writable bits and a stride counted in pixels, so the image must have 32 bits per
// pixel. One fills whole rows, with the vector width chosen at run time; the other visits mirrored
// points around a centre.
constexpr int kPasses = 30;

#if defined(__x86_64__)
// Compiled for AVX2 whatever the rest of the file targets, so it may be called only after the
// processor check.
[[gnu::target("avx2"), gnu::noinline]] void fillAvx2(std::uint32_t* row, int width, int height,
                                                     std::ptrdiff_t stride, std::uint32_t value) {
    const __m256i v = _mm256_set1_epi32(int(value));
    for (int y = 0; y < height; ++y, row += stride) {
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            // Unaligned stores, because a row need not begin on a 32-byte boundary.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), v);
        }
        // The pixels left after the last whole vector: a width of 803 takes 100 vectors and 3
        // single stores.
        for (; x < width; ++x) {
            row[x] = value;
        }
    }
}

[[gnu::noinline]] void fillSse2(std::uint32_t* row, int width, int height, std::ptrdiff_t stride,
                                std::uint32_t value) {
    const __m128i v = _mm_set1_epi32(int(value));
    for (int y = 0; y < height; ++y, row += stride) {
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
        }
        for (; x < width; ++x) {
            row[x] = value;
        }
    }
}
#else
[[gnu::noinline]] void fillSse2(std::uint32_t* row, int width, int height, std::ptrdiff_t stride,
                                std::uint32_t value) {
    for (int y = 0; y < height; ++y, row += stride) {
        std::fill(row, row + width, value);
    }
}
#endif

#if defined(__x86_64__)
[[gnu::target("avx")]] void zeroUpper() {
    _mm256_zeroupper();
}
#endif

} // namespace

void ClearUpperRegisters() {
#if defined(__x86_64__)
    // The instruction is illegal on a processor without AVX, hence the check at run time.
    if (__builtin_cpu_supports("avx")) {
        zeroUpper();
    }
#endif
}

void FillFloor(QImage& image) {
    ClearUpperRegisters();
    auto* const bits = reinterpret_cast<std::uint32_t*>(image.bits());
    const std::ptrdiff_t stride = image.bytesPerLine() / std::ptrdiff_t(sizeof(std::uint32_t));
#if defined(__x86_64__)
    const bool avx2 = __builtin_cpu_supports("avx2");
#else
    const bool avx2 = false;
#endif
    for (int n = 1; n <= kPasses; ++n) {
        // Opaque, with the pass number in the red byte: pass 1 gives 0xFF010000 and pass 30 gives
        // 0xFF1E0000.
        const std::uint32_t value = 0xFF000000u | std::uint32_t(n) << 16;
#if defined(__x86_64__)
        if (avx2) {
            fillAvx2(bits, image.width(), image.height(), stride, value);
            continue;
        }
#endif
        fillSse2(bits, image.width(), image.height(), stride, value);
    }
}

void StoreOnly(QImage& image, int cx, int cy) {
    ClearUpperRegisters();
    auto* const bits = reinterpret_cast<std::uint32_t*>(image.bits());
    const std::ptrdiff_t stride = image.bytesPerLine() / std::ptrdiff_t(sizeof(std::uint32_t));
    const int width = image.width();
    const int height = image.height();
    // How far one can go from the centre in all four directions and stay inside: 800 by 600 around
    // (400, 300) gives 299. It is negative when the centre lies outside.
    const int reach = std::min({cx, cy, width - 1 - cx, height - 1 - cy});
    const int inner = std::min(reach, cx);
    // With the centre outside, the unchecked loop never runs, so this pointer is then only a
    // placeholder that stays within the buffer.
    std::uint32_t* const centre = reach >= 0 ? bits + cy * stride + cx : bits;
    for (int n = 1; n <= kPasses; ++n) {
        const std::uint32_t v = 0xFF000000u | std::uint32_t(n) << 16;
        for (int j = 0; j <= cy; ++j) {
            // k starts at j because the mirroring covers the swapped pair: j = 2, k = 5 also
            // stores the points at (±5, ±2).
            int k = j;
            if (j <= inner) {
                std::uint32_t* const below = centre + j * stride;
                std::uint32_t* const above = centre - j * stride;
                for (; k <= inner; ++k) {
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
                }
            }
            // Carries on from the k where the unchecked loop stopped. With a reach of 299 and cx =
            // 400, j = 10 stores k = 10 to 299 unchecked and clips 300 to 400.
            for (; k <= cx; ++k) {
                const auto clip = [&](int x, int y) {
                    // As unsigned, a negative coordinate becomes huge, so one comparison per axis
                    // rejects both sides.
                    if (unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height)) {
                        bits[y * stride + x] = v;
                    }
                };
                // The eight points come in the same order as in the unchecked loop.
                clip(cx + j, cy + k);
                clip(cx + k, cy + j);
                clip(cx + k, cy - j);
                clip(cx + j, cy - k);
                clip(cx - j, cy - k);
                clip(cx - k, cy - j);
                clip(cx - k, cy + j);
                clip(cx - j, cy + k);
            }
        }
    }
}
