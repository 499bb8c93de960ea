// Showing drawings at a steady pace.
#include "window/showing.h"

#include "core/boxgeometry.h"
#include "window/picturebox.h"

#include <cmath>

Showing::Showing(PictureBox* box, QObject* parent)
    : QObject(parent), box_(box), queue_(box->canvas()), clock_([] { return Clock::now(); }) {
    frame_.setTimerType(Qt::PreciseTimer);
    frame_.setInterval(box::kFrameTime);
    connect(&frame_, &QTimer::timeout, this, &Showing::advance);
}

void Showing::setMode(Mode mode) {
    if (mode == mode_) {
        return;
    }
    finish();
    mode_ = mode;
    queue_.setDeferring(mode == Mode::Watching);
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
    frame_.stop();
}
