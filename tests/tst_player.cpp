// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The player without a toolkit, on a fake clock: the queue of operations, the pace of each
// figure at each speed, the pacing of moire runs, the learner's pause, steps, speeds and replay,
// the words of the progress line, and random sessions of all of them against the trace tool's
// own picture.
#include "core/boxgeometry.h"
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "moire/moire.h"
#include "player/controls.h"
#include "player/player.h"
#include "player/speeds.h"
#include "support/pixelbox.h"
#include "support/recordingcanvas.h"
#include "support/runsdriver.h"
#include "trace/tracelog.h"
#include "trace/traceplayer.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kFrame = box::kFrameTime;

// A clock that moves only when the test, or a wait, moves it.
struct FakeClock {
    PlayerClock::time_point now = PlayerClock::time_point(1h);
    PlayerNow function() {
        return [this] { return now; };
    }
};

// A canvas that keeps the device pixels set on it.
struct PixelRecorder : RecordingCanvas {
    std::vector<QPoint> pixels;
    void SetPixel(int px, int py, Color) override { pixels.emplace_back(px, py); }
};

// A box of any size and density for runs: it counts the operations and the moire's steps (one
// SetMirroredPixels each). Given onPump, it gives way at every pump, and the test's loop runs
// onPump before the run goes on, as the toolkit would run a handler there.
struct BoxCanvas : RecordingCanvas {
    BoxGeometry geometry;
    long long steps = 0;
    std::function<void()> onPump;
    bool gaveWay = false;

    BoxCanvas() { recording = false; }
    void SetMirroredPixels(int, int, int, int, Color) override { ++steps; }
    bool PumpEvents() override {
        gaveWay = bool(onPump);
        return gaveWay;
    }
    float OuterWidth() const override { return geometry.outerWidth; }
    float OuterHeight() const override { return geometry.outerHeight; }
    float TwipsPerPixelX() const override { return geometry.twipsPerPixelX; }
    float TwipsPerPixelY() const override { return geometry.twipsPerPixelY; }
};

// The window's event loop for a player's runs, on a fake clock. Where a run gave way for the
// box's events, atPump runs before anything else, as the handlers of the events pending there
// would. When the runs want stepping later (a paced run waits for its frame or for a showing),
// the clock moves straight there: a timed wait. When they wait for an event (paused), it is a
// wait for events, which leaves the clock. atWait runs at every wait, as the handler of an event
// arriving then would. Handlers never run inside a step.
// The loop that steps a player's runs on the test's clock: atPump runs where the box gave way
// for its events, atWait at every wait; a run held for good, or one that would go on for
// ever, ends the loop and leaves the test's checks to fail.
struct EventLoop : RunsDriver {
    static constexpr int kMostSteps = 20'000'000;

    EventLoop(Player& p, PlayerClock::time_point& clock, bool& gaveWay, std::function<void()> pump,
              std::function<void()> wait)
        : RunsDriver{p, clock, std::move(wait), std::move(pump)} {
        boxGaveWay = &gaveWay;
    }

    // Steps the runs until no more than `to` of them are going on: a run that a handler starts
    // is stepped to its end before the one under it goes on.
    void run(int to) {
        const int outer = depth;
        depth = to;
        steps = 0;
        RunsDriver::run(kMostSteps);
        depth = outer;
    }
};

// A player in watching mode on a fake clock, whose runs the loop steps to their end; onWait runs
// at every wait of the loop.
struct PacedPlayer {
    BoxCanvas box;
    Player player{box};
    FakeClock clock;
    PlayerClock::time_point started = clock.now;
    std::function<void()> onWait;
    WindowState state;
    Random random{Random::kDefaultSeed, [] { return std::uint64_t(0); }};
    bool ticking = false;
    EventLoop loop{player, clock.now, box.gaveWay, [this] { box.onPump(); },
                   [this] {
                       if (onWait) {
                           onWait();
                       }
                   }};

    explicit PacedPlayer(const BoxGeometry& geometry = {}) {
        box.geometry = geometry;
        player.setClock(clock.function());
        player.setTicking([this](bool on) { ticking = on; });
        player.setMode(Player::Mode::Watching);
        FormLoad(state);
    }

    double seconds() const { return secondsSince(started); }
    double secondsSince(PlayerClock::time_point t) const {
        return std::chrono::duration<double>(clock.now - t).count();
    }
    // A press of the style at (x, y), as the window hands it on.
    void press(int style, float x, float y) {
        OptStyleClick(state, style);
        player.press(state, random, x, y);
    }
    // A moire click, and the loop until the run it starts has ended; from a handler, a nested
    // run, after which the runs under it go on.
    void runMoire() {
        const int depth = state.moireRuns;
        player.moire(state, box);
        loop.run(depth);
    }
    // Frames of 16 ms until the showing ends; each runs `each` after it. Returns their count.
    int frames(const std::function<void(int)>& each = {}) {
        int count = 0;
        while (player.active() && count < 100000) {
            clock.now += kFrame;
            player.advance();
            ++count;
            if (each) {
                each(count);
            }
        }
        return count;
    }
    long long totalSteps() const {
        return MoireSteps(MoireCentreOf(box.OuterWidth(), box.OuterHeight(), box.TwipsPerPixelX(),
                                        box.TwipsPerPixelY()));
    }
    long long stepsPerPass() const { return totalSteps() / moire_detail::kPasses; }
    // How long the run's steps from `from` on take at their pace.
    double secondsOfSteps(long long from) const {
        return std::chrono::duration<double>(player.runStepDuration()).count() *
               double(totalSteps() - from);
    }
};

QString seconds(double s) {
    return QString::number(s, 'f', 3) + " s";
}

// The figure's operations as a direct press draws them, each op as text, from its Clear on.
QStringList directOperations(int style, float x, float y) {
    RecordingCanvas direct;
    WindowState state;
    FormLoad(state);
    OptStyleClick(state, style);
    Random random(Random::kDefaultSeed, [] { return std::uint64_t(0); });
    Picture1MouseDown(state, direct, random, x, y);
    return direct.texts();
}

// A learner's session: events at the top, and events that arrive at given pumps of the moire
// runs, counted over the whole session, as the toolkit would deliver them while a run gives way.
enum class Act { Style, Press, Moire, Mode, Speed, Pause, StepStroke, StepUnit, Close };

struct Event {
    Act act;
    int value = 0;
    int x = 0;
    int y = 0;
};

struct Session {
    int startSpeed = kNormalSpeedStep;
    std::vector<Event> top;
    // Sorted by pump.
    std::vector<std::pair<long long, Event>> atPump;
};

// The styles whose pictures the trace tool draws the same anywhere: the shrubs reseed from the
// clock.
constexpr int kTracedStyles[] = {0, 1, 3, 4};
constexpr int kBoxWidth = 160;
constexpr int kBoxHeight = 120;
constexpr int kMaxNestedRuns = 3;

Event randomEvent(std::mt19937& rng, bool inRun) {
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    Event e{Act::Style};
    const int what = pick(100);
    if (what < 30) {
        e.act = Act::Press;
        e.value = kTracedStyles[pick(4)];
        e.x = pick(900) - 50;
        e.y = pick(700) - 50;
    } else if (what < 40) {
        e.act = Act::Style;
        e.value = kTracedStyles[pick(4)];
    } else if (what < (inRun ? 47 : 50)) {
        e.act = Act::Moire;
    } else if (what < 56) {
        e.act = Act::Mode;
    } else if (what < 66) {
        e.act = Act::Speed;
        e.value = pick(kSpeedStepCount);
    } else if (what < 78) {
        e.act = Act::Pause;
    } else if (what < 86) {
        e.act = Act::StepStroke;
    } else if (what < 93) {
        e.act = Act::StepUnit;
    } else if (what < 99 || !inRun) {
        e.act = inRun ? Act::Press : Act::Style;
        e.value = kTracedStyles[pick(4)];
        e.x = pick(800);
        e.y = pick(600);
    } else {
        e.act = Act::Close;
    }
    return e;
}

