// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What assistive tools are told of a line that may change every frame.
#pragma once

#include "player/playerclock.h"

#include <chrono>
#include <string>

// A screen reader hears a line's changes at most once an interval: a change is told at once
// when nothing was told for an interval, else the latest text is held and told when the
// interval is over, so that the line's last word always arrives. The front end shows every
// change on the screen and hands the assistive tools only what this tells.
class Announcement {
public:
    static constexpr PlayerClock::duration kInterval = std::chrono::seconds(1);

    explicit Announcement(PlayerNow now, PlayerClock::duration interval = kInterval);

    // The line now says text. Returns whether told() changed now.
    bool update(const std::string& text);
    // Tells the held text once its time has come; returns whether told() changed.
    bool poll();
    // What the assistive tools have been told, and when a held text is due (max when none is).
    const std::string& told() const { return told_; }
    PlayerClock::time_point due() const;

private:
    bool tell(const std::string& text);

    PlayerNow now_;
    PlayerClock::duration interval_;
    std::string told_;
    std::string held_;
    bool holding_ = false;
    bool toldOnce_ = false;
    PlayerClock::time_point toldAt_{};
};
