// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Queueing and later drawing of canvas operations.
#include "player/deferredcanvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

std::size_t DeferredCanvas::drawQueued(std::size_t count) {
    const std::size_t n = std::min(count, pending());
    for (std::size_t i = 0; i < n; ++i) {
        // The index moves on first, so that the queue stays consistent whatever the target does.
        draw(ops_[next_++]);
    }
    if (next_ == ops_.size()) {
        ops_.clear();
        next_ = 0;
    }
    return n;
}

void DeferredCanvas::draw(const Operation& op) {
    switch (op.kind) {
    case Kind::Clear:
        target_.Clear();
        break;
    case Kind::SetPenColor:
        target_.SetPenColor(op.color);
        break;
    case Kind::SetPoint:
        target_.SetPoint(op.a, op.b);
        break;
    case Kind::LineTo:
        target_.LineTo(op.a, op.b);
        break;
    case Kind::DrawLine:
        target_.DrawLine(op.a, op.b, op.c, op.d);
        break;
    case Kind::DrawLineColored:
        target_.DrawLine(op.a, op.b, op.c, op.d, op.color);
        break;
    case Kind::DrawBox:
        target_.DrawBox(op.a, op.b, op.c, op.d);
        break;
    case Kind::DrawCircle:
        target_.DrawCircle(op.a, op.b, op.c);
        break;
    case Kind::DrawCircleColored:
        target_.DrawCircle(op.a, op.b, op.c, op.color);
        break;
    }
}

void DeferredCanvas::touch(int x0, int x1, int y0, int y1) {
    if (!touched_) {
        touched_ = true;
        box_ = {x0, y0, x1, y1};
        return;
    }
    box_ = {std::min(box_.x0, x0), std::min(box_.y0, y0), std::max(box_.x1, x1),
            std::max(box_.y1, y1)};
}

void DeferredCanvas::touchMirrored(int cx, int cy, int j, int k) {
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

std::vector<DeferredCanvas::PixelRect> DeferredCanvas::takeTouchedPixels() {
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
