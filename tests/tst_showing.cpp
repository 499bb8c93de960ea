// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Watching mode: figures shown a frame at a time on a fake clock, and the events that end a
// showing early.
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "moire/moire.h"
#include "player/deferredcanvas.h"
#include "raster/rastercanvas.h"
#include "support/pixelcount.h"
#include "support/runsdriver.h"
#include "support/tracedpicture.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <random>

namespace {

using Clock = PlayerClock;
using namespace std::chrono_literals;

// A clock that moves only when the test moves it.
struct FakeClock {
    Clock::time_point now = Clock::time_point(1h);
    std::function<Clock::time_point()> function() {
        return [this] { return now; };
    }
};

// Presses at (x, y) with the given style, as the box's mouse handler does.
void press(Form1& form, int style, float x, float y) {
    OptStyleClick(form.state(), style);
    emit form.picture()->pressed(x, y);
}

struct Press {
    int style;
    float x;
    float y;
};

// The picture that instant mode leaves after the presses.
QImage instantPicture(const QList<Press>& presses) {
    Form1 form(Player::Mode::Instant);
    for (const Press& p : presses) {
        press(form, p.style, p.x, p.y);
    }
    return form.picture()->canvas().image().copy();
}

// A watching window on a fake clock whose waits move the clock at once; onWait runs at every
// wait, between two steps of the moire, as a handler of an event arriving then would.
struct PacedWindow {
    explicit PacedWindow(Player::Mode mode = Player::Mode::Watching) : form(mode) { bind(); }
    Form1 form;
    FakeClock clock;
    Clock::time_point started = clock.now;
    std::function<void()> onWait;

    void bind() { form.player().setClock(clock.function()); }
    double seconds() const { return std::chrono::duration<double>(clock.now - started).count(); }
    // The click, and its run stepped to its end as the window's event loop steps it, with the
    // toolkit's own events handled wherever the run gives way for them.
    void clickMoire() {
        const int depth = form.player().runDepth();
        form.command()->click();
        RunsDriver driver{form.player(), clock.now,
                          [this] {
                              if (onWait) {
                                  onWait();
                              }
                          },
                          [] { QCoreApplication::processEvents(); }};
        driver.depth = depth;
        driver.run();
    }
};

} // namespace

class TestShowing : public QObject {
    Q_OBJECT

private slots:
    void figureEndsAfterItsFrames_data();
    void figureEndsAfterItsFrames();
    void framesArePrefixesOfTheFigure();
    void pressDuringAShowingLeavesTheInstantPicture_data();
    void pressDuringAShowingLeavesTheInstantPicture();
    void styleClickDuringAShowingOnlyRecordsTheStyle();
    void copyDuringAShowingCopiesTheFinishedFigure();
    void switchingToInstantFinishesTheShowing();
    void closeStopsTheShowing();
    void moireRunFollowsThePace_data();
    void moireRunFollowsThePace();
    void figurePressedDuringARunIsShownWholeFirst();
    void pacedRunPaintsOnTheFrames_data();
    void pacedRunPaintsOnTheFrames();
    void closeDuringTheFansSetsNoPixel();
    void closeDuringAPassEndsTheRunAtOnce();
    void nestedRunDuringAPacedRun();
    void randomEventsInWatchingMode();
    void switchInsideARunLeavesTheTracedPicture_data();
    void switchInsideARunLeavesTheTracedPicture();
};

void TestShowing::figureEndsAfterItsFrames_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("operations");
    // Clear, the pen colour and the figure's own operations.
    QTest::newRow("C figure") << 0 << 2 + 101 + 20988;
    QTest::newRow("leaf") << 1 << 2 + 1312 + 2624 + 3936;
    QTest::newRow("snowflake") << 4 << 1 + 6993;
}

void TestShowing::figureEndsAfterItsFrames() {
    QFETCH(int, style);
    QFETCH(int, operations);
    Form1 form(Player::Mode::Watching);
    FakeClock clock;
    form.player().setClock(clock.function());

    press(form, style, 400, 300);
    Player& showing = form.player();
    // The first frame is drawn with the press: the clear at least.
    const std::size_t left = showing.queue().pending();
    QVERIFY(left > 0);
    QCOMPARE(int(left + showing.shownOperations().size()), operations);
    int frames = 0;
    while (showing.active()) {
        clock.now += 16ms;
        showing.advance();
        ++frames;
        QVERIFY(frames < 10000);
    }
    // Its pace's length in whole frames, at the normal speed.
    QCOMPARE(frames, int(std::ceil(std::chrono::duration<double>(showing.showingLength()).count() /
                                   0.016)));
    QCOMPARE(form.picture()->canvas().image(), instantPicture({{style, 400, 300}}));
}

