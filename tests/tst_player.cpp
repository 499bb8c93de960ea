// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The player without a toolkit, on a fake clock: the queue of operations, the showing of a
// figure at its rate, the pacing of moire runs, and the speed, pause and step on top of them.
#include "core/boxgeometry.h"
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "moire/moire.h"
#include "player/player.h"
#include "support/recordingcanvas.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;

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

// A box of any size and density for runs: it counts the moire's steps (one SetMirroredPixels
// each) and hands each pump to the test, as the toolkit would run a handler in it.
struct BoxCanvas : RecordingCanvas {
    BoxGeometry geometry;
    long long steps = 0;
    std::function<void()> onPump;

    BoxCanvas() { recording = false; }
    void SetMirroredPixels(int, int, int, int, Color) override { ++steps; }
    void PumpEvents() override {
        if (onPump) {
            onPump();
        }
    }
    float OuterWidth() const override { return geometry.outerWidth; }
    float OuterHeight() const override { return geometry.outerHeight; }
    float TwipsPerPixelX() const override { return geometry.twipsPerPixelX; }
    float TwipsPerPixelY() const override { return geometry.twipsPerPixelY; }
};

// A player in watching mode on a fake clock whose waits move the clock at once; onWait runs at
// every wait, as a handler of an event arriving then would.
struct PacedPlayer {
    BoxCanvas box;
    Player player{box};
    FakeClock clock;
    PlayerClock::time_point started = clock.now;
    std::function<void()> onWait;
    WindowState state;
    Random random{Random::kDefaultSeed, [] { return std::uint64_t(0); }};
    bool ticking = false;

    explicit PacedPlayer(const BoxGeometry& geometry = {}) {
        box.geometry = geometry;
        player.setClock(clock.function());
        player.setWait([this](PlayerClock::time_point until) {
            if (until > clock.now) {
                clock.now = until;
            }
            if (onWait) {
                onWait();
            }
        });
        player.setTicking([this](bool on) { ticking = on; });
        player.setMode(Player::Mode::Watching);
        FormLoad(state);
    }

    double seconds() const { return secondsSince(started); }
    double secondsSince(PlayerClock::time_point t) const {
        return std::chrono::duration<double>(clock.now - t).count();
    }
    // A press of the style at (x, y), as the window handles it.
    void press(int style, float x, float y) {
        player.finish();
        OptStyleClick(state, style);
        Picture1MouseDown(state, player.canvas(), random, x, y);
        player.showQueued();
    }
    void runMoire() {
        player.finish();
        Command1Click(state, player.queue());
    }
    long long totalSteps() const {
        return MoireSteps(MoireCentreOf(box.OuterWidth(), box.OuterHeight(), box.TwipsPerPixelX(),
                                        box.TwipsPerPixelY()));
    }
    // How long the run's steps from `from` on take at their pace.
    double secondsOfSteps(long long from) const {
        return std::chrono::duration<double>(player.runStepDuration()).count() *
               double(totalSteps() - from);
    }
};

QString seconds(double s) {
    return QString::number(s, 'f', 3) + " s";
}

} // namespace

Q_DECLARE_METATYPE(BoxGeometry)

class TestPlayer : public QObject {
    Q_OBJECT

private slots:
    void queueDrawsTheSameOperationsInOrder();
    void pixelsWaitForTheQueue();
    void touchedPixelsCoverEverySetPixel_data();
    void touchedPixelsCoverEverySetPixel();
    void figureFramesAtEachSpeed_data();
    void figureFramesAtEachSpeed();
    void speedChangeGoesOnFromWhereItStands();
    void pauseHoldsAFigureAndStepShowsOneOperation();
    void shownOperationsAreWhatWasDrawn();
    void runFollowsThePace_data();
    void runFollowsThePace();
    void heldUpRunGoesOnAtItsPace_data();
    void heldUpRunGoesOnAtItsPace();
    void stepsMadeUnpacedAreNotOwed();
    void pausedRunHoldsAndSteps();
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

void TestPlayer::figureFramesAtEachSpeed_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("operations");
    QTest::addColumn<double>("speed");
    // Clear, the pen colour and the figure's own operations.
    QTest::newRow("C figure") << 0 << 2 + 101 + 20988 << 1.0;
    QTest::newRow("leaf") << 1 << 2 + 1312 + 2624 + 3936 << 1.0;
    QTest::newRow("snowflake") << 4 << 1 + 6993 << 1.0;
    QTest::newRow("leaf at twice the speed") << 1 << 2 + 1312 + 2624 + 3936 << 2.0;
    QTest::newRow("C figure at half the speed") << 0 << 2 + 101 + 20988 << 0.5;
}

void TestPlayer::figureFramesAtEachSpeed() {
    QFETCH(int, style);
    QFETCH(int, operations);
    QFETCH(double, speed);
    PacedPlayer p;
    p.player.setSpeed(speed);
    p.press(style, 400, 300);
    // The first frame is drawn with the press: the clear.
    QCOMPARE(int(p.player.queue().pending()) + 1, operations);
    QVERIFY(p.ticking);
    int frames = 0;
    while (p.player.active()) {
        p.clock.now += 16ms;
        p.player.advance();
        ++frames;
        QVERIFY(frames < 10000);
    }
    const double perFrame = FigureShowing::kOperationsPerSecond * speed * 0.016;
    QCOMPARE(frames, int(std::ceil(operations / perFrame)));
    QVERIFY(!p.ticking);
    QCOMPARE(qint64(p.box.total()), qint64(operations));
}

