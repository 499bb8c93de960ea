// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The player: the mode, the queue, the showing of figures and the pacing of runs.
#include "player/player.h"

#include <thread>

Player::Player(Canvas& box)
    : now_([] { return PlayerClock::now(); }),
      wait_([](PlayerClock::time_point until) { std::this_thread::sleep_until(until); }),
      queue_(box), showing_(queue_, now_), pacer_(showing_, box, now_, wait_) {
    queue_.setAfterPump([this] { pacer_.afterPump(); });
}

void Player::setMode(Mode mode) {
    if (mode == mode_) {
        return;
    }
    finish();
    mode_ = mode;
    queue_.setDeferring(mode == Mode::Watching);
    pacer_.setPacing(mode == Mode::Watching);
}

Canvas& Player::canvas() {
    if (mode_ == Mode::Watching) {
        return queue_;
    }
    return queue_.target();
}

void Player::stop() {
    stopped_ = true;
    showing_.stop();
    pacer_.stop();
}

void Player::setSpeed(double factor) {
    showing_.setSpeed(factor);
    pacer_.setSpeed(factor);
}

void Player::setPaused(bool paused) {
    showing_.setPaused(paused);
    pacer_.setPaused(paused);
}

void Player::step() {
    if (showing_.step() == 0) {
        pacer_.step();
    }
}
