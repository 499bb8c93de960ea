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

// Carries out the learner's controls over figures and runs. A pressed figure is recorded while it
// is drawn through the queue, and in watching mode the showing then releases it frame by frame
// from advance(); runs form a stack of which stepRuns() steps the innermost, when the pacer lets
// it. Pausing acts on showing and pacer together. Scrubbing puts another position on the box while
// what goes on is held, and pressing, resuming, stepping or changing the mode leaves it first.
// News for the front end goes through notify(), which limits the unforced ones to one a frame.
Player::Player(Canvas& box)
    : now_([] { return PlayerClock::now(); }), queue_(box), showing_(queue_, now_),
      pacer_(showing_, box, now_), speedStep_(kInstantSpeedStep), watchingStep_(kNormalSpeedStep) {
    // These callbacks capture `this`, so the player has to stay at one address for as long as its
    // parts may call them.
    queue_.setAfterPump([this] { return pacer_.afterPump(); });
    queue_.setTargetGaveWay([this] { pacer_.boxGaveWay(); });
    queue_.setResume([this] { return pacer_.resumed(); });
    pacer_.setMoved([this] { notify(false); });
    pacer_.setPresent([this] { presentFrame(); });
    pacer_.setHeld([this] { notify(true); });
    showing_.setRepaint([this] { repaintSoon(); });
}

// While the pacer presents by frames, the wish is only noted and goes out with the next
// presentFrame(); otherwise the front end is asked at once.
void Player::repaintSoon() {
    if (pacer_.presentsByFrames()) {
        wholeWanted_ = true;
    } else if (repaint_) {
        repaint_();
    }
}

void Player::presentFrame() {
    // The wish is cleared before the callback runs, so that one made during the callback is kept
    // for the next frame.
    const bool whole = std::exchange(wholeWanted_, false);
    if (present_) {
        present_(whole);
    } else if (whole && repaint_) {
        repaint_();
    }
}

// Hands on a wish that was noted while frames were presented, once there are none left to carry
// it. While there are, it stays for presentFrame().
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
    leaveScrub();
    // What is still queued is drawn under the old mode, before the queue's deferring and the
    // pacer's pacing are switched below.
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
    // Set before setMode(), which takes speedStep_ from it on entering watching mode. The instant
    // step never gets here, so toggleInstant() can return to the last watching pace.
    watchingStep_ = step;
    setSpeed(kSpeedSteps[std::size_t(step)].factor);
    setMode(Mode::Watching);
    // setMode() returns early when the mode is already watching, so a mere change of pace has to
    // be recorded here.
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
    // Once nothing is left to show the notice is forced, as the frame limit in notify() could
    // otherwise swallow the news of the end.
    notify(!showing_.active());
}

void Player::finish() {
    leaveScrub();
    // Read before the showing finishes, since finishing empties the queue that active() looks at.
    const bool showing = showing_.active();
    showing_.finish();
    settle();
    if (showing) {
        notify(true);
    }
}

void Player::stop() {
    leaveScrub();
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
    // Done before the test for an unchanged state: a finished figure can be scrubbed without
    // anything being paused, and resuming must leave that too.
    if (!paused) {
        leaveScrub();
    }
    if (paused == showing_.paused()) {
        return;
    }
    showing_.setPaused(paused);
    pacer_.setPaused(paused);
    notify(true);
}

void Player::step(Step kind) {
    // After a close, a showing that was paused stays as it was.
    if (stopped_) {
        return;
    }
    leaveScrub();
    setPaused(true);
    // setPaused() refuses when there is nothing to hold, and then there is nothing to step either.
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
        // With no figure being shown the step goes to the run: a stroke becomes a row, while a
        // unit and a step out both become a pass.
        pacer_.stepRow();
    } else {
        pacer_.stepPass();
    }
    settle();
    notify(true);
}

