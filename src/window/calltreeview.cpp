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
// Room for the levels of most figures before the window is made taller.
constexpr int kLeastRows = 9;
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
    // Strong focus lets both a click and the Tab key give the view the keyboard, which the arrow
    // keys need.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kRowHeight * kLeastRows);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Never shorter than kLeastRows: 4 levels ask for 14 * 9 + 1 = 127 pixels, 12 levels for 14 * 12 +
// 1 = 169.
QSize CallTreeView::sizeHint() const {
    return {kPreferredWidth, kRowHeight * std::max(levels_, kLeastRows) + 1};
}

const std::vector<CallTreeView::Node>& CallTreeView::nodes() const {
    // The result is a reference, so the empty list for a view without a state has to outlive the
    // call.
    static const std::vector<Node> none;
    return state_ ? state_->nodes() : none;
}

void CallTreeView::setState(const InspectorState* state) {
    state_ = state;
    // rectOf divides by total_, so it stays at least 1 even without a state or with nothing drawn.
    total_ = std::max<std::int64_t>(state ? state->total() : 0, 1);
    levels_ = 0;
    for (const Node& n : nodes()) {
        levels_ = std::max(levels_, n.level);
    }
    // The marks are indices into the old nodes, so they go before drawBase, which ends by drawing
    // them.
    current_ = lit_ = selected_ = kNone;
    updateGeometry();
    drawBase();
}

void CallTreeView::setCurrent(std::size_t node) {
    // drawMarks copies the whole base image, so a call that changes nothing returns early.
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

// Scales the node's span to the widget's width and its level, counted from 1, to a row. With 500
// pixels for a total of 1000, a node from 250 of width 500 on level 2 gets x 125 to 375 and y 14.
QRect CallTreeView::rectOf(std::size_t node) const {
    if (node >= nodes().size()) {
        return {};
    }
    const Node& n = nodes()[node];
    const double across = double(width()) / double(total_);
    const int x0 = int(double(n.from) * across);
    // The end is scaled as a position, not as a width, so a call that begins where another ends
    // leaves no gap. A thin call still gets one pixel, which it may share with its neighbour.
    const int x1 = std::max(x0 + 1, int(double(n.from + n.width) * across));
    return {x0, (n.level - 1) * kRowHeight, x1 - x0, kRowHeight};
}

std::size_t CallTreeView::nodeAt(QPoint point) const {
    // Division truncates towards zero, so without this test a y of -5 would count as level 1.
    if (point.y() < 0 || point.x() < 0 || point.x() >= width()) {
        return kNone;
    }
    const int level = point.y() / kRowHeight + 1;
    // The node whose drawn span holds the point; the last one wins where thin nodes share a
    // pixel.
    std::size_t found = kNone;
    // Later nodes are painted over earlier ones in drawBase, so taking the last match finds the
    // one that is seen.
    for (std::size_t i = 0; i < nodes().size(); ++i) {
        if (nodes()[i].level == level && nodes()[i].width > 0) {
            const QRect r = rectOf(i);
            if (point.x() >= r.left() && point.x() <= r.right()) {
                found = i;
            }
        }
    }
    return found;
}

void CallTreeView::drawBase() {
    // A widget without a size still gets one pixel, as QPainter cannot paint on a null image.
    base_ = QImage(size().expandedTo({1, 1}), QImage::Format_RGB32);
    base_.fill(palette().color(QPalette::Base));
    QPainter p(&base_);
    for (std::size_t i = 0; i < nodes().size(); ++i) {
        // rectOf would give a call that draws nothing a pixel of its own; nodeAt passes over these
        // too.
        if (nodes()[i].width <= 0) {
            continue;
        }
        const QRect r = rectOf(i);
        p.fillRect(r, kLevelColours[nodes()[i].level % 2]);
        if (r.width() > 2) {
            p.setPen(kEdgeColour);
            // A one-pixel pen draws a rectangle one pixel wider and taller than its QRect, hence
            // the -1.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    p.end();
    drawMarks();
}

void CallTreeView::drawMarks() {
    // Starting from a fresh copy of the base removes the old marks without drawing every node
    // again.
    shown_ = base_.copy();
    QPainter p(&shown_);
    // kNone is the largest index, so this one comparison also rejects an unset mark, and in the
    // loop it ends the walk at a node without a parent.
    if (current_ < nodes().size()) {
        // The calls still open round it, paler.
        for (std::size_t n = nodes()[current_].parent; n < nodes().size(); n = nodes()[n].parent) {
            p.fillRect(rectOf(n), kOpenColour);
        }
        p.fillRect(rectOf(current_), kCurrentColour);
    }
    if (lit_ < nodes().size()) {
        p.setPen(QPen(kLitColour, kLitPen));
        // Moved in by one, the two-pixel outline stays within the node's own rectangle.
        p.drawRect(rectOf(lit_).adjusted(1, 1, -1, -1));
    }
    if (selected_ < nodes().size() && hasFocus()) {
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
    // Node rectangles depend on the width, so the base image has to be drawn anew, not just
    // stretched.
    drawBase();
}

void CallTreeView::mousePressEvent(QMouseEvent* event) {
    const std::size_t node = nodeAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && node != kNone) {
        choose(node);
    }
    QWidget::mousePressEvent(event);
}

void CallTreeView::keyPressEvent(QKeyEvent* event) {
    if (nodes().empty() || state_ == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    using Move = InspectorState::Move;
    Move move = Move::Up;
    switch (event->key()) {
    case Qt::Key_Up:
        move = Move::Up;
        break;
    case Qt::Key_Down:
        move = Move::Down;
        break;
    case Qt::Key_Left:
        move = Move::Left;
        break;
    case Qt::Key_Right:
        move = Move::Right;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The first arrow key starts from the current call when none has been chosen yet.
    const std::size_t to = state_->moved(selected_ < nodes().size() ? selected_ : current_, move);
    if (to != kNone) {
        choose(to);
    }
}

// Clicks and arrow keys both end here. selected_ is set before the signal, so a receiver that asks
// selected() gets the new node; current_ changes only through setCurrent.
void CallTreeView::choose(std::size_t node) {
    selected_ = node;
    drawMarks();
    emit chosen(node);
}
