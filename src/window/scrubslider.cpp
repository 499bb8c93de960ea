// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's timeline slider.
#include "window/scrubslider.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <utility>

namespace {

// The ticks' length in pixels, below the groove.
constexpr int kTickLength = 5;
constexpr int kTickGap = 2;

} // namespace

ScrubSlider::ScrubSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Room for the ticks under the groove, which are drawn here, not by the style.
    setTickPosition(QSlider::NoTicks);
    setMinimumHeight(QSlider::sizeHint().height() + kTickLength + kTickGap);
}

void ScrubSlider::setTicks(std::vector<int> ticks) {
    if (ticks != ticks_) {
        ticks_ = std::move(ticks);
        update();
    }
}

void ScrubSlider::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        emit stepRequested((event->modifiers() & Qt::ShiftModifier) != 0, key == Qt::Key_Right);
        event->accept();
        return;
    }
    QSlider::keyPressEvent(event);
}

void ScrubSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (ticks_.empty() || maximum() <= minimum()) {
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // A value lies where the handle's middle stands at it.
    const int span = groove.width() - handle.width();
    const int left = groove.left() + handle.width() / 2;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int top = std::min(groove.bottom() + kTickGap, height() - kTickLength);
    for (const int tick : ticks_) {
        const int x =
            left + QStyle::sliderPositionFromValue(minimum(), maximum(), tick, span, false);
        painter.drawLine(x, top, x, top + kTickLength);
    }
}
