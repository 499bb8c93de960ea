// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Showing queued drawing operations oldest first at their pace, a little every frame.
#pragma once

#include "player/deferredcanvas.h"
#include "player/playerclock.h"
#include "player/timeline.h"

#include <cstddef>
#include <functional>
#include <utility>

// Once started with a timeline of the queued operations, each operation is due when the
// showing's time, which runs at the speed, reaches its end on the timeline; each frame the
// front end calls advance(), which draws those due by then. Paused, nothing is drawn until it
// resumes or is stepped, and a resumed or re-speeded showing goes on from where it stands,
// without rushing to catch up.
class FigureShowing {
public:
    FigureShowing(DeferredCanvas& queue, const PlayerNow& now) : queue_(queue), now_(now) {}

    // After drawing, the picture should be repainted soon.
    void setRepaint(std::function<void()> repaint) { repaint_ = std::move(repaint); }
    // Whether advance() is wanted every frame from now on.
    void setTicking(std::function<void(bool)> ticking) { ticking_ = std::move(ticking); }

    // Whether some queued operation is still to be shown, and how many are.
    bool active() const { return queue_.pending() > 0; }
    std::size_t pendingOperations() const { return queue_.pending(); }
    // Whether a showing was started and has not ended.
    bool started() const { return started_; }

    // Shows what is queued from now on at the pace of the timeline, which describes exactly
    // the queued operations, as the drawing of that figure (or of none, as a run's fans are);
    // what is due at once is drawn at once.
    void start(Timeline timeline, const Style* figure = nullptr) {
        start(std::move(timeline), figure, now_());
    }
    // The same, with the showing's time counted from `since`, at most now: what is due by now
    // is drawn at once.
    void start(Timeline timeline, const Style* figure, PlayerClock::time_point since);
    // The figure being shown, if the showing is one.
    const Style* figure() const { return started_ ? figure_ : nullptr; }
    // Draws the operations that are due by now.
    void advance();
    // Draws everything still queued at once.
    void finish();
    // Nothing more is shown: the window is closing.
    void stop();

    // A factor on the pace: 2 shows twice as fast.
    void setSpeed(double factor);
    double speed() const { return speed_; }
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Draws, paused or not, the operations up to the next stroke, or to the end of the next
    // stroke's unit (Timeline); returns whether it drew any. The pace then goes on from there.
    bool stepStroke();
    bool stepUnit();
    // The same to the return of the call that made the call drawing the next stroke.
    bool stepOut();

    // Where the showing stands, in its figure's own counting.
    FigureProgress progress() const { return timeline_.progressAt(shown_); }
    // The showing's time so far at speed 1, and its whole length.
    Timeline::Duration position() const;
    Timeline::Duration length() const { return timeline_.length(); }

private:
    // Draws the queued operations until `count` of the timeline's are shown.
    void drawThrough(std::size_t count);
    void afterStep();
    void ended();
    void tick(bool on) {
        if (ticking_) {
            ticking_(on);
        }
    }
    void repaint() {
        if (repaint_) {
            repaint_();
        }
    }

    DeferredCanvas& queue_;
    const PlayerNow& now_;
    std::function<void()> repaint_;
    std::function<void(bool)> ticking_;
    Timeline timeline_;
    const Style* figure_ = nullptr;
    bool started_ = false;
    bool paused_ = false;
    double speed_ = 1.0;
    // How many of the timeline's operations are shown, and the showing's time at `since_`.
    std::size_t shown_ = 0;
    Timeline::Duration at_{0};
    PlayerClock::time_point since_{};
};
