// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The snowflake: exact small segments, the colour cycle, the sides of a press, the turn from
// press to press and the bound on the stored angle.
#include "support/figurefixture.h"

#include "figures/snowflake.h"

#include <QPoint>
#include <QTest>

#include <cstdlib>

namespace {

// Three sides of 259 drawing calls each. A side draws at lengths 360, 120, 40 and 13, and each
// drawing call makes six more, so it has 1 + 6 + 36 + 216 = 259; the next length, 4, is too short
// to draw.
constexpr int kDrawingCalls = 777;
// A drawing call: SetPoint, SetPenColor, four LineTo, SetPoint, two LineTo.
constexpr int kOpsPerDrawingCall = 9;
// 777 * 9 = 6993, without the Clear that opens a press; a whole press is one operation more.
constexpr int kOpsPerPress = kDrawingCalls * kOpsPerDrawingCall;
// Zero-based index, for callOp, of the first drawing call of the second side: the first side takes
// calls 0 to 258.
constexpr int kSecondSideCall = 259;
constexpr int kThirdSideCall = 518;
constexpr int kTurnPerPress = 15;
// The last press whose angles are all formed without taking turns off. It starts from a stored 15
// * 2128 = 31920 and reaches 32760; 15 degrees more would give 32775, past 32767, the end of a
// signed 16-bit integer.
constexpr int kLastExactPress = 2129;
// 31680 degrees, a whole number of turns, so the directions drawn stay the same once it is taken
// off.
constexpr int kStoredTurnsRemoved = 360 * 88;

// The colour components after n colour steps from 255, worked out without the program's
// arithmetic: each step subtracts c from 255 once more, and the remainder keeps the sign of
// the dividend.
int componentAfter(long long steps, int c) {
    // The formula below would give 255 % 255 = 0 here, but no step has been taken yet and the
    // component still has its starting value.
    if (steps == 0) {
        return 255;
    }
    // C++ division truncates toward zero, so the remainder of a negative value is negative or 0.
    // For c = 3, step 85 gives 0, step 86 gives -3, and step 256 gives (255 - 768) % 255 = -513 %
    // 255 = -3 again.
    return static_cast<int>((255 - c * steps) % 255);
}

Color penAfter(long long steps) {
    // The components may be negative but the pen takes their absolute values, with red in the
    // lowest byte. After 86 steps they are -3, 83 and 169, which makes 0xA95303.
    return std::abs(componentAfter(steps, 3)) + 256 * std::abs(componentAfter(steps, 2)) +
           65536 * std::abs(componentAfter(steps, 1));
}

QString pointText(const char* op, QPoint p) {
    // Must match the form of CanvasOp::text() exactly, because the result is compared with it as a
    // string.
    return QString("%1 %2 %3").arg(op).arg(p.x()).arg(p.y());
}

// Where one side starts and the angle it is drawn at, with the turn of earlier presses already
// added in. The length is passed separately.
struct Side {
    int x;
    int y;
    int angle;
};

// The snowflake's probe: every operation notes the colour state and the stored angle.
std::vector<int> colourAndTurn(const WindowState& state) {
    // The order is relied on by index: the tests read probe.at(0) to probe.at(2) as red, green and
    // blue, and probe.at(3) as the stored angle.
    return {state.ColorR.value(), state.ColorG.value(), state.ColorB.value(),
            state.SnowflakeAngle.value()};
}

// A window that has loaded and watches the snowflake's state, drawing sides directly.
class SnowFixture : public FigureFixture {
public:
    SnowFixture() : FigureFixture(colourAndTurn) {}

