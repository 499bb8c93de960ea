// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Showing drawings at a steady pace.
#include "player/figureshowing.h"

#include <algorithm>

void FigureShowing::start(double operationsPerSecond) {
    if (!active()) {
        return;
    }
    queue_.forgetDrawn();
    rate_ = operationsPerSecond;
    shown_ = 0;
    restartPace();
    started_ = true;
    // The first frame follows at once; the rest come with the frames.
    advance();
    if (active() && !paused_) {
        tick(true);
    }
}

void FigureShowing::advance() {
    if (paused_) {
        return;
    }
    // Whole microseconds, so that a frame's share of operations is exact.
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now_() - since_);
    // At least one operation a frame, so that a showing always ends.
    const auto due = std::max<std::size_t>(
        shown_ + 1, shownBefore_ + std::size_t(double(elapsed.count()) * (rate_ * speed_) / 1e6));
    shown_ += queue_.drawQueued(due - shown_);
    if (!active()) {
        ended();
    }
    repaint();
}

void FigureShowing::finish() {
    started_ = false;
    tick(false);
    if (active()) {
        queue_.drawAllQueued();
        repaint();
    }
}

void FigureShowing::stop() {
    started_ = false;
    tick(false);
}

void FigureShowing::setSpeed(double factor) {
    restartPace();
    speed_ = factor;
}

void FigureShowing::setPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    restartPace();
    if (started_) {
        tick(!paused);
    }
}

std::size_t FigureShowing::step(std::size_t count) {
    const std::size_t drawn = queue_.drawQueued(count);
    shown_ += drawn;
    restartPace();
    if (drawn > 0) {
        if (!active()) {
            ended();
        }
        repaint();
    }
    return drawn;
}

void FigureShowing::restartPace() {
    since_ = now_();
    shownBefore_ = shown_;
}

void FigureShowing::ended() {
    started_ = false;
    tick(false);
}
