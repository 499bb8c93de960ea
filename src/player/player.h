// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// How drawings reach the screen: at once, or at a pace a person can follow, with a learner's
// speed, pause, steps and replay.
#pragma once

#include "core/canvas.h"
#include "core/randomsource.h"
#include "core/windowstate.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "player/callrecorder.h"
#include "player/deferredcanvas.h"
#include "player/figureshowing.h"
#include "player/penmarker.h"
#include "player/playerclock.h"
#include "player/runpacer.h"
#include "player/scrubber.h"
#include "player/strokefinder.h"
#include "player/timeline.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// In watching mode handlers draw on a queue in front of the box's canvas: a figure's queued
// operations are then shown oldest first at their pace (Timeline), a little every frame, and a
// moire run drawn through the queue is held back to its pace. What is drawn and in what order
// never depends on the mode, the speed, a pause or a step, only when it reaches the screen. In
// instant mode everything is drawn on the box's canvas at once.
//
// The player knows nothing of a toolkit: its front end gives it the clock, calls advance()
// every frame while ticking is on, steps the moire runs (stepRuns()) from its own event loop
// whenever runsWake() has come, repaints when asked, and hands it the window's events: press(),
// moire(), replay() and the learner's controls. The runs are a stack of values: the innermost
// is stepped until it gives way, for the box's events or to keep to its pace, and a run started
// meanwhile is pushed on top. A new drawing (a press, a moire click, a replay) ends a pause and
// is played; a reading of the picture first calls finish(); a close calls stop(), which ends
// every run.
class Player {
public:
    enum class Mode { Watching, Instant };

    // Which of the learner's controls can be used now, and how they stand.
    struct Controls {
        bool pause = false;
        bool paused = false;
        bool step = false;
        bool replay = false;
        int speedStep = 0;
    };

    // Starts in instant mode.
    explicit Player(Canvas& box);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The steady clock unless given another.
    void setClock(PlayerNow now) { now_ = std::move(now); }
    PlayerClock::time_point now() const { return now_(); }
    // Something was drawn: the picture should be repainted soon. Inside a paced run the frame's
    // present repaints it instead.
    void setRepaint(std::function<void()> repaint) { repaint_ = std::move(repaint); }
    // A paced run's frame is due: what was drawn since the last one reaches the screen now,
    // the whole box when `whole` (a figure or fans drew, or a handler asked for it), else the
    // pixels that the run has set (takeTouchedPixels()). Without it, only the whole box is
    // repainted, through the repaint hook.
    void setPresent(std::function<void(bool whole)> present) { present_ = std::move(present); }
    // Whether advance() is wanted every frame from now on.
    void setTicking(std::function<void(bool)> ticking) { showing_.setTicking(std::move(ticking)); }
    // What the controls, the status or the progress line show may have changed: at once after a
    // change of mode, speed, pause or of what is shown, and at most once a frame as a showing
    // or a run goes on.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // The mode has changed; the front end presents drawings as the new mode wants.
    void setModeChanged(std::function<void(Mode)> changed) { modeChanged_ = std::move(changed); }
    // When the runs want stepping (runsWake()) may have changed.
    void setRunsChanged(std::function<void()> changed) { runsChanged_ = std::move(changed); }

    Mode mode() const { return mode_; }
    // Switching brings a showing to its end at once, and ends a pause.
    void setMode(Mode mode);

    // The learner's speed, a step of kSpeedSteps: the last step is instant mode, the others
    // watching at their factor.
    int speedStep() const { return speedStep_; }
    void setSpeedStep(int step);
    void slower() { setSpeedStep(speedStep_ - 1); }
    void faster() { setSpeedStep(speedStep_ + 1); }
    // Instant, or back to the speed watched at before (Ctrl+I).
    void toggleInstant();

    // The canvas that handlers draw on, and the queue itself, which a moire run in watching
    // mode draws on by its own type.
    Canvas& canvas() { return queue_; }
    DeferredCanvas& queue() { return queue_; }