Session randomSession(std::uint32_t seed) {
    std::mt19937 rng(seed);
    Session s;
    s.startSpeed = int(rng() % unsigned(kSpeedStepCount));
    const int top = 4 + int(rng() % 8);
    int runs = 0;
    for (int i = 0; i < top; ++i) {
        s.top.push_back(randomEvent(rng, false));
        runs += s.top.back().act == Act::Moire;
    }
    if (runs == 0) {
        s.top.push_back({Act::Moire});
        runs = 1;
    }
    // A finished run is a box of one colour pattern: a last press shows what came before.
    s.top.push_back({Act::Press, kTracedStyles[rng() % 4], int(rng() % 800), int(rng() % 600)});
    const long long perRun = MoireSteps(
        MoireCentreOf(float((kBoxWidth + 4) * 15), float((kBoxHeight + 4) * 15), 15.0f, 15.0f));
    const int inner = 6 + int(rng() % 20);
    for (int i = 0; i < inner; ++i) {
        s.atPump.emplace_back(1 + (long long)(rng() % std::uint64_t(perRun * runs)),
                              randomEvent(rng, true));
    }
    // A switch of mode followed by a press, inside a run: the press is queued or drawn at once
    // whatever way the run draws.
    for (int i = 0; i < 2; ++i) {
        const long long at = 1 + (long long)(rng() % std::uint64_t(perRun * runs));
        s.atPump.emplace_back(at, Event{Act::Mode});
        s.atPump.emplace_back(at + 1, Event{Act::Press, kTracedStyles[rng() % 4], int(rng() % 800),
                                            int(rng() % 600)});
    }
    std::stable_sort(s.atPump.begin(), s.atPump.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return s;
}

std::string number(int v) {
    return std::to_string(v);
}

// How many pixels of two pictures differ.
int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

// The trace tool's picture at the points of a session where a player may have shown all it was
// given: after each event at the top, and before and after the events of each pump that has
// some, in the order they come. A played session held against them counts the points where it
// had nothing left to show, and says where its picture first differed.
struct Waypoints {
    std::vector<std::vector<std::uint32_t>> afterTop;
    std::vector<std::vector<std::uint32_t>> beforePump;
    std::vector<std::vector<std::uint32_t>> afterPump;
    int compared = 0;
    std::string differing;
};

// The session as the trace tool plays it, with the events inside runs played from the pumps
// of its canvas: the learner's own controls draw nothing and are left out. Its picture along
// the way goes into *along when given.
std::vector<std::uint32_t> tracedPicture(const Session& s, Waypoints* along = nullptr) {
    PixelBox box(kBoxWidth, kBoxHeight);
    std::FILE* sink = std::fopen("/dev/null", "w");
    std::vector<std::uint32_t> picture;
    {
        TraceLog log(sink);
        TracePlayer player(log, &box);
        std::string message;
        std::function<void(const Event&)> play = [&](const Event& e) {
            switch (e.act) {
            case Act::Style:
                player.play("style " + number(e.value), message);
                break;
            case Act::Press:
                player.play("style " + number(e.value), message);
                player.play("press " + number(e.x) + " " + number(e.y), message);
                break;
            case Act::Moire:
                if (player.state().moireRuns < kMaxNestedRuns) {
                    player.play("moire", message);
                }
                break;
            case Act::Close:
                FormQueryUnload(player.state());
                break;
            default:
                break;
            }
        };
        std::size_t next = 0;
        std::size_t pumpsWithEvents = 0;
        // The pictures of the pump with events `at`, the first being 0: a moire click among its
        // events runs the pumps of later ones before it returns.
        const auto keep = [&](std::vector<std::vector<std::uint32_t>>& pictures, std::size_t at) {
            pictures.resize(std::max(pictures.size(), at + 1));
            pictures[at] = box.pixels();
        };
        box.onPump = [&] {
            if (next == s.atPump.size() || s.atPump[next].first != box.pumps) {
                return;
            }
            const std::size_t at = pumpsWithEvents++;
            if (along) {
                keep(along->beforePump, at);
            }
            while (next < s.atPump.size() && s.atPump[next].first == box.pumps) {
                play(s.atPump[next++].second);
            }
            if (along) {
                keep(along->afterPump, at);
            }
        };
        for (const Event& e : s.top) {
            play(e);
            if (along) {
                along->afterTop.push_back(box.pixels());
            }
        }
        picture = box.pixels();
    }
    std::fclose(sink);
    return picture;
}

// The session's box in the player: it gives way at every pump that has events, for the loop to
// play them.
struct SessionBox : PixelBox {
    using PixelBox::PixelBox;
    std::function<bool()> hasEvents;
    bool gaveWay = false;

    bool PumpEvents() override {
        ++pumps;
        gaveWay = hasEvents && hasEvents();
        return gaveWay;
    }
};

// The session in a player that starts at the session's speed; a paused run's waits let the
// learner step or resume, and top-level showings get some frames before the next event. Given
// the trace tool's waypoints, its picture is held against them wherever nothing is left to
// show: before a press or a moire click (which first bring a showing to its end themselves),
// after the frames that follow an event at the top, and around the events of a pump, after
// them once what they queued has been shown, before the run goes on.
std::vector<std::uint32_t> playedPicture(const Session& s, std::uint32_t seed, int* pausesHeld,
                                         Waypoints* along = nullptr) {
    SessionBox box(kBoxWidth, kBoxHeight);
    Player player(box);
    FakeClock clock;
    WindowState state;
    FormLoad(state);
    Random random;
    std::mt19937 rng(seed);
    player.setClock(clock.function());
    player.setSpeedStep(s.startSpeed);
    EventLoop loop{player, clock.now, box.gaveWay, {}, {}};
    loop.atWait = [&] {
        // A timed wait only moves the clock.
        if (player.runsWake() != PlayerClock::time_point::max()) {
            return;
        }
        ++*pausesHeld;
        switch (rng() % 4) {
        case 0:
            player.stepStroke();
            break;
        case 1:
            player.stepUnit();
            break;
        default:
            player.setPaused(false);
            break;
        }
    };
    std::function<void(const Event&)> play = [&](const Event& e) {
        switch (e.act) {
        case Act::Style:
            OptStyleClick(state, e.value);
            break;
        case Act::Press:
            OptStyleClick(state, e.value);
            player.press(state, random, float(e.x), float(e.y));
            break;
        case Act::Moire:
            if (const int depth = state.moireRuns; depth < kMaxNestedRuns) {
                player.moire(state, box);
                loop.run(depth);
            }
            break;
        case Act::Mode:
            player.toggleInstant();
            break;
        case Act::Speed:
            player.setSpeedStep(e.value);
            break;
        case Act::Pause:
            player.togglePause();
            break;
        case Act::StepStroke:
            player.stepStroke();
            break;
        case Act::StepUnit:
            player.stepUnit();
            break;
        case Act::Close:
            FormQueryUnload(state);
            player.stop();
            break;
        }
    };
    using Pictures = std::vector<std::vector<std::uint32_t>>;
    const auto check = [&](Pictures Waypoints::*traced, std::size_t i, const char* where) {
        if (!along || i >= (along->*traced).size() || player.active()) {
            return;
        }
        ++along->compared;
        const int n = differing(box.pixels(), (along->*traced)[i]);
        if (n != 0 && along->differing.empty()) {
            along->differing = std::to_string(n) + " pixels differ " + where + " " +
                               std::to_string(i) + " (from 0)";
        }
    };
    // A press, or a moire click that starts a run, first brings the showing to its end.
    const auto finishesFirst = [&](const Event& e) {
        return e.act == Act::Press || (e.act == Act::Moire && state.moireRuns < kMaxNestedRuns);
    };
    std::size_t next = 0;
    std::size_t pumpsWithEvents = 0;
    // The pump with events whose picture after them waits for the end of what they queued.
    std::optional<std::size_t> afterEvents;
    const auto checkAfterEvents = [&] {
        if (afterEvents && !player.active()) {
            check(&Waypoints::afterPump, *afterEvents, "after the events of pump with events");
            afterEvents.reset();
        }
    };
    // A showing inside a run ends before the run's next pixel.
    player.setTicking([&](bool on) {
        if (!on) {
            checkAfterEvents();
        }
    });
    box.hasEvents = [&] { return next < s.atPump.size() && s.atPump[next].first == box.pumps; };
    loop.atPump = [&] {
        afterEvents.reset();
        const std::size_t at = pumpsWithEvents++;
        if (finishesFirst(s.atPump[next].second)) {
            player.finish();
        }
        check(&Waypoints::beforePump, at, "before the events of pump with events");
        while (next < s.atPump.size() && s.atPump[next].first == box.pumps) {
            play(s.atPump[next++].second);
        }
        afterEvents = at;
        checkAfterEvents();
    };
    for (std::size_t i = 0; i < s.top.size(); ++i) {
        const Event& e = s.top[i];
        if (i > 0) {
            if (finishesFirst(e)) {
                player.finish();
            }
            check(&Waypoints::afterTop, i - 1, "before the event at the top");
        }
        play(e);
        afterEvents.reset();
        const int frames = int(rng() % 40);
        for (int f = 0; f < frames && player.active(); ++f) {
            clock.now += kFrame;
            player.advance();
        }
    }
    player.finish();
    return box.pixels();
}

int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        n += a[i] != b[i];
    }
    return n + int(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
}

} // namespace

Q_DECLARE_METATYPE(BoxGeometry)
Q_DECLARE_METATYPE(std::vector<CanvasOperation>)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(FigureUnit)

class TestPlayer : public QObject {
    Q_OBJECT

private slots:
    void stepUnitTipNamesEveryFigure();
    void queueDrawsTheSameOperationsInOrder();
    void pixelsWaitForTheQueue();
    void touchedPixelsCoverEverySetPixel_data();
    void touchedPixelsCoverEverySetPixel();
    void figureTimesAtEachSpeed_data();
    void figureTimesAtEachSpeed();
    void figuresAnywhereKeepTheirLength_data();
    void figuresAnywhereKeepTheirLength();
    void cLevelsEachStayAlone_data();
    void cLevelsEachStayAlone();
    void snowflakeColourStepsPerFrame_data();
    void snowflakeColourStepsPerFrame();
    void firstStrokesCanBeFollowed_data();
    void firstStrokesCanBeFollowed();
    void timelineRules_data();
    void timelineRules();
    void largeFiguresSpeedUpWithinTheBudget();
    void speedChangeGoesOnFromWhereItStands();
    void pauseHoldsEveryPixelAndFrame();
    void stepShowsExactlyOneUnit_data();
    void stepShowsExactlyOneUnit();
    void stepOverFinishesTheCall_data();
    void stepOverFinishesTheCall();
    void stepOutFinishesTheOuterCall_data();
    void stepOutFinishesTheOuterCall();
    void leafSaysWhichBranch();
    void replayShowsTheSameFrames();
    void progressSaysWhatIsDrawn_data();
    void progressSaysWhatIsDrawn();
    void speedStepsAndControls();
    void penStandsWhereTheStrokesLeaveIt_data();
    void penStandsWhereTheStrokesLeaveIt();
    void penShowsOnlyWhileAFigureIsWatched_data();
    void penShowsOnlyWhileAFigureIsWatched();
    void runFollowsThePace_data();
    void runFollowsThePace();
    void heldUpRunGoesOnAtItsPace_data();
    void heldUpRunGoesOnAtItsPace();
    void stepsMadeUnpacedAreNotOwed();
    void runPresentsOnTheFrames_data();
    void runPresentsOnTheFrames();
    void slowPresentsKeepToAShare();
    void pausedRunSleepsAndSteps();
    void pausedRunCountsEveryStepPress_data();
    void pausedRunCountsEveryStepPress();
    void switchToInstantInANestedRunEndsTheOuterPace();
    void figureInARunStartedInstantComesBeforeItsPixels();
    void randomSessionsEndAsTheTraceTool_data();
    void randomSessionsEndAsTheTraceTool();
};

void TestPlayer::queueDrawsTheSameOperationsInOrder() {
    // The snowflake uses every kind of operation a figure hands over, and its colours depend
    // on the order.
    RecordingCanvas direct;
    WindowState directState;
    FormLoad(directState);
    const auto frozen = [] { return std::uint64_t(0); };
    Random directRandom(7, frozen);
    RecordingCanvas later;
    DeferredCanvas queue(later);
    queue.setDeferring(true);
    WindowState queuedState;
    FormLoad(queuedState);
    Random queuedRandom(7, frozen);
    for (int style : {4, 3, 2, 4}) {
        OptStyleClick(directState, style);
        OptStyleClick(queuedState, style);
        Picture1MouseDown(directState, direct, directRandom, 400, 300);
        Picture1MouseDown(queuedState, queue, queuedRandom, 400, 300);
    }
    QVERIFY(later.ops.empty());
    QVERIFY(queue.pending() > 0);
    // In uneven bites, as frames take them.
    std::size_t bite = 1;
    while (queue.pending() > 0) {
        queue.drawQueued(bite);
        bite = bite * 3 + 1;
    }
    QCOMPARE(later.texts(), direct.texts());
    QCOMPARE(later.total(), direct.total());
}

void TestPlayer::pixelsWaitForTheQueue() {
    RecordingCanvas target;
    DeferredCanvas queue(target);
    queue.setDeferring(true);
    queue.SetPenColor(5);
    queue.DrawLine(1, 2, 3, 4);
    queue.SetPixel(7, 8, 9);
    QCOMPARE(queue.pending(), std::size_t(0));
    QCOMPARE(target.texts(), QStringList({"SetPenColor 0x00000005", "DrawLine 1 2 3 4", "Other"}));
}

