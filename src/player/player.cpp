// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The player: the mode and speed, the queue, the showing of figures and the pacing of runs,
// the learner's controls over them, and what they say.
#include "player/player.h"

#include "core/boxgeometry.h"
#include "player/progresstext.h"
#include "player/speeds.h"

#include <algorithm>
#include <cmath>
#include <utility>

Player::Player(Canvas& box)
    : now_([] { return PlayerClock::now(); }), queue_(box), showing_(queue_, now_),
      pacer_(showing_, box, now_), speedStep_(kInstantSpeedStep), watchingStep_(kNormalSpeedStep) {
    queue_.setAfterPump([this] { return pacer_.afterPump(); });
    queue_.setTargetGaveWay([this] { pacer_.boxGaveWay(); });
    queue_.setResume([this] { return pacer_.resumed(); });
    pacer_.setMoved([this] { notify(false); });
    pacer_.setPresent([this] { presentFrame(); });
    pacer_.setHeld([this] { notify(true); });
    showing_.setRepaint([this] { repaintSoon(); });
}

void Player::repaintSoon() {
    if (pacer_.presentsByFrames()) {
        wholeWanted_ = true;
    } else if (repaint_) {
        repaint_();
    }
}

void Player::presentFrame() {
    const bool whole = std::exchange(wholeWanted_, false);
    if (present_) {
        present_(whole);
    } else if (whole && repaint_) {
        repaint_();
    }
}

void Player::flushRepaint() {
    if (wholeWanted_ && !pacer_.presentsByFrames()) {
        wholeWanted_ = false;
        if (repaint_) {
            repaint_();
        }
    }
}

void Player::setMode(Mode mode) {
    if (mode == mode_) {
        return;
    }
    finish();
    setPaused(false);
    mode_ = mode;
    stopPointing();
    speedStep_ = mode == Mode::Watching ? watchingStep_ : kInstantSpeedStep;
    queue_.setDeferring(mode == Mode::Watching);
    pacer_.setPacing(mode == Mode::Watching);
    if (modeChanged_) {
        modeChanged_(mode);
    }
    flushRepaint();
    notify(true);
}

void Player::setSpeedStep(int step) {
    step = std::clamp(step, 0, kSpeedStepCount - 1);
    if (step == kInstantSpeedStep) {
        setMode(Mode::Instant);
        return;
    }
    watchingStep_ = step;
    setSpeed(kSpeedSteps[std::size_t(step)].factor);
    setMode(Mode::Watching);
    speedStep_ = step;
    notify(true);
}

void Player::toggleInstant() {
    setSpeedStep(mode_ == Mode::Instant ? watchingStep_ : kInstantSpeedStep);
}

void Player::showQueued(const Style* figure, std::span<const CallMark> marks) {
    if (mode_ != Mode::Watching || !showing_.active()) {
        return;
    }
    const FigureUnit unit = figure ? figure->unit : FigureUnit::Branch;
    // Pressed into a paced run, the figure is shown from the frame it was pressed in: the
    // present that shows its clear holds its first frame of operations too.
    showing_.start(Timeline::ofCalls(queue_.pendingOperations(), marks, unit), figure,
                   pacer_.frameBegan());
    notify(true);
}

void Player::advance() {
    showing_.advance();
    settle();
    notify(!showing_.active());
}

void Player::finish() {
    const bool showing = showing_.active();
    showing_.finish();
    settle();
    if (showing) {
        notify(true);
    }
}

void Player::stop() {
    stopped_ = true;
    figureChanged(false);
    wholeWanted_ = false;
    showing_.stop();
    pacer_.stop();
    // Every run ends, innermost first, each at its next test of Closing.
    while (!runs_.empty()) {
        stepInnermost();
    }
    runsChanged();
}

void Player::setSpeed(double factor) {
    showing_.setSpeed(factor);
    pacer_.setSpeed(factor);
}

void Player::setPaused(bool paused) {
    // Nothing in instant mode, or with nothing being shown, can be held.
    if (paused &&
        (mode_ != Mode::Watching || stopped_ || (!showing_.active() && !pacer_.holdable()))) {
        return;
    }
    if (paused == showing_.paused()) {
        return;
    }
    showing_.setPaused(paused);
    pacer_.setPaused(paused);
    notify(true);
}