void TestPlayer::speedChangeGoesOnFromWhereItStands() {
    // Ten frames at the figure's rate, then four times as fast: the next frame shows four
    // frames' worth, not what the new rate would have shown since the start.
    PacedPlayer p;
    p.press(0, 400, 300);
    for (int i = 0; i < 10; ++i) {
        p.clock.now += 16ms;
        p.player.advance();
    }
    const std::size_t before = p.player.queue().pending();
    p.player.setSpeed(4);
    p.clock.now += 16ms;
    p.player.advance();
    QCOMPARE(before - p.player.queue().pending(), std::size_t(4 * 128));
    // And back: one frame's worth again.
    p.player.setSpeed(1);
    const std::size_t later = p.player.queue().pending();
    p.clock.now += 16ms;
    p.player.advance();
    QCOMPARE(later - p.player.queue().pending(), std::size_t(128));
}

void TestPlayer::pauseHoldsAFigureAndStepShowsOneOperation() {
    PacedPlayer p;
    p.press(1, 400, 300);
    for (int i = 0; i < 5; ++i) {
        p.clock.now += 16ms;
        p.player.advance();
    }
    p.player.setPaused(true);
    QVERIFY(p.player.paused());
    QVERIFY(!p.ticking);
    const std::size_t pending = p.player.queue().pending();
    const long long drawn = p.box.total();
    for (int i = 0; i < 100; ++i) {
        p.clock.now += 16ms;
        p.player.advance();
    }
    QCOMPARE(p.player.queue().pending(), pending);
    QCOMPARE(p.box.total(), drawn);
    p.player.step();
    QCOMPARE(p.player.queue().pending(), pending - 1);
    QCOMPARE(p.box.total(), drawn + 1);
    // Resumed, it goes on at its pace from where it stands: one frame's worth a frame.
    p.player.setPaused(false);
    QVERIFY(p.ticking);
    p.clock.now += 16ms;
    p.player.advance();
    QCOMPARE(p.player.queue().pending(), pending - 1 - 128);
    p.player.finish();
    QVERIFY(!p.player.active());
    QVERIFY(!p.ticking);
}

void TestPlayer::shownOperationsAreWhatWasDrawn() {
    // What the showing lists as shown, drawn again on another canvas, is what a direct press
    // draws up to that point: a replay shows the same drawing.
    PacedPlayer p;
    RecordingCanvas direct;
    WindowState directState;
    FormLoad(directState);
    OptStyleClick(directState, 4);
    Random directRandom(Random::kDefaultSeed, [] { return std::uint64_t(0); });
    Picture1MouseDown(directState, direct, directRandom, 400, 300);
    const QStringList all = direct.texts();

    const auto replayed = [&] {
        RecordingCanvas again;
        for (const DeferredCanvas::Operation& op : p.player.shownOperations()) {
            op.drawOn(again);
        }
        return again.texts();
    };
    p.press(4, 400, 300);
    QCOMPARE(replayed(), all.mid(0, 1));
    for (int i = 0; i < 3; ++i) {
        p.clock.now += 16ms;
        p.player.advance();
    }
    QCOMPARE(replayed(), all.mid(0, 3 * 128));
    p.player.finish();
    QCOMPARE(replayed(), all);
    // The next showing starts a list of its own.
    p.press(1, 400, 300);
    QCOMPARE(replayed(), QStringList{"Clear"});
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
    p.onWait = [&] {
        if (!heldUp && p.seconds() > 5.0) {
            heldUp = true;
            stepsThen = p.box.steps;
            then = p.clock.now;
            if (figure) {
                p.press(1, 400, 300);
            } else {
                p.clock.now += 2s;
            }
        }
    };
    p.runMoire();
    QVERIFY(heldUp);
    QCOMPARE(p.box.steps, p.totalSteps());
    // The leaf's 7,874 operations take 62 frames at its rate.
    const double holdUp = figure ? 62 * 0.016 : 2.0;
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

void TestPlayer::pausedRunHoldsAndSteps() {
    // Paused five seconds into a run: a hundred frames go by without a step, a step lets one
    // through, and the resumed run goes on at its pace.
    PacedPlayer p;
    bool paused = false;
    bool resumed = false;
    int waitsPaused = 0;
    long long stepsAtHold = 0;
    long long stepsDuringPause = -1;
    long long stepsAfterStep = -1;
    long long stepsAtResume = 0;
    PlayerClock::time_point resumedAt{};
    PlayerClock::time_point holdStarted{};
    double heldFor = 0;
    p.onWait = [&] {
        if (!paused) {
            if (p.seconds() > 5.0) {
                paused = true;
                p.player.setPaused(true);
            }
            return;
        }
        if (resumed) {
            return;
        }
        if (++waitsPaused == 1) {
            stepsAtHold = p.box.steps;
            holdStarted = p.clock.now;
        } else if (waitsPaused == 100) {
            stepsDuringPause = p.box.steps - stepsAtHold;
            heldFor = p.secondsSince(holdStarted);
            p.player.step();
        } else if (waitsPaused == 101) {
            stepsAfterStep = p.box.steps - stepsAtHold;
            resumed = true;
            p.player.setPaused(false);
            stepsAtResume = p.box.steps;
            resumedAt = p.clock.now;
        }
    };
    p.runMoire();
    QVERIFY(resumed);
    QCOMPARE(stepsDuringPause, 0LL);
    QVERIFY2(heldFor > 1.5, qPrintable(seconds(heldFor)));
    QCOMPARE(stepsAfterStep, 1LL);
    QCOMPARE(p.box.steps, p.totalSteps());
    const double expected = p.secondsOfSteps(stepsAtResume);
    const double took = p.secondsSince(resumedAt);
    QVERIFY2(std::abs(took - expected) < 0.05,
             qPrintable(seconds(took) + " instead of " + seconds(expected)));
}

QTEST_GUILESS_MAIN(TestPlayer)
#include "tst_player.moc"
