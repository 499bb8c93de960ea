// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A plain buffer of 32-bit pixels, the surface the rasteriser draws on.
#pragma once

#include "core/numeric.h"

#include <cstddef>
#include <cstdint>

// Rows of width pixels, each stride pixels after the one before; a pixel is 0xFFRRGGBB, as the
// screen (and QImage::Format_RGB32) holds it. The buffer belongs to whoever made it.
struct PixelBuffer {
    std::uint32_t* bits = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

inline constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;

// The pixel of a 0x00BBGGRR colour; only its low 24 bits count, so -1 is white.
constexpr std::uint32_t PixelValue(Color c) {
    const auto v = static_cast<std::uint32_t>(c);
    return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}
