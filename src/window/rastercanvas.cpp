// Rasterisation of the drawing operations into a QImage of device pixels.
#include "rastercanvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr auto kPumpInterval = std::chrono::milliseconds(1);
constexpr auto kFrame = std::chrono::milliseconds(16);
// Reading the clock costs more than an idle call, so only every so many calls look at it.
constexpr unsigned kPumpClockEvery = 32;
constexpr unsigned kPresentClockEvery = 16;

// 0x00BBGGRR to an opaque 0xAARRGGBB; the high byte of the colour does not count.
constexpr QRgb screenColor(std::uint32_t v) {
    return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

int deviceSize(int logical, double ratio) {
    return int(std::ceil(logical * ratio - 1e-9));
}

} // namespace

RasterCanvas::RasterCanvas(double devicePixelRatio) : devicePixelRatio_(devicePixelRatio) {
    allocate(nullptr);
}

RasterCanvas::~RasterCanvas() {
    endPainting();
}

void RasterCanvas::setDevicePixelRatio(double devicePixelRatio) {
    if (devicePixelRatio <= 0 || devicePixelRatio == devicePixelRatio_) {
        return;
    }
    endPainting();
    const QImage previous = image_;
    devicePixelRatio_ = devicePixelRatio;
    allocate(&previous);
}

void RasterCanvas::allocate(const QImage* previous) {
    width_ = deviceSize(kClientWidth, devicePixelRatio_);
    height_ = deviceSize(kClientHeight, devicePixelRatio_);
    image_ = QImage(width_, height_, QImage::Format_RGB32);
    image_.fill(Qt::white);
    if (previous && !previous->isNull()) {
        QPainter p(&image_);
        p.drawImage(QRect(0, 0, width_, height_), *previous);
    }
    scaleX_ = width_ / double(kUserWidth);
    scaleY_ = height_ / double(kUserHeight);
    refreshBits();
}

QPainter& RasterCanvas::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setPen(QPen(QColor(toRgb(painterColor_)), 0));
    }
    return *painter_;
}

void RasterCanvas::endPainting() {
    painter_.reset();
}

void RasterCanvas::refreshBits() {
    // A handler that ran inside a pump may have copied the image; writing through stale
    // row pointers would then change the copy as well.
    bits_ = image_.bits();
    bytesPerLine_ = image_.bytesPerLine();
}

QRgb RasterCanvas::toRgb(Color c) {
    return screenColor(static_cast<std::uint32_t>(c));
}

QPoint RasterCanvas::toPixel(float x, float y) const {
    const double px = std::floor(double(x) * scaleX_);
    const double py = std::floor(double(y) * scaleY_);
    // Far-away points are clipped anyway; clamping keeps them inside the int range.
    constexpr double kFar = 1 << 24;
    return {int(std::clamp(px, -kFar, kFar)), int(std::clamp(py, -kFar, kFar))};
}

void RasterCanvas::plot(int px, int py, QRgb rgb) {
    if (px < 0 || py < 0 || px >= width_ || py >= height_) {
        return;
    }
    reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] = rgb;
}

void RasterCanvas::line(QPoint from, QPoint to, Color c) {
    if (from == to) {
        plot(from.x(), from.y(), toRgb(c));
        return;
    }
    QPainter& p = painter();
    if (c != painterColor_) {
        painterColor_ = c;
        p.setPen(QPen(QColor(toRgb(c)), 0));
    }
    p.drawLine(from, to);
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
    if (!present_ || (drawCalls_++ % kPresentClockEvery) != 0) {
        return;
    }
    const auto now = Clock::now();
    if (now - lastPresent_ >= kFrame) {
        lastPresent_ = now;
        present_();
    }
}

void RasterCanvas::Clear() {
    image_.fill(Qt::white);
    refreshBits();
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
    if (unsigned(px) < unsigned(width_) && unsigned(py) < unsigned(height_)) {
        reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] =
            screenColor(static_cast<std::uint32_t>(c));
    }
}

// The moire pattern sets nine million pixels a run, eight at a time: one call per group, with
// the clipping and the colour conversion done here rather than through plot().
void RasterCanvas::SetPixels(const int (&px)[8], const int (&py)[8], Color c) {
    // Local copies: the stores below could otherwise alias the members and force reloads.
    uchar* const bits = bits_;
    const qsizetype stride = bytesPerLine_;
    const unsigned width = unsigned(width_);
    const unsigned height = unsigned(height_);
    const QRgb rgb = screenColor(static_cast<std::uint32_t>(c));
    // Unrolled, so that each of the eight points keeps a branch of its own.
    auto put = [&](int i) {
        if (unsigned(px[i]) < width && unsigned(py[i]) < height) {
            reinterpret_cast<QRgb*>(bits + py[i] * stride)[px[i]] = rgb;
        }
    };
    put(0);
    put(1);
    put(2);
    put(3);
    put(4);
    put(5);
    put(6);
    put(7);
}

float RasterCanvas::OuterWidth() const {
    return (kClientWidth + 2 * kBorder) * kTwipsPerLogicalPixel;
}

float RasterCanvas::OuterHeight() const {
    return (kClientHeight + 2 * kBorder) * kTwipsPerLogicalPixel;
}

float RasterCanvas::TwipsPerPixelX() const {
    return float(kTwipsPerLogicalPixel / devicePixelRatio_);
}

float RasterCanvas::TwipsPerPixelY() const {
    return TwipsPerPixelX();
}

void RasterCanvas::PumpEvents() {
    if (!pump_ || (pumpCalls_++ % kPumpClockEvery) != 0) {
        return;
    }
    const auto now = Clock::now();
    if (now - lastPump_ < kPumpInterval) {
        return;
    }
    lastPump_ = now;
    pump_();
    refreshBits();
}
