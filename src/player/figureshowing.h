// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Showing queued drawing operations oldest first at a steady rate, a little every frame.
#pragma once

#include "player/deferredcanvas.h"
#include "player/playerclock.h"

#include <cstddef>
#include <functional>

// Once started, the queue's operations are due at a rate of operations per second times the
// speed; each frame the front end calls advance(), which draws those due by then, at least one.
// Paused, nothing is drawn until it resumes or is stepped, and a resumed or re-speeded showing
// goes on from where it stands, without rushing to catch up.
class FigureShowing {
public:
    // A figure's operations are shown at this rate: the C figure's 21,000 take under three
    // seconds, a leaf or a snowflake about one.
    static constexpr double kOperationsPerSecond = 8000.0;

    FigureShowing(DeferredCanvas& queue, const PlayerNow& now) : queue_(queue), now_(now) {}

    // After drawing, the picture should be repainted soon.
    void setRepaint(std::function<void()> repaint) { repaint_ = std::move(repaint); }
    // Whether advance() is wanted every frame from now on.
    void setTicking(std::function<void(bool)> ticking) { ticking_ = std::move(ticking); }

    // Whether some queued operation is still to be shown, and how many are.
    bool active() const { return queue_.pending() > 0; }
    std::size_t pendingOperations() const { return queue_.pending(); }
    // Whether a showing was started and has not ended.
    bool started() const { return started_; }

    // Shows what is queued from now on, a figure at its own rate; the first frame at once.
    void start() { start(kOperationsPerSecond); }
    // The same at another rate of operations per second, such as a moire run's fans.
    void start(double operationsPerSecond);
    // Draws the operations that are due by now.
    void advance();
    // Draws everything still queued at once.
    void finish();
    // Nothing more is shown: the window is closing.
    void stop();

    // A factor on the rate: 2 shows twice as fast.
    void setSpeed(double factor);
    double speed() const { return speed_; }
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Draws up to count more operations at once, paused or not; returns how many it drew.
    std::size_t step(std::size_t count = 1);

private:
    // The pace counts from now and from what has been shown so far.
    void restartPace();
    void ended();
    void tick(bool on) {
        if (ticking_) {
            ticking_(on);
        }
    }
    void repaint() {
        if (repaint_) {
            repaint_();
        }
    }

    DeferredCanvas& queue_;
    const PlayerNow& now_;
    std::function<void()> repaint_;
    std::function<void(bool)> ticking_;
    bool started_ = false;
    bool paused_ = false;
    double rate_ = kOperationsPerSecond;
    double speed_ = 1.0;
    // When the pace last started, how many operations were shown by then, and since the start.
    PlayerClock::time_point since_{};
    std::size_t shownBefore_ = 0;
    std::size_t shown_ = 0;
};
