// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// How drawings reach the screen: at once, or at a pace a person can follow.
#pragma once

#include "player/deferredcanvas.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <functional>

class PictureBox;

// In watching mode a handler draws on a queue in front of the box's canvas; the queue is then
// drawn oldest first at a steady rate of operations, a little every frame, so that a person
// sees each drawing unfold in its own order. What is drawn and in what order never depends on
// the mode, only when it reaches the screen. In instant mode handlers draw on the box's canvas
// directly.
class Showing : public QObject {
    Q_OBJECT

public:
    enum class Mode { Watching, Instant };
    using Clock = std::chrono::steady_clock;

    // A figure's operations are shown at this rate: the C figure's 21,000 take under three
    // seconds, a leaf or a snowflake about one.
    static constexpr double kFigureOperationsPerSecond = 8000.0;
    // A moire run shows its two fans of lines in about a second, then each of its 30 passes in
    // two thirds of a second, whatever the density of the screen.
    static constexpr double kFanSeconds = 1.0;
    static constexpr double kPassSeconds = 20.0 / 30.0;

    explicit Showing(PictureBox* box, QObject* parent = nullptr);

    Mode mode() const { return mode_; }
    // Switching to instant brings a showing to its end at once.
    void setMode(Mode mode);

    // The canvas that handlers draw on in the current mode.
    Canvas& canvas();
    DeferredCanvas& queue() { return queue_; }

    // Whether some queued drawing is still to be shown.
    bool active() const { return queue_.pending() > 0; }
    // Shows what handlers have queued, at the given rate, from now on.
    void start(double operationsPerSecond);
    // Draws everything still queued at once: called before a handler that draws on or reads
    // the picture, so that it sees what it would have seen had it waited.
    void finish();
    // The window is closing: nothing more is shown.
    void stop();

    // Draws the operations that are due by now; the frame timer calls it every frame.
    void advance();
    // The clock that paces the showing; tests give a fake one.
    void setClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }
    // Waits until the given time, handling events meanwhile; tests give one that moves their
    // fake clock instead.
    void setWait(std::function<void(Clock::time_point)> wait) { wait_ = std::move(wait); }

private:
    // Runs after every pump of a moire run started in watching mode: it holds the run back to
    // its pace, and first shows whatever handlers queued (the run's fans, or a figure pressed
    // meanwhile) whole, at its own pace, before the pattern goes on.
    void afterPump();
    // Schedules a repaint of what a paced run has set since the last one.
    void updateTouchedPixels();
    void pace();
    void waitForEvents(Clock::time_point until);
    Clock::duration stepDuration() const;

    PictureBox* box_;
    DeferredCanvas queue_;
    Mode mode_ = Mode::Instant;
    QTimer frame_;
    std::function<Clock::time_point()> clock_;
    Clock::time_point started_{};
    double rate_ = kFigureOperationsPerSecond;
    std::size_t shown_ = 0;

    std::function<void(Clock::time_point)> wait_;
    QTimer wake_;
    bool stopped_ = false;
    // The moire steps made since the pace was last looked at, and when those before are due.
    unsigned steps_ = 0;
    Clock::time_point due_{};
};
