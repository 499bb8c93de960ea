// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The leaf: its first calls, exact small leaves, counts, and the rounding of the press point.
#include "support/figurefixture.h"

#include "figures/leaf.h"

#include <QPoint>
#include <QTest>

namespace {

constexpr Color kLeafGreen = 0x10D010;
constexpr int kDrawingCalls = 1312;

// The trace lines that one direct call of DrawLeaf draws on a fresh canvas.
QStringList drawLeafTexts(int x, int y, int length, int angle) {
    FigureFixture f;
    FigureContext ctx = f.context();
    DrawLeaf(ctx, x, y, length, angle);
    return f.canvas.texts();
}

// The trace lines of one press with the leaf chosen, on a window that has just loaded.
QStringList pressTexts(float x, float y, RecordingCanvas* keep = nullptr) {
    FigureFixture f;
    f.press(1, x, y);
    if (keep) {
        *keep = f.canvas;
    }
    return f.canvas.texts();
}

// Moves every point of a trace line by (dx, dy).
QString shifted(const QString& line, int dx, int dy) {
    QStringList words = line.split(' ');
    for (int i = 1; i < words.size(); ++i) {
        const int delta = (i % 2 == 1) ? dx : dy;
        words[i] = QString::number(words[i].toInt() + delta);
    }
    return words.join(' ');
}

} // namespace

class TestLeaf : public QObject {
    Q_OBJECT

private slots:
    void firstCalls();
    void childrenInOrder();
    void drawLeaf_data();
    void drawLeaf();
    void press_data();
    void press();
    void extent();
    void keepsNoState();
};

void TestLeaf::firstCalls() {
    const QStringList ops = pressTexts(400, 300);
    const QStringList expected{
        "Clear",
        "SetPenColor 0x0010D010",
        // DrawLeaf(400, 300, 120, 270)
        "SetPoint 400 300",
        "LineTo 400 180",
        "LineTo 431 154",
        "DrawLine 400 260 369 234",
        "DrawLine 400 260 431 234",
        "DrawLine 400 180 369 154",
        // DrawLeaf(400, 180, 86, 272)
        "SetPoint 400 180",
        "LineTo 403 94",
        "LineTo 426 76",
        "DrawLine 401 151 380 132",
        "DrawLine 401 151 424 133",
        "DrawLine 403 94 382 75",
    };
    QCOMPARE(ops.mid(0, expected.size()), expected);
}

void TestLeaf::childrenInOrder() {
    // The top call draws six operations, then its five calls draw one after the other.
    QStringList expected{"Clear", "SetPenColor 0x0010D010"};
    expected << drawLeafTexts(400, 300, 120, 270).mid(0, 6);
    expected << drawLeafTexts(400, 180, 86, 272);
    expected << drawLeafTexts(431, 154, 40, 320);
    expected << drawLeafTexts(369, 154, 40, 220);
    expected << drawLeafTexts(369, 234, 40, 220);
    expected << drawLeafTexts(431, 234, 40, 320);
    QCOMPARE(pressTexts(400, 300), expected);
}

void TestLeaf::drawLeaf_data() {
    QTest::addColumn<QList<int>>("call");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("whole");

    // The sine of Radians(330) is a little below -0.5, so 98 - 0.50000004 and
    // 100 - 0.50000004 round to 97 and 99, not to the even 98 and 100 of exact ties.
    QTest::newRow("length 3 at 280")
        << QList<int>{100, 101, 3, 280}
        << QStringList{"SetPoint 100 101",        "LineTo 101 98",
                       "LineTo 102 97",           "DrawLine 100 100 99 99",
                       "DrawLine 100 100 101 99", "DrawLine 101 98 100 97"}
        << true;
    // The cosine of Radians(270) is about -3.7e-8: the first rib piece stays vertical.
    QTest::newRow("start of a leaf")
        << QList<int>{400, 300, 120, 270}
        << QStringList{"SetPoint 400 300",         "LineTo 400 180",
                       "LineTo 431 154",           "DrawLine 400 260 369 234",
                       "DrawLine 400 260 431 234", "DrawLine 400 180 369 154"}
        << false;
    QTest::newRow("second rib piece")
        << QList<int>{400, 180, 86, 272} << QStringList{"SetPoint 400 180",
                                                        "LineTo 403 94",
                                                        "LineTo 426 76",
                                                        "DrawLine 401 151 380 132",
                                                        "DrawLine 401 151 424 133",
                                                        "DrawLine 403 94 382 75"}
        << false;
    // 3 cos(Radians(120)) lies a little above -1.5: 98.50000004 rounds up to 99, which a
    // radian value held as single (98.4999998) would not.
    QTest::newRow("near half at 120")
        << QList<int>{100, 100, 3, 120}
        << QStringList{"SetPoint 100 100",        "LineTo 99 103",
                       "LineTo 98 103",           "DrawLine 100 101 100 102",
                       "DrawLine 100 101 99 101", "DrawLine 99 103 99 104"}
        << true;
    QTest::newRow("length 2") << QList<int>{100, 101, 2, 280} << QStringList{} << true;
    QTest::newRow("length 1") << QList<int>{100, 101, 1, 270} << QStringList{} << true;
    QTest::newRow("length 0") << QList<int>{100, 101, 0, 270} << QStringList{} << true;
    QTest::newRow("negative length") << QList<int>{100, 101, -40, 270} << QStringList{} << true;
}

