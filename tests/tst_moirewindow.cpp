// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire pattern in the real window: a click on the button starts a run that the event loop
// steps to its end, and events that arrive during the run (a close, a press, a second click,
// bursts of the learner's step keys) are handled wherever it gives way.
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "moire/moire.h"
#include "raster/rastercanvas.h"
#include "support/runsdriver.h"
#include "support/steppedclock.h"
#include "support/windowruns.h"
#include "window/form1.h"
#include "window/picturebox.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kCx = 282;
constexpr int kCy = 212;
// Timer firings into the passes before a scripted event. The first comes at the first step of
// pass 1; after that a run pumps the event loop every two milliseconds of the box's clock. The
// tests that script events give the box a clock that moves on at each reading and never
// otherwise, so that a run has the same real pumps on every machine, whatever its speed: the
// second firing is then early in the passes, and the run pumps several times after it.
constexpr int kFiringsIntoRun = 2;
constexpr int kWatchdogMs = 60000;
// A pixel far from the centre that the fans colour and the first pass reaches only at its end.
constexpr QPoint kFanProbe(70, 0);

// What a whole run leaves on an image of the given size: every pixel in the colour that pass 30
// gives its offsets from the centre.
QImage lastPassImage(QSize size, int cx, int cy) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* const row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int dx = std::abs(x - cx);
            const int dy = std::abs(y - cy);
            const int j = std::min(dx, dy);
            const int k = std::max(dx, dy);
            row[x] = RasterCanvas::toRgb(MoireColor(30, j, k).value());
        }
    }
    return image;
}

QImage lastPassImage() {
    return lastPassImage(QSize(RasterCanvas::kClientWidth, RasterCanvas::kClientHeight), kCx, kCy);
}

// What the fans alone draw on a white box.
QImage fansImage() {
    RasterCanvas canvas;
    WindowState state;
    canvas.throttle().setPump([&] { state.Closing = -1; });
    DrawMoire(state, canvas);
    return canvas.image();
}

// Counts the paints of one widget while armed.
class PaintCounter : public QObject {
public:
    bool armed = false;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed && event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A zero-interval timer that, once the run's fans are on the canvas (so it fires inside the
// passes' pumps), counts its firings and calls an action at a given one. Qt never fires a
// timer again while its own handler runs, so an action may start a nested run.
class RunScript : public QObject {
public:
    RunScript(Form1& form, int at, std::function<void()> action)
        : form_(form), at_(at), action_(std::move(action)) {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, &RunScript::fired);
    }

    void start() { timer_.start(); }

    int firings = 0;
    bool done = false;
    // Firings that came after the action had returned: the run went on pumping.
    int firingsAfter = 0;

private:
    void fired() {
        if (firings == 0 &&
            form_.picture()->canvas().image().pixel(kFanProbe) == qRgb(255, 255, 255)) {
            return;
        }
        ++firings;
        if (done) {
            ++firingsAfter;
        } else if (firings == at_) {
            action_();
            done = true;
        }
    }

    Form1& form_;
    int at_;
    std::function<void()> action_;
    QTimer timer_;
};

void clickMoire(Form1& form) {
    clickMoireAndRun(form);
}

void clickMoireButton(Form1& form) {
    clickAndRun(form, [&] { form.command()->click(); });
}

void hurryPumps(Form1& form) {
    form.picture()->canvas().throttle().setClock(steppedClock());
}

} // namespace

class TestMoireWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeRun();
    void longRunIsShownWhileItGoesOn();
    void clickLeavesTheRepaintToTheRunsEnd();
    void wholeRunOnTheCanvas_data();
    void wholeRunOnTheCanvas();
    void closeDuringPass();
    void closeQueuedBeforeASecondRun();
    void pressDuringPass();
    void nestedClick();
    void closeInsideNestedRun();
    void exitStatusAfterCloseDuringRun();
    void stepKeysInABurstAllCount_data();
    void stepKeysInABurstAllCount();

private:
    QImage lastPass_;
    QImage fans_;
};

void TestMoireWindow::initTestCase() {
    lastPass_ = lastPassImage();
    fans_ = fansImage();
    QVERIFY(fans_.pixel(kFanProbe) != qRgb(255, 255, 255));
}

