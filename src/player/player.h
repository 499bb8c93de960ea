// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// How drawings reach the screen: at once, or at a pace a person can follow.
#pragma once

#include "core/canvas.h"
#include "player/deferredcanvas.h"
#include "player/figureshowing.h"
#include "player/playerclock.h"
#include "player/runpacer.h"

#include <functional>
#include <span>
#include <vector>

// In watching mode handlers draw on a queue in front of the box's canvas: a figure's queued
// operations are then shown oldest first at a steady rate, a little every frame, and a moire
// run drawn through the queue is held back to its pace. What is drawn and in what order never
// depends on the mode, the speed or a pause, only when it reaches the screen. In instant mode
// handlers draw on the box's canvas directly.
//
// The player knows nothing of a toolkit: its front end gives it the clock and the wait, calls
// advance() every frame while ticking is on, and repaints when asked.
class Player {
public:
    enum class Mode { Watching, Instant };

    // Starts in instant mode.
    explicit Player(Canvas& box);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The steady clock and a plain sleep unless given others.
    void setClock(PlayerNow now) { now_ = std::move(now); }
    void setWait(PlayerWait wait) { wait_ = std::move(wait); }
    PlayerClock::time_point now() const { return now_(); }
    // Something was drawn: the picture should be repainted soon.
    void setRepaint(std::function<void()> repaint) { showing_.setRepaint(std::move(repaint)); }
    // Whether advance() is wanted every frame from now on.
    void setTicking(std::function<void(bool)> ticking) { showing_.setTicking(std::move(ticking)); }

    Mode mode() const { return mode_; }
    // Switching brings a showing to its end at once.
    void setMode(Mode mode);

    // The canvas that handlers draw on in the current mode, and the queue itself, which a moire
    // run in watching mode draws on by its own type.
    Canvas& canvas();
    DeferredCanvas& queue() { return queue_; }

    // Whether some queued drawing is still to be shown.
    bool active() const { return showing_.active(); }
    // Shows what a handler has just queued, a figure's operations at their rate.
    void showQueued() { showing_.start(); }
    // Draws the operations that are due by now; called every frame while ticking.
    void advance() { showing_.advance(); }
    // Draws everything still queued at once: called before a handler that draws on or reads
    // the picture, so that it sees what it would have seen had it waited.
    void finish() { showing_.finish(); }
    // The window is closing: nothing more is shown or paced.
    void stop();
    bool stopped() const { return stopped_; }

    // A factor on every pace, of figures and of runs alike: 2 is twice as fast.
    void setSpeed(double factor);
    double speed() const { return showing_.speed(); }
    // Paused, nothing more reaches the screen until it resumes or is stepped; a paused run
    // holds, handling events.
    void setPaused(bool paused);
    bool paused() const { return showing_.paused(); }
    // One more operation of the figure being shown, or else one more step of a paced run.
    void step();

    // What the latest showing has drawn so far, oldest first: what a replay shows again.
    std::span<const DeferredCanvas::Operation> shownOperations() const {
        return queue_.drawnOperations();
    }
    // The device pixels a paced run has set since the last call, as a few rectangles.
    std::vector<PixelRect> takeTouchedPixels() { return queue_.takeTouchedPixels(); }

    // The time one step of a paced run takes at the current speed.
    PlayerClock::duration runStepDuration() const { return pacer_.stepDuration(); }

private:
    PlayerNow now_;
    PlayerWait wait_;
    DeferredCanvas queue_;
    FigureShowing showing_;
    RunPacer pacer_;
    Mode mode_ = Mode::Instant;
    bool stopped_ = false;
};
