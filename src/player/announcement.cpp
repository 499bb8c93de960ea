// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Telling a line's changes at most once an interval.
#include "player/announcement.h"

#include <utility>

Announcement::Announcement(PlayerNow now, PlayerClock::duration interval)
    : now_(std::move(now)), interval_(interval) {}

bool Announcement::update(const std::string& text) {
    if (!toldOnce_ || now_() - toldAt_ >= interval_) {
        holding_ = false;
        return tell(text);
    }
    // Within the interval: the latest text waits for its end, unless it is what was told.
    holding_ = text != told_;
    if (holding_) {
        held_ = text;
    }
    return false;
}

bool Announcement::poll() {
    if (!holding_ || now_() < due()) {
        return false;
    }
    holding_ = false;
    return tell(held_);
}

PlayerClock::time_point Announcement::due() const {
    return holding_ ? toldAt_ + interval_ : PlayerClock::time_point::max();
}

bool Announcement::tell(const std::string& text) {
    if (toldOnce_ && text == told_) {
        return false;
    }
    told_ = text;
    toldAt_ = now_();
    toldOnce_ = true;
    return true;
}