void Player::step(Step kind) {
    setPaused(true);
    if (!paused()) {
        return;
    }
    if (showing_.active()) {
        switch (kind) {
        case Step::Stroke:
            showing_.stepStroke();
            break;
        case Step::Unit:
            showing_.stepUnit();
            break;
        case Step::Out:
            showing_.stepOut();
            break;
        }
    } else if (kind == Step::Stroke) {
        pacer_.stepRow();
    } else {
        pacer_.stepPass();
    }
    settle();
    notify(true);
}

void Player::settle() {
    if (showing_.paused() && !showing_.active() && !pacer_.holdable()) {
        showing_.setPaused(false);
        pacer_.setPaused(false);
        notify(true);
    }
}

void Player::press(WindowState& state, RandomSource& random, float x, float y) {
    finish();
    if (stopped_ || state.Closing == -1) {
        return;
    }
    setPaused(false);
    figureChanged(false);
    const Style* style = FindStyle(state.StyleTag);
    const Color pen = queue_.penColor();
    queue_.startRecording();
    CallRecorder calls([this] { return queue_.recordedCount(); });
    Picture1MouseDown(state, queue_, random, x, y, nullptr, &calls);
    figure_ = queue_.stopRecording();
    figureCalls_ = calls.take();
    figureStyle_ = style;
    figurePen_ = pen;
    figureChanged(true);
    // The pointer rests where it pressed, on the figure's start, until it moves.
    pressWaits_ = true;
    pressX_ = x;
    pressY_ = y;
    showQueued(style, figureCalls_);
    notify(true);
}

void Player::replay() {
    finish();
    if (stopped_ || figure_.empty()) {
        return;
    }
    setPaused(false);
    // The figure began in the pen colour that the drawing before it left, which its first point
    // may be plotted in.
    queue_.setPenNow(figurePen_);
    for (const DeferredCanvas::Operation& op : figure_) {
        op.drawOn(queue_);
    }
    figureChanged(true);
    showQueued(figureStyle_, figureCalls_);
    notify(true);
}

void Player::beginRun(std::unique_ptr<MoireRun> run, bool paced) {
    if (!run) {
        return;
    }
    pacer_.beginRun(paced, now_());
    // A run on the box directly is shown in the progress line only once it has gone on for a
    // frame: most are over long before, and the line is not worth their time.
    if (paced) {
        notify(true);
    }
    runs_.push_back(std::move(run));
    stepInnermost();
    runsChanged();
}

void Player::stepInnermost() {
    if (!StepMoire(*runs_.back())) {
        endInnermost();
    }
}

void Player::endInnermost() {
    runs_.pop_back();
    pacer_.endRun();
    // The run's end is the end of its click's drawing: the box is repainted, as at the end of
    // every handler.
    repaintSoon();
    flushRepaint();
    settle();
    notify(true);
}

PlayerClock::time_point Player::runsWake() const {
    if (runs_.empty()) {
        return PlayerClock::time_point::max();
    }
    return pacer_.waiting() ? pacer_.resumeAt() : now_();
}

void Player::stepRuns() {
    if (runs_.empty()) {
        return;
    }
    if (!stopped_ && pacer_.innermostDirect() && !pacer_.waiting()) {
        // The run on the box gave way for the box's events.
        if (now_() - pacer_.innermostBegan() >= box::kFrameTime) {
            notify(false);
        }
        if (showing_.active()) {
            if (mode_ == Mode::Watching) {
                pacer_.waitForWhatIsQueued();
            } else {
                finish();
            }
        }
    }
    if (!pacer_.waiting() || pacer_.mayGoOn()) {
        stepInnermost();
    }
    runsChanged();
}

Player::Controls Player::controls() const {
    Controls c;
    const bool watching = mode_ == Mode::Watching && !stopped_;
    c.paused = showing_.paused();
    c.pause = watching && (showing_.active() || pacer_.holdable());
    c.step = c.pause;
    c.replay = !stopped_ && !figure_.empty();
    c.speedStep = speedStep_;
    return c;
}

