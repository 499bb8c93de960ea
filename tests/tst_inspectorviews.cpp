// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector's views in the learner's window: the stack and the lit line against the models
// at chosen moments, a call chosen in the tree against the trace tool's picture of that prefix
// and the sub-figure lit, pointing marking its call, the keys, the names, and what a close or
// a run inside a run leaves.
#include "core/boxgeometry.h"
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "inspector/codelisting.h"
#include "inspector/figureinspector.h"
#include "inspector/moireinspector.h"
#include "player/controls.h"
#include "support/pixelbox.h"
#include "support/runsdriver.h"
#include "trace/tracelog.h"
#include "trace/traceplayer.h"
#include "window/calltreeview.h"
#include "window/codeview.h"
#include "window/form1.h"
#include "window/highlightoverlay.h"
#include "window/inspectorpanel.h"
#include "window/learnerwindow.h"
#include "window/picturebox.h"
#include "window/stackview.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int kLeaf = 1;
constexpr int kTallTree = 3;
constexpr int kSnowflake = 4;

// A window in watching mode on a clock that moves only when the test moves it, its learner's
// window open.
struct InspectedWindow {
    Form1 form{Player::Mode::Watching};
    PlayerClock::time_point now = PlayerClock::time_point(1h);

    InspectedWindow() {
        form.player().setClock([this] { return now; });
        form.show();
        form.showLearnerWindow();
    }
    Player& player() { return form.player(); }
    void press(int style) {
        form.optStyle(style)->click();
        emit form.picture()->pressed(400, 300);
        learner()->refresh();
    }
    LearnerWindow* learner() { return form.learnerWindow(); }
    InspectorPanel* inspector() { return learner()->inspector(); }
    StackView* stack() { return inspector()->stack(); }
    CodeView* code() { return inspector()->code(); }
    CallTreeView* tree() { return inspector()->tree(); }
    void scrubTo(std::size_t position) {
        player().scrubTo(position);
        learner()->refresh();
    }
    QImage picture() const {
        return form.picture()->canvas().image().convertToFormat(QImage::Format_RGB32);
    }
};

// The trace tool's picture of the first `count` operations of a press of the style at the box's
// middle, as a trace cut short there draws them.
QImage tracedPrefix(int style, long long count) {
    PixelBox traced(box::kClientWidth, box::kClientHeight, 1.0);
    traced.drawLeft = count;
    std::FILE* sink = std::fopen("/dev/null", "w");
    {
        TraceLog log(sink);
        TracePlayer trace(log, &traced);
        std::string message;
        trace.play("style " + std::to_string(style), message);
        trace.play("press 400 300", message);
    }
    std::fclose(sink);
    QImage image(box::kClientWidth, box::kClientHeight, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(
                x, y,
                traced.pixels()[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)]);
        }
    }
    return image;
}

QPoint middleOf(const QRect& r) {
    return {r.left() + r.width() / 2, r.top() + r.height() / 2};
}

// The first call at a depth after `after` that the icicle draws wide enough to be clicked
// alone, CallTree::kNone when there is none.
std::size_t firstCallAt(const CallTree& tree, const CallTreeView& view, int depth,
                        std::size_t after = 0) {
    constexpr int kClickable = 3;
    for (std::size_t c = after; c < tree.size(); ++c) {
        if (tree.depth(c) == depth && tree.strokes(c) > 0 && view.rectOf(c).width() >= kClickable) {
            return c;
        }
    }
    return CallTree::kNone;
}

} // namespace

class TestInspectorViews : public QObject {
    Q_OBJECT

private slots:
    void stackRowsAreTheOpenCalls_data();
    void stackRowsAreTheOpenCalls();
    void litLineIsTheCurrentOne_data();
    void litLineIsTheCurrentOne();
    void litLineIsInViewOnceShown_data();
    void litLineIsInViewOnceShown();
    void choosingACallScrubsToItsFirstStroke_data();
    void choosingACallScrubsToItsFirstStroke();
    void pointingMarksItsCall();
    void keysMoveInTheStackAndTheTree();
    void tabReachesEveryView();
    void viewsHaveNamesAndTheLineIsToldOnceASecond();
    void followsAPacedRun();
    void nothingBreaksAfterACloseOrInsideARun();
};