    // Goes straight to DrawSnowflake, past the handling of a press: there is no Clear, and the
    // side's angle is used as given. The default length is that of a side of a press, so three of
    // these calls can stand for a whole press.
    void draw(const Side& side, int length = 360) {
        FigureContext ctx = context();
        DrawSnowflake(ctx, side.x, side.y, length, side.angle);
    }
};

// The ops of the drawing call with the given index within a press recorded from its Clear.
const CanvasOp& callOp(const std::vector<CanvasOp>& ops, int call, int op) {
    // The 1 skips the Clear. This holds only for a recording of a single press in which each
    // drawing call adds its nine operations in one run: operation 5 of call 259 is at 1 + 2331 + 5
    // = 2337. An index past the end throws from at().
    return ops.at(1 + call * kOpsPerDrawingCall + op);
}

// Every point handed to the canvas, in order.
QList<QPoint> plottedPoints(const std::vector<CanvasOp>& ops) {
    // A drawing call adds eight points, two from SetPoint and six from LineTo, so point indexes
    // advance by 8 per call where operation indexes advance by 9.
    QList<QPoint> points;
    for (const CanvasOp& op : ops) {
        if (op.kind == CanvasOp::SetPoint || op.kind == CanvasOp::LineTo) {
            points << QPoint(op.x1, op.y1);
        }
    }
    return points;
}

// Ops and their colours must agree; the Clear that starts a recorded press is left out.
void compareDrawing(std::vector<CanvasOp> actual, const std::vector<CanvasOp>& expected) {
    // The vector is taken by value so that the Clear can be erased without touching the caller's
    // recording. Sides drawn directly have no Clear, and without this step every index would be
    // off by one.
    if (!actual.empty() && actual.front().kind == CanvasOp::Clear) {
        actual.erase(actual.begin());
    }
    // Checked first so that expected[i] stays in range below. A failing QCOMPARE returns from this
    // helper only; the failure is recorded and the calling test goes on.
    QCOMPARE(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual[i].text(), expected[i].text());
        // The text of a point or line does not show its colour, so a line in the wrong pen would
        // pass the comparison of texts alone.
        QCOMPARE(actual[i].color, expected[i].color);
    }
}

} // namespace

// Lets Side be a column type for addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(Side)

class TestSnowflake : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two names must change together.
    void drawsNothing_data();
    void drawsNothing();
    void drawSnowflake_data();
    void drawSnowflake();
    void colourSteps_data();
    void colourSteps();
    void colourCycleOverThreePresses();
    void pointsInPreviousColour();
    void press_data();
    void press();
    void twentyFifthPress();
    void otherFiguresBetween_data();
    void otherFiguresBetween();
    void countsEverywhere_data();
    void countsEverywhere();
    void unboundedAngleWouldOverflow();
    void manyPresses();
};

void TestSnowflake::drawsNothing_data() {
    QTest::addColumn<int>("length");
    // 7 is the longest length that draws nothing; the shortest that draws, 8, is the first row of
    // drawSnowflake_data.
    QTest::newRow("7") << 7;
    QTest::newRow("5") << 5;
    QTest::newRow("0") << 0;
    QTest::newRow("negative") << -30;
}

void TestSnowflake::drawsNothing() {
    QFETCH(int, length);
    SnowFixture f;
    f.draw({100, 100, 0}, length);
    QVERIFY(f.canvas.ops.empty());
    // A call too short to draw must not take a colour step either. Otherwise the many short calls
    // at the ends of the recursion would move the cycle on, and a press would take more than 777
    // steps.
    QCOMPARE(f.state.ColorR.value(), 255);
    QCOMPARE(f.state.ColorG.value(), 255);
    QCOMPARE(f.state.ColorB.value(), 255);
}

