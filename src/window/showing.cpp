// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Binding the player to the toolkit.
#include "window/showing.h"

#include "core/boxgeometry.h"
#include "window/picturebox.h"

#include <QCoreApplication>
#include <QRegion>

#include <thread>

namespace {

// The end of a wait that is slept, not handed to the toolkit's timers.
constexpr std::chrono::milliseconds kSleptExactly{2};

} // namespace

Showing::Showing(Player& player, PictureBox* box, QObject* parent)
    : QObject(parent), player_(player), box_(box) {
    frame_.setTimerType(Qt::PreciseTimer);
    frame_.setInterval(box::kFrameTime);
    connect(&frame_, &QTimer::timeout, this, [this] { player_.advance(); });
    // The wake timer has no slot: its firing only ends a wait for events.
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    player_.setWait([this](PlayerClock::time_point until) { waitForEvents(until); });
    player_.setRepaint([this] { box_->update(); });
    player_.setPresent([this](bool whole) { present(whole); });
    player_.setModeChanged([this](Player::Mode mode) { installPresents(mode); });
    // After every real pump of the box's own canvas, what was queued meanwhile reaches the box
    // before the next pixel of a run that draws on it directly.
    box_->canvas().throttle().setPump([this] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        player_.boxPumped();
    });
    player_.setTicking([this](bool on) {
        if (on) {
            frame_.start();
        } else {
            frame_.stop();
        }
    });
}

void Showing::installPresents(Player::Mode mode) {
    PumpThrottle& throttle = box_->canvas().throttle();
    if (mode == Player::Mode::Watching) {
        throttle.setPresent([] {});
        throttle.setSchedulePresent([this] { updateTouchedPixels(); });
    } else {
        box_->installWholeBoxPresents();
    }
}

void Showing::updateTouchedPixels() {
    if (player_.presentsByFrames()) {
        return;
    }
    const std::vector<PixelRect> rects = player_.takeTouchedPixels();
    if (rects.empty()) {
        // Pixels of a run that does not draw through the queue (one started in instant mode).
        box_->update();
    }
    for (const PixelRect& r : rects) {
        box_->updatePixels(QRect(QPoint(r.x0, r.y0), QPoint(r.x1, r.y1)));
    }
}

void Showing::present(bool whole) {
    const std::vector<PixelRect> rects = player_.takeTouchedPixels();
    if (whole) {
        box_->repaint();
        return;
    }
    QRegion region;
    for (const PixelRect& r : rects) {
        region += box_->shownRect(QRect(QPoint(r.x0, r.y0), QPoint(r.x1, r.y1)));
    }
    if (!region.isEmpty()) {
        box_->repaint(region);
    }
}

void Showing::waitForEvents(PlayerClock::time_point until) {
    if (until == PlayerClock::time_point::max()) {
        // A paused run sleeps until an event comes.
        if (!player_.stopped()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return;
    }
    while (!player_.stopped()) {
        const PlayerClock::duration left = until - player_.now();
        if (left <= PlayerClock::duration::zero()) {
            return;
        }
        // The toolkit's timers count whole milliseconds and may fire one late: the events are
        // handled until a millisecond or two before the time, and the rest is slept exactly,
        // so that a paced run's frames come on time.
        if (left <= kSleptExactly) {
            std::this_thread::sleep_for(left);
            return;
        }
        wake_.start(std::chrono::ceil<std::chrono::milliseconds>(left - kSleptExactly));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