void TestInspectorViews::stackRowsAreTheOpenCalls_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("at");
    for (const int style : {0, kLeaf, kTallTree, kSnowflake}) {
        for (const double at : {0.001, 0.3, 0.77, 1.0}) {
            QTest::addRow("style %d at %g", style, at) << style << at;
        }
    }
}

// Each row of the stack view is a row of the model, cell by cell: the routine, its parameters
// in the order of its code, its depth and its strokes; the innermost is marked and current.
void TestInspectorViews::stackRowsAreTheOpenCalls() {
    QFETCH(int, style);
    QFETCH(double, at);
    InspectedWindow w;
    w.press(style);
    const FigureInspector model(w.player().figureOperations(), w.player().figureCalls());
    const auto position =
        std::max<std::size_t>(1, std::size_t(at * double(model.tree().operations())));
    w.scrubTo(position);
    const std::vector<StackRow> expected = model.stackAt(position);
    const std::vector<QStringList>& rows = w.stack()->rows();
    QCOMPARE(rows.size(), expected.size());
    QVERIFY(expected.size() >= 1);
    QCOMPARE(w.stack()->topLevelItemCount(), int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const StackRow& e = expected[r];
        QVERIFY(rows[r][0].endsWith(QString::fromUtf8(e.function->name)));
        QCOMPARE(rows[r][0].startsWith(QString::fromUtf8("▶")), r + 1 == rows.size());
        for (std::size_t v = 0; v < e.values.size(); ++v) {
            QCOMPARE(rows[r][int(v) + 1], QString::number(e.values[v]));
        }
        QCOMPARE(rows[r][rows[r].size() - 1], QString::number(e.strokes));
        if (e.call != CallTree::kNone) {
            QCOMPARE(rows[r][rows[r].size() - 2], QString::number(e.depth));
        }
        QCOMPARE(w.stack()->topLevelItem(int(r))->font(0).bold(), r + 1 == rows.size());
    }
    QCOMPARE(w.stack()->currentItem(), w.stack()->topLevelItem(int(rows.size()) - 1));
    // The tree marks the innermost open call, the call of the stack's last row.
    QCOMPARE(w.tree()->current(),
             expected.back().call == CallTree::kNone ? CallTreeView::kNone : expected.back().call);
}

void TestInspectorViews::litLineIsTheCurrentOne_data() {
    QTest::addColumn<int>("style");
    for (const int style : {0, kLeaf, kTallTree, kSnowflake}) {
        QTest::addRow("style %d", style) << style;
    }
}

// At every moment, the row lit is the source line of the operation reached (or of the call
// being made), and it reads as that line of the listing: its number in the margin, then the
// code as written.
void TestInspectorViews::litLineIsTheCurrentOne() {
    QFETCH(int, style);
    InspectedWindow w;
    w.press(style);
    const FigureInspector model(w.player().figureOperations(), w.player().figureCalls());
    const CodeListing listing(model.file());
    QVERIFY(!listing.rows().empty());
    QCOMPARE(w.code()->count(), int(listing.rows().size()));
    const std::size_t size = model.tree().operations();
    int checked = 0;
    for (std::size_t position = 1; position <= size;
         position += std::max<std::size_t>(1, size / 97)) {
        w.scrubTo(position);
        const int line = model.lineAt(position);
        QCOMPARE(w.code()->currentLine(), line);
        const int row = listing.rowOf(line);
        QCOMPARE(w.code()->currentRow(), row);
        if (row >= 0) {
            const QString shown = w.code()->currentItem()->text();
            QVERIFY2(shown.trimmed().startsWith(QString::number(line) + QLatin1Char(' ')),
                     qPrintable(shown));
            QVERIFY(shown.endsWith(QString::fromUtf8(listing.rows()[std::size_t(row)].text)));
            ++checked;
        }
    }
    QVERIFY(checked > 10);
}

void TestInspectorViews::litLineIsInViewOnceShown_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("at");
    QTest::newRow("a C figure's start") << 0 << 0.01;
    QTest::newRow("a tall tree halfway") << kTallTree << 0.5;
    QTest::newRow("a snowflake's end") << kSnowflake << 1.0;
}