void TestSnowflake::drawSnowflake_data() {
    QTest::addColumn<Side>("start");
    QTest::addColumn<int>("length");
    // "*" stands for an operation the row does not pin down.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("whole");

    const QString firstColour = "SetPenColor 0x00FEFDFC";
    // A third of 8 is taken as the whole number 3, so the inner points lie at 103 and 100 + 2 * 3
    // = 106, while the end uses the full length and lies at 108.
    QTest::newRow("length 8") << Side{100, 100, 0} << 8
                              << QStringList{"SetPoint 100 100", firstColour,      "LineTo 103 100",
                                             "LineTo 105 97",    "LineTo 106 100", "LineTo 108 100",
                                             "SetPoint 103 100", "LineTo 105 103", "LineTo 106 100"}
                              << true;
    // 3 cos(Radians(-60)) lies a little above 1.5, 3 cos(Radians(300)) a little below.
    QTest::newRow("length 9 at 0")
        << Side{100, 100, 0} << 9
        << QStringList{"SetPoint 100 100", firstColour,      "LineTo 103 100",
                       "LineTo 105 97",    "LineTo 106 100", "LineTo 109 100",
                       "SetPoint 103 100", "LineTo 105 103", "LineTo 106 100"}
        << true;
    // The same direction as the row above, yet the tip moves from x = 105 to 104: 103 + 3 cos
    // falls on either side of 104.5 depending on which angle the cosine is taken of.
    QTest::newRow("length 9 at 360")
        << Side{100, 100, 360} << 9
        << QStringList{"SetPoint 100 100", firstColour,      "LineTo 103 100",
                       "LineTo 104 97",    "LineTo 106 100", "LineTo 109 100",
                       "SetPoint 103 100", "LineTo 105 103", "LineTo 106 100"}
        << true;
    QTest::newRow("first side") << Side{400, 300, 300} << 360
                                << QStringList{"SetPoint 400 300", firstColour,
                                               "LineTo 460 196",   "LineTo 400 92",
                                               "LineTo 520 92",    "LineTo 580 -12",
                                               "SetPoint 460 196", "LineTo 580 196",
                                               "LineTo 520 92"}
                                << false;
    // P4 is built on the rounded P1, so it and P2 differ in y.
    QTest::newRow("length 120") << Side{400, 300, 300} << 120
                                << QStringList{"SetPoint 400 300", firstColour,
                                               "LineTo 420 265",   "LineTo 400 230",
                                               "LineTo 440 231",   "LineTo 460 196",
                                               "SetPoint 420 265", "LineTo 460 265",
                                               "LineTo 440 231"}
                                << false;
    // A third of 40 is 13, so the tip is 13 away from the rounded point (406, 289): x comes to
    // about 399.5 and must land on 399, and y to 277.7, which gives 278.
    QTest::newRow("length 40 at 300")
        << Side{400, 300, 300} << 40 << QStringList{"*", "*", "LineTo 406 289", "LineTo 399 278"}
        << false;
    QTest::newRow("length 40 at 360")
        << Side{220, -12, 360} << 40 << QStringList{"*", "*", "*", "LineTo 239 -23"} << false;
    // The end lies at 453 + 13 cos, about 459.5. At 300 degrees it falls just below the half and
    // gives 459; at -60, in the next row, just above and gives 460. twentyFifthPress meets this
    // same pair within a whole press.
    QTest::newRow("length 13 at 300")
        << Side{453, 115, 300} << 13
        << QStringList{"SetPoint 453 115", "*", "*", "*", "*", "LineTo 459 104"} << false;
    QTest::newRow("length 13 at -60")
        << Side{453, 115, -60} << 13
        << QStringList{"SetPoint 453 115", "*", "*", "*", "*", "LineTo 460 104"} << false;
}

void TestSnowflake::drawSnowflake() {
    QFETCH(Side, start);
    QFETCH(int, length);
    QFETCH(QStringList, expected);
    QFETCH(bool, whole);
    SnowFixture f;
    f.draw(start, length);
    const QStringList ops = f.canvas.texts();
    if (whole) {
        QCOMPARE(ops.size(), expected.size());
    }
    // Rows that are not whole list only the first operations of a longer drawing; this check keeps
    // ops[i] within range in the loop.
    QVERIFY(ops.size() >= expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        if (expected[i] != "*") {
            QCOMPARE(ops[i], expected[i]);
        }
    }
}

void TestSnowflake::colourSteps_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("components");
    QTest::addColumn<Color>("pen");
    QTest::newRow("1") << 1 << QList<int>{252, 253, 254} << Color(0xFEFDFC);
    QTest::newRow("2") << 2 << QList<int>{249, 251, 253} << Color(0xFDFBF9);
    QTest::newRow("3") << 3 << QList<int>{246, 249, 252} << Color(0xFCF9F6);
    QTest::newRow("85: red reaches 0") << 85 << QList<int>{0, 85, 170} << Color(0xAA5500);
    QTest::newRow("86: red below 0") << 86 << QList<int>{-3, 83, 169} << Color(0xA95303);
    // Red passes 0 at step 86 and green here, at 255 - 2 * 128 = -1. The state keeps -129 and -1,
    // while the pen shows 0x81 and 0x01.
    QTest::newRow("128: green below 0") << 128 << QList<int>{-129, -1, 127} << Color(0x7F0181);
    // The first step at which all three components are 0 together, since 255, 510 and 765 are all
    // multiples of 255.
    QTest::newRow("255: black") << 255 << QList<int>{0, 0, 0} << Color(0);
    QTest::newRow("256") << 256 << QList<int>{-3, -2, -1} << Color(0x010203);
    QTest::newRow("510: black again") << 510 << QList<int>{0, 0, 0} << Color(0);
    QTest::newRow("777: end of a press") << 777 << QList<int>{-36, -24, -12} << Color(0x0C1824);
}

