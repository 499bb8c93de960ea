// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Soak of the real window: thousands of random presses and clicks from a fixed seed, moire runs
// nested inside each other, and closes that arrive while runs are going on.
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "player/controls.h"
#include "player/speeds.h"
#include "raster/rastercanvas.h"
#include "support/runsdriver.h"
#include "support/steppedclock.h"
#include "support/tracedpicture.h"
#include "support/windowruns.h"
#include "window/form1.h"
#include "window/learnerpanel.h"
#include "window/picturebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <QSlider>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Every episode draws its events from its own stream of this seed.
constexpr std::uint32_t kSeed = 0x5EED2026;

// Under the sanitizers the soak is the point of the run, so it goes on longer there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kEpisodes = 40;
#else
constexpr int kEpisodes = 12;
#endif

// Each episode is one window: some presses and style clicks, then one moire click during which
// more of them and nested moire clicks arrive, and finally a close that ends every run.
constexpr int kMinTopEvents = 20;
constexpr int kMaxTopEvents = 80;
constexpr int kMinRunEvents = 20;
constexpr int kMaxRunEvents = 70;
// Events during runs come one at a time, each at the real pump after the one before. The box
// gets a clock that moves on at each reading and never otherwise, so that a run has the same
// real pumps on every machine, whatever its speed, and a nested moire click comes at least
// every so many events, so that the close always arrives while runs are going on.
constexpr int kMaxEventsPerRun = 1;
// Shares in percent: of all events, style clicks; of those during a run, nested moire clicks.
constexpr int kStylePercent = 30;
constexpr int kNestedRunPercent = 8;

// The first episode lets one run reach its natural end while presses and style clicks arrive.
constexpr int kFullRunEvents = 200;

const Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                            Qt::AltModifier};

// What the C figure leaves on a fresh canvas; it ignores the press position and all state.
QImage referenceCCurve(double devicePixelRatio) {
    RasterCanvas canvas(devicePixelRatio);
    WindowState state;
    FormLoad(state);
    Random random;
    Picture1MouseDown(state, canvas, random, 0.0f, 0.0f);
    return canvas.image();
}

enum class Event { Style, Press, Moire, Close };

struct Totals {
    int styleClicks = 0;
    int presses = 0;
    int edgePresses = 0;
    int runs = 0;
    int nestedRuns = 0;
    int eventsDuringRuns = 0;
    int closesDuringRuns = 0;
    int maxDepth = 0;
};

// Drives one window. Every event goes through the widgets as a user's would.
class Driver {
public:
    Driver(Form1& form, std::uint32_t stream, Totals& totals, const QImage& cCurve)
        : form_(form), totals_(totals), cCurve_(cCurve) {
        std::seed_seq seed{kSeed, stream};
        rng_.seed(seed);
    }

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int percent) { return uniform(0, 99) < percent; }

    void styleClick() {
        const int index = uniform(0, kStyleCount - 1);
        QRadioButton* button = form_.optStyle(index);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        QCOMPARE(form_.state().StyleTag, std::to_string(index));
        QVERIFY(button->isChecked());
        ++totals_.styleClicks;
    }

    void press() {
        PictureBox* box = form_.picture();
        const QPoint at = pressPoint(box->size());
        const Qt::MouseButton button = kButtons[uniform(0, 2)];
        const Qt::KeyboardModifiers modifiers = kModifiers[uniform(0, 3)];
        const QImage before = box->canvas().image().copy();
        if (at.isNull()) {
            // QTest moves a press at (0, 0) to the middle of the widget, so this corner gets
            // hand-made events.
            QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), box->mapToGlobal(QPointF(at)),
                             button, button, modifiers);
            QApplication::sendEvent(box, &down);
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), box->mapToGlobal(QPointF(at)),
                           button, Qt::NoButton, modifiers);
            QApplication::sendEvent(box, &up);
        } else {
            QTest::mouseClick(box, button, modifiers, at);
        }
        // A press on the border draws nothing; the C figure is the same wherever in the client
        // area the press lands, inside a run as well as outside.
        if (!box->contentsRect().contains(at)) {
            QVERIFY(box->canvas().image() == before);
        } else if (form_.state().StyleTag == "0") {
            QVERIFY(box->canvas().image() == cCurve_);
        }
        ++totals_.presses;
    }

    // Clicks the moire button; returns when that run, and every run nested in it, has ended.
    void moireClick() {
        ++depth_;
        totals_.maxDepth = std::max(totals_.maxDepth, depth_);
        ++totals_.runs;
        clickMoireAndRun(form_);
        --depth_;
    }

    // A random sequence of events for the runs of one episode, ending with the close.
    std::vector<Event> runEvents() {
        std::vector<Event> events;
        const int count = uniform(kMinRunEvents, kMaxRunEvents);
        int sinceRun = 0;
        for (int i = 0; i < count; ++i) {
            if (sinceRun == kMaxEventsPerRun || chance(kNestedRunPercent)) {
                events.push_back(Event::Moire);
                sinceRun = 0;
            } else {
                events.push_back(chance(kStylePercent) ? Event::Style : Event::Press);
                ++sinceRun;
            }
        }
        events.push_back(Event::Close);
        return events;
    }

    // Presses and style clicks for a run that is left to end by itself.
    std::vector<Event> pressesAndStyles(int count) {
        std::vector<Event> events;
        for (int i = 0; i < count; ++i) {
            events.push_back(chance(kStylePercent) ? Event::Style : Event::Press);
        }
        return events;
    }

    // Delivers the events one at a time from inside the pumps of the run about to start.
    void deliverDuringRun(std::vector<Event> events) {
        chain_ = std::move(events);
        delivered_ = 0;
        scheduleNext();
    }
    // Stops the delivery; returns how many events came.
    int stopDelivery() {
        chain_.clear();
        return delivered_;
    }

    bool closed() const { return closed_; }
    int delivered() const { return delivered_; }
    int depth() const { return depth_; }
    const QImage& atClose() const { return atClose_; }