// The learner's window opened on a figure already drawn, or a moment already scrubbed to, shows
// the lit line, however far down its listing it is.
void TestInspectorViews::litLineIsInViewOnceShown() {
    QFETCH(int, style);
    QFETCH(double, at);
    InspectedWindow w;
    w.learner()->close();
    w.press(style);
    w.player().finish();
    const std::size_t size = w.player().figureOperations().size();
    w.player().scrubTo(std::max<std::size_t>(1, std::size_t(at * double(size))));
    w.learner()->refresh();
    w.form.showLearnerWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.learner()));
    QVERIFY(w.code()->currentItem() != nullptr);
    const QRect lit = w.code()->visualItemRect(w.code()->currentItem());
    QVERIFY2(w.code()->viewport()->rect().contains(lit),
             qPrintable(QStringLiteral("row %1 at %2, %3 in a view %4 high")
                            .arg(w.code()->currentRow())
                            .arg(lit.top())
                            .arg(lit.bottom())
                            .arg(w.code()->viewport()->height())));
}

void TestInspectorViews::choosingACallScrubsToItsFirstStroke_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("depth");
    QTest::newRow("a leaf's call from the start-up") << kLeaf << 1;
    QTest::newRow("a leaf's third level") << kLeaf << 3;
    QTest::newRow("a tall tree's second level") << kTallTree << 2;
    QTest::newRow("a snowflake's third level") << kSnowflake << 3;
}

// A click on a call in the icicle shows the picture just after its first stroke, the trace
// tool's picture of that prefix, and lights its sub-figure over the box: a part of what the
// picture shows, marked in the tree as lit.
void TestInspectorViews::choosingACallScrubsToItsFirstStroke() {
    QFETCH(int, style);
    QFETCH(int, depth);
    InspectedWindow w;
    w.press(style);
    QVERIFY(QTest::qWaitForWindowExposed(w.learner()));
    const FigureInspector model(w.player().figureOperations(), w.player().figureCalls());
    const CallTree& tree = model.tree();
    // The second such call, so that the picture before it is not empty.
    const std::size_t first = firstCallAt(tree, *w.tree(), depth);
    QVERIFY(first != CallTree::kNone);
    std::size_t call = firstCallAt(tree, *w.tree(), depth, first + 1);
    if (call == CallTree::kNone) {
        call = first;
    }
    const QRect r = w.tree()->rectOf(call);
    QVERIFY(!r.isEmpty());
    QCOMPARE(w.tree()->nodeAt(middleOf(r)), call);
    QTest::mouseClick(w.tree(), Qt::LeftButton, {}, middleOf(r));
    const std::size_t position = tree.firstStrokePosition(call);
    QVERIFY(w.player().scrubbed());
    QCOMPARE(w.player().scrubPlace().position, position);
    QCOMPARE(w.picture(), tracedPrefix(style, (long long)position));
    QCOMPARE(w.player().litCall(), call);
    QCOMPARE(w.tree()->lit(), call);
    QCOMPARE(w.tree()->selected(), call);
    // The highlight lies on the picture's drawn pixels only.
    w.form.highlightOverlay()->follow(w.player().pointedOverlay(), w.player().pointedRevision());
    const CallOverlay& lit = w.player().pointedOverlay();
    QVERIFY(!lit.empty());
    const QImage picture = w.picture();
    int litPixels = 0;
    for (int y = lit.bounds.y0; y <= lit.bounds.y1; ++y) {
        for (int x = lit.bounds.x0; x <= lit.bounds.x1; ++x) {
            if (lit.litAt(x, y)) {
                ++litPixels;
                QVERIFY(picture.pixel(x, y) != qRgb(255, 255, 255));
            }
        }
    }
    QVERIFY(litPixels > 0);
    QVERIFY(!w.form.highlightOverlay()->litRect().isEmpty());
    // The pointer over the box takes over from the chosen call.
    emit w.form.picture()->pointerLeft();
    QCOMPARE(w.player().litCall(), SIZE_MAX);
    w.learner()->refresh();
    QCOMPARE(w.tree()->lit(), CallTreeView::kNone);
}

