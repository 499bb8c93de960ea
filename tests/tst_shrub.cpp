// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The shrub: stroke and side-box geometry, the draws and reseeds of each call, the start-up.
#include "core/random.h"
#include "figures/shrub.h"
#include "support/frozenclock.h"
#include "support/scriptedrandom.h"
#include "support/tracereader.h"
#include "support/tracerecording.h"
#include "support/tracetool.h"

#include <QTest>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Just below 1: the largest value the generator can hand out.
constexpr float kLargestBelowOne = 1.0f - 0x1.0p-24f;

// Values k / 2^24 whose product with the multiplier lies just below a whole number in
// double but rounds up to it in single; a product formed in single gets them wrong.
constexpr float kJustBelow26Of400 = 1090519 * 0x1.0p-24f; // 25.99999905 in double
constexpr float kJustBelow19Of150 = 2125114 * 0x1.0p-24f; // 18.99999976
constexpr float kJustBelow17Of30 = 9507089 * 0x1.0p-24f;  // 16.99999988
constexpr float kJustBelow13Of50 = 4362076 * 0x1.0p-24f;  // 12.99999952
constexpr float kJustBelow9Of20 = 7549747 * 0x1.0p-24f;   // 8.99999976, written 0.45

// The clock reading of every reseed: the recomputed rules take the draws from the trace.
constexpr std::uint64_t kTick = 1234567;

std::string shrubTrace(RandomSource& source, int x, int y, int length, int angle) {
    return traceOfCall(source, [&](FigureContext& ctx) { DrawShrub(ctx, x, y, length, angle); });
}

std::string startTrace(RandomSource& source) {
    return traceOfCall(source, [](FigureContext& ctx) { StartShrub(ctx); });
}

// The stroke and its two side boxes, as the trace shows them.
std::string strokeLines(int x, int y, int x2, int y2, int fx, int fy, int ax, int ay, int bx,
                        int by) {
    auto n = [](int v) { return std::to_string(v); };
    return "DrawLine " + n(x) + " " + n(y) + " " + n(x2) + " " + n(y2) + "\n" + "DrawBox " + n(fx) +
           " " + n(fy) + " " + n(ax) + " " + n(ay) + "\n" + "DrawBox " + n(fx) + " " + n(fy) + " " +
           n(bx) + " " + n(by) + "\n";
}

// One letter per trace line: X clear, P pen colour, L stroke, B box, C circle, R reseed, N draw.
QString shape(const std::string& trace) {
    QString letters;
    for (const QString& line : QString::fromStdString(trace).split('\n', Qt::SkipEmptyParts)) {
        const QString op = line.section(' ', 0, 0);
        letters += op == "Clear"             ? "X"
                   : op == "SetPenColor"     ? "P"
                   : op == "DrawLine"        ? "L"
                   : op == "DrawBox"         ? "B"
                   : op == "DrawCircle"      ? "C"
                   : op == "ReseedFromClock" ? "R"
                   : op == "NextRandom"      ? "N"
                                             : "?";
    }
    return letters;
}

// The rules of a shrub recomputed from the draws that a trace shows, independently of the
// figure code: every line of the trace must be the one these rules produce.
struct ShrubReference {
    static constexpr float kDegree = 0.017453292f;
    static constexpr float kSixty = 1.0471976f;

    explicit ShrubReference(TraceReader& reader) : trace(reader) {}

    TraceReader& trace;
    int calls = 0;
    int circles = 0;
    int shortestLength = 1000;

    static int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
    static double radians(int degrees) { return double(float(degrees)) * double(kDegree); }
    static std::string n(int v) { return std::to_string(v); }

