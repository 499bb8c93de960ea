// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Rasterisation of the drawing operations into a QImage of device pixels.
#include "raster/rastercanvas.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr unsigned kPresentClockEvery = 16;

// The device pixel edge `logical` pixels from the box's outer corner, as a double so that an
// absurd density is caught before it reaches an int.
double edgeAt(int logical, double ratio) {
    return std::floor(logical * ratio + 0.5);
}

std::string describe(double width, double height) {
    char text[96];
    std::snprintf(text, sizeof text, "%.15g x %.15g", width, height);
    return text;
}

} // namespace

RasterCanvas::RasterCanvas(double devicePixelRatio) : devicePixelRatio_(devicePixelRatio) {
    allocate(devicePixelRatio, nullptr);
}

RasterCanvas::~RasterCanvas() = default;

void RasterCanvas::setDevicePixelRatio(double devicePixelRatio) {
    if (devicePixelRatio <= 0 || devicePixelRatio == devicePixelRatio_) {
        return;
    }
    const QImage previous = image_;
    allocate(devicePixelRatio, &previous);
}

int RasterCanvas::deviceEdge(int logical, double devicePixelRatio) {
    return int(edgeAt(logical, devicePixelRatio));
}

void RasterCanvas::allocate(double devicePixelRatio, const QImage* previous) {
    // Between the border's inner edges on the device grid: at a fractional density the client
    // area is not a whole number of device pixels, and a pixel under the border is never seen.
    // Nothing changes until the new image exists: a canvas whose sizes outlived its pixels
    // would write through a null pointer.
    const double origin = edgeAt(kBorder, devicePixelRatio);
    const double width = edgeAt(kBorder + kClientWidth, devicePixelRatio) - origin;
    const double height = edgeAt(kBorder + kClientHeight, devicePixelRatio) - origin;
    if (!(width >= 1 && width <= INT_MAX && height >= 1 && height <= INT_MAX)) {
        throw ImageAllocationError("no picture of " + describe(width, height) +
                                   " pixels can be made");
    }
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        throw ImageAllocationError("not enough memory for a picture of " + describe(width, height) +
                                   " pixels");
    }
    image.fill(Qt::white);
    if (previous && !previous->isNull()) {
        QImage old = *previous;
        old.setDevicePixelRatio(1.0);
        QPainter p(&image);
        p.drawImage(QRect(0, 0, image.width(), image.height()), old);
    }
    // Tagged with its density, the image is copied to a screen of that density pixel for
    // pixel, without scaling.
    image.setDevicePixelRatio(devicePixelRatio);
    image_ = std::move(image);
    devicePixelRatio_ = devicePixelRatio;
    width_ = image_.width();
    height_ = image_.height();
    scaleX_ = width_ / double(kUserWidth);
    scaleY_ = height_ / double(kUserHeight);
    refreshBits();
}

void RasterCanvas::refreshBits() {
    // A handler that ran inside a pump may have copied the image; writing through stale
    // row pointers would then change the copy as well.
    bits_ = image_.bits();
    bytesPerLine_ = image_.bytesPerLine();
}

QPoint RasterCanvas::toPixel(float x, float y) const {
    const double px = std::floor(double(x) * scaleX_);
    const double py = std::floor(double(y) * scaleY_);
    // Far-away points are clipped anyway; clamping keeps them inside the int range.
    constexpr double kFar = 1 << 24;
    return {int(std::clamp(px, -kFar, kFar)), int(std::clamp(py, -kFar, kFar))};
}

void RasterCanvas::plot(int px, int py, QRgb rgb) {
    if (unsigned(px) < unsigned(width_) && unsigned(py) < unsigned(height_)) {
        put(px, py, rgb);
    }
}

void RasterCanvas::line(QPoint from, QPoint to, Color c) {
    const QRgb rgb = toRgb(c);
    const int x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= width_ && x1 >= width_) ||
        (y0 >= height_ && y1 >= height_)) {
        return;
    }
    const std::int64_t dx = std::int64_t(x1) - x0;
    const std::int64_t dy = std::int64_t(y1) - y0;
    const qsizetype stride = bytesPerLine_ / qsizetype(sizeof(QRgb));
    if (std::abs(dx) >= std::abs(dy)) {
        walk(x0, y0, dx, dy, width_, height_, 1, stride, rgb);
    } else {
        walk(y0, x0, dy, dx, height_, width_, stride, 1, rgb);
    }
}

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return -floorDiv(-a, b);
}

} // namespace