void TestPlayer::touchedPixelsCoverEverySetPixel_data() {
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<int>("firstStep");
    QTest::addColumn<int>("steps");
    // Stretches of a pass, about the centre at 15 and at 12 twips per pixel: its start, a
    // stretch over the ends of rows, its last rows.
    QTest::newRow("start of a pass") << 282 << 212 << 0 << 900;
    QTest::newRow("over the end of rows") << 282 << 212 << 20000 << 900;
    QTest::newRow("last rows") << 282 << 212 << 37000 << 701;
    QTest::newRow("12 twips per pixel") << 353 << 266 << 100 << 500;
}

void TestPlayer::touchedPixelsCoverEverySetPixel() {
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(int, firstStep);
    QFETCH(int, steps);
    PixelRecorder target;
    DeferredCanvas queue(target);
    // Some pixels about another centre first, and a lone pixel, within the same stretch.
    queue.SetMirroredPixels(100, 100, 5, 9, 0);
    queue.SetPixel(3, 4, 0);
    int step = 0;
    for (int j = 0; j <= cy; ++j) {
        for (int k = j; k <= cx; ++k, ++step) {
            if (step >= firstStep && step < firstStep + steps) {
                queue.SetMirroredPixels(cx, cy, j, k, 0);
            }
        }
    }
    const std::vector<PixelRect> rects = queue.takeTouchedPixels();
    long long area = 0;
    for (const auto& r : rects) {
        area += (long long)(r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
    }
    for (const QPoint& p : target.pixels) {
        const bool covered = std::any_of(rects.begin(), rects.end(), [&](const auto& r) {
            return p.x() >= r.x0 && p.x() <= r.x1 && p.y() >= r.y0 && p.y() <= r.y1;
        });
        QVERIFY2(covered, qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    }
    // Narrow bands and a small box, not the whole box.
    QVERIFY2(area < 561 * 421 / 5, qPrintable(QString::number(area)));
    // Taken: the next stretch starts empty.
    QVERIFY(queue.takeTouchedPixels().empty());
}

// The unit step's tooltip says, for every figure of the table, what its unit is: each figure
// is named in the clause of its own unit, each unit has one clause, and the key ends it.
void TestPlayer::stepUnitTipNamesEveryFigure() {
    const QString tip = QString::fromStdString(TipOf(Control::StepUnit));
    QVERIFY2(tip.startsWith(QStringLiteral("画完下一段，然后停住：")), qPrintable(tip));
    QVERIFY2(tip.endsWith(QStringLiteral("（Shift+S）")), qPrintable(tip));
    const QString clauses =
        tip.section(QStringLiteral("："), 1).section(QStringLiteral("（"), 0, 0);
    const QStringList parts = clauses.split(QStringLiteral("，"));
    for (const Style& style : kStyles) {
        const QString unit = QStringLiteral("的") + QString::fromUtf8(UnitText(style.unit));
        const auto own = std::find_if(parts.begin(), parts.end(),
                                      [&](const QString& part) { return part.endsWith(unit); });
        QVERIFY2(own != parts.end(), style.name);
        QVERIFY2(own->contains(QString::fromUtf8(style.figureText)), style.name);
        QCOMPARE(parts.count(*own), 1);
    }
    QVERIFY(parts.contains(QStringLiteral("莫尔图案的一遍")));
    QVERIFY(
        QString::fromStdString(LearnerHelp()).contains(tip.section(QStringLiteral("（"), 0, 0)));
}

void TestPlayer::figureTimesAtEachSpeed_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("speedStep");
    QTest::addColumn<int>("operations");
    // What the same press draws straight on a canvas, with the generator in the same state.
    for (int style = 0; style < kStyleCount; ++style) {
        const int operations = int(directOperations(style, 400, 300).size());
        for (int speed = 0; speed < kInstantSpeedStep; ++speed) {
            QTest::addRow("%s at %s", kStyles[style].name, kSpeedSteps[speed].name)
                << style << speed << operations;
        }
    }
}

// Each figure's showing lasts its timeline's length divided by the speed, to the frame, draws
// every operation, and takes no more than about six seconds at the normal speed.
void TestPlayer::figureTimesAtEachSpeed() {
    QFETCH(int, style);
    QFETCH(int, speedStep);
    QFETCH(int, operations);
    PacedPlayer p;
    p.player.setSpeedStep(speedStep);
    p.press(style, 400, 300);
    QVERIFY(p.ticking);
    const double length = std::chrono::duration<double>(p.player.showingLength()).count();
    const double speed = kSpeedSteps[speedStep].factor;
    const int frames = p.frames();
    QVERIFY(!p.ticking);
    QVERIFY(!p.player.active());
    QCOMPARE(qint64(p.box.total()), qint64(operations));
    const double shown = frames * 0.016;
    qInfo("%s at %s: %.2f s", kStyles[style].name, kSpeedSteps[speedStep].name, shown);
    QVERIFY2(shown >= length / speed - 1e-9 && shown < length / speed + 0.016,
             qPrintable(seconds(shown) + " for a timeline of " + seconds(length)));
    if (speedStep == kNormalSpeedStep) {
        QVERIFY2(length <= 6.0, qPrintable(seconds(length)));
        QVERIFY2(length >= 3.0, qPrintable(seconds(length)));
    }
}

void TestPlayer::figuresAnywhereKeepTheirLength_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QPointF>("at");
    // Pressed near an edge, a figure loses parts beyond the box, and strokes that would have
    // been short become its longest: still it keeps the normal length.
    const QPointF places[] = {{400, 300}, {427, 539}, {400, 599},  {400, 1},
                              {2, 2},     {798, 598}, {-300, -300}};
    for (int style = 1; style < kStyleCount; ++style) {
        for (const QPointF& at : places) {
            QTest::addRow("%s at %g, %g", kStyles[style].name, at.x(), at.y()) << style << at;
        }
    }
}

void TestPlayer::figuresAnywhereKeepTheirLength() {
    QFETCH(int, style);
    QFETCH(QPointF, at);
    PacedPlayer p;
    p.press(style, float(at.x()), float(at.y()));
    const double length = std::chrono::duration<double>(p.player.showingLength()).count();
    QVERIFY2(length <= Timeline::kBudgetSeconds + 1e-6 && length > 1.0,
             qPrintable(seconds(length)));
}

void TestPlayer::cLevelsEachStayAlone_data() {
    QTest::addColumn<int>("speedStep");
    QTest::addColumn<double>("least");
    QTest::newRow("normal") << kNormalSpeedStep << 0.2;
    QTest::newRow("slowest") << 0 << 0.8;
}

// Each of the C figure's twelve levels, once drawn, stays alone on the screen, with nothing of
// the next level drawn, for at least a fifth of a second at the normal speed.
void TestPlayer::cLevelsEachStayAlone() {
    QFETCH(int, speedStep);
    QFETCH(double, least);
    // Where each level's first pass ends and where the next level draws its first line, in
    // operations from the clear on.
    const QStringList ops = directOperations(0, 400, 300);
    struct Level {
        qsizetype end;
        qsizetype nextDraws;
    };
    std::vector<Level> levels;
    QStringList previous;
    qsizetype start = -1;
    const auto closePass = [&](qsizetype end) {
        if (start < 0) {
            return;
        }
        const QStringList pass = ops.mid(start, end - start);
        if (pass != previous) {
            if (!levels.empty()) {
                // Its first LineTo goes to the pass's own start point: the second draws.
                levels.back().nextDraws = start + 2;
            }
            levels.push_back({end, -1});
        }
        previous = pass;
    };
    for (qsizetype i = 0; i < ops.size(); ++i) {
        if (ops[i].startsWith("SetPoint")) {
            closePass(i);
            start = i;
        }
    }
    closePass(ops.size());
    QCOMPARE(levels.size(), std::size_t(12));

    PacedPlayer p;
    p.player.setSpeedStep(speedStep);
    p.press(0, 400, 300);
    // How many operations the box had drawn after each frame, the press's own first.
    std::vector<long long> totals{p.box.total()};
    p.frames([&](int) { totals.push_back(p.box.total()); });
    const auto when = [&](qsizetype count) {
        for (std::size_t f = 0; f < totals.size(); ++f) {
            if (totals[f] >= count) {
                return f * 0.016;
            }
        }
        return -1.0;
    };
    for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
        const double alone = when(levels[k].nextDraws + 1) - when(levels[k].end);
        qInfo("level %zu: drawn by %.3f s, alone %.3f s", k + 1, when(levels[k].end), alone);
        QVERIFY2(alone >= least, qPrintable(QString::number(k + 1) + ": " + seconds(alone)));
    }
}

void TestPlayer::snowflakeColourStepsPerFrame_data() {
    QTest::addColumn<int>("speedStep");
    QTest::addColumn<int>("most");
    QTest::addColumn<double>("leastMean");
    // A few colour steps a frame at the normal speed, one at the slowest: a colour cycle, not
    // patches.
    QTest::newRow("normal") << kNormalSpeedStep << 4 << 2.5;
    QTest::newRow("slowest") << 0 << 1 << 0.6;
}

void TestPlayer::snowflakeColourStepsPerFrame() {
    QFETCH(int, speedStep);
    QFETCH(int, most);
    QFETCH(double, leastMean);
    PacedPlayer p;
    p.player.setSpeedStep(speedStep);
    p.press(4, 400, 300);
    long long before = p.box.count(CanvasOp::SetPenColor);
    int largest = 0;
    // From the frame of the last side's first colour step on, the small steps dominate.
    std::vector<int> perFrame;
    p.frames([&](int) {
        const long long now = p.box.count(CanvasOp::SetPenColor);
        perFrame.push_back(int(now - before));
        largest = std::max(largest, int(now - before));
        before = now;
    });
    QCOMPARE(p.box.count(CanvasOp::SetPenColor), 777LL);
    QVERIFY2(largest <= most, qPrintable(QString::number(largest)));
    // Over the second half of the showing, how many a frame on average.
    const std::size_t half = perFrame.size() / 2;
    double sum = 0;
    for (std::size_t i = half; i < perFrame.size(); ++i) {
        sum += perFrame[i];
    }
    const double mean = sum / double(perFrame.size() - half);
    qInfo("most %d, mean %.2f colour steps a frame in the second half", largest, mean);
    QVERIFY2(mean >= leastMean, qPrintable(QString::number(mean)));
}

void TestPlayer::firstStrokesCanBeFollowed_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("firstSeconds");
    QTest::addColumn<int>("following");
    QTest::addColumn<double>("followingSeconds");
    // The leaf's first rib piece, then its side branches and the next pieces; the tree's trunk,
    // then the first branches of its crown: each a stroke of its own, seen being drawn.
    QTest::newRow("leaf") << 1 << 0.25 << 4 << 0.06;
    QTest::newRow("tall tree") << 3 << 0.25 << 3 << 0.06;
}