void TestSnowflake::colourSteps() {
    QFETCH(int, step);
    QFETCH(QList<int>, components);
    QFETCH(Color, pen);
    SnowFixture f;
    f.press(4, 400, 300);
    int seen = 0;
    for (const CanvasOp& op : f.canvas.ops) {
        // The && matters: seen goes up only for SetPenColor operations, so it counts colour steps.
        // The probe of such an operation already shows the components after the step, which is why
        // step 1 expects 252 and not 255.
        if (op.kind == CanvasOp::SetPenColor && ++seen == step) {
            QCOMPARE(op.probe.at(0), components[0]);
            QCOMPARE(op.probe.at(1), components[1]);
            QCOMPARE(op.probe.at(2), components[2]);
            QCOMPARE(op.color, pen);
            return;
        }
    }
    QFAIL("the press took fewer colour steps");
}

void TestSnowflake::colourCycleOverThreePresses() {
    SnowFixture f;
    // The presses add to one recording, so the count runs over all 2331 steps. The components are
    // not set back to 255 between presses: the second press starts from step 778.
    for (int i = 0; i < 3; ++i) {
        f.press(4, 300, 400);
    }
    long long steps = 0;
    for (const CanvasOp& op : f.canvas.ops) {
        if (op.kind != CanvasOp::SetPenColor) {
            continue;
        }
        ++steps;
        QCOMPARE(op.probe.at(0), componentAfter(steps, 3));
        QCOMPARE(op.probe.at(1), componentAfter(steps, 2));
        QCOMPARE(op.probe.at(2), componentAfter(steps, 1));
        QCOMPARE(op.color, penAfter(steps));
    }
    QCOMPARE(steps, 3 * kDrawingCalls);
}

void TestSnowflake::pointsInPreviousColour() {
    SnowFixture f;
    f.press(4, 400, 300);
    const std::vector<CanvasOp>& ops = f.canvas.ops;
    Color previous = 0; // a new window's pen is black
    for (int call = 0; call < kDrawingCalls; ++call) {
        const Color own = callOp(ops, call, 1).color;
        // SetPoint comes before SetPenColor in a drawing call, so its point still takes the colour
        // of the call drawn just before, whatever that call's depth in the recursion. Swapping the
        // two operations would leave every text the same but the order, and change the colour of
        // these points.
        QCOMPARE(callOp(ops, call, 0).kind, CanvasOp::SetPoint);
        QCOMPARE(callOp(ops, call, 0).color, previous);
        for (int i = 2; i < kOpsPerDrawingCall; ++i) {
            QCOMPARE(callOp(ops, call, i).color, own);
        }
        // Carried over the borders between sides as well, since the pen is not reset there.
        previous = own;
    }
}