std::string Player::statusText() const {
    return StatusText(speedStep_, showing_.paused());
}

std::string Player::progressText() const {
    if (pointing()) {
        return pointedText_;
    }
    if (showing_.active() && showing_.figure()) {
        return FigureProgressText(*showing_.figure(), showing_.progress());
    }
    return RunProgressText(pacer_.progress());
}

void Player::notify(bool now) {
    runsChanged();
    if (!changed_) {
        return;
    }
    const PlayerClock::time_point t = now_();
    if (!now && t - notified_ < box::kFrameTime) {
        return;
    }
    notified_ = t;
    changed_();
}

PenMarker Player::pen() const {
    if (mode_ != Mode::Watching || !active() || running()) {
        return {};
    }
    return PenAfter(queue_.drawnOperations(), queue_.pendingOperations());
}

void Player::figureChanged(bool onBox) {
    // Nothing reads the old figure's operations from here on: they may be gone already.
    figureOnBox_ = false;
    finder_.clear();
    pointedTimeline_.reset();
    stopPointing();
    pressWaits_ = false;
    figureOnBox_ = onBox && !figure_.empty();
    figureQueued_ = onBox && mode_ == Mode::Watching;
    if (figureOnBox_) {
        finder_.setFigure(figure_, figureCalls_);
    }
    foundValid_ = false;
}

std::size_t Player::figureShown() const {
    if (!figureOnBox_) {
        return 0;
    }
    return figureQueued_ ? std::min(queue_.drawnOperations().size(), figure_.size())
                         : figure_.size();
}

void Player::pointAt(int x, int y, int width, int height) {
    if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height)) {
        stopPointing();
        return;
    }
    if (pressWaits_) {
        // The device pixel that the press's point lies in; a front end's press is the pixel's
        // corner, which the tolerance keeps in its pixel however the single rounded it.
        constexpr double kCornerTolerance = 1e-3;
        const auto pixel = [](float user, int size, float across) {
            return int(std::floor(double(user) * size / double(across) + kCornerTolerance));
        };
        if (x == pixel(pressX_, width, Canvas::kUserWidth) &&
            y == pixel(pressY_, height, Canvas::kUserHeight)) {
            return;
        }
        pressWaits_ = false;
    }
    const std::uint64_t before = pointedRevision();
    pointer_ = {true, x, y, width, height};
    if (pointedRevision() != before) {
        notify(true);
    }
}

void Player::stopPointing() {
    const std::uint64_t before = pointedRevision();
    pointer_ = {};
    if (pointedRevision() != before) {
        notify(true);
    }
}

bool Player::pointing() const {
    refreshPointed();
    return found_.found;
}

const CallOverlay& Player::pointedOverlay() const {
    refreshPointed();
    return overlay_;
}

std::uint64_t Player::pointedRevision() const {
    refreshPointed();
    return pointedRevision_;
}

void Player::refreshPointed() const {
    const bool can = pointer_.over && figureOnBox_ && !running() && !stopped_;
    const std::size_t shown = can ? figureShown() : 0;
    if (foundValid_ && foundFor_ == pointer_ && foundShown_ == shown && foundCould_ == can) {
        return;
    }
    foundValid_ = true;
    foundFor_ = pointer_;
    foundShown_ = shown;
    foundCould_ = can;
    FoundStroke found;
    if (can) {
        finder_.setBox(pointer_.width, pointer_.height);
        found = finder_.find(pointer_.x, pointer_.y, shown);
    }
    if (found == found_ && (!found.found || (overlay_.width == pointer_.width &&
                                             overlay_.height == pointer_.height))) {
        return;
    }
    found_ = found;
    ++pointedRevision_;
    overlay_ = finder_.overlayOf(found_);
    pointedText_.clear();
    if (found_.found && figureStyle_) {
        if (!pointedTimeline_) {
            pointedTimeline_ = Timeline::ofCalls(figure_, figureCalls_, figureStyle_->unit);
        }
        pointedText_ =
            PointedCallText(*figureStyle_, pointedTimeline_->progressAt(found_.operation + 1),
                            found_.inCall, found_.strokes, found_.totalStrokes);
    }
}