void TestPlayer::firstStrokesCanBeFollowed() {
    QFETCH(int, style);
    QFETCH(double, firstSeconds);
    QFETCH(int, following);
    QFETCH(double, followingSeconds);
    PacedPlayer p;
    p.player.setSpeedStep(kNormalSpeedStep);
    p.press(style, 400, 300);
    std::vector<double> strokeAt;
    long long seen = 0;
    p.frames([&](int) {
        const long long lines = p.box.count(CanvasOp::LineTo) + p.box.count(CanvasOp::DrawLine);
        for (; seen < lines; ++seen) {
            strokeAt.push_back(p.seconds());
        }
    });
    QVERIFY(strokeAt.size() > std::size_t(following));
    QVERIFY2(strokeAt[0] >= firstSeconds, qPrintable(seconds(strokeAt[0])));
    for (int i = 1; i <= following; ++i) {
        const double gap = strokeAt[std::size_t(i)] - strokeAt[std::size_t(i - 1)];
        QVERIFY2(gap >= followingSeconds, qPrintable(QString::number(i) + ": " + seconds(gap)));
    }
}

void TestPlayer::timelineRules_data() {
    using Op = CanvasOperation;
    using K = Op::Kind;
    QTest::addColumn<std::vector<Op>>("ops");
    QTest::addColumn<FigureUnit>("unit");
    // When each operation reaches the screen, in milliseconds.
    QTest::addColumn<std::vector<double>>("ends");
    const double floor = Timeline::kFloorSeconds * 1000;
    const double pen = 1000 / Timeline::kPenUnitsPerSecond;
    const double colour = Timeline::kColourStepSeconds * 1000;
    const double hold = Timeline::kPassHoldSeconds * 1000;
    // Lines short enough to stay within the slow start, each its floor and its length.
    QTest::newRow("a line's time grows with its length")
        << std::vector<Op>{{K::Clear},
                           {K::DrawLine, 10, 10, 110, 10},
                           {K::DrawLine, 10, 20, 60, 20}}
        << FigureUnit::Branch << std::vector<double>{0, floor + 100 * pen, 2 * floor + 150 * pen};
    QTest::newRow("only what lies inside the box is drawn by the pen")
        << std::vector<Op>{{K::DrawLine, -50, 10, 50, 10}, {K::DrawLine, 10, -20, 10, -120}}
        << FigureUnit::Branch << std::vector<double>{floor + 50 * pen, 2 * floor + 50 * pen};
    QTest::newRow("a pass that repeats the one before takes no pen time")
        << std::vector<Op>{{K::SetPoint, 10, 10},
                           {K::LineTo, 60, 10},
                           {K::SetPoint, 10, 10},
                           {K::LineTo, 60, 10}}
        << FigureUnit::Branch
        << std::vector<double>{floor, 2 * floor + 50 * pen, 2 * floor + 50 * pen,
                               2 * floor + 50 * pen};
    QTest::newRow("passes hold each new pass, the repeats sharing the hold")
        << std::vector<Op>{{K::SetPoint, 10, 10}, {K::LineTo, 60, 10},   {K::SetPoint, 10, 10},
                           {K::LineTo, 60, 10},   {K::SetPoint, 10, 10}, {K::LineTo, 35, 10}}
        << FigureUnit::Pass
        << std::vector<double>{floor,
                               2 * floor + 50 * pen,
                               2 * floor + 50 * pen + hold / 2,
                               2 * floor + 50 * pen + hold / 2,
                               3 * floor + 50 * pen + hold,
                               4 * floor + 75 * pen + hold};
    QTest::newRow("a colour stays its step before the next")
        << std::vector<Op>{{K::SetPenColor, 0, 0, 0, 0, 1}, {K::SetPoint, 10, 10},
                           {K::SetPenColor, 0, 0, 0, 0, 2}, {K::SetPoint, 20, 10},
                           {K::SetPenColor, 0, 0, 0, 0, 2}, {K::SetPenColor, 0, 0, 0, 0, 3}}
        << FigureUnit::ColourStep
        << std::vector<double>{0, floor, colour, colour + floor, colour + floor, 2 * colour};
}

void TestPlayer::timelineRules() {
    QFETCH(std::vector<CanvasOperation>, ops);
    QFETCH(FigureUnit, unit);
    QFETCH(std::vector<double>, ends);
    const Timeline t = Timeline::ofCalls(ops, {}, unit);
    QCOMPARE(t.size(), ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const double ms = std::chrono::duration<double, std::milli>(t.end(i)).count();
        QVERIFY2(std::abs(ms - ends[i]) < 1e-5,
                 qPrintable(QStringLiteral("%1: %2 ms instead of %3").arg(i).arg(ms).arg(ends[i])));
    }
}

void TestPlayer::largeFiguresSpeedUpWithinTheBudget() {
    // A thousand lines would take fifty seconds at the pen's speed: the pen keeps its speed for
    // the slow start, then speeds up steadily, so that the figure ends within the budget; a
    // second part, the start-up's second call, starts slowly again.
    using K = CanvasOperation::Kind;
    std::vector<CanvasOperation> ops;
    std::vector<CallMark> marks;
    const FigureCall call{"DrawPart", 10, 10, 100, 0};
    for (int part = 0; part < 2; ++part) {
        marks.push_back({std::uint32_t(ops.size()), 1, true, call});
        ops.push_back({K::DrawLine, 10, 10, 110, 10});
        for (int i = 0; i < 500; ++i) {
            ops.push_back({K::DrawLine, 10, 20, 50, 20});
        }
        marks.push_back({std::uint32_t(ops.size()), 1, false, call});
    }
    const Timeline t = Timeline::ofCalls(ops, marks, FigureUnit::Branch);
    const double budget = Timeline::kBudgetSeconds;
    QVERIFY(std::abs(std::chrono::duration<double>(t.length()).count() - budget) < 1e-6);
    const auto seconds = [&](std::size_t i) {
        return std::chrono::duration<double>(t.end(i)).count() -
               (i == 0 ? 0.0 : std::chrono::duration<double>(t.end(i - 1)).count());
    };
    // The long lines at the pen's own speed; the short ones ever faster.
    const double longLine = Timeline::kFloorSeconds + 100 / Timeline::kPenUnitsPerSecond;
    QVERIFY(std::abs(seconds(0) - longLine) < 1e-6);
    QVERIFY(seconds(1) > seconds(250));
    QVERIFY(seconds(250) > seconds(500));
    QVERIFY2(std::abs(seconds(501) - longLine) < 1e-6, qPrintable(QString::number(seconds(501))));
}

void TestPlayer::speedChangeGoesOnFromWhereItStands() {
    // Ten frames at the normal speed, then four times as fast: the showing's time moves on four
    // frames' worth a frame from where it stood, not to where the new speed would have brought
    // it since the start.
    PacedPlayer p;
    p.press(1, 400, 300);
    for (int i = 0; i < 10; ++i) {
        p.clock.now += kFrame;
        p.player.advance();
    }
    QCOMPARE(p.player.showingPosition(), Timeline::Duration(10 * kFrame));
    p.player.setSpeedStep(kNormalSpeedStep + 2);
    p.clock.now += kFrame;
    p.player.advance();
    QCOMPARE(p.player.showingPosition(), Timeline::Duration(14 * kFrame));
    // And back.
    p.player.setSpeedStep(kNormalSpeedStep);
    p.clock.now += kFrame;
    p.player.advance();
    QCOMPARE(p.player.showingPosition(), Timeline::Duration(15 * kFrame));
}

void TestPlayer::pauseHoldsEveryPixelAndFrame() {
    PacedPlayer p;
    p.press(1, 400, 300);
    for (int i = 0; i < 40; ++i) {
        p.clock.now += kFrame;
        p.player.advance();
    }
    p.player.togglePause();
    QVERIFY(p.player.paused());
    QVERIFY(!p.ticking);
    const std::size_t pending = p.player.queue().pending();
    const long long drawn = p.box.total();
    const auto position = p.player.showingPosition();
    for (int i = 0; i < 200; ++i) {
        p.clock.now += kFrame;
        p.player.advance();
    }
    QCOMPARE(p.player.queue().pending(), pending);
    QCOMPARE(p.box.total(), drawn);
    QCOMPARE(p.player.showingPosition(), position);
    QVERIFY(!p.ticking);
    // A change of speed while paused changes nothing either.
    p.player.setSpeedStep(0);
    QVERIFY(p.player.paused());
    QCOMPARE(p.box.total(), drawn);
    // Resumed, it goes on from where it stood, at the new speed.
    p.player.togglePause();
    QVERIFY(p.ticking);
    p.clock.now += kFrame;
    p.player.advance();
    QCOMPARE(p.player.showingPosition(), position + Timeline::Duration(kFrame / 4));
    // A new press while paused: the paused figure is finished, and the new one plays.
    p.player.togglePause();
    p.press(4, 400, 300);
    QVERIFY(!p.player.paused());
    QVERIFY(p.ticking);
}

void TestPlayer::stepShowsExactlyOneUnit_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("unit");
    // Steps of a unit before the one looked at, and how many of the figure's operations, from
    // its clear on, are shown once it is taken.
    QTest::addColumn<int>("stepsFirst");
    QTest::addColumn<int>("shown");
    // Clear, the pen, then the first pass: its SetPoint and four LineTo, the first of no length,
    // which goes with the line after it.
    QTest::newRow("C figure, a stroke: its first line") << 0 << false << 0 << 5;
    // A level: the 27 passes of 4 lines (a SetPoint and four LineTo each) that make the same
    // calls; then the 22 passes of 8 lines.
    QTest::newRow("C figure, a level: the first") << 0 << true << 0 << 2 + 27 * 5;
    QTest::newRow("C figure, a level: the next") << 0 << true << 1 << 2 + 27 * 5 + 22 * 9;
    QTest::newRow("leaf, a stroke") << 1 << false << 0 << 4;
}

void TestPlayer::stepShowsExactlyOneUnit() {
    QFETCH(int, style);
    QFETCH(bool, unit);
    QFETCH(int, stepsFirst);
    QFETCH(int, shown);
    const QStringList all = directOperations(style, 400, 300);
    PacedPlayer p;
    p.box.recording = true;
    p.press(style, 400, 300);
    for (int i = 0; i < stepsFirst; ++i) {
        p.player.stepUnit();
    }
    if (unit) {
        p.player.stepUnit();
    } else {
        p.player.stepStroke();
    }
    // A step pauses, and shows exactly the figure's operations up to the end of its unit.
    QVERIFY(p.player.paused());
    QCOMPARE(p.box.texts(), all.mid(0, shown));
    // The pause holds after the step.
    for (int i = 0; i < 20; ++i) {
        p.clock.now += kFrame;
        p.player.advance();
    }
    QCOMPARE(p.box.texts(), all.mid(0, shown));
}

