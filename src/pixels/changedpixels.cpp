// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Keeping track of what to present.
#include "pixels/changedpixels.h"

#include <algorithm>

void ChangedPixels::mirrored(int cx, int cy, int jMin, int jMax, int kMax) {
    if (jMin > jMax) {
        return;
    }
    if (mirrored_ && (cx != cx_ || cy != cy_)) {
        // Steps around another centre, as of a run at another density: all of it.
        all_ = true;
    }
    if (!mirrored_) {
        mirrored_ = true;
        cx_ = cx;
        cy_ = cy;
        jMin_ = jMin;
        jMax_ = jMax;
        kMax_ = kMax;
        return;
    }
    jMin_ = std::min(jMin_, jMin);
    jMax_ = std::max(jMax_, jMax);
    kMax_ = std::max(kMax_, kMax);
}

std::vector<PixelArea> ChangedPixels::take(int width, int height) {
    std::vector<PixelArea> areas;
    const auto add = [&](int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width - 1);
        y1 = std::min(y1, height - 1);
        if (x0 <= x1 && y0 <= y1) {
            areas.push_back({x0, y0, x1, y1});
        }
    };
    if (all_) {
        add(0, 0, width - 1, height - 1);
    } else if (mirrored_) {
        // The points (cx +- k, cy +- j) and (cx +- j, cy +- k) of the steps (j, k) with
        // jMin <= j <= jMax and j <= k <= kMax.
        const int reach = std::max(kMax_, jMax_);
        add(cx_ - reach, cy_ + jMin_, cx_ + reach, cy_ + jMax_);
        add(cx_ - reach, cy_ - jMax_, cx_ + reach, cy_ - jMin_);
        add(cx_ + jMin_, cy_ - reach, cx_ + jMax_, cy_ + reach);
        add(cx_ - jMax_, cy_ - reach, cx_ - jMin_, cy_ + reach);
    }
    clear();
    return areas;
}

void ChangedPixels::clear() {
    all_ = false;
    mirrored_ = false;
}