void TestSnowflake::press_data() {
    QTest::addColumn<int>("pressNumber");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<Side>("first");
    QTest::addColumn<Side>("second");
    QTest::addColumn<Side>("third");
    QTest::addColumn<QPoint>("secondEnd");
    QTest::addColumn<QList<int>>("components");

    const QList<int> afterOne{-36, -24, -12};
    // The third side starts 180 left of and about 311.77 above the press point, at (220, -11.77),
    // rounded to (220, -12). That is also where the second side ends.
    QTest::newRow("first") << 1 << 400.0f << 300.0f << Side{400, 300, 300} << Side{400, 300, 240}
                           << Side{220, -12, 360} << QPoint(220, -12) << afterOne;
    QTest::newRow("repeated") << 2 << 400.0f << 300.0f << Side{400, 300, 315} << Side{400, 300, 255}
                              << Side{307, -48, 375} << QPoint(307, -48)
                              << QList<int>{-72, -48, -24};
    // The third side starts from the unrounded press point.
    QTest::newRow("y half to even")
        << 1 << 400.0f << 300.5f << Side{400, 300, 300} << Side{400, 300, 240}
        << Side{220, -11, 360} << QPoint(220, -12) << afterOne;
    QTest::newRow("both halves to even below")
        << 1 << 400.5f << 299.5f << Side{400, 300, 300} << Side{400, 300, 240}
        << Side{220, -12, 360} << QPoint(220, -12) << afterOne;
    // The first two sides start from x = 401.5 rounded to 402, so the second ends at 402 - 180 =
    // 222. The third works from 401.5 itself and starts at 221, leaving the two one pixel apart.
    QTest::newRow("x half to even")
        << 1 << 401.5f << 300.0f << Side{402, 300, 300} << Side{402, 300, 240}
        << Side{221, -12, 360} << QPoint(222, -12) << afterOne;
    QTest::newRow("fractions") << 1 << 400.4f << 300.4f << Side{400, 300, 300}
                               << Side{400, 300, 240} << Side{220, -11, 360} << QPoint(220, -12)
                               << afterOne;
    // 24 earlier presses have stored 24 * 15 = 360, which is added to 300, 240 and 360. The
    // colours have taken 25 * 777 = 19425 steps; for blue, (255 - 19425) % 255 = -45.
    QTest::newRow("25th turns a full circle")
        << 25 << 400.0f << 300.0f << Side{400, 300, 660} << Side{400, 300, 600}
        << Side{220, -12, 720} << QPoint(220, -12) << QList<int>{-135, -90, -45};
}

void TestSnowflake::press() {
    QFETCH(int, pressNumber);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(Side, first);
    QFETCH(Side, second);
    QFETCH(Side, third);
    QFETCH(QPoint, secondEnd);
    QFETCH(QList<int>, components);

    SnowFixture f;
    // The earlier presses are needed only for the colours and the angle they leave behind, so
    // their operations are not kept.
    f.canvas.recording = false;
    for (int i = 1; i < pressNumber; ++i) {
        f.press(4, x, y);
    }
    // Has to be made before the press under test, which moves on the colours and the stored angle;
    // made later, its sides would start from the wrong colour step.
    SnowFixture direct(f);
    f.recordPress(4, x, y);
    const std::vector<CanvasOp>& ops = f.canvas.ops;

    QCOMPARE(int(ops.size()), 1 + kOpsPerPress);
    // Operation 5 is the fourth LineTo of a drawing call, the one to the end of its side. Call 259
    // is the outermost call of the second side, so this is the end of the whole side.
    QCOMPARE(callOp(ops, kSecondSideCall, 5).text(), pointText("LineTo", secondEnd));
    // The stored angle turns only after the third side is drawn.
    QCOMPARE(ops.back().probe.at(3), kTurnPerPress * (pressNumber - 1));
    QCOMPARE(f.state.SnowflakeAngle.value(), kTurnPerPress * pressNumber);
    QCOMPARE(f.state.ColorR.value(), components[0]);
    QCOMPARE(f.state.ColorG.value(), components[1]);
    QCOMPARE(f.state.ColorB.value(), components[2]);

    // The press is exactly its three sides, drawn one after the other.
    direct.draw(first);
    direct.draw(second);
    direct.draw(third);
    compareDrawing(ops, direct.canvas.ops);
}

