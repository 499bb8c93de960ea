// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The pen overlay.
#include "window/penoverlay.h"

#include "window/picturebox.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <utility>

namespace {

// The marker's length from its tip, along the heading, and its half width, in logical pixels.
constexpr double kLength = 14;
constexpr double kHalfWidth = 5;
// Room for the outline's width and rounding on every side.
constexpr int kMargin = 3;
// The outline's width, in logical pixels.
constexpr double kOutline = 2;

QPolygonF arrowAt(QPointF tip, double dx, double dy, double scale) {
    const QPointF back(tip.x() - dx * kLength * scale, tip.y() - dy * kLength * scale);
    const QPointF side(-dy * kHalfWidth * scale, dx * kHalfWidth * scale);
    return QPolygonF({tip, back + side, back - side});
}

} // namespace

PenOverlay::PenOverlay(PictureBox* box)
    : PenOverlay(
          box, [box](float x, float y) { return box->pointOf(x, y); }, 1) {}

PenOverlay::PenOverlay(QWidget* host, std::function<QPointF(float, float)> place, double scale)
    : QWidget(host), host_(host), place_(std::move(place)), scale_(scale) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(host->rect());
    hide();
}

QRect PenOverlay::rectFor(const PenMarker& pen) const {
    if (!pen.shown) {
        return {};
    }
    const int margin = int(std::ceil(kMargin * scale_));
    return arrowAt(place_(pen.x, pen.y), pen.dx, pen.dy, scale_)
        .boundingRect()
        .toAlignedRect()
        .adjusted(-margin, -margin, margin, margin);
}

void PenOverlay::follow(const PenMarker& pen) {
    if (pen == pen_) {
        return;
    }
    pen_ = pen;
    const QRect old = marker_;
    marker_ = rectFor(pen);
    setGeometry(host_->rect());
    setVisible(pen.shown);
    // Only the marker's old and new places are painted again, the box's picture under them.
    update(old);
    update(marker_);
}

void PenOverlay::setScale(double scale) {
    if (scale == scale_) {
        return;
    }
    scale_ = scale;
    const QRect old = marker_;
    marker_ = rectFor(pen_);
    setGeometry(host_->rect());
    update(old);
    update(marker_);
}

void PenOverlay::paintEvent(QPaintEvent*) {
    if (!pen_.shown) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF arrow = arrowAt(place_(pen_.x, pen_.y), pen_.dx, pen_.dy, scale_);
    // Dark with a light edge, so that it stands out on the white box and on any figure's colour.
    p.setPen(QPen(Qt::white, kOutline * scale_));
    p.setBrush(QColor(0x20, 0x20, 0x20, 0xE0));
    p.drawPolygon(arrow);
}
