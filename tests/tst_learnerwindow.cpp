// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's window: how it is opened and closed, its controls and their names, and the
// timeline that shows the latest drawing at another moment.
#include "dispatch/dispatch.h"
#include "player/controls.h"
#include "support/runsdriver.h"
#include "window/form1.h"
#include "window/learnerpanel.h"
#include "window/learnerwindow.h"
#include "window/picturebox.h"
#include "window/scrubslider.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// A window in watching mode on a clock that moves only when the test moves it, so that no
// showing goes on by itself.
struct WatchedWindow {
    Form1 form{Player::Mode::Watching};
    PlayerClock::time_point now = PlayerClock::time_point(1h);

    WatchedWindow() {
        form.player().setClock([this] { return now; });
        form.show();
    }
    void press(int style) {
        form.optStyle(style)->click();
        emit form.picture()->pressed(400, 300);
    }
    QImage picture() const { return form.picture()->canvas().image().copy(); }
    LearnerWindow* learner() { return form.learnerWindow(); }
    ScrubSlider* timeline() { return learner()->timeline(); }
};

} // namespace

class TestLearnerWindow : public QObject {
    Q_OBJECT

private slots:
    void opensByItsKeyAndItsButton_data();
    void opensByItsKeyAndItsButton();
    void controlsHaveNames();
    void draggingShowsThatMoment();
    void arrowKeysStepWhileTheTimelineHasTheFocus();
    void arrowKeysElsewhereKeepTheirMeaning();
    void styleClickPutsThePictureBack();
    void closesWithTheMainWindow();
    void scrubbingARunInsideARun();
};

void TestLearnerWindow::opensByItsKeyAndItsButton_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("F2") << true;
    QTest::newRow("the panel's button") << false;
}

void TestLearnerWindow::opensByItsKeyAndItsButton() {
    QFETCH(bool, byKey);
    WatchedWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QVERIFY(!w.learner()->isVisible());
    if (byKey) {
        QTest::keyClick(&w.form, Qt::Key_F2);
    } else {
        w.form.learner()->button(Control::Learner)->click();
    }
    QVERIFY(w.learner()->isVisible());
    QVERIFY(w.learner()->isWindow());
    QCOMPARE(w.learner()->windowModality(), Qt::NonModal);
    QCOMPARE(w.learner()->windowTitle(), QString::fromUtf8(kLearnerWindowTitle));
    // The main window keeps its size.
    QCOMPARE(w.form.size(), QSize(674, 426));
}