void RasterCanvas::walk(int u0, int v0, std::int64_t du, std::int64_t dv, int uLimit, int vLimit,
                        qsizetype uPitch, qsizetype vPitch, QRgb rgb) {
    // Step i lies at u0 + su i along the major axis and at v0 + sv q(i) across it, where
    // q(i) = floor((2 minor i + span) / (2 span)) is the nearest whole offset, halves away
    // from v0. Both coordinates move one way only, so the steps inside the image are one run
    // of consecutive i, found before the first pixel is written.
    const std::int64_t steps = std::abs(du);
    const std::int64_t minor = std::abs(dv);
    const int su = du < 0 ? -1 : 1;
    const int sv = dv < 0 ? -1 : 1;
    std::int64_t first = 0;
    std::int64_t last = steps;
    if (su > 0) {
        first = std::max<std::int64_t>(first, -std::int64_t(u0));
        last = std::min<std::int64_t>(last, std::int64_t(uLimit) - 1 - u0);
    } else {
        first = std::max<std::int64_t>(first, std::int64_t(u0) - (uLimit - 1));
        last = std::min<std::int64_t>(last, u0);
    }
    const std::int64_t span = std::max<std::int64_t>(steps, 1);
    const std::int64_t twoSpan = 2 * span;
    const std::int64_t twoMinor = 2 * minor;
    // The offsets q that keep v inside 0..vLimit - 1.
    const std::int64_t qLow = sv > 0 ? -std::int64_t(v0) : std::int64_t(v0) - (vLimit - 1);
    const std::int64_t qHigh = sv > 0 ? std::int64_t(vLimit) - 1 - v0 : std::int64_t(v0);
    if (minor == 0) {
        if (qLow > 0 || qHigh < 0) {
            return;
        }
    } else {
        // q(i) >= qLow exactly when twoMinor i >= twoSpan qLow - span, and q(i) <= qHigh
        // exactly when twoMinor i < twoSpan (qHigh + 1) - span.
        first = std::max(first, ceilDiv(twoSpan * qLow - span, twoMinor));
        last = std::min(last, floorDiv(twoSpan * (qHigh + 1) - span - 1, twoMinor));
    }
    if (first > last) {
        return;
    }
    const std::int64_t start = first * twoMinor + span;
    const std::int64_t u = u0 + su * first;
    const std::int64_t v = v0 + sv * (start / twoSpan);
    std::int64_t rest = start % twoSpan;
    QRgb* const origin = reinterpret_cast<QRgb*>(bits_);
    qsizetype at = qsizetype(u) * uPitch + qsizetype(v) * vPitch;
    const qsizetype uStep = su * uPitch;
    const qsizetype vStep = sv * vPitch;
    for (std::int64_t i = first; i <= last; ++i) {
        origin[at] = rgb;
        rest += twoMinor;
        if (rest >= twoSpan) {
            rest -= twoSpan;
            at += vStep;
        }
        at += uStep;
    }
}

void RasterCanvas::circle(float x, float y, float r, Color c) {
    // Every pixel whose centre lies within half a pixel of the ideal circle: symmetric in
    // all eight directions, so a radius of 1.4 pixels shows as a small ring, not a blob.
    const double cx = std::floor(double(x) * scaleX_) + 0.5;
    const double cy = std::floor(double(y) * scaleY_) + 0.5;
    const double radius = std::abs(double(r)) * scaleX_;
    const int reach = int(std::ceil(radius + 0.5));
    const QRgb rgb = toRgb(c);
    const int ix = int(cx - 0.5);
    const int iy = int(cy - 0.5);
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const double d = std::sqrt(double(dx * dx + dy * dy));
            if (std::abs(d - radius) < 0.5) {
                plot(ix + dx, iy + dy, rgb);
            }
        }
    }
}

void RasterCanvas::drawn() {
    drewWithoutPumping();
    if (shown_) {
        // The first drawing since the box was painted: it waits a frame for the next present,
        // as what follows a clear does, so that a drawing done within the frame (a run's fans,
        // a short run) is shown once, by the update at the end of its handler.
        shown_ = false;
        lastPresent_ = Clock::now();
        drawCalls_ = 1;
        return;
    }
    if (!present_ || (drawCalls_++ % kPresentClockEvery) != 0) {
        return;
    }
    const auto now = Clock::now();
    if (presentDue(now)) {
        present_();
        presented(now, Clock::now(), true);
    }
}

