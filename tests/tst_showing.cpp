// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Watching mode: figures shown a frame at a time on a fake clock, and the events that end a
// showing early.
#include "core/deferredcanvas.h"
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "moire/moire.h"
#include "raster/rastercanvas.h"
#include "support/pixelcount.h"
#include "support/recordingcanvas.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <random>

namespace {

using Clock = Showing::Clock;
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
    Form1 form(Showing::Mode::Instant);
    for (const Press& p : presses) {
        press(form, p.style, p.x, p.y);
    }
    return form.picture()->canvas().image().copy();
}

// A canvas that keeps the device pixels set on it.
struct PixelCanvas : RecordingCanvas {
    std::vector<QPoint> pixels;
    void SetPixel(int px, int py, Color) override { pixels.emplace_back(px, py); }
};

// A watching window on a fake clock whose waits move the clock at once; onWait runs at every
// wait, inside the moire's pump, as a handler of an event arriving then would.
struct PacedWindow {
    Form1 form{Showing::Mode::Watching};
    FakeClock clock;
    Clock::time_point started = clock.now;
    std::function<void()> onWait;

    PacedWindow() {
        form.showing()->setClock(clock.function());
        form.showing()->setWait([this](Clock::time_point until) {
            if (until > clock.now) {
                clock.now = until;
            }
            if (onWait) {
                onWait();
            }
        });
    }
    double seconds() const { return std::chrono::duration<double>(clock.now - started).count(); }
    void clickMoire() { form.command()->click(); }
};

} // namespace

class TestShowing : public QObject {
    Q_OBJECT

private slots:
    void queueDrawsTheSameOperationsInOrder();
    void pixelsWaitForTheQueue();
    void touchedPixelsCoverEverySetPixel_data();
    void touchedPixelsCoverEverySetPixel();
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
    void closeDuringTheFansSetsNoPixel();
    void closeDuringAPassEndsTheRunAtOnce();
    void nestedRunDuringAPacedRun();
    void randomEventsInWatchingMode();
};

