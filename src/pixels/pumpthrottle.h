// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// When a canvas's event pump really pumps, and when what was drawn is presented.
#pragma once

#include "core/boxgeometry.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

// A moire run calls PumpEvents a million times, and giving way to the toolkit at every call
// would cost seconds; presenting after every drawing operation would cost more. The throttle
// answers most pump calls at once: every kPumpClockEvery-th call (or as set) it reads its clock,
// and once kPumpInterval has passed since the previous real pump ended a real pump is due: if a
// present is due, the schedule-present hook runs first (so that the event loop paints the box),
// then the run gives way to the front end's event loop, which handles every pending event and
// steps the run again; the pump ends when the run goes on (endPump()). A front end without a
// loop of its own (a tool, a test) may instead give a pump hook, which the throttle calls in
// place of giving way. The first call after drawing that did not pump (lines, figures, a clear)
// always pumps for real, so that an event that waited for the drawing is handled before the
// next pixel. With neither, nothing pumps at all.
//
// A present is due once a frame has passed since the previous one ended, and never before
// kPresentGapPerCost times what the previous one took, so that presenting keeps to a fixed share
// of the time however slow a paint is. Drawing that does not pump (a figure, which never
// yields) presents at once through the present hook when one is due.
class PumpThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    static constexpr std::chrono::milliseconds kFrame = box::kFrameTime;
    static constexpr int kPresentGapPerCost = box::kPresentGapPerCost;
    static constexpr std::chrono::milliseconds kPumpInterval{2};
    // Reading the clock costs more than an idle call, so only every so many calls look at it.
    static constexpr int kPumpClockEvery = 256;
    // And only every so many drawing operations look whether a present is due.
    static constexpr unsigned kPresentClockEvery = 16;

    // Reads the steady clock, unless given another.
    PumpThrottle();
    void setClock(Now now) { now_ = std::move(now); }
    // How many PumpEvents calls there are to each look at the clock, from the next look on: more
    // for a clock that costs more to read than the steady clock's few tens of nanoseconds (a
    // browser worker's takes a quarter of a microsecond).
    void setClockEvery(int calls) { clockEvery_ = std::max(calls, 1); }

    // Real pumps give way to the caller's event loop.
    void setGivesWay(bool givesWay) { givesWay_ = givesWay; }
    // Real pumps call the hook and go on, for a caller without an event loop of its own.
    void setPump(std::function<void()> pump) { pump_ = std::move(pump); }
    void setSchedulePresent(std::function<void()> schedule) {
        schedulePresent_ = std::move(schedule);
    }
    void setPresent(std::function<void()> present) { present_ = std::move(present); }

    // One PumpEvents call: true when it is time to look at the clock, through pumpIfDue().
    bool countDown() { return --countdown_ <= 0; }
    // The calls left before the next look at the clock, the one that returns true included.
    int countdown() const { return countdown_; }
    // What a look at the clock found: no real pump due; one made through the pump hook; or one
    // begun, for which the caller gives way and which ends with endPump().
    enum class Pumped { No, ByHook, GivingWay };
    // Looks at the clock and pumps for real if one is due.
    Pumped pumpIfDue();
    // The caller goes on after giving way: the pump begun ends now. Returns whether one had
    // begun.
    bool endPump();

    // A drawing operation that did not pump: the next PumpEvents pumps for real, and a present
    // is made if one is due. Figures call it tens of thousands of times a press, so what most
    // calls do is inline.
    void drew() {
        drewWithoutPumping();
        if (shown_) {
            firstDrawingSincePainted();
            return;
        }
        if (!present_ || (drawCalls_++ % kPresentClockEvery) != 0) {
            return;
        }
        presentIfDue();
    }
    // The whole picture was cleared: what follows is presented a frame later, or by the update at
    // the end of its handler if it is done by then, since repainting the white box at once would
    // cost a press more than many a figure takes to draw.
    void cleared();
    // The whole image has just been painted, whatever asked for it. The next drawing is the
    // first the screen has not seen: it is presented a frame after it is drawn, or sooner by
    // the update at the end of its handler, instead of at once.
    void noteWholeImagePainted() { shown_ = true; }

private:
    void firstDrawingSincePainted();
    void presentIfDue();
    void pump(Clock::time_point now);
    void beginPump(Clock::time_point now);
    bool presentDue(Clock::time_point now) const;
    void presented(Clock::time_point start, Clock::time_point end, bool alone);
    void drewWithoutPumping() {
        pumpNow_ = true;
        countdown_ = 0;
        ++drawings_;
    }

    Now now_;
    std::function<void()> pump_;
    std::function<void()> schedulePresent_;
    std::function<void()> present_;
    int countdown_ = 0;
    int clockEvery_ = kPumpClockEvery;
    bool givesWay_ = false;
    bool pumpNow_ = true;
    // A pump that gave way and has not ended: when it began, whether it presents, and the count
    // of drawings when it began.
    bool pending_ = false;
    bool pendingPresents_ = false;
    Clock::time_point pendingSince_{};
    unsigned long pendingDrawings_ = 0;
    bool shown_ = false;
    unsigned drawCalls_ = 0;
    // Counts drawing and pumps, so that a pump can tell whether a handler drew inside it.
    unsigned long drawings_ = 0;
    Clock::time_point lastPump_{};
    Clock::time_point lastPresent_{};
    Clock::duration presentCost_{};
};