// Lifts a pause that has nothing left to hold, as after a step that drew the last operation.
// Otherwise the pause would stay on while controls() no longer offers the button to end it.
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
    // Comes before figure_ is overwritten below, because the finder still has the old figure.
    figureChanged(false);
    const Style* style = FindStyle(state.StyleTag);
    // Read before the figure draws anything, since its own operations may change the colour;
    // replay() puts this one back.
    const Color pen = queue_.penColor();
    scrubber_.figureBegins();
    queue_.startRecording();
    // Each mark is placed by the number of operations recorded so far, so the marks index into
    // figure_ and stay valid when it is replayed.
    CallRecorder calls([this] { return queue_.recordedCount(); });
    Picture1MouseDown(state, queue_, random, x, y, nullptr, &calls);
    figure_ = queue_.stopRecording();
    figureCalls_ = calls.take();
    figureStyle_ = style;
    figurePen_ = pen;
    scrubber_.setFigure(figure_);
    // Figures, replays and runs share one counter, so that scrubbing() can tell which was drawn
    // last.
    figureDrawing_ = ++drawings_;
    // The cached timeline belongs to the old figure; figureTimeline() builds a new one when next
    // asked.
    figureTimed_ = false;
    // pressWaits_ is set only after this call, which clears it.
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
    // A replay counts as a new drawing: with a run numbered 4 going on, a figure numbered 3
    // becomes 5 and is again the one to scrub.
    figureDrawing_ = ++drawings_;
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
    if (paced) {
        scrubber_.runBegins();
    }
    // Kept in step with runs_, one number for each run; endInnermost() pops both.
    runDrawings_.push_back(++drawings_);
    if (paced) {
        runBase_ = runDrawings_.back();
    }
    pacer_.beginRun(paced, now_());
    // A run on the box directly is shown in the progress line only once it has gone on for a
    // frame: most are over long before, and the line is not worth their time.
    if (paced) {
        notify(true);
    }
    runs_.push_back(std::move(run));
    // The first step is taken within the call that begins the run, so a short run may be over and
    // popped before beginRun() returns.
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
    runDrawings_.pop_back();
    // The pacer must know of the end before the repaint below, as its answer to presentsByFrames()
    // decides whether the repaint is noted or asked for at once.
    pacer_.endRun();
    // The run's end is the end of its click's drawing: the box is repainted, as at the end of
    // every handler.
    repaintSoon();
    flushRepaint();
    settle();
    notify(true);
}

