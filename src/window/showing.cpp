// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Binding the player to the toolkit.
#include "window/showing.h"

#include "core/boxgeometry.h"
#include "window/picturebox.h"

#include <QRegion>

Showing::Showing(Player& player, PictureBox* box, QObject* parent)
    : QObject(parent), player_(player), box_(box) {
    frame_.setTimerType(Qt::PreciseTimer);
    frame_.setInterval(box::kFrameTime);
    connect(&frame_, &QTimer::timeout, this, [this] { player_.advance(); });
    runs_.setSingleShot(true);
    runs_.setTimerType(Qt::PreciseTimer);
    connect(&runs_, &QTimer::timeout, this, [this] {
        player_.stepRuns();
        scheduleRuns();
    });
    player_.setRunsChanged([this] { scheduleRuns(); });
    player_.setRepaint([this] { box_->update(); });
    player_.setPresent([this](bool whole) { present(whole); });
    player_.setModeChanged([this](Player::Mode mode) { installPresents(mode); });
    // A real pump of the box's canvas gives way to the event loop, which steps the run again
    // once it has handled what is pending.
    box_->canvas().throttle().setGivesWay(true);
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

void Showing::scheduleRuns() {
    const PlayerClock::time_point wake = player_.runsWake();
    if (wake == PlayerClock::time_point::max()) {
        runs_.stop();
        return;
    }
    // A zero interval fires once the events at hand are handled. The toolkit's timers count
    // whole milliseconds: a frame's time is rounded up, never fired early.
    const PlayerClock::duration left = wake - player_.now();
    const auto interval = left <= PlayerClock::duration::zero()
                              ? std::chrono::milliseconds(0)
                              : std::chrono::ceil<std::chrono::milliseconds>(left);
    if (runs_.isActive() && runs_.intervalAsDuration() == interval) {
        return;
    }
    runs_.start(interval);
}