void TestShowing::framesArePrefixesOfTheFigure() {
    // A reference canvas takes the figure's operations as many at a time as the showing says it
    // has shown; the box must show the same picture after every frame.
    Form1 form(Player::Mode::Watching);
    FakeClock clock;
    form.player().setClock(clock.function());
    RasterCanvas reference;
    DeferredCanvas referenceQueue(reference);
    referenceQueue.setDeferring(true);
    WindowState referenceState;
    FormLoad(referenceState);
    Random referenceRandom;
    for (int style : {4, 4}) {
        OptStyleClick(referenceState, style);
        Picture1MouseDown(referenceState, referenceQueue, referenceRandom, 300, 400);
        press(form, style, 300, 400);
        std::size_t drawn = 0;
        int frames = 0;
        while (true) {
            const std::size_t shown = form.player().shownOperations().size();
            QVERIFY(shown >= drawn);
            referenceQueue.drawQueued(shown - drawn);
            drawn = shown;
            QCOMPARE(form.picture()->canvas().image(), reference.image());
            if (!form.player().active()) {
                break;
            }
            clock.now += 16ms;
            form.player().advance();
            ++frames;
        }
        QVERIFY(frames > 50);
        QCOMPARE(referenceQueue.pending(), std::size_t(0));
    }
}

void TestShowing::pressDuringAShowingLeavesTheInstantPicture_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("framesBetween");
    // The snowflake starts in the pen colour the drawing before it left.
    QTest::newRow("C figure, then snowflake at once") << 0 << 4 << 0;
    QTest::newRow("leaf, then snowflake after a few frames") << 1 << 4 << 5;
    QTest::newRow("snowflake, then snowflake mid-way") << 4 << 4 << 30;
    QTest::newRow("snowflake, then C figure") << 4 << 0 << 10;
}

void TestShowing::pressDuringAShowingLeavesTheInstantPicture() {
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, framesBetween);
    Form1 form(Player::Mode::Watching);
    FakeClock clock;
    form.player().setClock(clock.function());
    press(form, first, 350, 250);
    for (int i = 0; i < framesBetween; ++i) {
        clock.now += 16ms;
        form.player().advance();
    }
    QVERIFY(form.player().active());
    press(form, second, 420, 330);
    // The first figure was finished and then cleared away by the second press's first frame.
    const QImage& shown = form.picture()->canvas().image();
    QImage white(shown.size(), shown.format());
    white.fill(Qt::white);
    white.setDevicePixelRatio(shown.devicePixelRatio());
    QCOMPARE(shown, white);
    QVERIFY(form.player().active());
    form.player().finish();
    QCOMPARE(form.picture()->canvas().image(),
             instantPicture({{first, 350, 250}, {second, 420, 330}}));
}

void TestShowing::styleClickDuringAShowingOnlyRecordsTheStyle() {
    Form1 form(Player::Mode::Watching);
    FakeClock clock;
    form.player().setClock(clock.function());
    press(form, 1, 400, 300);
    const std::size_t pending = form.player().queue().pending();
    const QImage before = form.picture()->canvas().image().copy();
    form.optStyle(3)->click();
    QCOMPARE(form.state().StyleTag, std::string("3"));
    QCOMPARE(form.player().queue().pending(), pending);
    QCOMPARE(form.picture()->canvas().image(), before);
}

void TestShowing::copyDuringAShowingCopiesTheFinishedFigure() {
    Form1 form(Player::Mode::Watching);
    FakeClock clock;
    form.player().setClock(clock.function());
    press(form, 1, 400, 300);
    clock.now += 16ms;
    form.player().advance();
    QVERIFY(form.player().active());
    form.copyPicture();
    const QImage expected = instantPicture({{1, 400, 300}});
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(expected.format()), expected);
    QVERIFY(!form.player().active());
}

void TestShowing::switchingToInstantFinishesTheShowing() {
    Form1 form(Player::Mode::Watching);
    FakeClock clock;
    form.player().setClock(clock.function());
    press(form, 0, 0, 0);
    QVERIFY(form.player().active());
    form.toggleShowingMode();
    QCOMPARE(form.player().mode(), Player::Mode::Instant);
    QVERIFY(!form.player().active());
    QCOMPARE(form.picture()->canvas().image(), instantPicture({{0, 0, 0}}));
    // Instant from now on: a press is drawn whole before it returns.
    press(form, 4, 400, 300);
    QVERIFY(!form.player().active());
    form.toggleShowingMode();
    QCOMPARE(form.player().mode(), Player::Mode::Watching);
    press(form, 4, 400, 300);
    QVERIFY(form.player().active());
}