// When the front end should next call stepRuns(): the farthest time point stands for no run at
// all, and the present moment for a run that waits for nothing.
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
    // A run that cannot be held draws on whatever the box shows.
    if (!pacer_.holdable()) {
        leaveScrub();
    }
    if (!stopped_ && pacer_.innermostDirect() && !pacer_.waiting()) {
        // The run on the box gave way for the box's events.
        if (now_() - pacer_.innermostBegan() >= box::kFrameTime) {
            notify(false);
        }
        // A figure was queued while the run gave way. In watching mode the run waits for it, which
        // the test of waiting() below then sees; in instant mode it is drawn at once, before the
        // run goes on.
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

// A scrubbed position takes precedence over a pointed call, that over the figure being shown, and
// that over the run.
std::string Player::progressText() const {
    if (scrubbed()) {
        return scrubText();
    }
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
    // A notice that comes too early is dropped, not sent later, so a change that must not be
    // missed has to be forced.
    if (!now && t - notified_ < box::kFrameTime) {
        return;
    }
    // Set before the callback, so that an unforced notice raised inside it falls under the frame
    // limit.
    notified_ = t;
    changed_();
}

PenMarker Player::pen() const {
    if (scrubbed() && mode_ == Mode::Watching && scrubbing() == Scrubbing::Figure) {
        const std::span<const DeferredCanvas::Operation> ops(figure_);
        const std::size_t at = std::min(scrubPosition_, ops.size());
        return PenAfter(ops.first(at), ops.subspan(at));
    }
    if (mode_ != Mode::Watching || !active() || running()) {
        return {};
    }
    return PenAfter(queue_.drawnOperations(), queue_.pendingOperations());
}

Player::Scrubbing Player::scrubbing() const {
    if (stopped_ || !scrubber_.picture()) {
        return Scrubbing::None;
    }
    if (!runs_.empty()) {
        if (!pacer_.holdable()) {
            return Scrubbing::None;
        }
        // Only a run that no figure and no other run has drawn over since it began is the
        // fans and passes that its picture is computed from.
        if (runDrawings_.back() > figureDrawing_) {
            // The base is the number of the latest paced run. If run 7 is paced and a paced run 8
            // begins inside it and ends, the innermost is 7 but the base still 8, so run 7 can no
            // longer be scrubbed: its picture has been drawn over.
            return runDrawings_.back() == runBase_ && scrubber_.runBaseFits() ? Scrubbing::Run
                                                                              : Scrubbing::None;
        }
    }
    return figure_.empty() ? Scrubbing::None : Scrubbing::Figure;
}

MoireCentre Player::boxCentre() const {
    const Canvas& box = queue_.target();
    return MoireCentreOf(box.OuterWidth(), box.OuterHeight(), box.TwipsPerPixelX(),
                         box.TwipsPerPixelY());
}

std::size_t Player::realScrubPosition(Scrubbing what) const {
    switch (what) {
    case Scrubbing::None:
        break;
    case Scrubbing::Figure:
        // A figure still being shown stands at what the queue has drawn; one that is done stands
        // at its end.
        if (showing_.active() && showing_.figure()) {
            return queue_.drawnOperations().size();
        }
        return figure_.size();
    case Scrubbing::Run:
        return std::size_t(pacer_.drawnSteps());
    }
    return 0;
}

std::size_t Player::scrubLength(Scrubbing what) const {
    switch (what) {
    case Scrubbing::None:
        break;
    case Scrubbing::Figure:
        return figure_.size();
    case Scrubbing::Run:
        return std::size_t(MoireSteps(boxCentre()));
    }
    return 0;
}

Player::ScrubPlace Player::scrubPlace() const {
    ScrubPlace p;
    const Scrubbing what = scrubbing();
    if (what == Scrubbing::None) {
        return p;
    }
    p.available = true;
    p.run = what == Scrubbing::Run;
    p.scrubbed = scrubbed();
    p.length = scrubLength(what);
    p.position = p.scrubbed ? scrubPosition_ : realScrubPosition(what);
    p.drawing = p.run ? runDrawings_.back() : figureDrawing_;
    return p;
}

// Built on first request and kept until press() clears figureTimed_. The stops are derived from it
// and so are emptied with it.
const Timeline& Player::figureTimeline() const {
    if (!figureTimed_) {
        figureTimed_ = true;
        figureTimeline_ = Timeline::ofCalls(figure_, figureCalls_,
                                            figureStyle_ ? figureStyle_->unit : FigureUnit::Branch);
        strokeStops_.clear();
        callStops_.clear();
    }
    return figureTimeline_;
}

const std::vector<std::size_t>& Player::scrubStops(bool calls) const {
    // Asked for before the stops are looked at, because building a new timeline empties those of
    // the old figure.
    const Timeline& t = figureTimeline();
    std::vector<std::size_t>& stops = calls ? callStops_ : strokeStops_;
    if (stops.empty()) {
        // Each stop is the end of the next unit or stroke, fed back in as the next start; the loop
        // ends because each one lies beyond the last.
        for (std::size_t at = 0; at < t.size();) {
            at = calls ? t.throughNextUnit(at) : t.throughNextStroke(at);
            stops.push_back(at);
        }
    }
    return stops;
}

std::vector<std::size_t> Player::scrubTicks() const {
    std::vector<std::size_t> ticks;
    switch (scrubbing()) {
    case Scrubbing::None:
        break;
    case Scrubbing::Figure: {
        if (figureStyle_ && figureStyle_->unit == FigureUnit::Pass) {
            // The C figure's levels.
            const Timeline& t = figureTimeline();
            int level = -1;
            for (std::size_t i = 0; i < t.size(); ++i) {
                const int at = t.progressAt(i + 1).level;
                // A tick marks the operation with which the level changes: levels 0, 0, 1, 1, 2
                // give ticks at 0, 2 and 4.
                if (at != level) {
                    level = at;
                    ticks.push_back(i);
                }
            }
            break;
        }
        // The calls from the start-up, or the branches of a figure that makes only one.
        for (const int depth : {1, 2}) {
            // Empties what depth 1 gave before depth 2 is tried. One call at depth 1 and three at
            // depth 2 give three ticks, and the marks of depth 2 are kept however few they are.
            ticks.clear();
            for (const CallMark& mark : figureCalls_) {
                if (mark.entered && mark.depth == depth) {
                    ticks.push_back(mark.at);
                }
            }
            if (ticks.size() > 1) {
                break;
            }
        }
        break;
    }
    case Scrubbing::Run: {
        const auto perPass = std::size_t(MoireSteps(boxCentre()) / moire_detail::kPasses);
        for (int pass = 0; pass < moire_detail::kPasses; ++pass) {
            ticks.push_back(std::size_t(pass) * perPass);
        }
        break;
    }
    }
    return ticks;
}

void Player::scrubTo(std::size_t position) {
    const Scrubbing what = scrubbing();
    if (what == Scrubbing::None) {
        return;
    }
    // What goes on holds where it really stands, to go on from there once left.
    setPaused(true);
    // Nothing has been changed on the box if the scrubber refuses, though the pause above stays.
    if (!scrubber_.enter()) {
        return;
    }
    scrubPosition_ = std::min(position, scrubLength(what));
    if (what == Scrubbing::Figure) {
        scrubber_.showFigureAt(scrubPosition_);
    } else {
        scrubber_.showRunAt(boxCentre(), std::int64_t(scrubPosition_));
    }
    // Asked for directly, as repaintSoon() might only note the wish for a frame to come while what
    // goes on is held.
    if (repaint_) {
        repaint_();
    }
    notify(true);
}

// The step counts at which a pass's rows end, counted from the start of the pass. Row j has cx - j
// + 1 steps, so cx = 3 and cy = 2 give three rows of 4, 3 and 2 steps, and the ends 4, 7 and 9.
std::vector<std::int64_t> Player::runRowEnds() const {
    const MoireCentre centre = boxCentre();
    const std::int64_t cx = centre.cx.value();
    const std::int64_t rows = std::min<std::int64_t>(centre.cy.value(), cx) + 1;
    std::vector<std::int64_t> ends;
    std::int64_t end = 0;
    for (std::int64_t j = 0; j < rows; ++j) {
        end += cx - j + 1;
        ends.push_back(end);
    }
    return ends;
}

void Player::scrubStep(bool call, bool forward) {
    const ScrubPlace place = scrubPlace();
    if (!place.available) {
        return;
    }
    std::size_t to = place.position;
    if (!place.run) {
        const Timeline& t = figureTimeline();
        if (forward) {
            to = call ? t.throughNextUnit(to) : t.throughNextStroke(to);
        } else {
            const std::vector<std::size_t>& stops = scrubStops(call);
            // Finds the last stop strictly before the position: with stops 3, 5 and 9, both 5 and
            // 4 go back to 3, and 3 goes back to 0.
            const auto before = std::lower_bound(stops.begin(), stops.end(), to);
            to = before == stops.begin() ? 0 : *(before - 1);
        }
    } else {
        const auto perPass = std::int64_t(place.length) / moire_detail::kPasses;
        const auto at = std::int64_t(place.position);
        if (perPass <= 0) {
            return;
        }
        // With 9 steps to a pass, position 12 is step 3 of pass 1, counting passes from 0.
        std::int64_t pass = at / perPass;
        std::int64_t in = at - pass * perPass;
        if (call) {
            // Forward goes to the end of the pass, 12 to 18. Backward goes to its start, 12 to 9,
            // and from a start to the one before, 9 to 0, which is why 1 is taken off before
            // dividing.
            to = std::size_t(forward ? (pass + 1) * perPass
                                     : std::max<std::int64_t>(0, (at - 1) / perPass) * perPass);
        } else {
            const std::vector<std::int64_t> ends = runRowEnds();
            if (forward) {
                // The first row end strictly after the position: with ends 4, 7 and 9, position 12
                // goes to 9 + 4 = 13, and 13 to 16.
                const auto next = std::upper_bound(ends.begin(), ends.end(), in);
                to = next == ends.end() ? std::size_t(at) : std::size_t(pass * perPass + *next);
            } else {
                // A pass's start is also the end of the one before. Position 9 is therefore taken
                // as step 9 of pass 0, and goes back to that pass's row end at 7.
                if (in == 0 && pass > 0) {
                    --pass;
                    in = perPass;
                }
                const auto before = std::lower_bound(ends.begin(), ends.end(), in);
                to = std::size_t(pass * perPass + (before == ends.begin() ? 0 : *(before - 1)));
            }
        }
    }
    // From the very end a step forward by row or pass would reckon into a pass that does not
    // exist; the length holds it back.
    scrubTo(std::min(to, place.length));
}

// Only takes the scrubbed picture away: a pause that scrubbing set stays until setPaused(false).
void Player::leaveScrub() {
    if (!scrubber_.shown()) {
        return;
    }
    scrubber_.leave();
    if (repaint_) {
        repaint_();
    }
    notify(true);
}

std::string Player::scrubText() const {
    const ScrubPlace place = scrubPlace();
    if (!place.available) {
        return {};
    }
    if (place.run) {
        RunProgress p;
        p.depth = runDepth();
        p.counted = true;
        p.passes = moire_detail::kPasses;
        const auto perPass = std::max<std::size_t>(1, place.length / std::size_t(p.passes));
        // A position on a boundary belongs to the pass it completes: with 9 steps to a pass, 9 is
        // pass 1 and 10 is pass 2, while 0 is before any pass.
        p.pass = place.position == 0 ? 0 : int((place.position - 1) / perPass + 1);
        return RunProgressText(p);
    }
    if (!figureStyle_) {
        return {};
    }
    return FigureProgressText(*figureStyle_, figureTimeline().progressAt(place.position));
}

void Player::figureChanged(bool onBox) {
    // Nothing reads the old figure's operations from here on: they may be gone already.
    figureOnBox_ = false;
    finder_.clear();
    pointedTimeline_.reset();
    // As figureOnBox_ is already false, the refresh inside finds nothing without asking the
    // finder.
    stopPointing();
    pressWaits_ = false;
    figureOnBox_ = onBox && !figure_.empty();
    figureQueued_ = onBox && mode_ == Mode::Watching;
    if (figureOnBox_) {
        finder_.setFigure(figure_, figureCalls_);
    }
    // The new figure may have the same pointer and shown count as the old one, so the cached find
    // has to be discarded explicitly.
    foundValid_ = false;
}

std::size_t Player::figureShown() const {
    if (!figureOnBox_) {
        return 0;
    }
    // A scrubbed figure is on the box as far as the timeline stands.
    if (scrubbed() && scrubbing() == Scrubbing::Figure) {
        return std::min(scrubPosition_, figure_.size());
    }
    return figureQueued_ ? std::min(queue_.drawnOperations().size(), figure_.size())
                         : figure_.size();
}

void Player::pointAt(int x, int y, int width, int height) {
    // As unsigned, a negative coordinate becomes larger than any real size, so one comparison
    // covers both edges; a width or height of 0 has no inside at all.
    if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height)) {
        stopPointing();
        return;
    }
    if (pressWaits_) {
        // The device pixel that the press's point lies in; a front end's press is the pixel's
        // corner, which the tolerance keeps in its pixel however the single rounded it.
        constexpr double kCornerTolerance = 1e-3;
        // Scales user units to a pixel: on a box 400 pixels wide and 800 units across, 101 gives
        // 50.5 and so pixel 50.
        const auto pixel = [](float user, int size, float across) {
            return int(std::floor(double(user) * size / double(across) + kCornerTolerance));
        };
        if (x == pixel(pressX_, width, Canvas::kUserWidth) &&
            y == pixel(pressY_, height, Canvas::kUserHeight)) {
            return;
        }
        pressWaits_ = false;
    }
    // The revision rises only when what is found changes, so comparing it before and after keeps
    // moves along the same stroke from causing notices.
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

void Player::lightCall(std::size_t call, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::uint64_t before = pointedRevision();
    // Shares pointer_ with the mouse, with `over` false and the call named instead, so whichever
    // of the two came last counts.
    pointer_ = {false, 0, 0, width, height, call};
    if (pointedRevision() != before) {
        notify(true);
    }
}

std::size_t Player::litCall() const {
    refreshPointed();
    return found_.found && found_.inCall ? found_.call : SIZE_MAX;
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
    const bool can =
        (pointer_.over || pointer_.call != SIZE_MAX) && figureOnBox_ && !running() && !stopped_;
    const std::size_t shown = can ? figureShown() : 0;
    // The find depends on the pointer, on how much of the figure is on the box and on whether
    // pointing is possible; while these are unchanged the last answer holds, which makes the
    // accessors cheap to call.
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
        found = pointer_.over ? finder_.find(pointer_.x, pointer_.y, shown)
                              : finder_.findCall(pointer_.call, shown);
    }
    // The same stroke found again needs no new overlay, unless the box's size has changed, as the
    // overlay is made for one size.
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