// A unit step on the figures other than the C figure finishes the call that draws the next
// stroke (step over): from the start a whole snowflake side or tree, from within a sub-figure.
// Which call, by its depth and its place among the calls at that depth; the step shows exactly
// the operations up to its return, and holds there.
void TestPlayer::stepOverFinishesTheCall_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("strokesFirst");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("place");
    QTest::newRow("snowflake, the first side") << 4 << 0 << 1 << 1 << 0;
    QTest::newRow("snowflake, the second side") << 4 << 0 << 2 << 1 << 1;
    // The side's own six lines, then the call that draws its first third.
    QTest::newRow("snowflake, within a side") << 4 << 6 << 1 << 2 << 0;
    QTest::newRow("snowflake, the next third") << 4 << 6 << 2 << 2 << 1;
    // The first call's five strokes, then the rib from its tip, DrawLeaf(400, 180, 86, 272),
    // and the side leaf DrawLeaf(431, 154, 40, 320).
    QTest::newRow("leaf, the rib") << 1 << 5 << 1 << 2 << 0;
    QTest::newRow("leaf, a side leaf") << 1 << 5 << 2 << 2 << 1;
    QTest::newRow("leaf, from the start the whole leaf") << 1 << 0 << 1 << 1 << 0;
    // The trunk goes with the crown it carries.
    QTest::newRow("tall tree, the first tree") << 3 << 0 << 1 << 1 << 0;
    QTest::newRow("tall tree, the second tree") << 3 << 0 << 2 << 1 << 1;
    QTest::newRow("tall tree, a sub-crown") << 3 << 2 << 1 << 2 << 0;
    QTest::newRow("shrubs, the first") << 2 << 0 << 1 << 1 << 0;
}

void TestPlayer::stepOverFinishesTheCall() {
    QFETCH(int, style);
    QFETCH(int, strokesFirst);
    QFETCH(int, steps);
    QFETCH(int, depth);
    QFETCH(int, place);
    // The same press straight on a canvas, with its marks.
    RecordingCanvas direct;
    CallRecorder calls([&] { return direct.ops.size(); });
    {
        WindowState state;
        FormLoad(state);
        OptStyleClick(state, style);
        Random random(Random::kDefaultSeed, [] { return std::uint64_t(0); });
        Picture1MouseDown(state, direct, random, 400, 300, nullptr, &calls);
    }
    const QStringList all = direct.texts();
    std::vector<std::uint32_t> ends;
    std::vector<std::size_t> open;
    std::vector<CallMark> marks = calls.take();
    for (std::size_t m = 0; m < marks.size(); ++m) {
        if (marks[m].entered) {
            open.push_back(m);
        } else if (marks[open.back()].depth == depth) {
            ends.push_back(marks[m].at);
            open.pop_back();
        } else {
            open.pop_back();
        }
    }
    // The calls at that depth, in the order they return.
    const qsizetype shown = qsizetype(ends.at(std::size_t(place)));

    PacedPlayer p;
    p.box.recording = true;
    p.press(style, 400, 300);
    for (int i = 0; i < strokesFirst; ++i) {
        p.player.stepStroke();
    }
    for (int i = 0; i < steps; ++i) {
        p.player.stepUnit();
    }
    QCOMPARE(p.box.texts(), all.mid(0, shown));
    // Paused there, unless the step has shown the whole figure.
    QCOMPARE(p.player.paused(), shown < all.size());
    for (int i = 0; i < 20 && shown < all.size(); ++i) {
        p.clock.now += kFrame;
        p.player.advance();
    }
    QCOMPARE(p.box.texts(), all.mid(0, shown));
}

// Step out finishes the call that made the call drawing the next stroke: from within a
// sub-figure the sub-figure around it, from a call of the start-up (and on the C figure, whose
// levels are its outermost unit) the whole figure. Which call, by its depth (0 for the whole
// figure) and its place among the calls at that depth; the step shows exactly the operations
// up to its return, at device pixel ratios 1 and 2 the picture is the trace tool's of those
// operations, and the pause holds there.
void TestPlayer::stepOutFinishesTheOuterCall_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("strokesFirst");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("place");
    struct Case {
        const char* name;
        int style;
        int strokesFirst;
        int steps;
        int depth;
        int place;
    };
    const Case cases[] = {
        {"C figure, from a level: the whole figure", 0, 3, 1, 0, 0},
        {"leaf, from the start: the whole leaf", 1, 0, 1, 0, 0},
        // The first call's five strokes and the rib's five from its tip: the next stroke is in
        // the rib's own first call, DrawLeaf(403, 94, 61, 274).
        {"leaf, from the rib's rib: the rib", 1, 10, 1, 2, 0},
        // Twice: out of the rib's rib, then out of what is left of the leaf.
        {"leaf, twice: the whole leaf", 1, 10, 2, 0, 0},
        {"shrubs, from the start: all six", 2, 0, 1, 0, 0},
        // The trunk and the crown's first branch: the next stroke is in its first sub-crown.
        {"tall tree, from a sub-crown: the first tree", 3, 2, 1, 1, 0},
        {"tall tree, from the first tree: both", 3, 0, 1, 0, 0},
        // The side's own six lines: the next stroke is in the call that draws its first third.
        {"snowflake, from a third: the first side", 4, 6, 1, 1, 0},
        {"snowflake, from a side: the whole snowflake", 4, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("%s, ratio %g", c.name, ratio)
                << c.style << ratio << c.strokesFirst << c.steps << c.depth << c.place;
        }
    }
}

void TestPlayer::stepOutFinishesTheOuterCall() {
    QFETCH(int, style);
    QFETCH(double, ratio);
    QFETCH(int, strokesFirst);
    QFETCH(int, steps);
    QFETCH(int, depth);
    QFETCH(int, place);
    const auto random = [] {
        return Random(Random::kDefaultSeed, [] { return std::uint64_t(0); });
    };
    // The same press straight on a canvas, with its marks.
    RecordingCanvas direct;
    CallRecorder calls([&] { return direct.ops.size(); });
    {
        WindowState state;
        FormLoad(state);
        OptStyleClick(state, style);
        Random r = random();
        Picture1MouseDown(state, direct, r, 400, 300, nullptr, &calls);
    }
    const QStringList all = direct.texts();
    qsizetype shown = all.size();
    if (depth > 0) {
        std::vector<std::uint32_t> ends;
        std::vector<int> open;
        for (const CallMark& mark : calls.take()) {
            if (mark.entered) {
                open.push_back(mark.depth);
                continue;
            }
            if (open.back() == depth) {
                ends.push_back(mark.at);
            }
            open.pop_back();
        }
        shown = qsizetype(ends.at(std::size_t(place)));
    }

    PixelBox box(box::kClientWidth, box::kClientHeight, ratio);
    Player player(box);
    FakeClock clock;
    player.setClock(clock.function());
    player.setMode(Player::Mode::Watching);
    WindowState state;
    FormLoad(state);
    OptStyleClick(state, style);
    Random r = random();
    player.press(state, r, 400, 300);
    for (int i = 0; i < strokesFirst; ++i) {
        player.stepStroke();
    }
    for (int i = 0; i < steps; ++i) {
        player.stepOut();
    }
    QCOMPARE(qsizetype(player.shownOperations().size()), shown);
    QCOMPARE(player.paused(), shown < all.size());
    for (int i = 0; i < 20 && shown < all.size(); ++i) {
        clock.now += kFrame;
        player.advance();
    }
    QCOMPARE(qsizetype(player.shownOperations().size()), shown);

    // The trace tool's picture of those operations. It reseeds its generator from a clock of
    // its own, so the shrubs, which reseed at every call, are held against the same press
    // drawn straight on a box instead.
    PixelBox traced(box::kClientWidth, box::kClientHeight, ratio);
    traced.drawLeft = shown;
    if (style == 2) {
        WindowState s;
        FormLoad(s);
        OptStyleClick(s, style);
        Random tr = random();
        Picture1MouseDown(s, traced, tr, 400, 300);
    } else {
        std::FILE* sink = std::fopen("/dev/null", "w");
        {
            TraceLog log(sink);
            TracePlayer trace(log, &traced);
            std::string message;
            QCOMPARE(trace.play("style " + number(style), message), TracePlayer::Outcome::Played);
            QCOMPARE(trace.play("press 400 300", message), TracePlayer::Outcome::Played);
        }
        std::fclose(sink);
    }
    QCOMPARE(differing(box.pixels(), traced.pixels()), 0);
}

// The leaf's progress line names the call being drawn: the rib going on from a piece's tip,
// then the side leaves turned to the right and to the left of it.
void TestPlayer::leafSaysWhichBranch() {
    PacedPlayer p;
    p.press(1, 400, 300);
    const auto line = [&] {
        return QString::fromStdString(p.player.progressText()).section('\n', 1, 1);
    };
    QCOMPARE(line(), QStringLiteral("第 1 层"));
    // The first call's five strokes, then the first of the rib's.
    for (int i = 0; i < 6; ++i) {
        p.player.stepStroke();
    }
    QCOMPARE(line(), QStringLiteral("第 2 层 主脉"));
    p.player.stepUnit();
    p.player.stepStroke();
    QCOMPARE(line(), QStringLiteral("第 2 层 右枝"));
    p.player.stepUnit();
    p.player.stepStroke();
    QCOMPARE(line(), QStringLiteral("第 2 层 左枝"));
    // Within a side leaf, its own rib goes straight on.
    for (int i = 0; i < 5; ++i) {
        p.player.stepStroke();
    }
    QCOMPARE(line(), QStringLiteral("第 3 层 主脉"));
}

void TestPlayer::replayShowsTheSameFrames() {
    // A snowflake's showing, frame by frame, and its replay: the same operations in the same
    // frames, from the pen colour the figure began in, while the window state and the generator
    // stay as the press left them.
    PacedPlayer p;
    p.box.recording = true;
    p.press(3, 300, 400);
    p.player.finish();
    const auto showing = [&](const std::function<void()>& start) {
        p.box.reset();
        start();
        std::vector<QStringList> frames{p.box.texts()};
        qsizetype from = qsizetype(p.box.ops.size());
        p.frames([&](int) {
            frames.push_back(p.box.texts().mid(from));
            from = qsizetype(p.box.ops.size());
        });
        return frames;
    };
    const std::vector<QStringList> first = showing([&] { p.press(4, 400, 300); });
    const WindowState state = p.state;
    const std::uint64_t generator = p.random.state();
    const Color penAfter = p.box.pen;
    // Another pen on the box in between: the replay begins in the figure's own entry colour,
    // the trees' green, set at once before its clear.
    p.box.SetPenColor(0x123456);
    QVERIFY(p.player.controls().replay);
    std::vector<QStringList> again = showing([&] { p.player.replay(); });
    QCOMPARE(again[0].first(), QStringLiteral("SetPenColor 0x00018000"));
    again[0].removeFirst();
    QCOMPARE(again.size(), first.size());
    for (std::size_t f = 0; f < first.size(); ++f) {
        QCOMPARE(again[f], first[f]);
    }
    QCOMPARE(p.state.ColorR, state.ColorR);
    QCOMPARE(p.state.ColorG, state.ColorG);
    QCOMPARE(p.state.SnowflakeAngle, state.SnowflakeAngle);
    QCOMPARE(p.random.state(), generator);
    QCOMPARE(p.box.pen, penAfter);
}

