// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Showing drawings at a steady pace.
#include "window/showing.h"

#include "core/boxgeometry.h"
#include "moire/moire.h"
#include "window/picturebox.h"

#include <QCoreApplication>

#include <algorithm>

Showing::Showing(PictureBox* box, QObject* parent)
    : QObject(parent), box_(box), queue_(box->canvas()), clock_([] { return Clock::now(); }) {
    frame_.setTimerType(Qt::PreciseTimer);
    frame_.setInterval(box::kFrameTime);
    connect(&frame_, &QTimer::timeout, this, &Showing::advance);
    // The wake timer has no slot: its firing only ends a wait for events.
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    wait_ = [this](Clock::time_point until) { waitForEvents(until); };
    queue_.setAfterPump([this] { afterPump(); });
}

void Showing::setMode(Mode mode) {
    if (mode == mode_) {
        return;
    }
    finish();
    mode_ = mode;
    queue_.setDeferring(mode == Mode::Watching);
    RasterCanvas& canvas = box_->canvas();
    if (mode == Mode::Watching) {
        // A frame shows what the showing drew in it with one paint at its end, and a paced run
        // repaints only the bands of the box that its steps have set since the last paint.
        canvas.throttle().setPresent([] {});
        canvas.throttle().setSchedulePresent([this] { updateTouchedPixels(); });
    } else {
        box_->installWholeBoxPresents();
    }
}

void Showing::updateTouchedPixels() {
    const std::vector<DeferredCanvas::PixelRect> rects = queue_.takeTouchedPixels();
    if (rects.empty()) {
        // Pixels of a run that does not draw through the queue (one started in instant mode).
        box_->update();
    }
    for (const DeferredCanvas::PixelRect& r : rects) {
        box_->updatePixels(QRect(QPoint(r.x0, r.y0), QPoint(r.x1, r.y1)));
    }
}

Canvas& Showing::canvas() {
    if (mode_ == Mode::Watching) {
        return queue_;
    }
    return queue_.target();
}

void Showing::start(double operationsPerSecond) {
    if (!active()) {
        return;
    }
    rate_ = operationsPerSecond;
    started_ = clock_();
    shown_ = 0;
    // The first frame follows at once; the rest come with the frame timer.
    advance();
    if (active()) {
        frame_.start();
    }
}

void Showing::advance() {
    // Whole microseconds, so that a frame's share of operations is exact.
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(clock_() - started_);
    // At least one operation a frame, so that a showing always ends.
    const auto due =
        std::max<std::size_t>(shown_ + 1, std::size_t(double(elapsed.count()) * rate_ / 1e6));
    shown_ += queue_.drawQueued(due - shown_);
    if (!active()) {
        frame_.stop();
    }
    box_->update();
}

void Showing::finish() {
    frame_.stop();
    if (active()) {
        queue_.drawAllQueued();
        box_->update();
    }
}

void Showing::stop() {
    stopped_ = true;
    frame_.stop();
}

void Showing::afterPump() {
    // The pace is looked at every so many steps, and at once when something waits to be shown.
    constexpr unsigned kStepsPerLook = 32;
    ++steps_;
    if (mode_ == Mode::Watching && !stopped_ && (steps_ >= kStepsPerLook || active())) {
        pace();
    }
}

void Showing::pace() {
    const unsigned steps = steps_;
    steps_ = 0;

    // A run that was held up (by a handler inside a pump, or a nested run) goes on at its pace
    // from now, without rushing to catch up.
    const Clock::time_point now = clock_();
    if (now - due_ > box::kFrameTime) {
        due_ = now;
    }
    due_ += steps * stepDuration();
    // Waits shorter than half a frame are left to add up.
    if (due_ - now >= box::kFrameTime / 2) {
        wait_(due_);
    }

    if (active()) {
        // Operations queued and not yet being shown are a run's fans.
        if (!frame_.isActive()) {
            start(double(queue_.pending()) / kFanSeconds);
        }
        while (active() && !stopped_) {
            wait_(clock_() + box::kFrameTime);
            advance();
        }
        due_ = clock_();
    }
}

Showing::Clock::duration Showing::stepDuration() const {
    const RasterCanvas& canvas = box_->canvas();
    const MoireCentre centre = MoireCentreOf(canvas.OuterWidth(), canvas.OuterHeight(),
                                             canvas.TwipsPerPixelX(), canvas.TwipsPerPixelY());
    const double cx = centre.cx.value();
    const double cy = centre.cy.value();
    const double stepsPerPass = std::max(1.0, (cy + 1) * (cx + 1) - cy * (cy + 1) / 2);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kPassSeconds / stepsPerPass));
}

void Showing::waitForEvents(Clock::time_point until) {
    while (!stopped_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - clock_());
        if (left.count() <= 0) {
            return;
        }
        wake_.start(left);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
