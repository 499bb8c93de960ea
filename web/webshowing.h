// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The player bound to the page: its clock, its frames, its moire runs stepped from the module's
// idle loop, the presents of the box in each mode, and the player's own events from the page.
#pragma once

#include "player/player.h"
#include "web/webcanvas.h"

#include <functional>

// What the window's Showing does with Qt's timers and repaints, done with the worker's clock
// and the turns of its loop. The module's loop calls idle() over and over: it handles the
// events that wait, calls advance() every frame while the player asks for ticks, steps the moire
// runs whenever the player wants them stepped, and asks for its next turn when the next of these
// is due. A run gives way to this loop at each real pump of the canvas, so no handler ever runs
// inside a run's step. As the window's update(), a repaint that the player or a handler asks
// for is one present once the events at hand are handled.
class WebShowing {
public:
    // What the module's event loop gives the showing.
    struct Host {
        // Asks for the next turn once `milliseconds` have passed or an event has come; only at
        // the next event when negative.
        std::function<void(double milliseconds)> sleep;
        // Handles every waiting event, each to its end.
        std::function<void()> handleEvents;
        // Shows the whole box on the page, answering the copy request numbered copy (or none).
        std::function<void(int copy)> present;
        // The runs have been stepped and what they drew presented: one of them may have ended.
        std::function<void()> stepped;
        // When a change of the panel's lines that a screen reader is still to hear is due
        // (max when none is), and the panel's description that tells it.
        std::function<PlayerClock::time_point()> heardDue;
        std::function<void()> tellHeard;
    };

    // Gives the player the worker's clock and the canvas the presents of the mode; the canvas's
    // real pumps give way to the idle loop.
    WebShowing(Player& player, WebCanvas& canvas, Host host);
    WebShowing(const WebShowing&) = delete;
    WebShowing& operator=(const WebShowing&) = delete;

    // The worker's steady clock, the page's performance.now().
    static PlayerClock::time_point now();

    // One of the player's events from the page (web/pagemessages.h); value is the speed step
    // of page::kSpeed.
    void control(int which, int value);

    // The box is to be shown again once the events at hand are handled.
    void update() { updateWanted_ = true; }
    // Shows the box at once, answering the copy request numbered copy (or none).
    void present(int copy = 0);

    // The page's animation frame: in watching mode a paced run's pixels are presented only
    // here, once a frame of the page's own, when something was drawn since the last present.
    void frame();
    // Whether the page is to ask for frames: a run goes on or a showing ticks, in watching mode.
    bool wantsFrames() const;

    // One turn of the module's loop: handles the waiting events, steps the runs if they want
    // it, makes a frame if one is due, then sleeps until an event comes, the next frame is due
    // or the runs want stepping again.
    void idle();

private:
    // The presents the mode wants: in watching mode what a showing draws is presented by its
    // frames and a paced run's pixels by the page's animation frames; in instant mode the
    // canvas's throttle presents everything.
    void installPresents(Player::Mode mode);
    void setTicking(bool on);
    // Advances the player if it is ticking and its frame is due, then presents what is wanted.
    void tick();
    // The earliest of the next frame while ticking, the time the runs want stepping and the
    // time a held change of the panel's lines is due.
    PlayerClock::time_point wake() const;
    double millisecondsUntil(PlayerClock::time_point when) const;

    Player& player_;
    WebCanvas& canvas_;
    Host host_;
    bool ticking_ = false;
    bool updateWanted_ = false;
    PlayerClock::time_point nextFrame_{};
};
