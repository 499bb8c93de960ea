// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Drawing operations in user units on a buffer of device pixels.
#include "pixels/pixelcanvas.h"

#include <algorithm>
#include <cmath>

void PixelCanvas::setBuffer(const PixelBuffer& buffer, double devicePixelRatio) {
    // The same picture handed over again, as after a pump, changes nothing on the screen.
    if (buffer.width != raster_.buffer().width || buffer.height != raster_.buffer().height) {
        changed_.all();
    }
    // The size check above reads the old buffer out of raster_, so this assignment has to come
    // after it.
    raster_.setBuffer(buffer);
    devicePixelRatio_ = devicePixelRatio;
    // Each axis has its own scale, so a buffer of other proportions stretches the picture.
    scaleX_ = buffer.width / double(kUserWidth);
    scaleY_ = buffer.height / double(kUserHeight);
}

PixelPoint PixelCanvas::pixelOf(float x, float y) const {
    // Rounding down, not towards zero, keeps points just left of the picture out of column 0: -0.3
    // becomes -1, where a plain cast would give 0.
    const double px = std::floor(double(x) * scaleX_);
    const double py = std::floor(double(y) * scaleY_);
    // Far-away points are clipped anyway; clamping keeps them inside the int range.
    constexpr double kFar = 1 << 24;
    return {int(std::clamp(px, -kFar, kFar)), int(std::clamp(py, -kFar, kFar))};
}

PixelCanvas::State PixelCanvas::state(bool withPixels) const {
    const PixelBuffer& b = buffer();
    State s{{}, b.width, b.height, pen_, currentX_, currentY_};
    if (withPixels && b.bits) {
        // The saved rows are packed at b.width pixels each, without the gap that a larger stride
        // leaves, so restore() can write them to a buffer with another stride.
        s.pixels.resize(std::size_t(b.width) * std::size_t(b.height));
        for (int y = 0; y < b.height; ++y) {
            const std::uint32_t* row = b.bits + std::ptrdiff_t(y) * b.stride;
            std::copy(row, row + b.width, s.pixels.begin() + std::ptrdiff_t(y) * b.width);
        }
    }
    return s;
}

bool PixelCanvas::restore(const State& s) {
    if (s.width != buffer().width || s.height != buffer().height) {
        return false;
    }
    pen_ = s.pen;
    currentX_ = s.currentX;
    currentY_ = s.currentY;
    // A state taken without pixels, or while there was no buffer, brings back only the pen and the
    // current point.
    if (s.pixels.empty()) {
        return true;
    }
    // Pixels shared with a copy (the clipboard's) are the copy's to keep.
    refreshBuffer();
    // Fetched after refreshBuffer(), which may have put other pixels in place through setBuffer().
    const PixelBuffer& b = buffer();
    for (int y = 0; y < b.height; ++y) {
        const auto from = s.pixels.begin() + std::ptrdiff_t(y) * b.width;
        std::copy(from, from + b.width, b.bits + std::ptrdiff_t(y) * b.stride);
    }
    changed_.all();
    return true;
}

void PixelCanvas::Clear() {
    // Comes before the fill, so that a copy sharing these pixels is not whitened too.
    refreshBuffer();
    raster_.fill(kWhitePixel);
    changed_.all();
    throttle_.cleared();
}

void PixelCanvas::SetPoint(float x, float y) {
    const PixelPoint p = pixelOf(x, y);
    raster_.plot(p.x, p.y, PixelValue(pen_));
    // The current point stays in user units, so a LineTo after a change of buffer size still
    // starts at the right place.
    currentX_ = x;
    currentY_ = y;
    changed_.all();
    throttle_.drew();
}

void PixelCanvas::LineTo(float x, float y) {
    raster_.line(pixelOf(currentX_, currentY_), pixelOf(x, y), PixelValue(pen_));
    currentX_ = x;
    currentY_ = y;
    changed_.all();
    throttle_.drew();
}

void PixelCanvas::DrawLine(float x1, float y1, float x2, float y2) {
    DrawLine(x1, y1, x2, y2, pen_);
}

void PixelCanvas::DrawLine(float x1, float y1, float x2, float y2, Color c) {
    // Unlike LineTo, this leaves the current point where it was.
    raster_.line(pixelOf(x1, y1), pixelOf(x2, y2), PixelValue(c));
    changed_.all();
    throttle_.drew();
}

void PixelCanvas::DrawBox(float x1, float y1, float x2, float y2) {
    raster_.box(pixelOf(x1, y1), pixelOf(x2, y2), PixelValue(pen_));
    changed_.all();
    throttle_.drew();
}

void PixelCanvas::DrawCircle(float x, float y, float r) {
    DrawCircle(x, y, r, pen_);
}

// A negative radius draws the same ring as a positive one.
void PixelCanvas::DrawCircle(float x, float y, float r, Color c) {
    // The ring's centre is the centre of the pixel the point falls in; the radius is measured
    // along x.
    raster_.ring(std::floor(double(x) * scaleX_) + 0.5, std::floor(double(y) * scaleY_) + 0.5,
                 std::abs(double(r)) * scaleX_, PixelValue(c));
    changed_.all();
    throttle_.drew();
}

float PixelCanvas::TwipsPerPixelX() const {
    // A higher density means fewer twips to a device pixel: at a ratio of 2 the result is half the
    // logical value.
    return float(box::kTwipsPerLogicalPixel / devicePixelRatio_);
}

bool PixelCanvas::pumpIfDue() {
    switch (throttle_.pumpIfDue()) {
    case PumpThrottle::Pumped::No:
        return false;
    case PumpThrottle::Pumped::ByHook:
        refreshBuffer();
        // The hook's pump has already ended, so the caller carries on; after GivingWay it stays
        // open until ResumeAfterPump() ends it and refreshes the buffer.
        return false;
    case PumpThrottle::Pumped::GivingWay:
        break;
    }
    return true;
}

std::uint32_t* PixelCanvas::spareRow(int reach) {
    // With a reach of 3 this is 7 pixels and the result points at index 3, so offsets -3 to 3 are
    // valid. The row only grows, and growing may move it, which is why earlier pointers lapse.
    const std::size_t size = 2 * std::size_t(reach) + 1;
    if (spare_.size() < size) {
        spare_.resize(size);
    }
    return spare_.data() + reach;
}