void TestShowing::closeStopsTheShowing() {
    Form1 form(Player::Mode::Watching);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    press(form, 0, 400, 300);
    QVERIFY(form.player().active());
    QVERIFY(form.close());
    QCOMPARE(form.state().Closing.value(), -1);
    const std::size_t pending = form.player().queue().pending();
    // No frame draws anything after the close.
    QTest::qWait(100);
    QCOMPARE(form.player().queue().pending(), pending);
}

void TestShowing::moireRunFollowsThePace_data() {
    QTest::addColumn<double>("ratio");
    QTest::newRow("device pixel ratio 0.5") << 0.5;
    QTest::newRow("device pixel ratio 0.75") << 0.75;
    QTest::newRow("device pixel ratio 1") << 1.0;
    QTest::newRow("device pixel ratio 2") << 2.0;
}

void TestShowing::moireRunFollowsThePace() {
    QFETCH(double, ratio);
    PacedWindow w;
    w.form.picture()->canvas().setDevicePixelRatio(ratio);
    double fansShownBy = 0;
    w.onWait = [&] {
        if (fansShownBy == 0 && !w.form.player().active()) {
            fansShownBy = w.seconds();
        }
    };
    w.clickMoire();
    // The fans in about a second, the 30 passes in about twenty more, at any density.
    QVERIFY2(fansShownBy > 0.9 && fansShownBy < 1.2, qPrintable(QString::number(fansShownBy)));
    const double total = w.seconds();
    QVERIFY2(total > 20.0 && total < 22.5, qPrintable(QString::number(total)));
    QVERIFY(!w.form.player().active());
}

void TestShowing::figurePressedDuringARunIsShownWholeFirst() {
    PacedWindow w;
    RasterCanvas& canvas = w.form.picture()->canvas();
    bool pressed = false;
    int framesOfTheLeaf = 0;
    int patternPixelsDuringTheLeaf = 0;
    w.onWait = [&] {
        if (!pressed && w.seconds() > 5.0) {
            pressed = true;
            press(w.form, 1, 400, 300);
        } else if (pressed && w.form.player().active()) {
            // The press cleared the box: while the leaf is shown, no pixel of the pattern is
            // set, so the box holds white and leaf green only.
            const QImage& image = canvas.image();
            patternPixelsDuringTheLeaf += image.width() * image.height() -
                                          countOf(image, 0xFFFFFFFF) - countOf(image, 0xFF10D010);
            ++framesOfTheLeaf;
        }
    };
    w.clickMoire();
    QVERIFY(pressed);
    QCOMPARE(patternPixelsDuringTheLeaf, 0);
    // The leaf's pace, in whole frames.
    const double leaf = std::chrono::duration<double>(w.form.player().showingLength()).count();
    QVERIFY2(std::abs(framesOfTheLeaf - leaf / 0.016) <= 1.0,
             qPrintable(QString::number(framesOfTheLeaf)));
    // The run goes on at its pace after the leaf, without making up for it. The leaf is shown
    // from the frame it was pressed in, and the run's steps due within its last frame are not
    // waited for: each takes up to a frame off.
    QVERIFY2(w.seconds() > 21.0 + leaf - 2 * 0.016, qPrintable(QString::number(w.seconds())));
}

void TestShowing::pacedRunPaintsOnTheFrames_data() {
    QTest::addColumn<double>("ratio");
    QTest::newRow("device pixel ratio 1") << 1.0;
    QTest::newRow("device pixel ratio 2") << 2.0;
}