void TestPlayer::progressSaysWhatIsDrawn_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("frames");
    // The progress line then, as a pattern.
    QTest::addColumn<QString>("text");
    // The C figure counts its twelve levels, each the passes that draw the same curve, and the
    // repeats within the level.
    QTest::newRow("C figure at its start")
        << 0 << 0 << "\"C\"图形\n第 1/12 层\n这层第 1/27 遍\n每遍 4 段";
    // Its first pass is drawn within 0.8 s; the 26 that repeat it go by during the hold.
    QTest::newRow("C figure among the repeats of its first level")
        << 0 << 56 << "\"C\"图形\n第 1/12 层\n这层第 ([2-9]|1[0-9]|2[0-7])/27 遍\n每遍 4 段";
    QTest::newRow("C figure at its end")
        << 0 << 343 << "\"C\"图形\n第 12/12 层\n这层第 1/1 遍\n每遍 8192 段";
    // The others say the part being drawn, when there are several, the depth of the call that
    // draws, and the strokes; the snowflake its colour steps too.
    QTest::newRow("snowflake at its start")
        << 4 << 0 << "雪花\n第 1 条边 第 1 层\n颜色 0/777\n0/4662 笔";
    QTest::newRow("snowflake on its way")
        << 4 << 150 << "雪花\n第 [1-3] 条边 第 [1-5] 层\n颜色 [1-9][0-9]*/777\n[1-9][0-9]*/4662 笔";
    QTest::newRow("leaf at its start") << 1 << 0 << "树叶\n第 1 层\n0/6560 笔";
    QTest::newRow("tall tree after a second")
        << 3 << 62 << "高大的树\n第 1 棵树 第 [1-7] 层\n[1-9][0-9]*/10934 笔";
    // The second tree begins with its trunk, which the start-up draws before its call.
    QTest::newRow("tall tree at its second tree")
        << 3 << 300 << "高大的树\n第 2 棵树 第 [1-7] 层\n[1-9][0-9]*/10934 笔";
}

void TestPlayer::progressSaysWhatIsDrawn() {
    QFETCH(int, style);
    QFETCH(int, frames);
    QFETCH(QString, text);
    PacedPlayer p;
    int changes = 0;
    p.player.setChanged([&] { ++changes; });
    QCOMPARE(QString::fromStdString(p.player.progressText()), QString());
    p.press(style, 400, 300);
    for (int i = 0; i < frames; ++i) {
        p.clock.now += kFrame;
        p.player.advance();
    }
    const QString shown = QString::fromStdString(p.player.progressText());
    QVERIFY2(QRegularExpression("^" + text + "$").match(shown).hasMatch(), qPrintable(shown));
    // At most once a frame as it goes on, and empty once the showing is over.
    QVERIFY2(changes <= frames + 2, qPrintable(QString::number(changes)));
    p.player.finish();
    QCOMPARE(QString::fromStdString(p.player.progressText()), QString());
}

void TestPlayer::speedStepsAndControls() {
    BoxCanvas box;
    Player player(box);
    QCOMPARE(player.mode(), Player::Mode::Instant);
    QCOMPARE(player.speedStep(), kInstantSpeedStep);
    QCOMPARE(QString::fromStdString(player.statusText()), QStringLiteral("速度：立即"));
    player.setSpeedStep(0);
    QCOMPARE(player.mode(), Player::Mode::Watching);
    QCOMPARE(player.speed(), 0.25);
    player.slower();
    QCOMPARE(player.speedStep(), 0);
    player.toggleInstant();
    QCOMPARE(player.mode(), Player::Mode::Instant);
    player.toggleInstant();
    QCOMPARE(player.speedStep(), 0);
    for (int i = 0; i < 10; ++i) {
        player.faster();
    }
    QCOMPARE(player.speedStep(), kInstantSpeedStep);
    QCOMPARE(player.mode(), Player::Mode::Instant);
    // Only what is being shown in watching mode can be paused or stepped; a replay needs a
    // figure, and nothing answers after the close.
    Player::Controls c = player.controls();
    QVERIFY(!c.pause && !c.step && !c.replay);
    player.setPaused(true);
    QVERIFY(!player.paused());
    PacedPlayer p;
    QVERIFY(!p.player.controls().pause);
    p.press(1, 400, 300);
    c = p.player.controls();
    QVERIFY(c.pause && c.step && c.replay && !c.paused);
    p.player.togglePause();
    QVERIFY(p.player.controls().paused);
    QCOMPARE(QString::fromStdString(p.player.statusText()), QStringLiteral("速度：正常，暂停"));
    // A pause ends with what it held.
    p.player.finish();
    QVERIFY(!p.player.paused());
    QVERIFY(!p.player.controls().pause);
    p.player.stop();
    QVERIFY(!p.player.controls().replay);
    p.player.replay();
    QVERIFY(!p.player.active());
}

void TestPlayer::runFollowsThePace_data() {
    QTest::addColumn<BoxGeometry>("box");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("fanSeconds");
    QTest::addColumn<double>("totalSeconds");
    // The fans in about a second and the 30 passes in about twenty more, at any density and
    // for a box of any shape, times the speed.
    QTest::newRow("the window's box") << BoxGeometry{} << 1.0 << 1.0 << 21.0;
    QTest::newRow("at device pixel ratio 2")
        << BoxGeometry{8475, 6375, 7.5, 7.5} << 1.0 << 1.0 << 21.0;
    QTest::newRow("taller than wide, rows past the centre's x are empty")
        << BoxGeometry{3000, 6000, 15, 15} << 1.0 << 1.0 << 21.0;
    QTest::newRow("a box of a few pixels") << BoxGeometry{150, 150, 15, 15} << 1.0 << 1.0 << 21.0;
    QTest::newRow("twice the speed") << BoxGeometry{} << 2.0 << 0.5 << 10.5;
    QTest::newRow("half the speed") << BoxGeometry{} << 0.5 << 2.0 << 42.0;
}

void TestPlayer::runFollowsThePace() {
    QFETCH(BoxGeometry, box);
    QFETCH(double, speed);
    QFETCH(double, fanSeconds);
    QFETCH(double, totalSeconds);
    PacedPlayer p(box);
    p.player.setSpeed(speed);
    // The fans' showing ends when it no longer asks for frames.
    double fansShownBy = 0;
    bool shown = false;
    p.player.setTicking([&](bool on) {
        shown = shown || on;
        if (shown && !on && fansShownBy == 0) {
            fansShownBy = p.seconds();
        }
    });
    QStringList progress;
    QStringList duringFans;
    p.player.setChanged([&] {
        const QString text = QString::fromStdString(p.player.progressText());
        if (progress.isEmpty() || progress.last() != text) {
            progress << text;
        }
        if (p.player.active()) {
            duringFans << text;
        }
    });
    p.runMoire();
    QCOMPARE(p.box.steps, p.totalSteps());
    // Within a frame or two of the pace. The steps after the last look at the pace are not
    // waited for: in a box of a few pixels, where a step takes two frames, that is most of a
    // pass.
    const double lastLook =
        RunPacer::kStepsPerLook * std::chrono::duration<double>(p.player.runStepDuration()).count();
    QVERIFY2(std::abs(fansShownBy - fanSeconds) < 0.05, qPrintable(seconds(fansShownBy)));
    QVERIFY2(p.seconds() < totalSeconds + 0.05 && p.seconds() > totalSeconds - lastLook - 0.05,
             qPrintable(seconds(p.seconds())));
    QVERIFY(!p.player.active());
    // The progress line went through the fans and the passes, and is empty at the end. It looks
    // at the run with the pace, every few steps: in a box of a few pixels, more than a pass.
    QVERIFY(progress.contains(QStringLiteral("莫尔图案\n两组直线")));
    QVERIFY(!duringFans.isEmpty());
    for (const QString& text : duringFans) {
        QCOMPARE(text, QStringLiteral("莫尔图案\n两组直线"));
    }
    for (int pass : p.stepsPerPass() > 1000 ? std::vector<int>{1, 15, 30} : std::vector<int>{1}) {
        QVERIFY2(progress.contains(QStringLiteral("莫尔图案\n%1/30 遍").arg(pass)),
                 qPrintable(progress.join(" | ")));
    }
    QCOMPARE(progress.last(), QString());
}

void TestPlayer::heldUpRunGoesOnAtItsPace_data() {
    QTest::addColumn<bool>("figure");
    QTest::newRow("a leaf pressed into the run, shown whole first") << true;
    QTest::newRow("a handler that takes two seconds") << false;
}

// Once whatever held a run up is over, its remaining steps take their own time at the pace: it
// does not rush to make up for the time the hold-up took.
void TestPlayer::heldUpRunGoesOnAtItsPace() {
    QFETCH(bool, figure);
    PacedPlayer p;
    bool heldUp = false;
    long long stepsThen = 0;
    PlayerClock::time_point then{};
    double holdUp = 2.0;
    p.onWait = [&] {
        if (!heldUp && p.seconds() > 5.0) {
            heldUp = true;
            stepsThen = p.box.steps;
            then = p.clock.now;
            if (figure) {
                p.press(1, 400, 300);
                // Shown in whole frames.
                holdUp = std::ceil(std::chrono::duration<double>(p.player.showingLength()).count() /
                                   0.016) *
                         0.016;
            } else {
                p.clock.now += 2s;
            }
        }
    };
    p.runMoire();
    QVERIFY(heldUp);
    QCOMPARE(p.box.steps, p.totalSteps());
    const double expected = holdUp + p.secondsOfSteps(stepsThen);
    const double took = p.secondsSince(then);
    QVERIFY2(std::abs(took - expected) < 0.05,
             qPrintable(seconds(took) + " instead of " + seconds(expected)));
}

void TestPlayer::stepsMadeUnpacedAreNotOwed() {
    // A run switched to instant for a while and back to watching goes on at its pace from
    // there: the steps it made unpaced are not waited for afterwards.
    PacedPlayer p;
    bool back = false;
    long long stepsBack = 0;
    PlayerClock::time_point backAt{};
    p.box.onPump = [&] {
        if (p.box.steps == 200'000 && p.player.mode() == Player::Mode::Watching && !back) {
            p.player.setMode(Player::Mode::Instant);
        } else if (p.box.steps == 600'000 && p.player.mode() == Player::Mode::Instant) {
            p.player.setMode(Player::Mode::Watching);
            back = true;
            stepsBack = p.box.steps;
            backAt = p.clock.now;
        }
    };
    p.runMoire();
    QVERIFY(back);
    const double expected = p.secondsOfSteps(stepsBack);
    const double took = p.secondsSince(backAt);
    QVERIFY2(std::abs(took - expected) < 0.05,
             qPrintable(seconds(took) + " instead of " + seconds(expected)));
}