    void press() {
        trace.expect("Clear");
        trace.expect("SetPenColor 0x003C78DC");
        for (int shrub = 0; shrub < 6; ++shrub) {
            const double r1 = trace.random(), r2 = trace.random();
            const double r3 = trace.random(), r4 = trace.random();
            const int x = roundEven(std::floor(r1 * 400) + 100);
            const int y = roundEven(std::floor(r2 * 150) + 300);
            const int length = roundEven(std::floor(r3 * 30) + 15);
            const int angle = roundEven(std::floor(r4 * 50) + 270);
            if (x < 100 || x > 499 || y < 300 || y > 449 || length < 15 || length > 44 ||
                angle < 270 || angle > 319) {
                throw TraceMismatch("start values out of range at line " +
                                    std::to_string(trace.lineNumber()));
            }
            call(x, y, length, angle);
        }
    }

    void call(int x, int y, int length, int angle) {
        ++calls;
        shortestLength = std::min(shortestLength, length);
        const float theta = float(radians(angle));
        const int x2 = roundEven(length * std::cos(double(theta)) + x);
        const int y2 = roundEven(length * std::sin(double(theta)) + y);
        const int fx = roundEven((x2 - x) / 3.0 + x);
        const int fy = roundEven((y2 - y) / 3.0 + y);
        const double plus = double(theta) + double(kSixty);
        const double minus = double(theta) - double(kSixty);
        const int ax = roundEven(length * std::cos(plus) / 4.0 + fx);
        const int ay = roundEven(length * std::sin(plus) / 4.0 + fy);
        const int bx = roundEven(length * std::cos(minus) / 4.0 + fx);
        const int by = roundEven(length * std::sin(minus) / 4.0 + fy);
        trace.expect("DrawLine " + n(x) + " " + n(y) + " " + n(x2) + " " + n(y2));
        trace.expect("DrawBox " + n(fx) + " " + n(fy) + " " + n(ax) + " " + n(ay));
        trace.expect("DrawBox " + n(fx) + " " + n(fy) + " " + n(bx) + " " + n(by));
        trace.expect("ReseedFromClock");
        const int cw = int(std::floor(double(trace.random()) * 5));
        const int ccw = int(std::floor(double(trace.random()) * 5));
        const int tip = int(std::floor(double(trace.random()) * 4));
        const int shrink = int(std::floor(double(trace.random()) * 4)) + 3;
        if (length > 2) {
            if (cw != 0) {
                const double r5 = trace.random(), r6 = trace.random();
                call(x2, y2, length - shrink,
                     int(std::floor(r5 * 20) + angle + std::floor(r6 * 20)));
            }
            if (ccw != 0) {
                const double r7 = trace.random(), r8 = trace.random();
                call(x2, y2, length - shrink,
                     int(angle - std::floor(r7 * 20) - std::floor(r8 * 20)));
            }
        } else if (tip != 0) {
            ++circles;
            trace.expect("DrawCircle " + n(x2) + " " + n(y2) + " 2");
        }
    }
};

} // namespace

class TestShrub : public QObject {
    Q_OBJECT

private slots:
    void strokeGeometry_data();
    void strokeGeometry();
    void drawsPerCall_data();
    void drawsPerCall();
    void childrenFromDraws();
    void startValues_data();
    void startValues();
    void sixShrubsPerPress_data();
    void sixShrubsPerPress();
    void recomputed_data();
    void recomputed();
    void reseedsEveryCall();
};