void RasterCanvas::Clear() {
    image_.fill(Qt::white);
    refreshBits();
    drewWithoutPumping();
    shown_ = false;
    // What follows a clear is shown a frame later, or by the update at the end of its handler
    // if it is done by then: repainting the white box at once would cost a press more than
    // many a figure takes to draw.
    lastPresent_ = Clock::now();
    drawCalls_ = 0;
}

void RasterCanvas::SetPenColor(Color c) {
    pen_ = c;
}

void RasterCanvas::SetPoint(float x, float y) {
    const QPoint p = toPixel(x, y);
    plot(p.x(), p.y(), toRgb(pen_));
    currentX_ = x;
    currentY_ = y;
    drawn();
}

void RasterCanvas::LineTo(float x, float y) {
    line(toPixel(currentX_, currentY_), toPixel(x, y), pen_);
    currentX_ = x;
    currentY_ = y;
    drawn();
}

void RasterCanvas::DrawLine(float x1, float y1, float x2, float y2) {
    DrawLine(x1, y1, x2, y2, pen_);
}

void RasterCanvas::DrawLine(float x1, float y1, float x2, float y2, Color c) {
    line(toPixel(x1, y1), toPixel(x2, y2), c);
    drawn();
}

void RasterCanvas::DrawBox(float x1, float y1, float x2, float y2) {
    const QPoint a = toPixel(x1, y1);
    const QPoint b = toPixel(x2, y2);
    line(a, QPoint(b.x(), a.y()), pen_);
    line(QPoint(b.x(), a.y()), b, pen_);
    line(b, QPoint(a.x(), b.y()), pen_);
    line(QPoint(a.x(), b.y()), a, pen_);
    drawn();
}

void RasterCanvas::DrawCircle(float x, float y, float r) {
    DrawCircle(x, y, r, pen_);
}

void RasterCanvas::DrawCircle(float x, float y, float r, Color c) {
    circle(x, y, r, c);
    drawn();
}

void RasterCanvas::SetPixel(int px, int py, Color c) {
    plot(px, py, toRgb(c));
}

float RasterCanvas::OuterWidth() const {
    return float(box::kOuterWidthTwips);
}

float RasterCanvas::OuterHeight() const {
    return float(box::kOuterHeightTwips);
}

float RasterCanvas::TwipsPerPixelX() const {
    return float(box::kTwipsPerLogicalPixel / devicePixelRatio_);
}

float RasterCanvas::TwipsPerPixelY() const {
    return TwipsPerPixelX();
}

bool RasterCanvas::presentDue(Clock::time_point now) const {
    return now - lastPresent_ >=
           std::max<Clock::duration>(kFrame, kPresentGapPerCost * presentCost_);
}

void RasterCanvas::presented(Clock::time_point start, Clock::time_point end, bool alone) {
    lastPresent_ = end;
    // A pump that ran a handler which drew (a figure, a nested run) took longer than its
    // paint; its time says nothing about what a paint costs.
    if (alone) {
        presentCost_ = end - start;
    }
}

void RasterCanvas::pumpIfDue() {
    pumpCountdown_ = kPumpClockEvery;
    if (!pump_) {
        return;
    }
    const auto now = Clock::now();
    if (pumpNow_ || now - lastPump_ >= kPumpInterval) {
        pump(now);
    }
}

void RasterCanvas::pump(Clock::time_point now) {
    pumpNow_ = false;
    const bool presenting = schedulePresent_ && presentDue(now);
    if (presenting) {
        schedulePresent_();
    }
    const unsigned long drawingsBefore = ++drawings_;
    pump_();
    // Both throttles count from the end of the pump, which includes the paint it did: however
    // long a paint takes, drawing goes on for a while before the next one.
    const auto end = Clock::now();
    lastPump_ = end;
    if (presenting) {
        presented(now, end, drawings_ == drawingsBefore);
    }
    // The caller goes on setting pixels, which the screen has not seen, whatever was painted.
    shown_ = false;
    refreshBits();
}
