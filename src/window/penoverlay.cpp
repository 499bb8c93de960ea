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

namespace {

// The marker's length from its tip, along the heading, and its half width, in logical pixels.
constexpr double kLength = 14;
constexpr double kHalfWidth = 5;
// Room for the outline's width and rounding on every side.
constexpr int kMargin = 3;

QPolygonF arrowAt(QPointF tip, double dx, double dy) {
    const QPointF back(tip.x() - dx * kLength, tip.y() - dy * kLength);
    const QPointF side(-dy * kHalfWidth, dx * kHalfWidth);
    return QPolygonF({tip, back + side, back - side});
}

} // namespace

PenOverlay::PenOverlay(PictureBox* box) : QWidget(box), box_(box) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(box->rect());
    hide();
}

QRect PenOverlay::rectFor(const PenMarker& pen) const {
    if (!pen.shown) {
        return {};
    }
    const QPointF tip = box_->pointOf(pen.x, pen.y);
    return arrowAt(tip, pen.dx, pen.dy)
        .boundingRect()
        .toAlignedRect()
        .adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

void PenOverlay::follow(const PenMarker& pen) {
    if (pen == pen_) {
        return;
    }
    pen_ = pen;
    const QRect old = marker_;
    marker_ = rectFor(pen);
    setGeometry(box_->rect());
    setVisible(pen.shown);
    // Only the marker's old and new places are painted again, the box's picture under them.
    update(old);
    update(marker_);
}

void PenOverlay::paintEvent(QPaintEvent*) {
    if (!pen_.shown) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF arrow = arrowAt(box_->pointOf(pen_.x, pen_.y), pen_.dx, pen_.dy);
    // Dark with a light edge, so that it stands out on the white box and on any figure's colour.
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(0x20, 0x20, 0x20, 0xE0));
    p.drawPolygon(arrow);
}
