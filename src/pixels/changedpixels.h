// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The device pixels a canvas has changed since they were last presented, as a few rectangles.
#pragma once

#include <vector>

// A rectangle of device pixels, both corners included.
struct PixelArea {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    friend bool operator==(const PixelArea&, const PixelArea&) = default;
};

// Drawing in general changes the whole picture, as far as this record knows; the moire's steps
// around one centre change the rows and columns at distances jMin..jMax from it, reaching out
// to kMax: two bands of rows and two of columns, narrow while a present comes within a pass.
class ChangedPixels {
public:
    void all() { all_ = true; }
    void mirrored(int cx, int cy, int jMin, int jMax, int kMax);
    // Rectangles inside a picture of width x height that cover every pixel changed since the
    // last call, none when nothing was; then starts over.
    std::vector<PixelArea> take(int width, int height);
    // What was changed has been presented another way.
    void clear();
    // Whether anything was changed since the last take() or clear().
    bool any() const { return all_ || mirrored_; }

private:
    bool all_ = false;
    bool mirrored_ = false;
    int cx_ = 0;
    int cy_ = 0;
    int jMin_ = 0;
    int jMax_ = 0;
    int kMax_ = 0;
};
