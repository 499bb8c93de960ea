// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's drawing surface: the pixel canvas over a buffer of the module's own at
// the page's density, and its picture in the byte order of the page's ImageData. This is the
// one place where the module meets the pixels.
#pragma once

#include "pixels/pixelcanvas.h"

#include <cstdint>
#include <vector>

// The shapes, the moire's steps and the pump and present throttle are the pixel canvas's, as
// in the desktop window; this class only owns the pixels and hands them to the page.
class WebCanvas final : public PixelCanvas {
public:
    // A client area of width x height device pixels at the page's devicePixelRatio, white.
    // Throws std::bad_alloc when the pixels cannot be had.
    WebCanvas(int width, int height, double devicePixelRatio);

    // Re-creates the picture at another size and density, keeping what was drawn, scaled to
    // the new size. Throws std::bad_alloc, leaving the canvas as it was, when the new picture
    // cannot be had.
    void resize(int width, int height, double devicePixelRatio);

    int width() const { return buffer().width; }
    int height() const { return buffer().height; }

    // The picture as the page's ImageData holds it, four bytes a pixel (red, green, blue,
    // alpha), row by row; valid until the next call or resize.
    const std::uint8_t* rgba();

private:
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> rgba_;
};