void TestMoireWindow::wholeRun() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.picture()->canvas().devicePixelRatio(), 1.0);
    PaintCounter counter;
    form.picture()->installEventFilter(&counter);

    counter.armed = true;
    clickMoire(form);
    const int paintsDuringTheRun = counter.paints;

    // Every pixel set by the window's canvas, clipping at the right and bottom edges included,
    // is the colour of the last pass; the run's end has the box painted.
    QCOMPARE(form.picture()->canvas().image(), lastPass_);
    QTRY_VERIFY(counter.paints > paintsDuringTheRun);
    QCOMPARE(form.state().Closing.value(), 0);
    QVERIFY(form.isVisible());
}

void TestMoireWindow::longRunIsShownWhileItGoesOn() {
    // A run held up for frames, here by a slow handler inside one of its pumps as a slow machine
    // would be, is painted before it ends: a run that is done within a frame is shown only by the
    // update at its end, but no longer one waits for that.
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PaintCounter counter;
    form.picture()->installEventFilter(&counter);
    // The box's clock moves on by itself at each reading; the handler moves it on by three
    // frames more.
    std::chrono::steady_clock::duration heldUp{};
    const PumpThrottle::Now stepped = steppedClock();
    form.picture()->canvas().throttle().setClock([&] { return stepped() + heldUp; });
    int paintsBeforeTheHoldUp = -1;
    RunScript script(form, 1, [&] {
        paintsBeforeTheHoldUp = counter.paints;
        heldUp += 3 * PumpThrottle::kFrame;
    });
    script.start();
    counter.armed = true;
    clickMoire(form);
    counter.armed = false;

    QVERIFY(script.done);
    QVERIFY(script.firingsAfter >= 1);
    QVERIFY(counter.paints > paintsBeforeTheHoldUp);
    QCOMPARE(form.picture()->canvas().image(), lastPass_);
}

void TestMoireWindow::clickLeavesTheRepaintToTheRunsEnd() {
    // A click returns at its run's first give-way, right after the fans. What is pending then
    // holds no repaint of the box: the run's own presents show it as it goes on, and its end
    // repaints the whole box. The box's clock stands still, so that no present comes due.
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    const PumpThrottle::Clock::time_point frozen = PumpThrottle::Clock::now();
    form.picture()->canvas().throttle().setClock([frozen] { return frozen; });
    PaintCounter counter;
    form.picture()->installEventFilter(&counter);
    counter.armed = true;

    form.command()->click();
    QCOMPARE(form.player().runDepth(), 1);
    QCOMPARE(form.picture()->canvas().image(), fans_);
    // The posted events alone; the timer that steps the run does not fire here.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(counter.paints, 0);

    QTRY_COMPARE_WITH_TIMEOUT(form.player().runDepth(), 0, kWatchdogMs);
    QCOMPARE(form.picture()->canvas().image(), lastPass_);
    QTRY_COMPARE(counter.paints, 1);
}

void TestMoireWindow::wholeRunOnTheCanvas_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::newRow("30 twips per pixel") << 0.5 << 141 << 106;
    QTest::newRow("20 twips per pixel") << 0.75 << 212 << 159;
    QTest::newRow("15 twips per pixel") << 1.0 << 282 << 212;
    QTest::newRow("12 twips per pixel") << 1.25 << 353 << 266;
    QTest::newRow("7.5 twips per pixel") << 2.0 << 565 << 425;
    QTest::newRow("3 twips per pixel, 64-bit sums") << 5.0 << 1412 << 1062;
}

void TestMoireWindow::wholeRunOnTheCanvas() {
    // The window's canvas takes its own fast path through the passes; at every density what it
    // leaves is the last pass, up to the clipped edges.
    QFETCH(double, ratio);
    QFETCH(int, cx);
    QFETCH(int, cy);
    RasterCanvas canvas(ratio);
    WindowState state;
    int pumps = 0;
    canvas.throttle().setPump([&] { ++pumps; });
    DrawMoireOn(state, canvas);
    QVERIFY(pumps >= 1);
    QImage expected = lastPassImage(canvas.image().size(), cx, cy);
    expected.setDevicePixelRatio(ratio);
    QCOMPARE(canvas.image(), expected);
}