void TestPlayer::runPresentsOnTheFrames_data() {
    QTest::addColumn<BoxGeometry>("box");
    QTest::addColumn<int>("hold");
    // What holds the run up five seconds in: nothing, a leaf pressed into it (at the end of a
    // frame's wait, where the clear would be presented alone if the leaf were shown from the
    // press), a handler that takes 100 ms.
    enum { None, Leaf, SlowHandler };
    QTest::newRow("the window's box") << BoxGeometry{} << int(None);
    QTest::newRow("at device pixel ratio 2") << BoxGeometry{8475, 6375, 7.5, 7.5} << int(None);
    QTest::newRow("a box of a few pixels, steps of two frames")
        << BoxGeometry{150, 150, 15, 15} << int(None);
    QTest::newRow("a leaf pressed into the run") << BoxGeometry{} << int(Leaf);
    QTest::newRow("a leaf pressed into the run at ratio 2")
        << BoxGeometry{8475, 6375, 7.5, 7.5} << int(Leaf);
    QTest::newRow("a handler of 100 ms") << BoxGeometry{} << int(SlowHandler);
}

// A paced run's presents come one a frame, on a steady grid, whatever the pace of its steps, a
// figure shown inside it included; a figure pressed into it shows its clear and its first
// operations in the same present, and nothing is repainted outside the frames. A handler that
// holds the run up past its frames is followed by a present at once, and the grid goes on
// from there.
void TestPlayer::runPresentsOnTheFrames() {
    QFETCH(BoxGeometry, box);
    QFETCH(int, hold);
    enum { None, Leaf, SlowHandler };
    PacedPlayer p(box);
    struct Present {
        PlayerClock::time_point at;
        bool whole;
        long long steps;
        std::size_t shown;
    };
    std::vector<Present> presents;
    int repaints = 0;
    p.player.setRepaint([&] { ++repaints; });
    p.player.setPresent([&](bool whole) {
        presents.push_back({p.clock.now, whole, p.box.steps, p.player.shownOperations().size()});
        p.player.takeTouchedPixels();
    });
    bool heldUp = false;
    std::size_t presentsBeforeHold = 0;
    PlayerClock::time_point heldAt{};
    p.onWait = [&] {
        if (heldUp || p.seconds() < 5.0) {
            return;
        }
        heldUp = true;
        presentsBeforeHold = presents.size();
        heldAt = p.clock.now;
        if (hold == SlowHandler) {
            p.clock.now += 100ms;
        } else if (hold != None) {
            p.press(1, 400, 300);
            // Drawn, not yet presented.
            QVERIFY(p.player.shownOperations().size() >= 1);
            QCOMPARE(presents.size(), presentsBeforeHold);
        }
    };
    p.runMoire();
    QVERIFY(heldUp);
    QCOMPARE(p.box.steps, p.totalSteps());
    // Everything the run drew reached the screen by its frames; only its end repaints the box,
    // as the end of every drawing handler does.
    QCOMPARE(repaints, 1);
    QVERIFY2(presents.size() > 20 * 60, qPrintable(QString::number(presents.size())));

    const std::size_t after = presentsBeforeHold;
    for (std::size_t i = 1; i < presents.size(); ++i) {
        const auto gap = presents[i].at - presents[i - 1].at;
        if (hold == SlowHandler && i == after) {
            // The frame after the hold-up is presented as soon as the handler returns.
            QCOMPARE(presents[i].at, heldAt + 100ms);
            continue;
        }
        QVERIFY2(gap == kFrame,
                 qPrintable(QStringLiteral("present %1 of %2: %3 ms after the last")
                                .arg(i)
                                .arg(presents.size())
                                .arg(std::chrono::duration<double, std::milli>(gap).count())));
    }
    // Every present during the passes shows new steps, and the steps do not run ahead of their
    // frame: the frames' steps are about even.
    const auto perFrame =
        double(kFrame / std::chrono::nanoseconds(1)) / double(p.player.runStepDuration().count());
    long long most = 0;
    for (std::size_t i = 1; i < presents.size(); ++i) {
        most = std::max(most, presents[i].steps - presents[i - 1].steps);
    }
    QVERIFY2(double(most) <= std::max(perFrame, 1.0) + RunPacer::kStepsPerLook + 1,
             qPrintable(QString::number(most) + " steps in a frame, " + QString::number(perFrame) +
                        " due"));
    if (hold == Leaf) {
        // The present that shows the leaf's clear shows its first frame of operations: the clear,
        // its pen and its first point at least.
        const Present& first = presents[after];
        QVERIFY(first.whole);
        const auto shown = p.player.shownOperations();
        QVERIFY2(first.shown >= 3, qPrintable(QString::number(first.shown)));
        QCOMPARE(int(shown[0].kind), int(CanvasOperation::Kind::Clear));
        QVERIFY(std::any_of(shown.begin() + 1, shown.begin() + std::ptrdiff_t(first.shown),
                            [](const CanvasOperation& op) {
                                return op.kind != CanvasOperation::Kind::SetPenColor;
                            }));
        // No step of the pattern is set while the leaf is shown, one present a frame.
        std::size_t last = after;
        while (last + 1 < presents.size() && presents[last + 1].steps == first.steps) {
            ++last;
        }
        const double leaf = std::chrono::duration<double>(p.player.showingLength()).count();
        const double shownFor = std::chrono::duration<double>(presents[last].at - first.at).count();
        QVERIFY2(std::abs(shownFor - leaf) <= 2 * 0.016,
                 qPrintable(seconds(shownFor) + " for a leaf of " + seconds(leaf)));
    }
}

void TestPlayer::slowPresentsKeepToAShare() {
    // On a display where every present takes 10 ms, a paced run's presents come no sooner than
    // three times that apart, and the run keeps its pace all the same.
    PacedPlayer p;
    constexpr auto kPaint = 10ms;
    std::vector<PlayerClock::time_point> starts;
    p.player.setPresent([&](bool) {
        starts.push_back(p.clock.now);
        p.clock.now += kPaint;
        p.player.takeTouchedPixels();
    });
    p.runMoire();
    QCOMPARE(p.box.steps, p.totalSteps());
    QVERIFY2(starts.size() > 21 * 30 && starts.size() < 21 * 34,
             qPrintable(QString::number(starts.size())));
    for (std::size_t i = 1; i < starts.size(); ++i) {
        QVERIFY(starts[i] - starts[i - 1] >= 3 * kPaint);
    }
    QVERIFY2(std::abs(p.seconds() - 21.0) < 0.05, qPrintable(seconds(p.seconds())));
}

void TestPlayer::pausedRunSleepsAndSteps() {
    // Paused five seconds into a run: the run sleeps until events come, without a single timed
    // wake-up; each wait for events takes no step; a row step lets exactly the rest of its row
    // through, a pass step the rest of its pass; resumed, the run goes on at its pace.
    PacedPlayer p;
    enum { Playing, Held, Row, Pass, Resumed } phase = Playing;
    long long stepsAtHold = 0;
    long long afterRow = -1;
    long long afterPass = -1;
    int timedWaitsHeld = -1;
    int eventWaits = 0;
    long long stepsAtResume = 0;
    PlayerClock::time_point resumedAt{};
    p.onWait = [&] {
        switch (phase) {
        case Playing:
            if (p.seconds() > 5.0) {
                p.player.togglePause();
                phase = Held;
            }
            break;
        case Held:
            if (++eventWaits == 1) {
                stepsAtHold = p.box.steps;
                timedWaitsHeld = p.loop.timedWaits;
            } else if (eventWaits == 50) {
                QCOMPARE(p.box.steps, stepsAtHold);
                QCOMPARE(p.loop.timedWaits, timedWaitsHeld);
                QCOMPARE(QString::fromStdString(p.player.statusText()),
                         QStringLiteral("速度：正常，暂停"));
                p.player.stepStroke();
                phase = Row;
            }
            break;
        case Row:
            afterRow = p.box.steps;
            p.player.stepUnit();
            phase = Pass;
            break;
        case Pass:
            afterPass = p.box.steps;
            p.player.togglePause();
            stepsAtResume = p.box.steps;
            resumedAt = p.clock.now;
            phase = Resumed;
            break;
        case Resumed:
            break;
        }
    };
    p.runMoire();
    QCOMPARE(int(phase), int(Resumed));
    QCOMPARE(p.loop.eventWaits >= 50, true);
    // The rows of a pass end where j moves on: row j holds k = j..cx.
    const MoireCentre centre = MoireCentreOf(p.box.OuterWidth(), p.box.OuterHeight(),
                                             p.box.TwipsPerPixelX(), p.box.TwipsPerPixelY());
    const long long perPass = p.stepsPerPass();
    // The run holds before the pixels of the step it has begun.
    const long long done = stepsAtHold;
    long long rowEnd = (done / perPass) * perPass;
    for (int j = 0; rowEnd <= done; ++j) {
        rowEnd += centre.cx.value() - j + 1;
    }
    QCOMPARE(afterRow, rowEnd);
    QCOMPARE(afterPass, (done / perPass + 1) * perPass);
    QCOMPARE(p.box.steps, p.totalSteps());
    const double expected = p.secondsOfSteps(stepsAtResume);
    const double took = p.secondsSince(resumedAt);
    QVERIFY2(std::abs(took - expected) < 0.05,
             qPrintable(seconds(took) + " instead of " + seconds(expected)));
}

// Presses of a step control that come faster than the run draws each count: a burst of them
// handled together while the run holds, or presses handled where the run gives way for the
// box's events as it draws what an earlier press let through, take the run as far as the same
// presses one at a time, each once the run holds again.
void TestPlayer::pausedRunCountsEveryStepPress_data() {
    // Which step: a row, a pass, or a step out, which on a run is the rest of its pass too.
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("atPumps");
    QTest::newRow("S ten times at once: ten rows") << 0 << 10 << false;
    QTest::newRow("Shift+S ten times at once: ten passes") << 1 << 10 << false;
    QTest::newRow("Shift+S twice at once") << 1 << 2 << false;
    QTest::newRow("O four times at once: four passes") << 2 << 4 << false;
    QTest::newRow("S while the run draws a row") << 0 << 10 << true;
    QTest::newRow("Shift+S while the run draws a pass") << 1 << 10 << true;
    QTest::newRow("O while the run draws a pass") << 2 << 10 << true;
}

