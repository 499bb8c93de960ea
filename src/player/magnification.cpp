// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The presentation view's factor.
#include "player/magnification.h"

#include <algorithm>

int MagnificationFactor(DeviceSize screen, DeviceSize picture, int panelWidth) {
    if (picture.width <= 0 || picture.height <= 0) {
        return 1;
    }
    const int room = screen.width - std::max(panelWidth, 0);
    return std::max(1, std::min(room / picture.width, screen.height / picture.height));
}