private:
    // Half of the presses land on the border or the outermost pixels of the client area, the
    // corners included: the very first and the very last pixel of the box among them.
    QPoint pressPoint(QSize size) {
        const int right = size.width() - 1;
        const int bottom = size.height() - 1;
        const int border = RasterCanvas::kBorder;
        const int xs[] = {0, border - 1, border, right - border, right - border + 1, right};
        const int ys[] = {0, border - 1, border, bottom - border, bottom - border + 1, bottom};
        switch (uniform(0, 5)) {
        case 0:
            ++totals_.edgePresses;
            return QPoint(xs[uniform(0, 5)], ys[uniform(0, 5)]);
        case 1:
            ++totals_.edgePresses;
            return QPoint(xs[uniform(0, 5)], uniform(0, bottom));
        case 2:
            ++totals_.edgePresses;
            return QPoint(uniform(0, right), ys[uniform(0, 5)]);
        default:
            return QPoint(uniform(0, right), uniform(0, bottom));
        }
    }

    void scheduleNext() {
        if (std::size_t(delivered_) < chain_.size()) {
            QTimer::singleShot(0, &timers_, [this] { deliverNext(); });
        }
    }

    void deliverNext() {
        if (std::size_t(delivered_) >= chain_.size()) {
            return;
        }
        const Event event = chain_[delivered_++];
        // The next event is on its way before this one is handled: a nested run returns only
        // at the close, and its pumps deliver the rest.
        scheduleNext();
        QVERIFY(depth_ > 0);
        ++totals_.eventsDuringRuns;
        switch (event) {
        case Event::Style:
            styleClick();
            break;
        case Event::Press:
            press();
            break;
        case Event::Moire:
            ++totals_.nestedRuns;
            moireClick();
            break;
        case Event::Close:
            closeNow();
            break;
        }
    }

    void closeNow() {
        QVERIFY(!closed_);
        closed_ = true;
        ++totals_.closesDuringRuns;
        form_.close();
        QCOMPARE(form_.state().Closing, Int16(-1));
        QVERIFY(!form_.isVisible());
        atClose_ = form_.picture()->canvas().image();
    }

    Form1& form_;
    std::mt19937 rng_;
    Totals& totals_;
    const QImage& cCurve_;
    std::vector<Event> chain_;
    // The context of the delivery timers: one still pending when the driver goes away is
    // cancelled with it instead of calling into a destroyed driver.
    QObject timers_;
    int delivered_ = 0;
    int depth_ = 0;
    bool closed_ = false;
    QImage atClose_;
};

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void randomEvents();
    void nestingBurst();
    void learnerSessions();
};