void TestPlayer::pausedRunCountsEveryStepPress() {
    QFETCH(int, control);
    QFETCH(int, presses);
    QFETCH(bool, atPumps);
    enum class Way { OneByOne, Burst, AtPumps };
    const auto stepped = [&](Way way) {
        PacedPlayer p;
        int left = presses;
        long long held = -1;
        long long after = -1;
        const auto stepOnce = [&] {
            --left;
            switch (control) {
            case 0:
                p.player.stepStroke();
                break;
            case 1:
                p.player.stepUnit();
                break;
            default:
                p.player.stepOut();
                break;
            }
        };
        // The box gives way at every pump; the presses after the first come there.
        p.box.onPump = [&] {
            if (way == Way::AtPumps && held >= 0 && left > 0 && left < presses) {
                stepOnce();
            }
        };
        p.onWait = [&] {
            const bool waitsForEvents = p.player.runsWake() == PlayerClock::time_point::max();
            if (held < 0) {
                if (p.seconds() > 5.0 && !p.player.paused()) {
                    p.player.togglePause();
                } else if (p.player.paused() && waitsForEvents) {
                    held = p.box.steps;
                }
                if (held < 0) {
                    return;
                }
            }
            if (!waitsForEvents) {
                return;
            }
            if (left == 0) {
                if (after < 0) {
                    after = p.box.steps;
                }
                p.player.togglePause();
                return;
            }
            stepOnce();
            while (way == Way::Burst && left > 0) {
                stepOnce();
            }
        };
        p.runMoire();
        return std::pair(held, after);
    };
    const auto [heldOne, oneByOne] = stepped(Way::OneByOne);
    const auto [heldFast, fast] = stepped(atPumps ? Way::AtPumps : Way::Burst);
    QCOMPARE(heldFast, heldOne);
    QVERIFY(oneByOne > heldOne);
    QCOMPARE(fast, oneByOne);
    if (control != 0) {
        const long long perPass = PacedPlayer().stepsPerPass();
        QCOMPARE(oneByOne / perPass, heldOne / perPass + presses);
    }
}

void TestPlayer::figureInARunStartedInstantComesBeforeItsPixels() {
    // A run started in instant mode draws on the box itself. Switched to watching, a leaf
    // pressed into it is queued: it must reach the box, at its pace, before the run's next
    // pixel, so that the pattern goes on over it as the trace tool draws it.
    Session s;
    s.startSpeed = kInstantSpeedStep;
    s.top = {{Act::Moire}};
    s.atPump = {{5000, {Act::Mode}}, {5001, {Act::Press, 1, 80, 100}}};
    int held = 0;
    const auto traced = tracedPicture(s);
    // The press came early in the run: its pattern covers the leaf.
    const auto played = playedPicture(s, 1, &held);
    QCOMPARE(differing(played, traced), 0);
    // A run that ends in its first pass, by a close, leaves the leaf where the pattern has not
    // reached.
    s.atPump.push_back({5500, {Act::Close}});
    QCOMPARE(differing(playedPicture(s, 1, &held), tracedPicture(s)), 0);
}

void TestPlayer::randomSessionsEndAsTheTraceTool_data() {
    QTest::addColumn<std::uint32_t>("seed");
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        QTest::addRow("session %u", seed) << seed;
    }
}

// Presses, style clicks, moire clicks nested in each other, speed changes, mode switches,
// pauses and steps, at the top and inside runs: whatever the speed a run starts at and
// whatever it is switched to, the final picture is the trace tool's for the same events.
void TestPlayer::randomSessionsEndAsTheTraceTool() {
    QFETCH(std::uint32_t, seed);
    const Session s = randomSession(seed);
    Waypoints along;
    const auto traced = tracedPicture(s, &along);
    int held = 0;
    const auto played = playedPicture(s, seed, &held, &along);
    QCOMPARE(differing(played, traced), 0);
    QVERIFY2(along.differing.empty(), along.differing.c_str());
    // Before the last press at least, nothing is left to show.
    QVERIFY(along.compared > 0);
    qInfo("%zu events at the top, %zu in runs, %d waits of a paused run, the trace tool's picture "
          "at %d points on the way",
          s.top.size(), s.atPump.size(), held, along.compared);
    // And in instant mode throughout: every switch of mode or speed asks for instant mode, which
    // the player already is in, so that the events keep their places.
    Session instant = s;
    instant.startSpeed = kInstantSpeedStep;
    const auto toInstant = [](Event& e) {
        if (e.act == Act::Mode || e.act == Act::Speed) {
            e = {Act::Speed, kInstantSpeedStep};
        }
    };
    std::ranges::for_each(instant.top, toInstant);
    std::ranges::for_each(instant.atPump, [&](auto& e) { toInstant(e.second); });
    along.compared = 0;
    QCOMPARE(differing(playedPicture(instant, seed, &held, &along), traced), 0);
    QVERIFY2(along.differing.empty(), along.differing.c_str());
    // In instant mode nothing is ever left to show.
    QCOMPARE(along.compared,
             int(s.top.size() - 1 + along.beforePump.size() + along.afterPump.size()));
}

void TestPlayer::switchToInstantInANestedRunEndsTheOuterPace() {
    // A second run clicked while the first shows its fans, then Ctrl+I inside the second: the
    // second ends at once, and so does the first, which owes no pace for the second's steps.
    PacedPlayer p;
    bool nested = false;
    bool switched = false;
    PlayerClock::time_point switchedAt{};
    PlayerClock::duration longestWait{};
    p.onWait = [&] {
        if (switched) {
            longestWait = std::max(longestWait, p.loop.lastWait);
        }
        if (!nested) {
            nested = true;
            p.runMoire();
        } else if (!switched && p.seconds() > 1.0) {
            switched = true;
            switchedAt = p.clock.now;
            p.player.toggleInstant();
        }
    };
    p.runMoire();
    QVERIFY(switched);
    QCOMPARE(p.player.mode(), Player::Mode::Instant);
    QVERIFY2(longestWait <= kFrame,
             qPrintable(seconds(std::chrono::duration<double>(longestWait).count())));
    QVERIFY2(p.secondsSince(switchedAt) < 0.1, qPrintable(seconds(p.secondsSince(switchedAt))));
}

void TestPlayer::penStandsWhereTheStrokesLeaveIt_data() {
    using Kind = CanvasOperation::Kind;
    using Ops = QList<CanvasOperation>;
    QTest::addColumn<Ops>("drawn");
    QTest::addColumn<Ops>("next");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPointF>("heading");
    const CanvasOperation clear{Kind::Clear};
    const CanvasOperation colour{Kind::SetPenColor, 0, 0, 0, 0, 0x10D010};
    const auto point = [](float x, float y) { return CanvasOperation{Kind::SetPoint, x, y}; };
    const auto lineTo = [](float x, float y) { return CanvasOperation{Kind::LineTo, x, y}; };
    const auto line = [](float x1, float y1, float x2, float y2) {
        return CanvasOperation{Kind::DrawLine, x1, y1, x2, y2};
    };
    QTest::newRow("nothing yet") << Ops{} << Ops{} << false << QPointF() << QPointF(1, 0);
    QTest::newRow("only a clear and a colour, a point to come")
        << Ops{clear, colour} << Ops{point(400, 300), lineTo(400, 200)} << true << QPointF(400, 300)
        << QPointF(1, 0);
    QTest::newRow("a point set, a stroke up to come")
        << Ops{clear, point(400, 300)} << Ops{colour, lineTo(400, 200)} << true << QPointF(400, 300)
        << QPointF(0, -1);
    QTest::newRow("a stroke drawn, a point elsewhere to come")
        << Ops{point(0, 0), lineTo(30, 40)} << Ops{point(500, 500)} << true << QPointF(30, 40)
        << QPointF(0.6, 0.8);
    QTest::newRow("a line of its own drawn") << Ops{point(0, 0), line(10, 10, 10, 60)} << Ops{}
                                             << true << QPointF(10, 60) << QPointF(0, 1);
    QTest::newRow("a colour after the stroke keeps its place and heading")
        << Ops{point(0, 0), lineTo(-50, 0), colour} << Ops{} << true << QPointF(-50, 0)
        << QPointF(-1, 0);
    QTest::newRow("a stroke of no length points on as before")
        << Ops{point(5, 5), lineTo(5, 5)} << Ops{} << true << QPointF(5, 5) << QPointF(1, 0);
}

// The marker stands at the current point of the operations drawn, pointing along the stroke
// about to be drawn from there, or else along the last one; before any point it waits where
// the first operation to come begins.
void TestPlayer::penStandsWhereTheStrokesLeaveIt() {
    using Ops = QList<CanvasOperation>;
    QFETCH(Ops, drawn);
    QFETCH(Ops, next);
    QFETCH(bool, shown);
    QFETCH(QPointF, at);
    QFETCH(QPointF, heading);
    const std::vector<CanvasOperation> done(drawn.begin(), drawn.end());
    const std::vector<CanvasOperation> coming(next.begin(), next.end());
    const PenMarker pen = PenAfter(done, coming);
    QCOMPARE(pen.shown, shown);
    if (shown) {
        QCOMPARE(QPointF(pen.x, pen.y), at);
        QVERIFY2(std::abs(pen.dx - heading.x()) < 1e-6 && std::abs(pen.dy - heading.y()) < 1e-6,
                 qPrintable(QStringLiteral("(%1, %2)").arg(pen.dx).arg(pen.dy)));
    }
}

void TestPlayer::penShowsOnlyWhileAFigureIsWatched_data() {
    QTest::addColumn<int>("style");
    for (const Style& style : kStyles) {
        QTest::newRow(style.name) << int(&style - kStyles.data());
    }
}

// In watching mode the pen is shown from the press on, stands where the operations drawn so
// far leave it as the figure goes on, and is gone once the figure has ended; in instant mode
// and for a moire run there is none.
void TestPlayer::penShowsOnlyWhileAFigureIsWatched() {
    QFETCH(int, style);
    PacedPlayer p;
    QVERIFY(!p.player.pen().shown);
    p.press(style, 400, 300);
    QVERIFY(p.player.pen().shown);
    for (int i = 0; i < 20 && p.player.active(); ++i) {
        p.clock.now += kFrame;
        p.player.advance();
        const PenMarker pen = p.player.pen();
        QVERIFY(pen.shown || !p.player.active());
        if (pen.shown) {
            QCOMPARE(pen,
                     PenAfter(p.player.shownOperations(), p.player.queue().pendingOperations()));
        }
    }
    p.player.finish();
    QVERIFY(!p.player.pen().shown);

    p.player.setMode(Player::Mode::Instant);
    p.press(style, 300, 200);
    QVERIFY(!p.player.pen().shown);
    p.player.setMode(Player::Mode::Watching);
    p.runMoire();
    QVERIFY(!p.player.pen().shown);
}

QTEST_GUILESS_MAIN(TestPlayer)
#include "tst_player.moc"