void TestShrub::strokeGeometry_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QString>("expected");
    auto row = [](const char* name, int x, int y, int length, int angle, const std::string& e) {
        QTest::newRow(name) << x << y << length << angle << QString::fromStdString(e);
    };
    row("straight up", 300, 400, 30, 270,
        strokeLines(300, 400, 300, 370, 300, 390, 306, 386, 294, 386));
    // 9 cos(240 degrees) + 300 lies just above 295.5 only when the angle is a single.
    row("angle held as single", 300, 400, 9, 240,
        strokeLines(300, 400, 296, 392, 299, 397, 300, 395, 297, 397));
    // Both box corners lie just above y = 390.5 with sixty degrees as the single 1.0471976
    // and the angle sums in double.
    row("sixty degrees as single", 300, 400, 20, 270,
        strokeLines(300, 400, 300, 380, 300, 393, 304, 391, 296, 391));
    // At 60 degrees the second box points straight right: its corner lies on a half.
    row("corner on 301.5 rounds up", 301, 400, 2, 60,
        strokeLines(301, 400, 302, 402, 301, 401, 301, 401, 302, 401));
    row("corner on 300.5 rounds down", 300, 400, 2, 60,
        strokeLines(300, 400, 301, 402, 300, 401, 300, 401, 300, 401));
    row("zero length", 300, 400, 0, 270,
        strokeLines(300, 400, 300, 400, 300, 400, 300, 400, 300, 400));
    row("negative length draws backwards", 300, 400, -3, 270,
        strokeLines(300, 400, 300, 403, 300, 401, 299, 401, 301, 401));
}

void TestShrub::strokeGeometry() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, length);
    QFETCH(int, angle);
    QFETCH(QString, expected);
    // All switches 0: no child and no tip circle, so the stroke and its boxes are all.
    ScriptedRandom zeros;
    QString want = expected + "ReseedFromClock\n";
    for (int i = 0; i < 4; ++i) {
        want += "NextRandom 0\n";
    }
    QCOMPARE(QString::fromStdString(shrubTrace(zeros, x, y, length, angle)), want);
    QCOMPARE(zeros.draws(), 4);
}

void TestShrub::drawsPerCall_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<std::vector<float>>("draws");
    QTest::addColumn<QString>("expected");
    // cwSwitch, ccwSwitch, tipSwitch, shrink, then r5 r6 and r7 r8 around the children.
    // 0.5 gives switches 2, 0.99 gives shrink 6; a child of length 2 or less ends.
    QTest::newRow("short, tip off, switches ignored")
        << 2 << std::vector<float>{0.99f, 0.99f, 0.1f, 0.99f} << "LBBRNNNN";
    QTest::newRow("short, tip on") << 2 << std::vector<float>{0, 0, 0.5f, 0} << "LBBRNNNNC";
    QTest::newRow("zero length, tip on")
        << 0 << std::vector<float>{0.5f, 0.5f, 0.5f, 0} << "LBBRNNNNC";
    QTest::newRow("negative length, tip on")
        << -3 << std::vector<float>{0.5f, 0.5f, 0.99f, 0} << "LBBRNNNNC";
    QTest::newRow("long, both switches off, tip ignored")
        << 3 << std::vector<float>{0, 0, 0.99f, 0} << "LBBRNNNN";
    QTest::newRow("clockwise child only")
        << 5 << std::vector<float>{0.5f, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0} << "LBBRNNNNNNLBBRNNNN";
    QTest::newRow("counter-clockwise child only")
        << 5 << std::vector<float>{0, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0} << "LBBRNNNNNNLBBRNNNN";
    QTest::newRow("both children, second pair after the first subtree")
        << 5 << std::vector<float>{0.5f, 0.5f, 0,    0,    0.5f, 0.5f, 0,    0,
                                   0.5f, 0,    0.5f, 0.5f, 0,    0,    0.5f, 0}
        << "LBBRNNNNNNLBBRNNNNCNNLBBRNNNNC";
    QTest::newRow("shrink 6 from length 8 ends the children")
        << 8 << std::vector<float>{0.5f, 0.5f, 0, 0.99f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0.5f, 0}
        << "LBBRNNNNNNLBBRNNNNCNNLBBRNNNNC";
}

void TestShrub::drawsPerCall() {
    QFETCH(int, length);
    QFETCH(std::vector<float>, draws);
    QFETCH(QString, expected);
    ScriptedRandom script(draws);
    QCOMPARE(shape(shrubTrace(script, 300, 400, length, 270)), expected);
    QVERIFY(script.consumed());
    QCOMPARE(script.overruns(), 0);
    QCOMPARE(script.reseeds(), int(expected.count('R')));
}