// Pointing at a stroke in the box marks the call that drew it in the tree, and leaving the box
// takes the mark away.
void TestInspectorViews::pointingMarksItsCall() {
    InspectedWindow w;
    w.press(kLeaf);
    w.player().finish();
    w.learner()->refresh();
    const QImage picture = w.picture();
    const QSize size = picture.size();
    const FigureInspector model(w.player().figureOperations(), w.player().figureCalls());
    int marked = 0;
    for (int y = 0; y < size.height() && marked < 5; y += 7) {
        for (int x = 0; x < size.width() && marked < 5; x += 7) {
            if (picture.pixel(x, y) == qRgb(255, 255, 255)) {
                continue;
            }
            emit w.form.picture()->pointerMoved(QPoint(x, y), size);
            w.learner()->refresh();
            const std::size_t call = w.player().litCall();
            if (call == SIZE_MAX) {
                continue;
            }
            QVERIFY(call < model.tree().size());
            QCOMPARE(w.tree()->lit(), call);
            ++marked;
        }
    }
    QCOMPARE(marked, 5);
    emit w.form.picture()->pointerLeft();
    w.learner()->refresh();
    QCOMPARE(w.tree()->lit(), CallTreeView::kNone);
}

// The stack's arrows move between its rows; the tree's move to the parent, the first child and
// the siblings, each scrubbing to the call's first stroke.
void TestInspectorViews::keysMoveInTheStackAndTheTree() {
    InspectedWindow w;
    w.press(kLeaf);
    const FigureInspector model(w.player().figureOperations(), w.player().figureCalls());
    const CallTree& tree = model.tree();
    w.scrubTo(tree.operations() / 2);
    const int rows = w.stack()->topLevelItemCount();
    QVERIFY(rows >= 3);
    w.stack()->setFocus();
    QTest::keyClick(w.stack(), Qt::Key_Up);
    QCOMPARE(w.stack()->currentItem(), w.stack()->topLevelItem(rows - 2));
    QTest::keyClick(w.stack(), Qt::Key_Home);
    QCOMPARE(w.stack()->currentItem(), w.stack()->topLevelItem(0));

    const std::vector<std::size_t> roots = tree.roots();
    QVERIFY(!roots.empty());
    struct Move {
        Qt::Key key;
        std::size_t to;
    };
    const std::size_t root = roots.front();
    const std::size_t child = tree.firstChild(root);
    QVERIFY(child != CallTree::kNone);
    const std::size_t sibling = tree.nextSibling(child);
    QVERIFY(sibling != CallTree::kNone);
    const std::size_t grandchild = tree.firstChild(sibling);
    QVERIFY(grandchild != CallTree::kNone);
    w.tree()->setFocus();
    // From nowhere, Down stands on the first call.
    const Move moves[] = {{Qt::Key_Down, root},     {Qt::Key_Down, child},
                          {Qt::Key_Right, sibling}, {Qt::Key_Down, grandchild},
                          {Qt::Key_Up, sibling},    {Qt::Key_Left, child},
                          {Qt::Key_Left, child},    {Qt::Key_Up, root}};
    // Scrubbed away first, so that no stand is taken from where the box happens to be.
    w.scrubTo(1);
    for (const Move& m : moves) {
        QTest::keyClick(w.tree(), m.key);
        QCOMPARE(w.tree()->selected(), m.to);
        QCOMPARE(w.player().scrubPlace().position, tree.firstStrokePosition(m.to));
        QCOMPARE(w.player().litCall(), m.to);
    }
}

