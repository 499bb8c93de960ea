// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The device pixels set since the screen last showed them, as a few rectangles.
#pragma once

#include <vector>

// A rectangle of device pixels, both corners included.
struct PixelRect {
    int x0, y0, x1, y1;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Single pixels are kept as one box, and the moire's reflections of (j, k) about one centre by
// the ranges of j and k, which stay narrow between two paints: a paced run then repaints a few
// narrow bands of the box instead of all of it.
class TouchedPixels {
public:
    void touch(int x0, int x1, int y0, int y1);
    // The eight reflections of (j, k) about (cx, cy).
    void touchMirrored(int cx, int cy, int j, int k);
    // Rectangles that cover every pixel touched since the last call; then starts over.
    std::vector<PixelRect> take();

private:
    bool touched_ = false;
    PixelRect box_{};
    bool mirrored_ = false;
    int centreX_ = 0, centreY_ = 0, jMin_ = 0, jMax_ = 0, kMin_ = 0, kMax_ = 0;
};