void TestLearnerWindow::controlsHaveNames() {
    WatchedWindow w;
    w.form.showLearnerWindow();
    QCOMPARE(w.learner()->stepOut()->text(), QString::fromUtf8(TextOf(Control::StepOut).text));
    for (QWidget* control :
         {static_cast<QWidget*>(w.learner()->stepOut()), static_cast<QWidget*>(w.timeline()),
          static_cast<QWidget*>(w.learner()->where()),
          static_cast<QWidget*>(w.form.learner()->button(Control::Learner))}) {
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    QCOMPARE(w.timeline()->accessibleName(), QString::fromUtf8(TextOf(Control::Timeline).name));
    QVERIFY(!w.timeline()->accessibleDescription().isEmpty());
    // Nothing to look back at yet.
    QVERIFY(!w.timeline()->isEnabled());
}

// The slider moved as a drag moves it: the box shows the figure at that moment, the line says
// where, and the pause control says the showing is paused.
void TestLearnerWindow::draggingShowsThatMoment() {
    WatchedWindow w;
    w.form.showLearnerWindow();
    w.press(1);
    const QImage first = w.picture();
    QVERIFY(w.timeline()->isEnabled());
    QVERIFY(w.timeline()->maximum() > 100);
    QVERIFY(w.timeline()->ticks().size() > 1);
    w.timeline()->setValue(w.timeline()->maximum());
    QVERIFY(w.form.player().scrubbed());
    QVERIFY(w.form.player().paused());
    QVERIFY(w.picture() != first);
    QVERIFY(w.learner()->where()->text().contains(QString::fromUtf8(kStyles[1].text)));
    w.timeline()->setValue(1);
    QCOMPARE(w.form.player().scrubPlace().position, std::size_t(1));
    // Leaving by a resume puts the picture back as the showing stood.
    w.form.learner()->button(Control::Pause)->click();
    QVERIFY(!w.form.player().scrubbed());
    QCOMPARE(w.picture(), first);
}

// Ten presses of each arrow at once each count; the slider's own arrow steps do not come in
// between.
void TestLearnerWindow::arrowKeysStepWhileTheTimelineHasTheFocus() {
    WatchedWindow w;
    w.form.showLearnerWindow();
    w.press(3);
    w.form.player().finish();
    w.timeline()->setValue(0);
    w.timeline()->setFocus();
    constexpr int kPresses = 10;
    for (int i = 0; i < kPresses; ++i) {
        QTest::keyClick(w.timeline(), Qt::Key_Right);
    }
    // The tall tree's strokes are its first ten operations after the clear, one each.
    Player& p = w.form.player();
    std::size_t strokes = p.scrubPlace().position;
    QVERIFY(strokes >= std::size_t(kPresses));
    QCOMPARE(w.timeline()->value(), int(strokes));
    QTest::keyClick(w.timeline(), Qt::Key_Right, Qt::ShiftModifier);
    const std::size_t afterCall = p.scrubPlace().position;
    QVERIFY(afterCall > strokes);
    QTest::keyClick(w.timeline(), Qt::Key_Left, Qt::ShiftModifier);
    QVERIFY(p.scrubPlace().position < afterCall);
    for (int i = 0; i < 3 * kPresses; ++i) {
        QTest::keyClick(w.timeline(), Qt::Key_Left);
    }
    QCOMPARE(p.scrubPlace().position, std::size_t(0));
}

// On the option buttons the arrows still choose the next style, and draw nothing.
void TestLearnerWindow::arrowKeysElsewhereKeepTheirMeaning() {
    WatchedWindow w;
    w.form.showLearnerWindow();
    w.press(1);
    w.timeline()->setValue(w.timeline()->maximum());
    QVERIFY(w.form.player().scrubbed());
    w.form.optStyle(1)->setFocus();
    QTest::keyClick(w.form.optStyle(1), Qt::Key_Down);
    QCOMPARE(w.form.state().StyleTag, std::string(kStyles[2].tag));
    // Choosing a style left the scrubbed moment.
    QVERIFY(!w.form.player().scrubbed());
}

void TestLearnerWindow::styleClickPutsThePictureBack() {
    WatchedWindow w;
    w.press(4);
    w.form.player().stepStroke();
    const QImage paused = w.picture();
    w.form.player().scrubTo(w.form.player().scrubPlace().length);
    QVERIFY(w.picture() != paused);
    w.form.optStyle(0)->click();
    QVERIFY(!w.form.player().scrubbed());
    QCOMPARE(w.picture(), paused);
}

// Closing the main window closes the learner's; its controls then do nothing, and crash nothing.
void TestLearnerWindow::closesWithTheMainWindow() {
    auto w = std::make_unique<WatchedWindow>();
    w->form.showLearnerWindow();
    w->press(1);
    w->timeline()->setValue(3);
    w->form.close();
    QVERIFY(!w->learner()->isVisible());
    QVERIFY(!w->form.player().scrubbed());
    const QImage closed = w->picture();
    w->learner()->stepOut()->click();
    QCOMPARE(w->picture(), closed);
    w->timeline()->setValue(7);
    QCOMPARE(w->picture(), closed);
    QTest::keyClick(w->timeline(), Qt::Key_Left);
    QTest::keyClick(&w->form, Qt::Key_F2);
    QVERIFY(!w->learner()->isVisible());
    QCOMPARE(w->picture(), closed);
    w.reset();
}

// A run clicked inside a paused run, scrubbed: the inner run is the one scrubbed, and once it
// has ended the outer one, drawn over, has nothing to scrub; nothing is left at another moment.
void TestLearnerWindow::scrubbingARunInsideARun() {
    WatchedWindow w;
    w.form.showLearnerWindow();
    Player& p = w.form.player();
    bool inner = false;
    bool scrubbedInner = false;
    RunsDriver driver{p, w.now,
                      [&] {
                          if (!inner && p.progressText().find("3/30") != std::string::npos) {
                              inner = true;
                              w.form.command()->click();
                              return;
                          }
                          if (inner && !scrubbedInner && p.runDepth() == 2 &&
                              p.progressText().find("2/30") != std::string::npos) {
                              scrubbedInner = true;
                              w.timeline()->setValue(0);
                              QVERIFY(p.scrubbed());
                              QVERIFY(p.scrubPlace().run);
                              p.setPaused(false);
                              QVERIFY(!p.scrubbed());
                          }
                      },
                      [] { QCoreApplication::processEvents(); }};
    w.form.command()->click();
    QVERIFY(driver.run());
    QVERIFY(scrubbedInner);
    QVERIFY(!p.scrubbed());
}

QTEST_MAIN(TestLearnerWindow)
#include "tst_learnerwindow.moc"
