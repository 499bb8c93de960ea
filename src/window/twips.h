// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Rectangles laid out in twips, as the window's controls are, converted to logical pixels.
#pragma once

#include "core/boxgeometry.h"

#include <QRect>

inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(box::twipsToPixels(left), box::twipsToPixels(top), box::twipsToPixels(width),
                 box::twipsToPixels(height));
}