// In the shown window, a paced run with a leaf pressed into it paints the box only at its
// frames, one every 16 ms on the run's clock, through the fans, the passes and the leaf; the
// first paint after the press shows the cleared box with the leaf's first pixels, and no paint
// shows the cleared box alone.
void TestShowing::pacedRunPaintsOnTheFrames() {
    QFETCH(double, ratio);
    PacedWindow w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    RasterCanvas& canvas = w.form.picture()->canvas();
    canvas.setDevicePixelRatio(ratio);
    QCoreApplication::processEvents();

    struct Paint {
        Clock::time_point at;
        int white;
        int leaf;
    };
    std::vector<Paint> paints;
    bool pressed = false;
    std::size_t paintsBeforePress = 0;
    // Counting colours is worth its time only for the paints right after the press.
    constexpr std::size_t kCounted = 3;
    const auto filter = [&](QEvent* event) {
        if (event->type() != QEvent::Paint) {
            return;
        }
        Paint paint{w.clock.now, 0, 0};
        if (pressed && paints.size() < paintsBeforePress + kCounted) {
            paint.white = countOf(canvas.image(), 0xFFFFFFFF);
            paint.leaf = countOf(canvas.image(), 0xFF10D010);
        }
        paints.push_back(paint);
    };
    struct Filter : QObject {
        std::function<void(QEvent*)> seen;
        bool eventFilter(QObject*, QEvent* event) override {
            seen(event);
            return false;
        }
    } paintFilter;
    paintFilter.seen = filter;
    w.form.picture()->installEventFilter(&paintFilter);
    w.onWait = [&] {
        if (!pressed && w.seconds() > 5.0) {
            pressed = true;
            paintsBeforePress = paints.size();
            press(w.form, 1, 400, 300);
        }
    };
    w.clickMoire();
    w.form.picture()->removeEventFilter(&paintFilter);
    QVERIFY(pressed);
    QVERIFY2(paints.size() > 20 * 60, qPrintable(QString::number(paints.size())));
    // On the grid of frames, and at most a frame apart but while the leaf holds a long stroke,
    // with nothing new to show.
    const Clock::time_point first = paints.front().at;
    int longGaps = 0;
    for (std::size_t i = 0; i < paints.size(); ++i) {
        QVERIFY2((paints[i].at - first) % 16ms == Clock::duration(0),
                 qPrintable(QStringLiteral("paint %1 off the frames").arg(i)));
        if (i > 0) {
            QVERIFY(paints[i].at > paints[i - 1].at);
            longGaps += paints[i].at - paints[i - 1].at > 16ms;
        }
    }
    const double leaf = std::chrono::duration<double>(w.form.player().showingLength()).count();
    QVERIFY2(longGaps < leaf / 0.016 / 4, qPrintable(QString::number(longGaps)));
    // The first paint after the press: the pattern cleared away, the leaf begun.
    const Paint& afterPress = paints[paintsBeforePress];
    const QImage& image = canvas.image();
    QCOMPARE(afterPress.white + afterPress.leaf, image.width() * image.height());
    QVERIFY2(afterPress.leaf > 0, qPrintable(QString::number(afterPress.leaf)));
    QCOMPARE(afterPress.at - paints[paintsBeforePress - 1].at, Clock::duration(16ms));
}

void TestShowing::closeDuringTheFansSetsNoPixel() {
    // A second run, so that the canvas's count of pump calls has run on from the first.
    for (bool firstRun : {true, false}) {
        PacedWindow w;
        if (!firstRun) {
            w.form.showing()->setMode(Player::Mode::Instant);
            w.clickMoire();
            w.form.showing()->setMode(Player::Mode::Watching);
            w.form.picture()->canvas().Clear();
        }
        w.onWait = [&] {
            if (w.form.player().active() && w.form.state().Closing != -1) {
                w.form.close();
            }
        };
        w.clickMoire();
        QCOMPARE(w.form.state().Closing.value(), -1);
        // What is still queued is the rest of the fans; with it the box holds the fans only.
        w.form.player().queue().drawAllQueued();
        RasterCanvas fans;
        moire_detail::drawFans(fans);
        QCOMPARE(w.form.picture()->canvas().image(), fans.image());
    }
}

void TestShowing::closeDuringAPassEndsTheRunAtOnce() {
    PacedWindow w;
    QImage atClose;
    double closedAt = 0;
    w.onWait = [&] {
        if (closedAt == 0 && w.seconds() > 8.0) {
            w.form.close();
            closedAt = w.seconds();
            atClose = w.form.picture()->canvas().image().copy();
        }
    };
    w.clickMoire();
    QVERIFY(closedAt > 0);
    QCOMPARE(w.seconds(), closedAt);
    QCOMPARE(w.form.picture()->canvas().image(), atClose);
}

void TestShowing::nestedRunDuringAPacedRun() {
    PacedWindow w;
    int clicks = 0;
    w.onWait = [&] {
        if (clicks == 0 && w.seconds() > 3.0) {
            ++clicks;
            w.clickMoire();
        }
    };
    w.clickMoire();
    QCOMPARE(clicks, 1);
    // The inner run takes its own 21 seconds; the outer goes on after it.
    QVERIFY2(w.seconds() > 41.0 && w.seconds() < 45.0, qPrintable(QString::number(w.seconds())));
}

