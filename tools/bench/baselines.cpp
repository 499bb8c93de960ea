// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The QPainter replay of a figure.
#include "bench/baselines.h"

#include "raster/rastercanvas.h"

#include <QLabel>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>

// Turns canvas calls into a list of operations in device pixels, then replays that list onto an
// image with QPainter. Coordinates go through the given canvas's mapping and the colour is
// resolved as each call is recorded, so the replay needs no canvas and no earlier pen state. The
// recorder holds the canvas and the list by reference, and the view holds its image the same way,
// so all three must outlive their users.
PainterRecorder::PainterRecorder(const RasterCanvas& geometry, std::vector<PainterOp>& ops)
    : geometry_(geometry), ops_(ops),
      scale_(geometry.image().width() / double(Canvas::kUserWidth)) {}

void PainterRecorder::Clear() {
    ops_.push_back({PainterOp::Fill, {}, {}, {}, 0, qRgb(255, 255, 255)});
}

void PainterRecorder::SetPoint(float x, float y) {
    ops_.push_back(
        {PainterOp::Point, geometry_.toPixel(x, y), {}, {}, 0, RasterCanvas::toRgb(pen_)});
    currentX_ = x;
    currentY_ = y;
}

void PainterRecorder::LineTo(float x, float y) {
    // The current point is kept in user units and mapped afresh for each line, so rounding to
    // pixels does not build up along a path.
    line(geometry_.toPixel(currentX_, currentY_), geometry_.toPixel(x, y), pen_);
    currentX_ = x;
    currentY_ = y;
}

void PainterRecorder::DrawLine(float x1, float y1, float x2, float y2, Color c) {
    line(geometry_.toPixel(x1, y1), geometry_.toPixel(x2, y2), c);
}

void PainterRecorder::DrawBox(float x1, float y1, float x2, float y2) {
    ops_.push_back({PainterOp::Box,
                    geometry_.toPixel(x1, y1),
                    geometry_.toPixel(x2, y2),
                    {},
                    0,
                    RasterCanvas::toRgb(pen_)});
}

void PainterRecorder::DrawCircle(float x, float y, float r, Color c) {
    // Snaps the centre to the middle of its pixel: at scale 2, x = 10.4 gives 20.8, then 20, then
    // 20.5. The radius is scaled but not rounded, and a negative one counts as its absolute value.
    const QPointF centre(std::floor(x * scale_) + 0.5, std::floor(y * scale_) + 0.5);
    ops_.push_back(
        {PainterOp::Ellipse, {}, {}, centre, std::abs(r) * scale_, RasterCanvas::toRgb(c)});
}

void PainterRecorder::SetPixel(int px, int py, Color c) {
    ops_.push_back({PainterOp::Point, QPoint(px, py), {}, {}, 0, RasterCanvas::toRgb(c)});
}

float PainterRecorder::OuterWidth() const {
    return geometry_.OuterWidth();
}

float PainterRecorder::OuterHeight() const {
    return geometry_.OuterHeight();
}

float PainterRecorder::TwipsPerPixelX() const {
    return geometry_.TwipsPerPixelX();
}

float PainterRecorder::TwipsPerPixelY() const {
    return geometry_.TwipsPerPixelY();
}

void PainterRecorder::line(QPoint from, QPoint to, Color c) {
    const QRgb rgb = RasterCanvas::toRgb(c);
    // Ends that differ in user units can still fall in one pixel; such a line is recorded as a
    // single point.
    if (from == to) {
        ops_.push_back({PainterOp::Point, from, {}, {}, 0, rgb});
    } else {
        ops_.push_back({PainterOp::Line, from, to, {}, 0, rgb});
    }
}

// The image must have a device pixel ratio of 1 here, since at 2 QPainter would scale the recorded
// pixel coordinates again.
void ReplayOnPainter(const std::vector<PainterOp>& ops, QImage& image) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QRgb current = qRgb(0, 0, 0);
    // Width 0 makes a cosmetic pen, one pixel wide. Setting it up front makes the pen agree with
    // `current` before the first comparison.
    p.setPen(QPen(QColor::fromRgb(current), 0));
    for (const PainterOp& op : ops) {
        // A fill passes its colour directly, so it leaves the pen alone: black line, white fill,
        // black line sets no new pen.
        if (op.kind != PainterOp::Fill && op.rgb != current) {
            current = op.rgb;
            p.setPen(QPen(QColor::fromRgb(current), 0));
        }
        switch (op.kind) {
        case PainterOp::Fill:
            p.fillRect(image.rect(), QColor::fromRgb(op.rgb));
            break;
        case PainterOp::Point:
            p.drawPoint(op.a);
            break;
        case PainterOp::Line:
            p.drawLine(op.a, op.b);
            break;
        case PainterOp::Box:
            // The corners may have been given in either order.
            p.drawRect(QRect(op.a, op.b).normalized());
            break;
        case PainterOp::Ellipse:
            p.drawEllipse(op.centre, op.radius, op.radius);
            break;
        }
    }
}

ReplayView::ReplayView(const QImage& image, const QLabel& hint, QPoint clientOrigin)
    : image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(RasterCanvas::kClientWidth, RasterCanvas::kClientHeight);
    auto* label = new QLabel(hint.text(), this);
    // A hint at (12, 40) with an origin of (2, 2) lands at (10, 38).
    label->setGeometry(hint.geometry().translated(-clientOrigin));
    label->setFont(hint.font());
    label->setPalette(hint.palette());
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAutoFillBackground(false);
}

void ReplayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image_);
}