// Tab goes from the learner window's controls through the code, the stack and the tree.
void TestInspectorViews::tabReachesEveryView() {
    InspectedWindow w;
    w.press(kLeaf);
    QVERIFY(QTest::qWaitForWindowExposed(w.learner()));
    w.learner()->activateWindow();
    w.learner()->stepOut()->setFocus();
    QSet<QWidget*> reached;
    for (int i = 0; i < 20; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        reached.insert(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (QWidget* view : w.inspector()->tabOrder()) {
        QVERIFY2(reached.contains(view), qPrintable(view->objectName()));
    }
    QVERIFY(reached.contains(w.learner()->present()));
}

// Each view is called what its title says; the live line names the current line, the innermost
// call and the current call, and assistive tools hear it at most once a second, its last word
// always.
void TestInspectorViews::viewsHaveNamesAndTheLineIsToldOnceASecond() {
    InspectedWindow w;
    QCOMPARE(w.code()->accessibleName(), QString::fromUtf8(kCodeViewName));
    QCOMPARE(w.stack()->accessibleName(), QString::fromUtf8(kStackViewName));
    QCOMPARE(w.tree()->accessibleName(), QString::fromUtf8(kTreeViewName));
    QCOMPARE(w.learner()->present()->text(), QString::fromUtf8(TextOf(Control::Present).text));
    QVERIFY(!w.learner()->present()->accessibleName().isEmpty());
    w.press(kLeaf);
    const FigureInspector model(w.player().figureOperations(), w.player().figureCalls());
    const std::size_t size = model.tree().operations();
    // What the showing's start said is told once its second is over.
    w.now += 2s;
    w.learner()->refresh();
    QCOMPARE(w.inspector()->now()->accessibleName(), w.inspector()->now()->text());
    w.now += 1s;
    w.scrubTo(size / 3);
    QLabel* now = w.inspector()->now();
    const QString first = now->text();
    QVERIFY(first.contains(QString::number(model.lineAt(size / 3))));
    QVERIFY(
        first.contains(QString::fromStdString(model.callText(model.tree().currentCall(size / 3)))));
    QCOMPARE(now->accessibleName(), first);
    w.now += 300ms;
    w.scrubTo(size / 2);
    QVERIFY(now->text() != first);
    QCOMPARE(now->accessibleName(), first);
    w.now += 800ms;
    w.learner()->refresh();
    QCOMPARE(now->accessibleName(), now->text());
}

// A paced run shows the plain routine, the pass, j and k as its stack, its fans and passes as
// its tree; a click on a pass scrubs to its first step.
void TestInspectorViews::followsAPacedRun() {
    InspectedWindow w;
    Player& p = w.player();
    bool checked = false;
    RunsDriver driver{
        p, w.now,
        [&] {
            if (checked || p.progressText().find("2/30") == std::string::npos) {
                return;
            }
            checked = true;
            w.learner()->refresh();
            const MoireInspector model(p.moireCentre());
            QCOMPARE(w.tree()->nodes().size(), model.parts().size());
            QCOMPARE(w.code()->count(), int(CodeListing(model.file()).rows().size()));
            const std::int64_t at =
                MoireInspector::kFanLines + std::int64_t(p.scrubPlace().position);
            const MoireInspector::Place place = model.placeAt(at);
            // The pass the progress line names.
            QCOMPARE(place.pass, 2);
            QCOMPARE(w.code()->currentLine(), model.lineAt(at));
            QCOMPARE(w.tree()->current(), model.currentPart(at));
            const QStringList inner = w.stack()->rows().back();
            QCOMPARE(inner.mid(1),
                     (QStringList{QString::number(place.pass), QString::number(place.j),
                                  QString::number(place.k)}));
            // The fifth pass.
            const std::size_t fifth = 2 + 4;
            QCOMPARE(model.parts()[fifth].pass, 5);
            QTest::mouseClick(w.tree(), Qt::LeftButton, {}, middleOf(w.tree()->rectOf(fifth)));
            QVERIFY(p.scrubbed());
            QCOMPARE(
                model.placeAt(MoireInspector::kFanLines + std::int64_t(p.scrubPlace().position))
                    .pass,
                5);
            QCOMPARE(w.tree()->current(), fifth);
            QVERIFY(p.scrubText().find("5/30") != std::string::npos);
            p.setPaused(false);
        },
        [] { QCoreApplication::processEvents(); }};
    w.form.command()->click();
    QVERIFY(driver.run());
    QVERIFY(checked);
}

// A close, or a run clicked inside a run, leaves the views working on what is left: a click or
// a key in the tree afterwards draws nothing and breaks nothing.
void TestInspectorViews::nothingBreaksAfterACloseOrInsideARun() {
    auto w = std::make_unique<InspectedWindow>();
    w->press(kTallTree);
    w->scrubTo(40);
    const QRect r = w->tree()->rectOf(0);
    w->form.command()->click();
    w->learner()->refresh();
    w->form.command()->click();
    w->learner()->show();
    w->learner()->refresh();
    QTest::mouseClick(w->tree(), Qt::LeftButton, {}, middleOf(r));
    QTest::keyClick(w->tree(), Qt::Key_Down);
    w->form.close();
    const QImage closed = w->picture();
    w->learner()->refresh();
    QTest::mouseClick(w->tree(), Qt::LeftButton, {}, middleOf(r));
    QTest::keyClick(w->tree(), Qt::Key_Right);
    emit w->form.picture()->pressed(400, 300);
    w->learner()->refresh();
    QCOMPARE(w->picture(), closed);
    w.reset();
}

QTEST_MAIN(TestInspectorViews)
#include "tst_inspectorviews.moc"