void TestShowing::randomEventsInWatchingMode() {
    // A hostile user in watching mode, from a fixed seed: presses of every style anywhere, style
    // clicks, moire clicks that nest, copies, mode switches, frames going by, all arriving
    // during showings and inside paced runs; then a close. Nothing may crash (the sanitizer
    // build runs this too), every run must end, and a last finish must leave nothing queued.
    PacedWindow w;
    std::mt19937 rng(0x5EED2026);
    int budget = 400;
    int moireClicks = 0;
    int depth = 0;
    int deepest = 0;
    std::function<void()> act = [&] {
        if (budget <= 0) {
            if (w.form.state().Closing != -1) {
                w.form.close();
            }
            return;
        }
        --budget;
        const int what = int(rng() % 100);
        if (what < 35) {
            press(w.form, int(rng() % 5), float(int(rng() % 900) - 50),
                  float(int(rng() % 700) - 50));
        } else if (what < 50) {
            w.form.optStyle(int(rng() % 5))->click();
        } else if (what < 55 && moireClicks < 8) {
            ++moireClicks;
            ++depth;
            deepest = std::max(deepest, depth);
            w.clickMoire();
            --depth;
        } else if (what < 60) {
            w.form.copyPicture();
        } else if (what < 63) {
            w.form.toggleShowingMode();
        } else {
            w.clock.now += std::chrono::milliseconds(rng() % 40);
            w.form.player().advance();
        }
    };
    w.onWait = act;
    while (budget > 0) {
        act();
    }
    act();
    // A run may have ended by its own end before the close: the window must still close.
    if (w.form.state().Closing != -1) {
        w.form.close();
    }
    QCOMPARE(w.form.state().Closing.value(), -1);
    QCOMPARE(depth, 0);
    QVERIFY(moireClicks > 0);
    w.form.player().finish();
    QVERIFY(!w.form.player().active());
    // Input after the close starts nothing.
    const QImage closed = w.form.picture()->canvas().image().copy();
    press(w.form, 1, 400, 300);
    w.clickMoire();
    QCOMPARE(w.form.picture()->canvas().image(), closed);
    qInfo("moire clicks %d, deepest nesting %d", moireClicks, deepest);
}

void TestShowing::switchInsideARunLeavesTheTracedPicture_data() {
    QTest::addColumn<bool>("startInstant");
    QTest::newRow("a run started in instant mode, switched to watching") << true;
    QTest::newRow("a run started in watching mode, switched to instant") << false;
}

// A leaf pressed into a moire run right after Ctrl+I: whatever the mode the run started in, the
// leaf reaches the box before the run's next pixel, and the pattern goes on over it, as the
// trace tool draws the same events.
void TestShowing::switchInsideARunLeavesTheTracedPicture() {
    QFETCH(bool, startInstant);
    PacedWindow w(startInstant ? Player::Mode::Instant : Player::Mode::Watching);
    w.form.optStyle(1)->click();
    bool pressed = false;
    const auto pressAfterSwitch = [&] {
        if (!pressed) {
            pressed = true;
            w.form.toggleShowingMode();
            press(w.form, 1, 400, 300);
        }
    };
    if (startInstant) {
        // Inside the run's first real pump.
        QTimer::singleShot(0, &w.form, pressAfterSwitch);
    } else {
        w.onWait = [&] {
            if (w.seconds() > 3.0) {
                pressAfterSwitch();
            }
        };
    }
    const auto before = w.clock.now;
    w.clickMoire();
    QVERIFY(pressed);
    QCOMPARE(w.form.player().mode(), startInstant ? Player::Mode::Watching : Player::Mode::Instant);
    if (startInstant) {
        // The leaf was shown at its pace while the run waited.
        QVERIFY(w.clock.now - before >= w.form.player().showingLength());
    }
    w.form.player().finish();
    QString error;
    const QImage traced = tracedPicture("style 1\npress 400 300\nmoire\n", &error);
    QVERIFY2(!traced.isNull(), qPrintable(error));
    QImage shown = w.form.picture()->canvas().image();
    shown.setDevicePixelRatio(1.0);
    QCOMPARE(shown, traced);
}

QTEST_MAIN(TestShowing)
#include "tst_showing.moc"
