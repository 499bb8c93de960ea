// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's timeline: a slider over the moments of the latest drawing, with ticks where its
// levels or parts begin.
#pragma once

#include <QSlider>

#include <vector>

// Dragging it, or clicking its groove, moves it as a slider moves. The arrow keys, while it has
// the focus, do not move it themselves: they ask for a step of one stroke (← and →) or one call
// (with Shift), which the player takes from the moment shown, so that every press counts.
class ScrubSlider : public QSlider {
    Q_OBJECT

public:
    explicit ScrubSlider(QWidget* parent = nullptr);

    // The values at which to draw a tick under the groove.
    void setTicks(std::vector<int> ticks);
    const std::vector<int>& ticks() const { return ticks_; }

signals:
    // ← / → (forward) and Shift+← / Shift+→ (call).
    void stepRequested(bool call, bool forward);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> ticks_;
};