void TestShrub::childrenFromDraws() {
    // Both children of a stroke of length 9 with shrink 6: the clockwise one turns by
    // 19 + 10, the counter-clockwise one by 13 + 19 (0.7 as a single is just below 0.7).
    // A child of length 3 forks, so its tipSwitch of 2 draws no circle.
    ScriptedRandom script(
        {0.2f, 0.4f, 0, 0.99f, 0.99f, 0.5f, 0, 0, 0.5f, 0, 0.7f, 0.99f, 0, 0, 0, 0});
    const std::string expected = strokeLines(300, 400, 300, 391, 300, 397, 302, 396, 298, 396) +
                                 "ReseedFromClock\n"
                                 "NextRandom 0.2\nNextRandom 0.4\nNextRandom 0\nNextRandom 0.99\n"
                                 "NextRandom 0.99\nNextRandom 0.5\n" +
                                 strokeLines(300, 391, 301, 388, 300, 390, 301, 390, 300, 389) +
                                 "ReseedFromClock\n"
                                 "NextRandom 0\nNextRandom 0\nNextRandom 0.5\nNextRandom 0\n"
                                 "NextRandom 0.7\nNextRandom 0.99\n" +
                                 strokeLines(300, 391, 298, 388, 299, 390, 299, 389, 298, 390) +
                                 "ReseedFromClock\n"
                                 "NextRandom 0\nNextRandom 0\nNextRandom 0\nNextRandom 0\n";
    QCOMPARE(QString::fromStdString(shrubTrace(script, 300, 400, 9, 270)),
             QString::fromStdString(expected));
    QVERIFY(script.consumed());
    QCOMPARE(script.overruns(), 0);

    // r5 whose product with 20 is just below 9 in double: the clockwise turn is 8, not 9.
    ScriptedRandom trap({0.5f, 0, 0, 0, kJustBelow9Of20, 0, 0, 0, 0, 0});
    const std::string turned = strokeLines(300, 400, 300, 367, 300, 389, 307, 385, 293, 385) +
                               "ReseedFromClock\n"
                               "NextRandom 0.5\nNextRandom 0\nNextRandom 0\nNextRandom 0\n"
                               "NextRandom 0.45\nNextRandom 0\n" +
                               strokeLines(300, 367, 304, 337, 301, 357, 308, 354, 295, 352) +
                               "ReseedFromClock\n"
                               "NextRandom 0\nNextRandom 0\nNextRandom 0\nNextRandom 0\n";
    QCOMPARE(QString::fromStdString(shrubTrace(trap, 300, 400, 33, 270)),
             QString::fromStdString(turned));
}

void TestShrub::startValues_data() {
    QTest::addColumn<std::vector<float>>("draws");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("angle");
    QTest::newRow("all 0") << std::vector<float>{0, 0, 0, 0} << 100 << 300 << 15 << 270;
    QTest::newRow("all just below 1") << std::vector<float>{kLargestBelowOne, kLargestBelowOne,
                                                            kLargestBelowOne, kLargestBelowOne}
                                      << 499 << 449 << 44 << 319;
    QTest::newRow("all one half") << std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f} << 300 << 375 << 30
                                  << 295;
    QTest::newRow("products just below whole numbers")
        << std::vector<float>{kJustBelow26Of400, kJustBelow19Of150, kJustBelow17Of30,
                              kJustBelow13Of50}
        << 125 << 318 << 31 << 282;
}

