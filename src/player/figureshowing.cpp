// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Showing drawings at their pace.
#include "player/figureshowing.h"

#include <algorithm>

void FigureShowing::start(Timeline timeline, const Style* figure, PlayerClock::time_point since) {
    if (!active()) {
        return;
    }
    queue_.forgetDrawn();
    timeline_ = std::move(timeline);
    figure_ = figure;
    shown_ = 0;
    at_ = Timeline::Duration(0);
    since_ = std::min(since, now_());
    started_ = true;
    // What is due by now (a clear at least) is drawn at once; the rest comes with the frames.
    advance();
    if (active() && !paused_) {
        tick(true);
    }
}

Timeline::Duration FigureShowing::position() const {
    if (paused_ || !started_) {
        return at_;
    }
    const auto elapsed = std::chrono::duration<double, std::nano>(now_() - since_).count();
    return at_ + Timeline::Duration(std::int64_t(elapsed * speed_));
}

void FigureShowing::advance() {
    if (paused_) {
        return;
    }
    if (active()) {
        const Timeline::Duration at = position();
        std::size_t due = shown_;
        while (due < timeline_.size() && timeline_.end(due) <= at) {
            ++due;
        }
        const std::size_t before = queue_.pending();
        drawThrough(due);
        if (queue_.pending() != before) {
            repaint();
        }
    }
    // The queue may also have been emptied by the pixels of a run, which wait for it.
    if (!active() && started_) {
        ended();
    }
}

void FigureShowing::drawThrough(std::size_t count) {
    if (count > shown_) {
        queue_.drawQueued(count - shown_);
        shown_ = count;
    }
    // Operations queued beyond the timeline have no pace of their own: they come at its end.
    if (shown_ >= timeline_.size()) {
        queue_.drawAllQueued();
    }
}

void FigureShowing::finish() {
    started_ = false;
    tick(false);
    if (active()) {
        queue_.drawAllQueued();
        shown_ = timeline_.size();
        repaint();
    }
}

void FigureShowing::stop() {
    started_ = false;
    tick(false);
}

void FigureShowing::setSpeed(double factor) {
    at_ = position();
    since_ = now_();
    speed_ = factor;
}

void FigureShowing::setPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    at_ = position();
    since_ = now_();
    paused_ = paused;
    if (started_) {
        tick(!paused);
    }
}

bool FigureShowing::stepStroke() {
    if (!active()) {
        return false;
    }
    drawThrough(timeline_.throughNextStroke(shown_));
    afterStep();
    return true;
}

bool FigureShowing::stepUnit() {
    if (!active()) {
        return false;
    }
    drawThrough(timeline_.throughNextUnit(shown_));
    afterStep();
    return true;
}

bool FigureShowing::stepOut() {
    if (!active()) {
        return false;
    }
    drawThrough(timeline_.throughOuterCall(shown_));
    afterStep();
    return true;
}

void FigureShowing::afterStep() {
    // The pace goes on from the end of what the step showed.
    if (shown_ > 0 && shown_ <= timeline_.size()) {
        at_ = std::max(at_, timeline_.end(shown_ - 1));
    }
    since_ = now_();
    if (!active()) {
        ended();
    }
    repaint();
}

void FigureShowing::ended() {
    started_ = false;
    tick(false);
}
