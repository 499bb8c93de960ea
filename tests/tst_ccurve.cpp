// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The C figure: its 101 passes, their polylines, thresholds and the state a press leaves.
#include "support/figurefixture.h"

#include "figures/ccurve.h"

#include <QList>
#include <QPoint>
#include <QTest>

namespace {

// Presses the C figure on a recording canvas and checks the recorded operations against worked-out
// numbers. A probe stamps each operation with the MinLength in force; passesOf() then cuts the
// flat list into passes, and passWithThreshold() picks one for comparison. The press tests cover
// the whole figure, while drawCCurve() calls the recursive drawing function directly with a chosen
// MinLength. Each test builds its own fixtures, so no window state passes from one test or row to
// another.
constexpr Color kCCurveColor = 0x3264C8;
constexpr int kPasses = 101;
// The first pass runs at 102 and each later one at one less, so pass i has threshold 102 - i and
// the last of the 101 runs at 2.
constexpr int kFirstThreshold = 102;

// One pass of a press: the threshold it ran with, its start point and its lines' ends.
struct Pass {
    // Taken from the probe of the pass's SetPoint; press() checks that its lines ran under the
    // same value.
    int threshold = 0;
    QPoint start;
    // In drawing order, with the zero-length first line included, so the size is the number of
    // LineTo operations.
    QList<QPoint> lines;
};

// The C figure's probe: every operation records the MinLength it happened under.
std::vector<int> minLength(const WindowState& state) {
    // A list of one value, which the tests read back as probe.at(0).
    return {state.MinLength.value()};
}

// Splits a press (after Clear and SetPenColor) into passes; any other operation fails.
std::vector<Pass> passesOf(const std::vector<CanvasOp>& ops) {
    std::vector<Pass> passes;
    // Each SetPoint opens a pass and the LineTo operations after it belong to that pass. The first
    // two operations are skipped unchecked here; press() checks them.
    for (std::size_t i = 2; i < ops.size(); ++i) {
        const CanvasOp& op = ops[i];
        if (op.kind == CanvasOp::SetPoint) {
            passes.push_back({op.probe.at(0), QPoint(op.x1, op.y1), {}});
        } else if (op.kind == CanvasOp::LineTo && !passes.empty()) {
            passes.back().lines << QPoint(op.x1, op.y1);
        } else {
            // An empty list stands for failure, also for a line before the first SetPoint. Callers
            // notice it by the pass count or by a null from passWithThreshold().
            return {};
        }
    }
    return passes;
}

// The result points into the caller's vector, so that vector must outlive it and stay unchanged.
// Null means that no pass ran at this threshold.
const Pass* passWithThreshold(const std::vector<Pass>& passes, int threshold) {
    for (const Pass& p : passes) {
        if (p.threshold == threshold) {
            return &p;
        }
    }
    return nullptr;
}

// A braced list cannot be an operand of <<, so the data rows need this call to give their points a
// type.
QList<QPoint> points(std::initializer_list<QPoint> list) {
    return QList<QPoint>(list);
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row.
class TestCCurve : public QObject {
    Q_OBJECT

private slots:
    void press();
    void polylineGroups_data();
    void polylineGroups();
    void passLines_data();
    void passLines();
    void staysInsideItsRegion();
    void samePictureEveryPress_data();
    void samePictureEveryPress();
    void drawCCurve_data();
    void drawCCurve();
};

// Checks one press as a whole: the operation counts, each pass's threshold and start, the colour,
// and the MinLength left behind.
void TestCCurve::press() {
    FigureFixture f(minLength);
    QCOMPARE(f.state.MinLength.value(), 0);
    f.press(0, 400, 300);
    const std::vector<CanvasOp> ops = f.lastPress();

    QCOMPARE(ops.at(0).kind, CanvasOp::Clear);
    QCOMPARE(ops.at(1).kind, CanvasOp::SetPenColor);
    QCOMPARE(ops.at(1).color, kCCurveColor);
    QCOMPARE(f.canvas.count(CanvasOp::SetPoint), kPasses);
    QCOMPARE(f.canvas.count(CanvasOp::LineTo), 20988);
    // The total also counts operations of every other kind, so this equality shows that nothing
    // else was recorded.
    QCOMPARE(f.canvas.total(), 1 + 1 + kPasses + 20988);

    const std::vector<Pass> passes = passesOf(ops);
    QCOMPARE(int(passes.size()), kPasses);
    long long calls = 0;
    for (int i = 0; i < kPasses; ++i) {
        const Pass& p = passes[i];
        QCOMPARE(p.threshold, kFirstThreshold - i);
        QCOMPARE(p.start, QPoint(500, 360));
        // The first drawing call keeps the start point: a zero-length first line.
        QCOMPARE(p.lines.first(), QPoint(500, 360));
        // Every call either draws one line or makes exactly two calls, so a pass of
        // L lines is a binary tree of 2L - 1 calls.
        calls += 2 * p.lines.size() - 1;
    }
    // Summed over the passes, 2L - 1 gives 2 x 20988 - 101 = 41875.
    QCOMPARE(calls, 41875);
    for (const CanvasOp& op : ops) {
        if (op.kind != CanvasOp::Clear) {
            QCOMPARE(op.color, kCCurveColor);
        }
    }
    // The threshold stays put within a pass and drops by one after it.
    for (std::size_t i = 2; i < ops.size(); ++i) {
        // The SetPoint of a new pass is left out, since the threshold has just dropped there.
        if (ops[i].kind == CanvasOp::LineTo) {
            QCOMPARE(ops[i].probe.at(0), ops[i - 1].probe.at(0));
        }
    }
    QCOMPARE(f.state.MinLength.value(), 1);
    QCOMPARE(QPoint(ops.back().x1, ops.back().y1), QPoint(218, 374));
}

void TestCCurve::polylineGroups_data() {
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("passCount");
    QTest::addColumn<int>("lines");
    // A call splits when its length is at least the threshold, and its children get the length
    // times 0.7071068, rounded: 150, 106, 75, 53 and so on. From 102 down to 76 the 150 and the
    // 106 split but the 75 does not, which makes 4 lines; at 75 one more level splits and makes 8.
    // The passCount is highest - lowest + 1, here 27.
    QTest::newRow("102..76") << 102 << 76 << 27 << 4;
    QTest::newRow("75..54") << 75 << 54 << 22 << 8;
    QTest::newRow("53..38") << 53 << 38 << 16 << 16;
    QTest::newRow("37..27") << 37 << 27 << 11 << 32;
    QTest::newRow("26..19") << 26 << 19 << 8 << 64;
    QTest::newRow("18..14") << 18 << 14 << 5 << 128;
    QTest::newRow("13..10") << 13 << 10 << 4 << 256;
    QTest::newRow("9..7") << 9 << 7 << 3 << 512;
    QTest::newRow("6..5") << 6 << 5 << 2 << 1024;
    QTest::newRow("4") << 4 << 4 << 1 << 2048;
    QTest::newRow("3") << 3 << 3 << 1 << 4096;
    QTest::newRow("2") << 2 << 2 << 1 << 8192;
}

// Thresholds between two successive rounded lengths split the same calls, so all passes of a group
// must draw the same polyline, point for point.
void TestCCurve::polylineGroups() {
    QFETCH(int, highest);
    QFETCH(int, lowest);
    QFETCH(int, passCount);
    QFETCH(int, lines);
    FigureFixture f(minLength);
    f.press(0, 0, 0);
    const std::vector<Pass> passes = passesOf(f.lastPress());
    QCOMPARE(int(passes.size()), kPasses);

    const Pass* first = passWithThreshold(passes, highest);
    QVERIFY(first);
    QCOMPARE(int(first->lines.size()), lines);
    int inGroup = 0;
    for (const Pass& p : passes) {
        if (p.threshold >= lowest && p.threshold <= highest) {
            ++inGroup;
            QCOMPARE(p.lines, first->lines);
        }
    }
    QCOMPARE(inGroup, passCount);
    // The neighbouring thresholds belong to other groups.
    if (const Pass* above = passWithThreshold(passes, highest + 1)) {
        QCOMPARE(int(above->lines.size()), lines / 2);
    }
    // Below the last group there is no pass at 1, just as there is none at 103 above the first, so
    // a missing neighbour is not a failure.
    if (const Pass* below = passWithThreshold(passes, lowest - 1)) {
        QCOMPARE(int(below->lines.size()), lines * 2);
    }
}

void TestCCurve::passLines_data() {
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QList<QPoint>>("firstLines");
    QTest::addColumn<QPoint>("lastLine");
    // Each point is the start of a call that no longer splits. The second child starts at the far
    // end of its parent: 150 long at 135 degrees from (500, 360) leads to (394, 466), the third
    // point.
    const QList<QPoint> coarsest = points({{500, 360}, {473, 462}, {394, 466}, {292, 493}});
    const QList<QPoint> eight = points({{500, 360},
                                        {519, 432},
                                        {473, 462},
                                        {420, 515},
                                        {394, 466},
                                        {341, 519},
                                        {292, 493},
                                        {220, 474}});
    QTest::newRow("first pass") << 102 << coarsest << QPoint(292, 493);
    QTest::newRow("threshold 76") << 76 << coarsest << QPoint(292, 493);
    QTest::newRow("threshold 75") << 75 << eight << QPoint(220, 474);
    QTest::newRow("threshold 54") << 54 << eight << QPoint(220, 474);
    // Only the first five of this pass's 8192 lines are listed.
    QTest::newRow("last pass") << 2
                               << points(
                                      {{500, 360}, {499, 361}, {497, 361}, {495, 360}, {496, 359}})
                               << QPoint(218, 374);
}

void TestCCurve::passLines() {
    QFETCH(int, threshold);
    QFETCH(QList<QPoint>, firstLines);
    QFETCH(QPoint, lastLine);
    FigureFixture f(minLength);
    f.press(0, 400, 300);
    const std::vector<Pass> passes = passesOf(f.lastPress());
    const Pass* p = passWithThreshold(passes, threshold);
    QVERIFY(p);
    QVERIFY(p->lines.size() >= firstLines.size());
    QCOMPARE(p->lines.mid(0, firstLines.size()), firstLines);
    QCOMPARE(p->lines.last(), lastLine);
}

void TestCCurve::staysInsideItsRegion() {
    FigureFixture f(minLength);
    f.press(0, 400, 300);
    const QRect e = extentOf(f.lastPress());
    // The extent is built from one-unit squares, so right() and bottom() are the largest
    // coordinates drawn to and the limits are inclusive.
    QVERIFY2(e.left() >= 149 && e.right() <= 571 && e.top() >= 337 && e.bottom() <= 568,
             qPrintable(QString("x %1..%2, y %3..%4")
                            .arg(e.left())
                            .arg(e.right())
                            .arg(e.top())
                            .arg(e.bottom())));
}

void TestCCurve::samePictureEveryPress_data() {
    QTest::addColumn<QList<int>>("stylesBefore");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::newRow("corner") << QList<int>{} << 0.0f << 0.0f;
    QTest::newRow("halves") << QList<int>{} << 400.5f << 300.5f;
    QTest::newRow("fractions") << QList<int>{} << 123.25f << 599.9f;
    QTest::newRow("second press") << QList<int>{0} << 10.0f << 10.0f;
    QTest::newRow("third press") << QList<int>{0, 0} << 700.0f << 50.0f;
    QTest::newRow("after a leaf") << QList<int>{1} << 300.0f << 200.0f;
    QTest::newRow("after snowflakes") << QList<int>{4, 4} << 300.0f << 200.0f;
    QTest::newRow("after shrubs and trees") << QList<int>{2, 3, 0, 4} << 50.5f << 60.5f;
}

// Neither the press point nor the figures pressed before may change the operations, so their texts
// are compared in full with those of a reference press.
void TestCCurve::samePictureEveryPress() {
    QFETCH(QList<int>, stylesBefore);
    QFETCH(float, x);
    QFETCH(float, y);
    FigureFixture reference(minLength);
    reference.press(0, 400, 300);
    const QStringList expected = reference.canvas.texts();

    FigureFixture f(minLength);
    int expectedMinLength = 0;
    for (int style : stylesBefore) {
        f.press(style, 400, 300);
        // Only the C figure writes MinLength.
        if (style == 0) {
            expectedMinLength = 1;
        }
        QCOMPARE(f.state.MinLength.value(), expectedMinLength);
    }
    // Drops the earlier presses' operations but keeps the window state and generator they left,
    // which is what the row is about.
    f.canvas.reset();
    f.press(0, x, y);
    QCOMPARE(f.canvas.texts(), expected);
    // Every press starts again from the first threshold and ends with MinLength at 1.
    QCOMPARE(f.canvas.ops.at(2).probe.at(0), kFirstThreshold);
    QCOMPARE(f.state.MinLength.value(), 1);
}

void TestCCurve::drawCCurve_data() {
    QTest::addColumn<int>("minLength");
    QTest::addColumn<QList<int>>("call");
    QTest::addColumn<QList<QPoint>>("lines");
    // x, y, length and angle in degrees: the call at the top of every pass.
    const QList<int> top{500, 360, 150, 135};
    // At 151 the length 150 is below the threshold and draws at once; at 150 it is equal and
    // splits.
    QTest::newRow("too short to split") << 151 << top << points({{500, 360}});
    QTest::newRow("one split") << 150 << top << points({{500, 360}, {394, 466}});
    QTest::newRow("two splits") << 106 << top
                                << points({{500, 360}, {473, 462}, {394, 466}, {292, 493}});
    // 3 cos(Radians(120)) + 100 is 98.50000004 and rounds to 99; with the radian value held
    // as single it would be 98.4999998.
    QTest::newRow("near half, length 3")
        << 3 << QList<int>{100, 100, 3, 120} << points({{100, 100}, {99, 103}});
    // 5 cos(120 degrees) + 100 is 97.5, which must come out as 98.
    QTest::newRow("near half, length 5")
        << 5 << QList<int>{100, 100, 5, 120} << points({{100, 100}, {98, 104}});
    // The same direction as 120 less a full turn, but 3 cos(Radians(-240)) + 100 is
    // 98.4999999: angles are never brought into 0..359.
    QTest::newRow("near half at -240")
        << 3 << QList<int>{100, 100, 3, -240} << points({{100, 100}, {98, 103}});
    // 2378 x 0.7071068 is 1681.49997 in double but 1682 in single: the first child, of
    // length 1681, splits once more and shows its length as the end (1681, 0).
    QTest::newRow("child length in double")
        << 1681 << QList<int>{0, 0, 2378, 30}
        << points({{0, 0}, {1681, 0}, {2059, 1189}, {2900, 2645}});
    QTest::newRow("own start point") << 2 << QList<int>{-7, 12, 1, 0} << points({{-7, 12}});
    // A negative length is below the threshold like any short one, so the call ends in a line to
    // its start point.
    QTest::newRow("negative length draws") << 2 << QList<int>{3, 4, -5, 90} << points({{3, 4}});
}

// Calls the drawing function without a press, so only its LineTo operations may appear: the Clear,
// the pen and the SetPoint come from outside it. It must also leave MinLength as it found it.
void TestCCurve::drawCCurve() {
    QFETCH(int, minLength);
    QFETCH(QList<int>, call);
    QFETCH(QList<QPoint>, lines);
    FigureFixture f;
    f.state.MinLength = minLength;
    FigureContext ctx = f.context();
    DrawCCurve(ctx, call[0], call[1], call[2], call[3]);
    QList<QPoint> drawn;
    for (const CanvasOp& op : f.canvas.ops) {
        QCOMPARE(op.kind, CanvasOp::LineTo);
        drawn << QPoint(op.x1, op.y1);
    }
    QCOMPARE(drawn, lines);
    QCOMPARE(f.state.MinLength.value(), minLength);
}

// The canvas only records, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestCCurve)
#include "tst_ccurve.moc"