void TestMoireWindow::closeDuringPass() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    hurryPumps(form);
    QImage atClose;
    RunScript script(form, kFiringsIntoRun, [&] {
        atClose = form.picture()->canvas().image().copy();
        form.close();
    });
    script.start();
    clickMoire(form);

    QVERIFY(script.done);
    QCOMPARE(form.state().Closing.value(), -1);
    QVERIFY(!form.isVisible());
    // The close came in the middle of the passes, and no pixel was set after it.
    QVERIFY(atClose != fans_);
    QVERIFY(atClose != lastPass_);
    QCOMPARE(form.picture()->canvas().image(), atClose);
}

void TestMoireWindow::closeQueuedBeforeASecondRun() {
    // A close that is pending while the second run draws its fans (the fans never pump) ends
    // that run at its first step: the box shows the first run with the fans over it.
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickMoireButton(form);
    QCOMPARE(form.picture()->canvas().image(), lastPass_);

    QMetaObject::invokeMethod(
        &form, [&form] { form.close(); }, Qt::QueuedConnection);
    clickMoireButton(form);

    QCOMPARE(form.state().Closing.value(), -1);
    QVERIFY(!form.isVisible());
    RasterCanvas expected;
    WindowState unused;
    DrawMoireOn(unused, expected);
    moire_detail::drawFans(expected);
    QCOMPARE(form.picture()->canvas().image(), expected.image());
}

void TestMoireWindow::pressDuringPass() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    hurryPumps(form);
    QTest::mouseClick(form.optStyle(1), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(form.state().StyleTag), QStringLiteral("1"));

    // The leaf a press at client pixel (281, 210) draws on a box of its own.
    const QPoint client(281, 210);
    RasterCanvas leaf;
    WindowState leafState;
    FormLoad(leafState);
    OptStyleClick(leafState, 1);
    Random random;
    Picture1MouseDown(leafState, leaf, random,
                      float(client.x() * Canvas::kUserWidth / RasterCanvas::kClientWidth),
                      float(client.y() * Canvas::kUserHeight / RasterCanvas::kClientHeight));

    QImage afterPress;
    RunScript script(form, kFiringsIntoRun, [&] {
        const QPoint border(RasterCanvas::kBorder, RasterCanvas::kBorder);
        QTest::mouseClick(form.picture(), Qt::LeftButton, {}, client + border);
        afterPress = form.picture()->canvas().image().copy();
    });
    script.start();
    clickMoire(form);

    // The press cleared the box and drew the whole leaf; then the pass went on and the run
    // finished over it.
    QVERIFY(script.done);
    QCOMPARE(afterPress, leaf.image());
    QVERIFY(script.firingsAfter > 0);
    QCOMPARE(form.picture()->canvas().image(), lastPass_);
    QCOMPARE(form.state().Closing.value(), 0);
}

void TestMoireWindow::nestedClick() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    hurryPumps(form);
    QImage afterInner;
    RunScript script(form, kFiringsIntoRun, [&] {
        clickMoire(form);
        afterInner = form.picture()->canvas().image().copy();
    });
    script.start();
    clickMoire(form);

    // The second click ran a whole run of its own before it returned; the first run then went
    // on pumping to its own end.
    QVERIFY(script.done);
    QCOMPARE(afterInner, lastPass_);
    QVERIFY(script.firingsAfter > 0);
    QCOMPARE(form.picture()->canvas().image(), lastPass_);
    QVERIFY(form.isVisible());
}

void TestMoireWindow::closeInsideNestedRun() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    hurryPumps(form);
    QImage atClose;
    bool innerReturned = false;
    QImage afterInner;
    RunScript closer(form, kFiringsIntoRun, [&] {
        atClose = form.picture()->canvas().image().copy();
        form.close();
    });
    RunScript nester(form, kFiringsIntoRun, [&] {
        closer.start();
        clickMoire(form);
        innerReturned = true;
        afterInner = form.picture()->canvas().image().copy();
    });
    nester.start();
    clickMoire(form);

    // The inner run returned at its test after the close, the outer one at its own test right
    // after the pump that ran the inner one: neither set a pixel after the close.
    QVERIFY(nester.done);
    QVERIFY(closer.done);
    QVERIFY(innerReturned);
    QCOMPARE(afterInner, atClose);
    QCOMPARE(form.picture()->canvas().image(), atClose);
    QVERIFY(atClose != lastPass_);
    QCOMPARE(form.state().Closing.value(), -1);
    QVERIFY(!form.isVisible());
}