void TestSnowflake::twentyFifthPress() {
    SnowFixture f;
    f.recordPress(4, 400, 300);
    // A copy, not a reference: the recordPress below starts the recording afresh, and the first
    // press would be lost.
    const std::vector<CanvasOp> firstOps = f.canvas.ops;
    f.canvas.recording = false;
    for (int i = 2; i < 25; ++i) {
        f.press(4, 400, 300);
    }
    f.recordPress(4, 400, 300);
    const std::vector<CanvasOp>& ops = f.canvas.ops;
    QCOMPARE(ops.back().probe.at(3), 360);

    const QList<QPoint> before = plottedPoints(firstOps);
    const QList<QPoint> after = plottedPoints(ops);
    // 777 drawing calls with eight points each.
    QCOMPARE(before.size(), 6216);
    QCOMPARE(after.size(), 6216);
    QList<int> differing;
    for (int i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            differing << i;
            const QPoint d = after[i] - before[i];
            // A full turn changes the angle passed to the cosine and sine but not the direction,
            // so a point may differ only where a coordinate lies next to a half, and then by one
            // pixel in one coordinate.
            QCOMPARE(std::abs(d.x()) + std::abs(d.y()), 1);
        }
    }
    QCOMPARE(differing.size(), 6);
    // The first lies in DrawSnowflake(453, 115, 13, 300): its P3, the fourth LineTo after
    // the call's SetPoint and SetPenColor.
    const int first = differing.first();
    // Four points before the end of a drawing call's side is its SetPoint, so this check
    // identifies the call by its start before the two ends are compared.
    QCOMPARE(after[first - 4], QPoint(453, 115));
    QCOMPARE(after[first], QPoint(459, 104));
    QCOMPARE(before[first], QPoint(460, 104));
}

void TestSnowflake::otherFiguresBetween_data() {
    QTest::addColumn<QList<int>>("between");
    QTest::addColumn<Color>("entryColour");
    // With no figure between, the pen is still that of the snowflake's own step 777: red 36, green
    // 24 and blue 12, from -36, -24 and -12.
    QTest::newRow("nothing") << QList<int>{} << Color(0x0C1824);
    QTest::newRow("a leaf") << QList<int>{1} << Color(0x10D010);
    QTest::newRow("the C figure") << QList<int>{0} << Color(0x3264C8);
    // Ends with the leaf like the row above it, so the entry colour is the leaf's again: only the
    // last figure before the snowflake decides it.
    QTest::newRow("shrubs, trees, then a leaf") << QList<int>{2, 3, 0, 1} << Color(0x10D010);
}

void TestSnowflake::otherFiguresBetween() {
    QFETCH(QList<int>, between);
    QFETCH(Color, entryColour);

    // Two presses with nothing between them, so its recorded second press is what the other window
    // must reproduce.
    SnowFixture reference;
    reference.press(4, 400, 300);
    reference.recordPress(4, 400, 300);

    SnowFixture f;
    f.press(4, 400, 300);
    f.pressEach(between, 250, 350);
    f.recordPress(4, 400, 300);

    // The first point takes the pen the previous figure left; the colour cycle and the turn
    // go on from the last snowflake.
    QCOMPARE(f.canvas.ops.at(1).kind, CanvasOp::SetPoint);
    QCOMPARE(f.canvas.ops.at(1).color, entryColour);
    QCOMPARE(f.canvas.ops.at(2).color, penAfter(kDrawingCalls + 1));
    // The texts can agree in every row although the colour of the first point differs, because a
    // SetPoint text holds only the position.
    QCOMPARE(f.canvas.texts(), reference.canvas.texts());
    QCOMPARE(f.state.SnowflakeAngle.value(), 2 * kTurnPerPress);
    QCOMPARE(f.state.ColorR.value(), -72);
}

void TestSnowflake::countsEverywhere_data() {
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::newRow("centre") << 400.0f << 300.0f;
    QTest::newRow("top left") << 0.0f << 0.0f;
    QTest::newRow("bottom right halves") << 799.5f << 599.5f;
    QTest::newRow("fractions") << 123.4f << 567.8f;
}

void TestSnowflake::countsEverywhere() {
    QFETCH(float, x);
    QFETCH(float, y);
    SnowFixture f;
    // The canvas goes on counting while recording is off, so the counts below do not need the list
    // of operations.
    f.canvas.recording = false;
    f.press(4, x, y);
    const RecordingCanvas& c = f.canvas;
    QCOMPARE(c.count(CanvasOp::Clear), 1);
    QCOMPARE(c.count(CanvasOp::SetPenColor), kDrawingCalls);
    QCOMPARE(c.count(CanvasOp::SetPoint), 2 * kDrawingCalls);
    QCOMPARE(c.count(CanvasOp::LineTo), 6 * kDrawingCalls);
    // 777 pen changes, 1554 SetPoint and 4662 LineTo make 6993; the 1 taken off is the Clear.
    QCOMPARE(c.total() - 1, 6993);
    // Three sides, and six calls from every call that draws (one colour step each).
    QCOMPARE(3 + 6 * c.count(CanvasOp::SetPenColor), 4665);
}

