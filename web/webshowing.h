// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The player bound to the page: its clock, its waits on the event ring, its frames, the
// presents of the box in each mode, and the player's own events from the page.
#pragma once

#include "player/player.h"
#include "web/webcanvas.h"

#include <functional>

// What the window's Showing does with Qt's timers and repaints, done with the worker's clock
// and its sleep on the event ring: while the player asks for ticks, advance() is called every
// frame, whether the module is at rest, inside a moire run's pump or inside a paced run's wait;
// a wait handles every event that arrives until its time. As the window's update(), a repaint
// that the player or a handler asks for is one present once the events at hand are handled.
class WebShowing {
public:
    // What the module's event loop gives the showing.
    struct Host {
        // Sleeps until an event waits or `milliseconds` have passed; forever when negative.
        std::function<void(double milliseconds)> sleep;
        // Handles every waiting event, each to its end.
        std::function<void()> handleEvents;
        // Shows the whole box on the page, answering the copy request numbered copy (or none).
        std::function<void(int copy)> present;
    };

    // The player's events, as the page posts them: the learner's controls and keys.
    enum Control : int {
        // Ctrl+I: watching to instant and back.
        kToggleMode = 0,
        kPause = 1,
        kStepStroke = 2,
        kStepUnit = 3,
        kReplay = 4,
        kSlower = 5,
        kFaster = 6,
        // The speed slider: the step comes with the event.
        kSpeed = 7,
    };

    // Gives the player the worker's clock and wait and the canvas the presents of the mode.
    WebShowing(Player& player, WebCanvas& canvas, Host host);
    WebShowing(const WebShowing&) = delete;
    WebShowing& operator=(const WebShowing&) = delete;

    // The worker's steady clock, the page's performance.now().
    static PlayerClock::time_point now();

    // One of the player's events from the page; value is the speed step of kSpeed.
    void control(int which, int value);

    // The box is to be shown again once the events at hand are handled.
    void update() { updateWanted_ = true; }
    // Shows the box at once, answering the copy request numbered copy (or none).
    void present(int copy = 0);

    // A real pump of the canvas: handles the waiting events, lets the player show what was
    // queued meanwhile, then a frame if one is due.
    void pump();
    // The player's wait: handles events and frames until `until`; at the end of time, until
    // the first event or frame.
    void waitForEvents(PlayerClock::time_point until);
    // At rest: sleeps until the next event or frame, and handles it.
    void idle();

private:
    // The presents the mode wants: in watching mode what a showing draws is presented by its
    // frames and a paced run's pixels by the canvas's throttle; in instant mode the throttle
    // presents everything.
    void installPresents(Player::Mode mode);
    void setTicking(bool on);
    // Advances the player if it is ticking and its frame is due, then presents what is wanted.
    void tick();
    double millisecondsUntil(PlayerClock::time_point when) const;

    Player& player_;
    WebCanvas& canvas_;
    Host host_;
    bool ticking_ = false;
    bool updateWanted_ = false;
    PlayerClock::time_point nextFrame_{};
};