void TestMoireWindow::exitStatusAfterCloseDuringRun() {
    // As the program runs: the window on the stack, the click and the close delivered by the
    // application's event loop, which ends with status 0 once the closed run has returned.
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    hurryPumps(form);
    bool runReturned = false;
    RunScript closer(form, kFiringsIntoRun, [&] { form.close(); });
    QTimer::singleShot(0, &form, [&] {
        closer.start();
        clickMoire(form);
        runReturned = true;
    });
    bool watchdog = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [&] {
        watchdog = true;
        QApplication::exit(3);
    });
    guard.start(kWatchdogMs);

    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!watchdog);
    QVERIFY(closer.done);
    QVERIFY(runReturned);
    QCOMPARE(form.state().Closing.value(), -1);
}

// A burst of step keys in a watching window, each handled before the player draws anything
// more: every press counts. On a paused run the first press comes while the run holds and the
// others where it gives way for its events as it draws what the ones before let through; each
// pass step and step out takes the run to the start of the next pass. On a figure each stroke step
// shows one more stroke.
void TestMoireWindow::stepKeysInABurstAllCount_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("figure");
    QTest::addColumn<int>("presses");
    QTest::newRow("Shift+S on a run") << "Shift+S" << false << 10;
    QTest::newRow("O on a run") << "O" << false << 4;
    QTest::newRow("S on a leaf") << "S" << true << 10;
}

void TestMoireWindow::stepKeysInABurstAllCount() {
    QFETCH(QString, key);
    QFETCH(bool, figure);
    QFETCH(int, presses);
    Form1 form(Player::Mode::Watching);
    const auto start = PlayerClock::time_point(std::chrono::hours(1));
    auto now = start;
    form.player().setClock([&] { return now; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto number = [&](const QString& pattern) {
        const QRegularExpressionMatch m =
            QRegularExpression(pattern).match(QString::fromStdString(form.player().progressText()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const auto press = [&] { QTest::keySequence(&form, QKeySequence(key)); };
    if (figure) {
        form.optStyle(1)->click();
        QTest::mouseClick(form.picture(), Qt::LeftButton, {}, QPoint(282, 352));
        QTest::keySequence(&form, QKeySequence("P"));
        const int before = number(QStringLiteral("(\\d+)/\\d+ 笔"));
        for (int i = 0; i < presses; ++i) {
            press();
        }
        QCOMPARE(number(QStringLiteral("(\\d+)/\\d+ 笔")), before + presses);
        return;
    }
    int left = presses;
    int held = -1;
    int after = -1;
    const auto waitsForEvents = [&] {
        return form.player().runsWake() == PlayerClock::time_point::max();
    };
    const QString pass = QStringLiteral("(\\d+)/30 遍");
    // The box gives way for its events every few of its steps, on every machine alike.
    form.picture()->canvas().throttle().setClock(steppedClock());
    RunsDriver driver{form.player(), now, {}, {}};
    driver.atWait = [&] {
        if (held < 0 && now - start > std::chrono::seconds(5) && !form.player().paused()) {
            QTest::keySequence(&form, QKeySequence("P"));
        } else if (held < 0 && waitsForEvents()) {
            held = number(pass);
            press();
            --left;
        } else if (held >= 0 && waitsForEvents()) {
            if (left == 0) {
                after = number(pass);
                QTest::keySequence(&form, QKeySequence("P"));
            } else {
                press();
                --left;
            }
        }
    };
    driver.atPump = [&] {
        if (held >= 0 && left > 0) {
            press();
            --left;
        }
    };
    QTest::mouseClick(form.command(), Qt::LeftButton);
    QVERIFY(driver.run());
    QVERIFY(held > 0);
    QCOMPARE(after, held + presses);
}

QTEST_MAIN(TestMoireWindow)
#include "tst_moirewindow.moc"
