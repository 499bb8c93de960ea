// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Keeping track of the pixels to repaint.
#include "player/touchedpixels.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

void TouchedPixels::touch(int x0, int x1, int y0, int y1) {
    if (!touched_) {
        touched_ = true;
        box_ = {x0, y0, x1, y1};
        return;
    }
    box_ = {std::min(box_.x0, x0), std::min(box_.y0, y0), std::max(box_.x1, x1),
            std::max(box_.y1, y1)};
}

void TouchedPixels::touchMirrored(int cx, int cy, int j, int k) {
    if (mirrored_ && cx == centreX_ && cy == centreY_) {
        jMin_ = std::min(jMin_, j);
        jMax_ = std::max(jMax_, j);
        kMin_ = std::min(kMin_, k);
        kMax_ = std::max(kMax_, k);
        return;
    }
    if (mirrored_) {
        // Another centre (a run on a canvas of another density): keep the old one as a box.
        const int reach =
            std::max({std::abs(jMin_), std::abs(jMax_), std::abs(kMin_), std::abs(kMax_)});
        touch(centreX_ - reach, centreX_ + reach, centreY_ - reach, centreY_ + reach);
    }
    mirrored_ = true;
    centreX_ = cx;
    centreY_ = cy;
    jMin_ = jMax_ = j;
    kMin_ = kMax_ = k;
}

std::vector<PixelRect> TouchedPixels::take() {
    std::vector<PixelRect> rects;
    if (touched_) {
        rects.push_back(box_);
    }
    if (mirrored_) {
        // The points (cx + k, cy + j) and (cx + j, cy + k) with every sign: two bands of rows
        // and two bands of columns.
        const auto span = [](int a, int b) { return std::pair{std::min(a, b), std::max(a, b)}; };
        const int kReach = std::max(std::abs(kMin_), std::abs(kMax_));
        for (int sign : {1, -1}) {
            const auto [j0, j1] = span(sign * jMin_, sign * jMax_);
            rects.push_back({centreX_ - kReach, centreY_ + j0, centreX_ + kReach, centreY_ + j1});
            rects.push_back({centreX_ + j0, centreY_ - kReach, centreX_ + j1, centreY_ + kReach});
        }
    }
    touched_ = false;
    mirrored_ = false;
    return rects;
}