    // Whether some queued drawing is still to be shown.
    bool active() const { return showing_.active(); }
    // Whether drawing reaches the screen by the frames of a paced run, not by repaints.
    bool presentsByFrames() const { return pacer_.presentsByFrames(); }
    // The picture should be repainted, as at the end of every handler: at once through the
    // repaint hook, or by the next frame of a paced run.
    void repaintSoon();
    // Shows what a handler has just queued as the operations of that figure (or of none), with
    // the marks of its calls.
    void showQueued(const Style* figure = nullptr, std::span<const CallMark> marks = {});
    // Draws the operations that are due by now; called every frame while ticking.
    void advance();
    // Draws everything still queued at once: called before a handler that draws on or reads
    // the picture, so that it sees what it would have seen had it waited.
    void finish();
    // The window is closing: nothing more is shown or paced.
    void stop();
    bool stopped() const { return stopped_; }

    // A factor on every pace, of figures and of runs alike: 2 is twice as fast.
    void setSpeed(double factor);
    double speed() const { return showing_.speed(); }
    // Paused, nothing more reaches the screen until it resumes or is stepped; a paused run
    // holds, sleeping until an event comes. Only what is being shown in watching mode pauses.
    void setPaused(bool paused);
    bool paused() const { return showing_.paused(); }
    void togglePause() { setPaused(!paused()); }
    // Pause, then show one more stroke of the figure being shown (else one more row of the
    // paced run), or the rest of its unit: its C level, or the call that draws the next stroke
    // (else the rest of the run's pass); or step out: the rest of the call that made that call,
    // the whole figure from a call of its start-up and on the C figure (else, as the run has
    // nothing above its passes but the whole run, the rest of its pass). Every press counts,
    // however fast they come: each goes on from where the one before it ends.
    void stepStroke() { step(Step::Stroke); }
    void stepUnit() { step(Step::Unit); }
    void stepOut() { step(Step::Out); }

    // A press at (x, y) user units in the box: the dispatch draws the chosen figure, which is
    // then shown, and kept to be replayed.
    void press(WindowState& state, RandomSource& random, float x, float y);
    // A click on the moire button: the run draws through the queue in watching mode and on the
    // box itself, which must be the player's box as its own type, in instant mode.
    template <typename Box> void moire(WindowState& state, Box& box);
    // Shows the latest pressed figure again from its start, the same operations at the same
    // pace, without drawing a new one: the generator and the window state are not touched.
    void replay();
    // Whether some moire run is going on, and when the innermost wants stepping: now, at a
    // frame's time, or never until an event (paused); never when there is none.
    bool running() const { return !runs_.empty(); }
    int runDepth() const { return int(runs_.size()); }
    PlayerClock::time_point runsWake() const;
    // Steps the innermost run until it gives way, or does what its wait has due. Inside a run
    // that draws on the box directly, what was queued while it gave way (a figure pressed after
    // a switch to watching) is first shown whole at its pace, so that the picture never depends
    // on the mode.
    void stepRuns();

    // Which controls can be used, the words for the speed and pause, and what is being
    // shown: the call pointed at while one is lit, else the figure and how far it has come,
    // else the innermost moire run; empty when nothing is.
    Controls controls() const;
    std::string statusText() const;
    std::string progressText() const;
    // The box's pixels, which scrubbing shows other moments on; without them nothing is
    // scrubbed.
    void setPicture(PixelCanvas* picture) { scrubber_.setPicture(picture); }
    // The box's picture was made anew (another density): whatever was scrubbed is let go.
    void pictureChanged() {
        scrubber_.pictureChanged();
        notify(true);
    }