void TestSoak::randomEvents() {
    qInfo("soak seed 0x%08X, %d episodes", unsigned(kSeed), kEpisodes);
    Totals totals;
    QElapsedTimer clock;
    clock.start();

    for (int episode = 0; episode < kEpisodes; ++episode) {
        // On the stack, as in the program: the window outlives every run that it started.
        Form1 form;
        QPointer<Form1> alive(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.picture()->canvas().throttle().setClock(steppedClock());
        const QImage cCurve = referenceCCurve(form.picture()->canvas().devicePixelRatio());

        if (episode == 0) {
            // Its own stream.
            Driver whole(form, kEpisodes, totals, cCurve);
            whole.deliverDuringRun(whole.pressesAndStyles(kFullRunEvents));
            QElapsedTimer run;
            run.start();
            whole.moireClick();
            const qint64 ms = run.elapsed();
            const int delivered = whole.stopDelivery();
            qInfo("soak: a whole moire run with %d events in it took %lld ms", delivered, ms);
            if (QTest::currentTestFailed()) {
                return;
            }
            QVERIFY(delivered > 0);
            QCOMPARE(form.state().Closing, Int16(0));
        }

        Driver driver(form, episode, totals, cCurve);
        const int topEvents = driver.uniform(kMinTopEvents, kMaxTopEvents);
        for (int i = 0; i < topEvents; ++i) {
            if (driver.chance(kStylePercent)) {
                driver.styleClick();
            } else {
                driver.press();
            }
            if (QTest::currentTestFailed()) {
                return;
            }
        }

        const std::vector<Event> events = driver.runEvents();
        driver.deliverDuringRun(events);
        driver.moireClick();
        if (QTest::currentTestFailed()) {
            return;
        }

        // Every event came inside a run and the close last; every run has returned, the window
        // is still there, and nothing was drawn after the close was handled.
        QVERIFY(driver.closed());
        QCOMPARE(driver.delivered(), int(events.size()));
        QCOMPARE(driver.depth(), 0);
        QVERIFY(alive);
        QVERIFY(form.picture()->canvas().image() == driver.atClose());
    }

    qInfo("soak: %d style clicks, %d presses (%d on corners and edges), %d moire runs "
          "(%d nested, depth up to %d), %d events during runs, %d closes during runs, %lld ms",
          totals.styleClicks, totals.presses, totals.edgePresses, totals.runs, totals.nestedRuns,
          totals.maxDepth, totals.eventsDuringRuns, totals.closesDuringRuns,
          qint64(clock.elapsed()));
    QCOMPARE(totals.closesDuringRuns, kEpisodes);
    QVERIFY(totals.maxDepth >= 2);
}

// An impatient burst of clicks on the moire button, one wherever the run before it gives way:
// every click pushes a run of its own, a thousand deep with no bound but memory, and a close
// then ends all of them, each at its next step.
void TestSoak::nestingBurst() {
    constexpr int kClicks = 1000;

    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.picture()->canvas().throttle().setClock(steppedClock());
    QObject timers;
    int clicks = 0;
    int deepest = 0;
    QImage atClose;
    std::function<void()> next = [&] {
        deepest = std::max(deepest, form.state().moireRuns);
        if (clicks == kClicks) {
            form.close();
            atClose = form.picture()->canvas().image().copy();
            return;
        }
        ++clicks;
        QTimer::singleShot(0, &timers, next);
        QTest::mouseClick(form.command(), Qt::LeftButton);
    };
    QTimer::singleShot(0, &timers, next);
    ++clicks;
    clickMoireAndRun(form);

    QCOMPARE(clicks, kClicks);
    QCOMPARE(deepest, kClicks);
    QCOMPARE(form.state().moireRuns, 0);
    QCOMPARE(form.picture()->canvas().image(), atClose);
    qInfo("soak: %d nested runs, %zu bytes each for the run itself", deepest,
          sizeof(moire_detail::MoireRunOn<RasterCanvas>));
}

namespace {

// The learner's sessions: a watching window on a clock that its waits move at once, so that
// paced runs pass in moments; these many episodes, and at most so many events each.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLearnerEpisodes = 6;
#else
constexpr int kLearnerEpisodes = 5;
#endif
constexpr int kLearnerEvents = 60;
constexpr int kLearnerNestedRuns = 3;
// The styles whose pictures the trace tool draws the same: the shrubs reseed from the clock.
constexpr int kTracedStyles[] = {0, 1, 3, 4};

std::string shortest(float v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Drives a learner's window through its widgets and keys: presses, style clicks, moire clicks
// that nest, the speed slider and keys, pause, steps, replays and Ctrl+I, at the top and from
// the waits of paced runs. It writes down the events that draw as the trace tool's script, and
// draws them at once, as they come, on a canvas of its own: while none of them came inside a run
// (or a press at the top has come since), the window's picture is held against that one
// wherever the window has nothing left to show.
class LearnerDriver {
public:
    LearnerDriver(Form1& form, std::uint32_t stream)
        : form_(form), drawn_(form.picture()->canvas().devicePixelRatio()) {
        FormLoad(drawnState_);
        std::seed_seq seed{kSeed, stream, 18u};
        rng_.seed(seed);
        form_.player().setClock([this] { return now_; });
        QObject::connect(form_.picture(), &PictureBox::pressed, &form_, [this](float x, float y) {
            if (form_.state().Closing != -1) {
                script_ += "style " + form_.state().StyleTag + "\npress " + shortest(x) + " " +
                           shortest(y) + "\n";
                // A press at the top clears the box, so the two pictures agree again whatever
                // came before it; one inside a run is partly covered by the run's rest.
                drawnState_.StyleTag = form_.state().StyleTag;
                Picture1MouseDown(drawnState_, drawn_, drawnRandom_, x, y);
                inOrder_ = form_.state().moireRuns == 0;
                lastDrewFigure_ = true;
            }
        });
    }

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // One event; inside a run when `inRun`.
    void act(bool inRun) {
        if (budget_ <= 0) {
            // Out of events: a paused run is let go.
            if (form_.player().paused()) {
                form_.player().togglePause();
            }
            return;
        }
        --budget_;
        LearnerPanel* learner = form_.learner();
        const int what = uniform(0, 99);
        if (what < 25) {
            press(inRun);
        } else if (what < 35) {
            form_.optStyle(kTracedStyles[uniform(0, 3)])->click();
        } else if (what < 42 && form_.state().moireRuns < kLearnerNestedRuns) {
            moire(inRun);
        } else if (what < 52) {
            QSlider* speed = learner->speed();
            const int step = uniform(0, kSpeedStepCount - 1);
            QTest::mouseClick(speed, Qt::LeftButton, {},
                              QPoint(2 + (speed->width() - 4) * step / (kSpeedStepCount - 1),
                                     speed->height() / 2));
            ++speedChanges_;
        } else if (what < 62) {
            QTest::mouseClick(learner->button(Control::Pause), Qt::LeftButton);
            ++pauses_;
        } else if (what < 72) {
            QTest::keyClick(&form_, Qt::Key_S);
            ++steps_;
        } else if (what < 80) {
            QTest::mouseClick(learner->button(Control::StepUnit), Qt::LeftButton);
            ++steps_;
        } else if (what < 86) {
            // The replay draws the latest figure again: the same picture only on top of itself.
            inOrder_ = inOrder_ && !inRun && lastDrewFigure_;
            QTest::keyClick(&form_, Qt::Key_R);
        } else if (what < 92) {
            QTest::keyClick(&form_, Qt::Key_I, Qt::ControlModifier);
            ++modeSwitches_;
        } else if (!inRun) {
            // Frames go by.
            for (int i = uniform(1, 60); i > 0 && form_.player().active(); --i) {
                now_ += box::kFrameTime;
                form_.player().advance();
            }
        }
    }

    void press(bool inRun) {
        form_.optStyle(kTracedStyles[uniform(0, 3)])->click();
        const QPoint at(uniform(2, 562), uniform(2, 422));
        if (!inRun) {
            // As the press itself does first.
            form_.player().finish();
            compare("before a press at the top");
        }
        QTest::mouseClick(form_.picture(), Qt::LeftButton, {}, at);
    }

    void moire(bool inRun) {
        // A run starts unless the window is closing.
        if (form_.state().Closing != -1) {
            script_ += "moire\n";
            ++runs_;
            if (!inRun) {
                form_.player().finish();
                compare("before a moire click at the top");
            }
            // Drawn whole at once, before the window's run begins: the two pictures agree after
            // it only if nothing that draws came inside it.
            inOrder_ = inOrder_ && !inRun;
            lastDrewFigure_ = false;
            Command1Click(drawnState_, drawn_);
        }
        const int depth = form_.player().runDepth();
        QTest::mouseClick(form_.command(), Qt::LeftButton);
        // The run and every run nested in it, stepped to their ends on the driver's clock, with
        // an event now and then while they go on; a paused run is always answered.
        RunsDriver driver{form_.player(),
                          now_,
                          [this] {
                              if (form_.player().runsWake() == PlayerClock::time_point::max() ||
                                  uniform(0, 99) < 2) {
                                  act(true);
                              }
                          },
                          {}};
        driver.depth = depth;
        driver.run();
    }

    // Events at the top until the budget is spent, at least one moire run among them, then a
    // last press that shows what every event before it left in the window's state.
    void session() {
        moire(false);
        while (budget_ > 0) {
            compare("before an event at the top");
            act(false);
        }
        press(false);
        form_.player().finish();
        compare("at the end");
    }

    // The events drawn at once, in the order they came.
    const QImage& drawnAtOnce() const { return drawn_.image(); }
    // How many times the window's picture was held against that, and where it first differed.
    int compared() const { return compared_; }
    const std::string& differing() const { return differing_; }

    const std::string& script() const { return script_; }
    int runs() const { return runs_; }
    int pauses() const { return pauses_; }
    int steps() const { return steps_; }
    int speedChanges() const { return speedChanges_; }
    int modeSwitches() const { return modeSwitches_; }

private:
    // The window's picture against the events drawn at once, if nothing is left to show.
    void compare(const char* where) {
        if (!inOrder_ || form_.player().active()) {
            return;
        }
        ++compared_;
        if (differing_.empty() && form_.picture()->canvas().image() != drawn_.image()) {
            differing_ = std::string("the picture differs ") + where + " with " +
                         std::to_string(budget_) + " events to go, after:\n" + script_;
        }
    }

    Form1& form_;
    std::mt19937 rng_;
    WindowState drawnState_;
    RasterCanvas drawn_;
    Random drawnRandom_;
    // Whether the events drawn at once so far leave the window's picture: each of them came at
    // the top, or a press at the top came after them.
    bool inOrder_ = true;
    // Whether the latest of them was a figure.
    bool lastDrewFigure_ = false;
    int compared_ = 0;
    std::string differing_;
    PlayerClock::time_point now_ = PlayerClock::time_point(std::chrono::hours(1));
    int budget_ = kLearnerEvents;
    std::string script_;
    int runs_ = 0;
    int pauses_ = 0;
    int steps_ = 0;
    int speedChanges_ = 0;
    int modeSwitches_ = 0;
};

} // namespace

// Random sessions of a learner in a watching window, through the widgets and keys, moire runs
// nested inside each other among them: each ends with the trace tool's picture for the same
// presses, style clicks and moire clicks, whatever the speeds, pauses, steps, replays and mode
// switches in between, and on the way has the picture of those events drawn at once wherever
// it has nothing left to show and they came in an order that the picture can follow.
void TestSoak::learnerSessions() {
    int runs = 0, pauses = 0, steps = 0, speeds = 0, modes = 0, compared = 0;
    for (int episode = 0; episode < kLearnerEpisodes; ++episode) {
        Form1 form(Player::Mode::Watching);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        LearnerDriver driver(form, std::uint32_t(episode));
        driver.session();
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(form.state().moireRuns, 0);
        QString error;
        const QImage traced = tracedPicture(QByteArray::fromStdString(driver.script()), &error);
        QVERIFY2(!traced.isNull(), qPrintable(error));
        QImage shown = form.picture()->canvas().image();
        shown.setDevicePixelRatio(1.0);
        QVERIFY2(shown == traced, driver.script().c_str());
        // The events drawn at once are the trace tool's picture too.
        QImage drawn = driver.drawnAtOnce();
        drawn.setDevicePixelRatio(1.0);
        QVERIFY(drawn == traced);
        QVERIFY2(driver.differing().empty(), driver.differing().c_str());
        compared += driver.compared();
        runs += driver.runs();
        pauses += driver.pauses();
        steps += driver.steps();
        speeds += driver.speedChanges();
        modes += driver.modeSwitches();
    }
    qInfo("learner soak: %d episodes, %d moire runs, %d pauses, %d steps, %d speed changes, %d "
          "mode switches, the picture held against the events drawn at once %d times",
          kLearnerEpisodes, runs, pauses, steps, speeds, modes, compared);
    QVERIFY(runs > kLearnerEpisodes);
    QVERIFY(pauses > 0 && steps > 0 && speeds > 0 && modes > 0);
    QVERIFY(compared > 2 * kLearnerEpisodes);
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
