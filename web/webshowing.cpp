// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Binding the player to the page.
#include "web/webshowing.h"

#include "core/boxgeometry.h"
#include "web/pagemessages.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>

namespace {

// The worker's clock, performance.now(), takes a quarter of a microsecond or more to read, ten
// times the steady clock of a desktop: a moire run drawn instantly looks at it every so many
// steps instead of every PumpThrottle::kPumpClockEvery, some 60 microseconds of steps, still far
// inside the pump interval. A paced run's steps are slow, and its pixels are presented when it
// looks: it keeps the throttle's own count.
constexpr int kInstantPumpClockEvery = 8192;

} // namespace

WebShowing::WebShowing(Player& player, WebCanvas& canvas, Host host)
    : player_(player), canvas_(canvas), host_(std::move(host)) {
    player_.setClock(&WebShowing::now);
    player_.setRepaint([this] { update(); });
    player_.setTicking([this](bool on) { setTicking(on); });
    canvas_.throttle().setClock(&WebShowing::now);
    player_.setModeChanged([this](Player::Mode mode) { installPresents(mode); });
    canvas_.throttle().setGivesWay(true);
    installPresents(player_.mode());
}

PlayerClock::time_point WebShowing::now() {
    const std::chrono::duration<double, std::milli> since(emscripten_get_now());
    return PlayerClock::time_point(std::chrono::duration_cast<PlayerClock::duration>(since));
}

void WebShowing::installPresents(Player::Mode mode) {
    PumpThrottle& throttle = canvas_.throttle();
    if (mode == Player::Mode::Watching) {
        throttle.setSchedulePresent({});
        throttle.setPresent([] {});
        throttle.setClockEvery(PumpThrottle::kPumpClockEvery);
    } else {
        throttle.setSchedulePresent([this] { present(); });
        throttle.setPresent([this] { present(); });
        throttle.setClockEvery(kInstantPumpClockEvery);
    }
}

void WebShowing::control(int which, int value) {
    switch (which) {
    case page::kToggleMode:
        player_.toggleInstant();
        break;
    case page::kPause:
        player_.togglePause();
        break;
    case page::kStepStroke:
        player_.stepStroke();
        break;
    case page::kStepUnit:
        player_.stepUnit();
        break;
    case page::kStepOut:
        player_.stepOut();
        break;
    case page::kReplay:
        player_.replay();
        break;
    case page::kSlower:
        player_.slower();
        break;
    case page::kFaster:
        player_.faster();
        break;
    case page::kSpeed:
        player_.setSpeedStep(value);
        break;
    case page::kScrubTo:
        player_.scrubTo(std::size_t(std::max(value, 0)));
        break;
    case page::kScrubStroke:
        player_.scrubStroke(value == 1);
        break;
    case page::kScrubCall:
        player_.scrubCall(value == 1);
        break;
    default:
        return;
    }
    update();
}

void WebShowing::present(int copy) {
    updateWanted_ = false;
    host_.present(copy);
    canvas_.noteWholeImagePainted();
}

void WebShowing::frame() {
    if (canvas_.changedPixels().any()) {
        present();
    }
}

bool WebShowing::wantsFrames() const {
    return player_.mode() == Player::Mode::Watching && (player_.running() || ticking_);
}

void WebShowing::idle() {
    host_.handleEvents();
    const bool stepping = player_.runsWake() <= now();
    if (stepping) {
        player_.stepRuns();
        // Once the last run has ended, what its last steps set is shown, as the update at the
        // end of a handler shows what the handler drew.
        if (!player_.running()) {
            update();
        }
    }
    tick();
    if (stepping) {
        host_.stepped();
    }
    if (host_.heardDue() <= now()) {
        host_.tellHeard();
    }
    const PlayerClock::time_point until = wake();
    if (until == PlayerClock::time_point::max()) {
        host_.sleep(-1.0);
    } else if (until > now()) {
        host_.sleep(millisecondsUntil(until));
    }
}

void WebShowing::setTicking(bool on) {
    if (on && !ticking_) {
        nextFrame_ = now() + box::kFrameTime;
    }
    ticking_ = on;
}

void WebShowing::tick() {
    const PlayerClock::time_point at = now();
    if (ticking_ && at >= nextFrame_) {
        // Frames keep to their grid; one that came late is not made up for by a burst.
        nextFrame_ += box::kFrameTime;
        if (nextFrame_ <= at) {
            nextFrame_ = at + box::kFrameTime;
        }
        player_.advance();
    }
    if (updateWanted_) {
        present();
    }
}

PlayerClock::time_point WebShowing::wake() const {
    const PlayerClock::time_point runs = std::min(player_.runsWake(), host_.heardDue());
    return ticking_ ? std::min(runs, nextFrame_) : runs;
}

double WebShowing::millisecondsUntil(PlayerClock::time_point when) const {
    return std::max(0.0, std::chrono::duration<double, std::milli>(when - now()).count());
}