    // Scrubbing the latest drawing, a figure (by its operations) or, while one goes on and no
    // figure was pressed since, a paced moire run (by its steps): the box shows it as it was,
    // or will be, after a number of them, back or forward, and the showing or run going on is
    // paused. Whatever draws on the box or reads it (a press, a moire click, a replay, a change
    // of mode, a step, a resume, finish() and stop()) first puts back the picture as it
    // really stands (leaveScrub()), and goes on from there.
    struct ScrubPlace {
        // Whether there is a drawing to scrub now (not while a run that cannot be held goes
        // on), whether it is a run, and whether another moment than its own is shown.
        bool available = false;
        bool run = false;
        bool scrubbed = false;
        // The moment shown, else where the drawing stands, and how many it has.
        std::size_t position = 0;
        std::size_t length = 0;
        // Changes whenever the drawing to scrub does.
        int drawing = 0;
    };
    ScrubPlace scrubPlace() const;
    // Where each level of the C figure, each part of the figure from its start-up (its
    // branches, where it has one) or each pass of the run begins.
    std::vector<std::size_t> scrubTicks() const;
    void scrubTo(std::size_t position);
    // One stroke (a row of the run's pass), or one call (a C level, the run's pass), back or
    // forward from the moment shown; every call counts, however fast they come.
    void scrubStroke(bool forward) { scrubStep(false, forward); }
    void scrubCall(bool forward) { scrubStep(true, forward); }
    void leaveScrub();
    bool scrubbed() const { return scrubber_.shown(); }
    // What the progress line says of the moment the scrubber stands at.
    std::string scrubText() const;
    const Scrubber& scrubber() const { return scrubber_; }
    // The centre the box's moire runs turn around, which their steps are counted from.
    MoireCentre moireCentre() const { return boxCentre(); }

    // Where the pen of the figure being shown stands and which way it points; not shown in
    // instant mode, once the figure has ended, or for a moire run.
    PenMarker pen() const;

    // The pointer over the box, at device pixel (x, y) of its client area of width x height
    // device pixels: while the latest pressed figure is on the box (being shown, paused or
    // drawn, but not while a moire run goes on), the stroke under it lights the whole sub-figure
    // of the call that drew it, and the progress line names that call. After a press nothing is
    // lit until the pointer has left the pixel pressed. Pointing never draws.
    void pointAt(int x, int y, int width, int height);
    // The pointer has left the box, or a choice (a style, the mode) ends what it pointed at:
    // nothing is lit until it moves again. A press, a replay and a moire click end it too.
    void stopPointing();
    // Whether some call is lit, the pixels to light over the box, and a number that changes
    // whenever they do.
    bool pointing() const;
    // Lights the sub-figure of a call of the latest pressed figure (numbered as CallTree numbers
    // them), as far as it is shown, over a box of width x height device pixels, as pointing at
    // one of its strokes would: until the pointer comes over the box or pointing stops.
    void lightCall(std::size_t call, int width, int height);
    // The call lit, whether pointed at or chosen; CallTree::kNone-like SIZE_MAX when none is
    // (the start-up's strokes light the whole figure, which is no call).
    std::size_t litCall() const;
    const CallOverlay& pointedOverlay() const;
    std::uint64_t pointedRevision() const;
    // The latest pressed figure's operations, from its clear on, and the marks of its calls, as
    // kept for replaying it: what pointing and the inspector's models are built from.
    std::span<const CanvasOperation> figureOperations() const { return figure_; }
    std::span<const CallMark> figureCalls() const { return figureCalls_; }
    // How many of the latest pressed figure's operations are on the box: the one count that
    // pointing follows.
    std::size_t figureShown() const;

    // What the latest showing has drawn so far, oldest first.
    std::span<const DeferredCanvas::Operation> shownOperations() const {
        return queue_.drawnOperations();
    }
    // The device pixels a paced run has set since the last call, as a few rectangles.
    std::vector<PixelRect> takeTouchedPixels() { return queue_.takeTouchedPixels(); }
    // The time one step of a paced run takes at the current speed.
    PlayerClock::duration runStepDuration() const { return pacer_.stepDuration(); }
    // How far the figure being shown has come at speed 1, and its whole length.
    Timeline::Duration showingPosition() const { return showing_.position(); }
    Timeline::Duration showingLength() const { return showing_.length(); }

private:
    // Pushes a run and steps it up to where it first gives way, inside the click's handler.
    void beginRun(std::unique_ptr<MoireRun> run, bool paced);
    // Steps the innermost run once; it is let go when it has ended.
    void stepInnermost();
    void endInnermost();
    void runsChanged() {
        if (runsChanged_) {
            runsChanged_();
        }
    }

