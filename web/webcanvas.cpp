// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's canvas: its pixels, their scaling to a new density and their
// conversion to the page's byte order.
#include "web/webcanvas.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace {

std::size_t pixelCount(int width, int height) {
    if (width < 1 || height < 1) {
        throw std::bad_alloc();
    }
    return std::size_t(width) * std::size_t(height);
}

} // namespace

WebCanvas::WebCanvas(int width, int height, double devicePixelRatio)
    : pixels_(pixelCount(width, height), kWhitePixel) {
    rgba_.reserve(pixels_.size());
    setBuffer({pixels_.data(), width, width, height}, devicePixelRatio);
}

void WebCanvas::resize(int width, int height, double devicePixelRatio) {
    if (width == this->width() && height == this->height() &&
        devicePixelRatio == this->devicePixelRatio()) {
        return;
    }
    std::vector<std::uint32_t> pixels(pixelCount(width, height));
    std::vector<std::uint32_t> rgba;
    rgba.reserve(pixels.size());
    // Each new pixel takes the old pixel under its centre, as a toolkit's unsmoothed scaling
    // of an image does.
    const PixelBuffer& old = buffer();
    for (int y = 0; y < height; ++y) {
        const int from = int((2 * std::int64_t(y) + 1) * old.height / (2 * std::int64_t(height)));
        const std::uint32_t* source = old.bits + std::ptrdiff_t(from) * old.stride;
        std::uint32_t* target = pixels.data() + std::ptrdiff_t(y) * width;
        for (int x = 0; x < width; ++x) {
            target[x] = source[(2 * std::int64_t(x) + 1) * old.width / (2 * std::int64_t(width))];
        }
    }
    pixels_ = std::move(pixels);
    rgba_ = std::move(rgba);
    setBuffer({pixels_.data(), width, width, height}, devicePixelRatio);
}

const std::uint8_t* WebCanvas::rgba() {
    // The pixel canvas holds 0xFFRRGGBB, which in memory is blue, green, red, alpha; the page
    // wants red first. Two pixels at a time, in 64-bit words, which halves the work of a
    // present without needing the engine's vector instructions.
    rgba_.resize(pixels_.size());
    const std::uint32_t* from = pixels_.data();
    std::uint32_t* to = rgba_.data();
    const std::size_t n = pixels_.size();
    constexpr std::uint64_t kKept = 0xFF00FF00FF00FF00ull;
    constexpr std::uint64_t kLow = 0x000000FF000000FFull;
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        std::uint64_t v;
        std::memcpy(&v, from + i, sizeof v);
        v = (v & kKept) | ((v >> 16) & kLow) | ((v & kLow) << 16);
        std::memcpy(to + i, &v, sizeof v);
    }
    for (; i < n; ++i) {
        const std::uint32_t v = from[i];
        to[i] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    }
    return reinterpret_cast<const std::uint8_t*>(rgba_.data());
}