void TestShowing::queueDrawsTheSameOperationsInOrder() {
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

void TestShowing::pixelsWaitForTheQueue() {
    RecordingCanvas target;
    DeferredCanvas queue(target);
    queue.setDeferring(true);
    queue.SetPenColor(5);
    queue.DrawLine(1, 2, 3, 4);
    queue.SetPixel(7, 8, 9);
    QCOMPARE(queue.pending(), std::size_t(0));
    QCOMPARE(target.texts(), QStringList({"SetPenColor 0x00000005", "DrawLine 1 2 3 4", "Other"}));
}

void TestShowing::touchedPixelsCoverEverySetPixel_data() {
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

void TestShowing::touchedPixelsCoverEverySetPixel() {
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(int, firstStep);
    QFETCH(int, steps);
    PixelCanvas target;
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
    const std::vector<DeferredCanvas::PixelRect> rects = queue.takeTouchedPixels();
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
    Form1 form(Showing::Mode::Watching);
    FakeClock clock;
    form.showing()->setClock(clock.function());

    press(form, style, 400, 300);
    Showing& showing = *form.showing();
    // The first frame is drawn with the press: the clear at least.
    const std::size_t left = showing.queue().pending();
    QVERIFY(left > 0);
    QCOMPARE(int(left) + 1, operations);
    int frames = 0;
    while (showing.active()) {
        clock.now += 16ms;
        showing.advance();
        ++frames;
        QVERIFY(frames < 10000);
    }
    const double perFrame = Showing::kFigureOperationsPerSecond * 0.016;
    QCOMPARE(frames, int(std::ceil(operations / perFrame)));
    QCOMPARE(form.picture()->canvas().image(), instantPicture({{style, 400, 300}}));
}

void TestShowing::framesArePrefixesOfTheFigure() {
    // A reference canvas takes the figure's operations one frame's worth at a time; the box must
    // show the same picture after every frame.
    Form1 form(Showing::Mode::Watching);
    FakeClock clock;
    form.showing()->setClock(clock.function());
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
        // The press drew the first operation; by the end of frame f, 128 f are drawn.
        referenceQueue.drawQueued(1);
        int frames = 0;
        while (form.showing()->active()) {
            QCOMPARE(form.picture()->canvas().image(), reference.image());
            clock.now += 16ms;
            form.showing()->advance();
            ++frames;
            referenceQueue.drawQueued(frames == 1 ? 127 : 128);
        }
        QCOMPARE(form.picture()->canvas().image(), reference.image());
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
    Form1 form(Showing::Mode::Watching);
    FakeClock clock;
    form.showing()->setClock(clock.function());
    press(form, first, 350, 250);
    for (int i = 0; i < framesBetween; ++i) {
        clock.now += 16ms;
        form.showing()->advance();
    }
    QVERIFY(form.showing()->active());
    press(form, second, 420, 330);
    // The first figure was finished and then cleared away by the second press's first frame.
    const QImage& shown = form.picture()->canvas().image();
    QImage white(shown.size(), shown.format());
    white.fill(Qt::white);
    white.setDevicePixelRatio(shown.devicePixelRatio());
    QCOMPARE(shown, white);
    QVERIFY(form.showing()->active());
    form.showing()->finish();
    QCOMPARE(form.picture()->canvas().image(),
             instantPicture({{first, 350, 250}, {second, 420, 330}}));
}

void TestShowing::styleClickDuringAShowingOnlyRecordsTheStyle() {
    Form1 form(Showing::Mode::Watching);
    FakeClock clock;
    form.showing()->setClock(clock.function());
    press(form, 1, 400, 300);
    const std::size_t pending = form.showing()->queue().pending();
    const QImage before = form.picture()->canvas().image().copy();
    form.optStyle(3)->click();
    QCOMPARE(form.state().StyleTag, std::string("3"));
    QCOMPARE(form.showing()->queue().pending(), pending);
    QCOMPARE(form.picture()->canvas().image(), before);
}

void TestShowing::copyDuringAShowingCopiesTheFinishedFigure() {
    Form1 form(Showing::Mode::Watching);
    FakeClock clock;
    form.showing()->setClock(clock.function());
    press(form, 1, 400, 300);
    clock.now += 16ms;
    form.showing()->advance();
    QVERIFY(form.showing()->active());
    form.copyPicture();
    const QImage expected = instantPicture({{1, 400, 300}});
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(expected.format()), expected);
    QVERIFY(!form.showing()->active());
}

void TestShowing::switchingToInstantFinishesTheShowing() {
    Form1 form(Showing::Mode::Watching);
    FakeClock clock;
    form.showing()->setClock(clock.function());
    press(form, 0, 0, 0);
    QVERIFY(form.showing()->active());
    form.toggleShowingMode();
    QCOMPARE(form.showing()->mode(), Showing::Mode::Instant);
    QVERIFY(!form.showing()->active());
    QCOMPARE(form.picture()->canvas().image(), instantPicture({{0, 0, 0}}));
    // Instant from now on: a press is drawn whole before it returns.
    press(form, 4, 400, 300);
    QVERIFY(!form.showing()->active());
    form.toggleShowingMode();
    QCOMPARE(form.showing()->mode(), Showing::Mode::Watching);
    press(form, 4, 400, 300);
    QVERIFY(form.showing()->active());
}

void TestShowing::closeStopsTheShowing() {
    Form1 form(Showing::Mode::Watching);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    press(form, 0, 400, 300);
    QVERIFY(form.showing()->active());
    QVERIFY(form.close());
    QCOMPARE(form.state().Closing.value(), -1);
    const std::size_t pending = form.showing()->queue().pending();
    // No frame draws anything after the close.
    QTest::qWait(100);
    QCOMPARE(form.showing()->queue().pending(), pending);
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
        if (fansShownBy == 0 && !w.form.showing()->active()) {
            fansShownBy = w.seconds();
        }
    };
    w.clickMoire();
    // The fans in about a second, the 30 passes in about twenty more, at any density.
    QVERIFY2(fansShownBy > 0.9 && fansShownBy < 1.2, qPrintable(QString::number(fansShownBy)));
    const double total = w.seconds();
    QVERIFY2(total > 20.0 && total < 22.5, qPrintable(QString::number(total)));
    QVERIFY(!w.form.showing()->active());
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
        } else if (pressed && w.form.showing()->active()) {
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
    // The leaf's 7,874 operations, 128 a frame (the first frame, with the press, shows one).
    QCOMPARE(framesOfTheLeaf, int(std::ceil((2 + 1312 + 2624 + 3936) / 128.0)));
    QVERIFY(w.seconds() > 21.0);
}

void TestShowing::closeDuringTheFansSetsNoPixel() {
    // A second run, so that the canvas's count of pump calls has run on from the first.
    for (bool firstRun : {true, false}) {
        PacedWindow w;
        if (!firstRun) {
            w.form.showing()->setMode(Showing::Mode::Instant);
            w.clickMoire();
            w.form.showing()->setMode(Showing::Mode::Watching);
            w.form.picture()->canvas().Clear();
        }
        w.onWait = [&] {
            if (w.form.showing()->active() && w.form.state().Closing != -1) {
                w.form.close();
            }
        };
        w.clickMoire();
        QCOMPARE(w.form.state().Closing.value(), -1);
        // What is still queued is the rest of the fans; with it the box holds the fans only.
        w.form.showing()->queue().drawAllQueued();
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
            w.form.showing()->advance();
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
    w.form.showing()->finish();
    QVERIFY(!w.form.showing()->active());
    // Input after the close starts nothing.
    const QImage closed = w.form.picture()->canvas().image().copy();
    press(w.form, 1, 400, 300);
    w.clickMoire();
    QCOMPARE(w.form.picture()->canvas().image(), closed);
    qInfo("moire clicks %d, deepest nesting %d", moireClicks, deepest);
}

QTEST_MAIN(TestShowing)
#include "tst_showing.moc"