    // Which drawing scrubbing is about: none, the latest figure or the innermost run.
    enum class Scrubbing { None, Figure, Run };
    Scrubbing scrubbing() const;
    std::size_t realScrubPosition(Scrubbing what) const;
    std::size_t scrubLength(Scrubbing what) const;
    // The latest figure's timeline, for its strokes, calls and progress at any moment.
    const Timeline& figureTimeline() const;
    // The ends of the strokes and calls that the scrubber's steps go back to.
    const std::vector<std::size_t>& scrubStops(bool calls) const;
    void scrubStep(bool call, bool forward);
    // The run's steps after each row of its pass.
    std::vector<std::int64_t> runRowEnds() const;
    MoireCentre boxCentre() const;

    enum class Step { Stroke, Unit, Out };
    void step(Step kind);
    void presentFrame();
    // A repaint held for a frame that no paced run will present any more is made now.
    void flushRepaint();
    // A pause ends once nothing is being shown any more.
    void settle();
    void notify(bool now);
    // Finds again what the pointer points at, if the pointer or what is shown has moved since.
    void refreshPointed() const;
    // The figure the pointer may point into has changed (a press or a replay) or has gone from
    // the box (a moire click, a close).
    void figureChanged(bool onBox);

    PlayerNow now_;
    DeferredCanvas queue_;
    FigureShowing showing_;
    RunPacer pacer_;
    Mode mode_ = Mode::Instant;
    int speedStep_;
    int watchingStep_;
    bool stopped_ = false;
    std::function<void()> changed_;
    std::function<void(Mode)> modeChanged_;
    std::function<void()> runsChanged_;
    // The runs going on, outermost first.
    std::vector<std::unique_ptr<MoireRun>> runs_;
    std::function<void()> repaint_;
    std::function<void(bool)> present_;
    // A repaint of the whole box waits for the next frame of a paced run.
    bool wholeWanted_ = false;
    PlayerClock::time_point notified_{};
    // The latest pressed figure: its operations, the marks of its calls, its style and the pen
    // colour it began in.
    std::vector<DeferredCanvas::Operation> figure_;
    std::vector<CallMark> figureCalls_;
    const Style* figureStyle_ = nullptr;
    Color figurePen_ = 0;
    // Drawings are numbered as they begin: the latest figure's press or replay, and each run's
    // click, outermost first.
    int drawings_ = 0;
    int figureDrawing_ = 0;
    std::vector<int> runDrawings_;
    // The paced run whose picture the scrubber keeps the start of.
    int runBase_ = 0;
    Scrubber scrubber_;
    std::size_t scrubPosition_ = 0;
    // Made when first wanted for the latest figure.
    mutable Timeline figureTimeline_;
    mutable bool figureTimed_ = false;
    mutable std::vector<std::size_t> strokeStops_;
    mutable std::vector<std::size_t> callStops_;
    // Whether that figure is on the box, and whether its showing counts what it has drawn
    // (watching) or it was drawn at once.
    bool figureOnBox_ = false;
    bool figureQueued_ = false;

    // The pointer, in device pixels of a box of its size; a press waits for it to leave the
    // pixel pressed, which is kept in user units.
    struct Pointer {
        bool over = false;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        // A call chosen to be lit while the pointer is not over the box.
        std::size_t call = SIZE_MAX;
        friend bool operator==(const Pointer&, const Pointer&) = default;
    };
    Pointer pointer_;
    bool pressWaits_ = false;
    float pressX_ = 0;
    float pressY_ = 0;
    // What was found for the pointer and for how many operations shown, lazily: finding builds
    // the finder's index when first asked.
    mutable StrokeFinder finder_;
    mutable std::optional<Timeline> pointedTimeline_;
    mutable Pointer foundFor_;
    mutable std::size_t foundShown_ = 0;
    mutable bool foundValid_ = false;
    mutable bool foundCould_ = false;
    mutable FoundStroke found_;
    mutable CallOverlay overlay_;
    mutable std::string pointedText_;
    mutable std::uint64_t pointedRevision_ = 0;
};

template <typename Box> void Player::moire(WindowState& state, Box& box) {
    leaveScrub();
    finish();
    if (stopped_ || state.Closing == -1) {
        return;
    }
    figureChanged(false);
    setPaused(false);
    const bool paced = mode_ == Mode::Watching;
    if (paced) {
        beginRun(StartMoire(state, queue_), true);
    } else {
        beginRun(StartMoire(state, box), false);
    }
}