void TestLeaf::drawLeaf() {
    QFETCH(QList<int>, call);
    QFETCH(QStringList, expected);
    QFETCH(bool, whole);
    const QStringList ops = drawLeafTexts(call[0], call[1], call[2], call[3]);
    if (whole) {
        QCOMPARE(ops, expected);
    } else {
        QCOMPARE(ops.mid(0, expected.size()), expected);
    }
}

void TestLeaf::press_data() {
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QPoint>("start");
    QTest::newRow("whole") << 400.0f << 300.0f << QPoint(400, 300);
    QTest::newRow("halves to even below") << 400.5f << 300.5f << QPoint(400, 300);
    QTest::newRow("halves to even above") << 401.5f << 299.5f << QPoint(402, 300);
    QTest::newRow("small halves") << 0.5f << 1.5f << QPoint(0, 2);
    QTest::newRow("far corner halves") << 799.5f << 599.5f << QPoint(800, 600);
    QTest::newRow("quarters") << 123.25f << 456.75f << QPoint(123, 457);
    QTest::newRow("just either side of a half") << 250.49998f << 250.50002f << QPoint(250, 251);
    QTest::newRow("corner") << 0.0f << 0.0f << QPoint(0, 0);
}

void TestLeaf::press() {
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QPoint, start);
    RecordingCanvas canvas;
    const QStringList ops = pressTexts(x, y, &canvas);
    QCOMPARE(canvas.count(CanvasOp::Clear), 1);
    QCOMPARE(canvas.count(CanvasOp::SetPenColor), 1);
    QCOMPARE(canvas.count(CanvasOp::SetPoint), kDrawingCalls);
    QCOMPARE(canvas.count(CanvasOp::LineTo), 2 * kDrawingCalls);
    QCOMPARE(canvas.count(CanvasOp::DrawLine), 3 * kDrawingCalls);
    QCOMPARE(canvas.total(), 2 + 6 * kDrawingCalls);
    // Every call that draws starts with SetPoint and makes five calls; the others make
    // none. So the press makes 1 + 5 * 1312 calls.
    QCOMPARE(1 + 5 * canvas.count(CanvasOp::SetPoint), 6561);
    for (const CanvasOp& op : canvas.ops) {
        if (op.kind != CanvasOp::Clear) {
            QCOMPARE(op.color, kLeafGreen);
        }
    }
    QCOMPARE(ops.at(2), QString("SetPoint %1 %2").arg(start.x()).arg(start.y()));

    // The same leaf as at (400, 300), moved by the rounded press point.
    const QStringList reference = pressTexts(400, 300);
    QCOMPARE(ops.size(), reference.size());
    for (int i = 2; i < ops.size(); ++i) {
        QCOMPARE(ops[i], shifted(reference[i], start.x() - 400, start.y() - 300));
    }
}

void TestLeaf::extent() {
    RecordingCanvas canvas;
    pressTexts(400, 300, &canvas);
    const QRect e = extentOf(canvas.ops).translated(-400, -300);
    QVERIFY2(e.left() >= -130 && e.right() <= 143 && e.top() >= -413 && e.bottom() <= 0,
             qPrintable(QString("x %1..%2, y %3..%4")
                            .arg(e.left())
                            .arg(e.right())
                            .arg(e.top())
                            .arg(e.bottom())));
    // A press at (400, 300) reaches beyond the top edge, up to y = -113.
    QCOMPARE(e.top() + 300, -113);
}

void TestLeaf::keepsNoState() {
    FigureFixture f;
    f.state.MinLength = 7;
    f.state.SnowflakeAngle = 45;
    f.state.ColorR = -3;
    f.press(4, 200, 200);
    const WindowState before = f.state;
    f.canvas.reset();
    f.press(1, 200, 200);
    const QStringList afterSnowflake = f.canvas.texts();
    QCOMPARE(f.state.MinLength, before.MinLength);
    QCOMPARE(f.state.SnowflakeAngle, before.SnowflakeAngle);
    QCOMPARE(f.state.ColorR, before.ColorR);
    QCOMPARE(f.state.ColorG, before.ColorG);
    QCOMPARE(f.state.ColorB, before.ColorB);
    // The leaf sets its own colour first, whatever the snowflake left in the pen.
    QCOMPARE(afterSnowflake, pressTexts(200, 200));
}

QTEST_GUILESS_MAIN(TestLeaf)
#include "tst_leaf.moc"