void TestShrub::startValues() {
    QFETCH(std::vector<float>, draws);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, length);
    QFETCH(int, angle);

    // Every call draws zeros after its reseed, so no shrub forks and each later shrub starts
    // from four zeros.
    ScriptedRandom script(draws);
    const std::string got = startTrace(script);

    ScriptedRandom zeros;
    std::string expected = "SetPenColor 0x003C78DC\n";
    for (float r : draws) {
        expected += nextRandomLine(r) + "\n";
    }
    expected += shrubTrace(zeros, x, y, length, angle);
    for (int shrub = 2; shrub <= 6; ++shrub) {
        expected += "NextRandom 0\nNextRandom 0\nNextRandom 0\nNextRandom 0\n";
        expected += shrubTrace(zeros, 100, 300, 15, 270);
    }
    QCOMPARE(QString::fromStdString(got), QString::fromStdString(expected));
    QCOMPARE(script.draws(), 6 * 8);
    QCOMPARE(script.reseeds(), 6);
}

void TestShrub::sixShrubsPerPress_data() {
    QTest::addColumn<float>("px");
    QTest::addColumn<float>("py");
    QTest::newRow("top left") << 0.0f << 0.0f;
    QTest::newRow("middle") << 400.0f << 300.0f;
    QTest::newRow("off grid") << 123.25f << 456.75f;
    QTest::newRow("bottom right") << 799.5f << 599.5f;
}

void TestShrub::sixShrubsPerPress() {
    QFETCH(float, px);
    QFETCH(float, py);
    // The press position changes nothing: the trace equals the start-up's on its own.
    ScriptedRandom zeros;
    const std::string expected = "Clear\n" + startTrace(zeros);

    TraceRecording r;
    ScriptedRandom script;
    QCOMPARE(QString::fromStdString(r.press("2", script, px, py)),
             QString::fromStdString(expected));
    QCOMPARE(script.reseeds(), 6);
    QCOMPARE(script.draws(), 6 * 8);
}

void TestShrub::recomputed_data() {
    QTest::addColumn<bool>("throughTool");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    for (quint64 seed : {quint64(1), quint64(2), quint64(0xDEADBEEF), quint64(Random::kDefaultSeed),
                         quint64(42424242)}) {
        QTest::newRow(QByteArray::number(seed).constData()) << false << seed << 10.0f << 20.0f;
    }
    // The trace tool's own generator, reseeded from the real clock.
    QTest::newRow("fractal-trace") << true << quint64(0) << 5.0f << 5.0f;
}

void TestShrub::recomputed() {
    QFETCH(bool, throughTool);
    QFETCH(quint64, seed);
    QFETCH(float, x);
    QFETCH(float, y);
    // Two presses in a row with a real generator, the second at (x, y): every operation
    // follows from the draws that the trace shows just before it.
    std::string text;
    if (throughTool) {
        const TraceRun run = runTraceTool("style 2\npress 400 300\npress " + QByteArray::number(x) +
                                          " " + QByteArray::number(y) + "\n");
        QVERIFY2(run.status == 0, qPrintable(run.error));
        text = run.output.toStdString();
    } else {
        Random generator(seed, frozenClock(kTick));
        TraceRecording r;
        text = r.press("2", generator, 400, 300);
        text += r.press("2", generator, x, y);
    }

    TraceReader trace(text);
    ShrubReference reference(trace);
    const std::string mismatch = replayMismatch(trace, [&] {
        reference.press();
        reference.press();
    });
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    QVERIFY(reference.calls > 12);
}

void TestShrub::reseedsEveryCall() {
    // With the real generator each call of DrawShrub reseeds once, and nothing else does.
    Random generator(7, frozenClock(kTick));
    TraceRecording r;
    const QString letters = shape(r.press("2", generator, 400, 300));
    QCOMPARE(letters.count('R'), letters.count('L'));
    QVERIFY(letters.count('L') > 6);
    QVERIFY(letters.count("LBBR") == letters.count('L'));
    // The start-up draws four values before the first call, and does not reseed.
    QVERIFY(letters.startsWith("XPNNNNLBBR"));
}

QTEST_GUILESS_MAIN(TestShrub)
#include "tst_shrub.moc"