void TestSnowflake::unboundedAngleWouldOverflow() {
    // The third side of the 2130th press, had the stored angle grown on unchecked.
    SnowFixture f;
    // 15 * 2129 = 31935. The angle passed below, 32295, would still fit by itself; the overflow
    // comes deeper in the recursion, where the angles grow by up to 480 more.
    const int s = kTurnPerPress * kLastExactPress;
    QVERIFY_THROWS_EXCEPTION(OverflowError, f.draw({220, -12, s + 360}));
    // The 2129th press's third side still fits.
    SnowFixture g;
    g.draw({220, 612, s - kTurnPerPress + 360});
    // 259 colour steps show that the side was drawn to its end, down to the smallest calls.
    QCOMPARE(g.canvas.count(CanvasOp::SetPenColor), 259);
}

void TestSnowflake::manyPresses() {
    // Goes 170 presses past the one that takes the turns off, far enough to show that the stored
    // angle then grows by 15 a press again.
    constexpr int kPresses = 2300;
    SnowFixture f;
    f.canvas.recording = false;
    for (int k = 1; k <= kPresses; ++k) {
        const int s = kTurnPerPress * (k - 1);
        const bool exact = k == kLastExactPress;
        const bool firstBroughtBack = k == kLastExactPress + 1;
        // Copied on every pass, before the press changes the state, though only two passes draw
        // with it.
        SnowFixture direct(f);
        // The counts add up from press to press, so without this the checks for a single Clear and
        // a single press would fail from the second pass on.
        f.canvas.reset();
        f.canvas.recording = exact || firstBroughtBack;
        f.press(4, 400, 300);

        QCOMPARE(f.canvas.count(CanvasOp::Clear), 1);
        QCOMPARE(f.canvas.total(), 1 + kOpsPerPress);
        QCOMPARE(f.canvas.count(CanvasOp::SetPenColor), kDrawingCalls);
        // The turns are taken off during press 2130, not at the end of press 2129: that one still
        // stores 31935, and the next stores 31950 - 31680 = 270. The last pass stores 34500 -
        // 31680 = 2820, so they come off only once in this run.
        const int stored =
            k <= kLastExactPress ? s + kTurnPerPress : s + kTurnPerPress - kStoredTurnsRemoved;
        QCOMPARE(f.state.SnowflakeAngle.value(), stored);
        QCOMPARE(f.state.ColorR.value(), componentAfter(777LL * k, 3));
        QCOMPARE(f.state.ColorG.value(), componentAfter(777LL * k, 2));
        QCOMPARE(f.state.ColorB.value(), componentAfter(777LL * k, 1));

        if (exact) {
            // s = 31920: the angles are formed in full, up to s + 840 = 32760.
            direct.draw({400, 300, s + 300});
            direct.draw({400, 300, s + 240});
            direct.draw({220, 612, s + 360});
            compareDrawing(f.canvas.ops, direct.canvas.ops);
        } else if (firstBroughtBack) {
            // s = 31935 would overflow; the same directions less 88 full turns are drawn.
            const int t = s - kStoredTurnsRemoved;
            QCOMPARE(t, 255);
            direct.draw({400, 300, t + 300});
            direct.draw({400, 300, t + 240});
            // The start follows from the press point and t: 360 long at 255 + 240 = 495 degrees,
            // the same as 135, leads from (400, 300) to about (145.4, 554.6).
            direct.draw({145, 555, t + 360});
            compareDrawing(f.canvas.ops, direct.canvas.ops);
        }
    }
}

// Runs the tests without a GUI application; the figures draw to a recording canvas and need no
// real window.
QTEST_GUILESS_MAIN(TestSnowflake)
#include "tst_snowflake.moc"
