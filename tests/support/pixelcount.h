// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Counting the pixels of a picture by colour, for tests of what was drawn.
#pragma once

#include <QImage>

inline int countOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) == colour;
        }
    }
    return n;
}

inline int countNot(const QImage& image, QRgb colour) {
    return image.width() * image.height() - countOf(image, colour);
}
