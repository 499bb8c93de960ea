// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector's call tree as an icicle.
#include "window/calltreeview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kRowHeight = 14;
constexpr int kLeastRows = 3;
constexpr int kPreferredWidth = 460;
const QColor kLevelColours[] = {QColor(0xd8, 0xe4, 0xf0), QColor(0xc0, 0xd4, 0xe8)};
const QColor kEdgeColour(0x80, 0x90, 0xa0);
const QColor kCurrentColour(0xf0, 0xa0, 0x30);
const QColor kOpenColour(0xf8, 0xd8, 0xa8);
// The colour the box lights a sub-figure in.
const QColor kLitColour(0x20, 0x40, 0xff);
const QColor kSelectedColour(0x10, 0x10, 0x10);
constexpr int kLitPen = 2;

} // namespace

CallTreeView::CallTreeView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kRowHeight * kLeastRows);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize CallTreeView::sizeHint() const {
    return {kPreferredWidth, kRowHeight * std::max(levels_, kLeastRows) + 1};
}

void CallTreeView::setNodes(std::vector<Node> nodes, std::int64_t total) {
    nodes_ = std::move(nodes);
    total_ = std::max<std::int64_t>(total, 1);
    levels_ = 0;
    for (const Node& n : nodes_) {
        levels_ = std::max(levels_, n.level);
    }
    current_ = lit_ = selected_ = kNone;
    updateGeometry();
    drawBase();
}

void CallTreeView::setCurrent(std::size_t node) {
    if (node != current_) {
        current_ = node;
        drawMarks();
    }
}

void CallTreeView::setLit(std::size_t node) {
    if (node != lit_) {
        lit_ = node;
        drawMarks();
    }
}

QRect CallTreeView::rectOf(std::size_t node) const {
    if (node >= nodes_.size()) {
        return {};
    }
    const Node& n = nodes_[node];
    const double across = double(width()) / double(total_);
    const int x0 = int(double(n.from) * across);
    const int x1 = std::max(x0 + 1, int(double(n.from + n.width) * across));
    return {x0, (n.level - 1) * kRowHeight, x1 - x0, kRowHeight};
}

std::size_t CallTreeView::nodeAt(QPoint point) const {
    if (point.y() < 0 || point.x() < 0 || point.x() >= width()) {
        return kNone;
    }
    const int level = point.y() / kRowHeight + 1;
    // The node whose drawn span holds the point; the last one wins where thin nodes share a
    // pixel.
    std::size_t found = kNone;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].level == level && nodes_[i].width > 0) {
            const QRect r = rectOf(i);
            if (point.x() >= r.left() && point.x() <= r.right()) {
                found = i;
            }
        }
    }
    return found;
}

void CallTreeView::drawBase() {
    base_ = QImage(size().expandedTo({1, 1}), QImage::Format_RGB32);
    base_.fill(palette().color(QPalette::Base));
    QPainter p(&base_);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].width <= 0) {
            continue;
        }
        const QRect r = rectOf(i);
        p.fillRect(r, kLevelColours[nodes_[i].level % 2]);
        if (r.width() > 2) {
            p.setPen(kEdgeColour);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    p.end();
    drawMarks();
}

void CallTreeView::drawMarks() {
    shown_ = base_.copy();
    QPainter p(&shown_);
    if (current_ < nodes_.size()) {
        // The calls still open round it, paler.
        for (std::size_t n = nodes_[current_].parent; n < nodes_.size(); n = nodes_[n].parent) {
            p.fillRect(rectOf(n), kOpenColour);
        }
        p.fillRect(rectOf(current_), kCurrentColour);
    }
    if (lit_ < nodes_.size()) {
        p.setPen(QPen(kLitColour, kLitPen));
        p.drawRect(rectOf(lit_).adjusted(1, 1, -1, -1));
    }
    if (selected_ < nodes_.size() && hasFocus()) {
        p.setPen(QPen(kSelectedColour, 1, Qt::DashLine));
        p.drawRect(rectOf(selected_).adjusted(0, 0, -1, -1));
    }
    p.end();
    update();
}

void CallTreeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, shown_);
}

void CallTreeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drawBase();
}

void CallTreeView::mousePressEvent(QMouseEvent* event) {
    const std::size_t node = nodeAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && node != kNone) {
        choose(node);
    }
    QWidget::mousePressEvent(event);
}

std::size_t CallTreeView::sibling(std::size_t node, bool next) const {
    const std::size_t parent = nodes_[node].parent;
    if (next) {
        for (std::size_t i = node + 1; i < nodes_.size(); ++i) {
            if (nodes_[i].parent == parent && nodes_[i].level == nodes_[node].level) {
                return i;
            }
        }
        return kNone;
    }
    for (std::size_t i = node; i-- > 0;) {
        if (nodes_[i].parent == parent && nodes_[i].level == nodes_[node].level) {
            return i;
        }
    }
    return kNone;
}

std::size_t CallTreeView::firstChild(std::size_t node) const {
    return node + 1 < nodes_.size() && nodes_[node + 1].parent == node ? node + 1 : kNone;
}

void CallTreeView::keyPressEvent(QKeyEvent* event) {
    if (nodes_.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    std::size_t from = selected_ < nodes_.size() ? selected_ : current_;
    std::size_t to = kNone;
    switch (event->key()) {
    case Qt::Key_Up:
        to = from < nodes_.size() ? nodes_[from].parent : kNone;
        break;
    case Qt::Key_Down:
        to = from < nodes_.size() ? firstChild(from) : 0;
        break;
    case Qt::Key_Left:
        to = from < nodes_.size() ? sibling(from, false) : 0;
        break;
    case Qt::Key_Right:
        to = from < nodes_.size() ? sibling(from, true) : 0;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (to != kNone) {
        choose(to);
    }
}

void CallTreeView::choose(std::size_t node) {
    selected_ = node;
    drawMarks();
    emit chosen(node);
}
