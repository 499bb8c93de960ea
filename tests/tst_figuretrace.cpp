// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The C figure, the leaf and the snowflake end to end through fractal-trace, checked line by
// line against a separate model of the figures written here from their rules: plain ints
// with explicit range checks, ties to even by hand, degrees times the exact constant.
#include "support/tracetool.h"

#include <QTest>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace model {

// The single nearest 0.017453292, written out exactly as a double.
constexpr double kRadiansPerDegree = 0.01745329238474369;

int fit(long long v) {
    if (v < -32768 || v > 32767) {
        throw std::overflow_error("outside the 16-bit range: " + std::to_string(v));
    }
    return static_cast<int>(v);
}

int roundHalfEven(double x) {
    const double below = std::floor(x);
    const double rest = x - below;
    double r = below;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) {
        r = below + 1;
    }
    if (!(r >= -32768 && r <= 32767)) {
        throw std::overflow_error("rounding leaves the 16-bit range");
    }
    return static_cast<int>(r);
}

// Whole degrees of the figures are far below 2^24, so widening through single is exact.
double radians(int degrees) {
    return static_cast<double>(degrees) * kRadiansPerDegree;
}

struct Pt {
    int x;
    int y;
};

Pt step(double distance, Pt base, int degrees) {
    const double r = radians(degrees);
    return {roundHalfEven(distance * std::cos(r) + base.x),
            roundHalfEven(distance * std::sin(r) + base.y)};
}

struct Press {
    int style;
    const char* x;
    const char* y;
};

// Replays presses and writes what the trace tool should print, with call counts on the side.
class Figures {
public:
    QStringList lines;
    long long calls = 0;
    int maxDepth = 0;

    void press(const Press& p) {
        const float x = std::strtof(p.x, nullptr);
        const float y = std::strtof(p.y, nullptr);
        calls = 0;
        maxDepth = 0;
        lines << "Clear";
        if (p.style == 0) {
            cFigure();
        } else if (p.style == 1) {
            pen(0x10D010);
            leaf(roundHalfEven(x), roundHalfEven(y), 120, 270, 1);
        } else if (p.style == 4) {
            snowflakePress(x, y);
        }
    }

private:
    int minLength_ = 0;
    int red_ = 255;
    int green_ = 255;
    int blue_ = 255;
    int turn_ = 0;

    void pen(unsigned colour) { lines << QString::asprintf("SetPenColor 0x%08X", colour); }
    void point(const char* op, Pt p) { lines << QString("%1 %2 %3").arg(op).arg(p.x).arg(p.y); }
    void line(Pt a, Pt b) {
        lines << QString("DrawLine %1 %2 %3 %4").arg(a.x).arg(a.y).arg(b.x).arg(b.y);
    }
    void enter(int depth) {
        ++calls;
        maxDepth = std::max(maxDepth, depth);
    }

    void cFigure() {
        pen(200 + 256 * 100 + 65536 * 50);
        minLength_ = roundHalfEven(std::floor(150 / 0.7071068) - 110);
        while (minLength_ >= 2) {
            point("SetPoint", {500, 360});
            cCurve(500, 360, 150, 135, 1);
            minLength_ = fit(minLength_ - 1);
        }
    }

    void cCurve(int x, int y, int length, int angle, int depth) {
        enter(depth);
        if (length < minLength_) {
            point("LineTo", {x, y});
            return;
        }
        const Pt e = step(length, {x, y}, angle);
        const int child = roundHalfEven(length * 0.7071068);
        cCurve(x, y, child, fit(angle - 30), depth + 1);
        cCurve(e.x, e.y, child, fit(angle + 30), depth + 1);
    }

    void leaf(int x, int y, int length, int angle, int depth) {
        enter(depth);
        if (length <= 2) {
            return;
        }
        const double v = length / 3.0;
        const int plus = fit(angle + 50);
        const int minus = fit(angle - 50);
        const Pt t = step(length, {x, y}, angle);
        const Pt tPlus = step(v, t, plus);
        const Pt tMinus = step(v, t, minus);
        const Pt m = step(v, {x, y}, angle);
        const Pt mMinus = step(v, m, minus);
        const Pt mPlus = step(v, m, plus);
        point("SetPoint", {x, y});
        point("LineTo", t);
        point("LineTo", tPlus);
        line(m, mMinus);
        line(m, mPlus);
        line(t, tMinus);
        const int side = roundHalfEven(v);
        leaf(t.x, t.y, roundHalfEven(length / 1.4), fit(angle + 2), depth + 1);
        leaf(tPlus.x, tPlus.y, side, plus, depth + 1);
        leaf(tMinus.x, tMinus.y, side, minus, depth + 1);
        leaf(mMinus.x, mMinus.y, side, minus, depth + 1);
        leaf(mPlus.x, mPlus.y, side, plus, depth + 1);
    }

    void snowflakePress(float x, float y) {
        const int s = turn_;
        const int px = roundHalfEven(x);
        const int py = roundHalfEven(y);
        snowflake(px, py, 360, fit(s + 300), 1);
        snowflake(px, py, 360, fit(s + 240), 1);
        const double r = radians(fit(s + 240));
        snowflake(roundHalfEven(double(x) + 360 * std::cos(r)),
                  roundHalfEven(double(y) + 360 * std::sin(r)), 360, fit(s + 360), 1);
        turn_ = fit(s + 15);
    }

    void snowflake(int x, int y, int length, int angle, int depth) {
        enter(depth);
        const int t = roundHalfEven(length / 3.0);
        const int t2 = fit(2LL * t);
        if (t < 3) {
            return;
        }
        const Pt p1 = step(t, {x, y}, angle);
        const Pt p2 = step(t2, {x, y}, angle);
        const Pt p3 = step(length, {x, y}, angle);
        const Pt p4 = step(t, p1, fit(angle - 60));
        const Pt p5 = step(t, p1, fit(angle + 60));
        point("SetPoint", {x, y});
        // C++ % keeps the dividend's sign, as the colour cycle requires.
        red_ = fit(red_ - 3) % 255;
        green_ = fit(green_ - 2) % 255;
        blue_ = fit(blue_ - 1) % 255;
        pen(std::abs(red_) + 256 * std::abs(green_) + 65536 * std::abs(blue_));
        point("LineTo", p1);
        point("LineTo", p4);
        point("LineTo", p2);
        point("LineTo", p3);
        point("SetPoint", p1);
        point("LineTo", p5);
        point("LineTo", p2);
        snowflake(x, y, t, angle, depth + 1);
        snowflake(p1.x, p1.y, t, fit(angle - 60), depth + 1);
        snowflake(p1.x, p1.y, t, fit(angle + 60), depth + 1);
        snowflake(p2.x, p2.y, t, fit(angle - 120), depth + 1);
        snowflake(p2.x, p2.y, t, fit(angle + 120), depth + 1);
        snowflake(p2.x, p2.y, t, angle, depth + 1);
    }
};

} // namespace model

namespace {

// The presses of one session, with style changes where the style differs from the last.
const model::Press kSession[] = {
    {0, "12.5", "34.25"},
    {1, "400", "300"},
    {1, "400.5", "300.5"},
    {1, "401.5", "299.5"},
    {1, "250.25", "480.75"},
    {1, "0.5", "599.5"},
    {1, "333.49998", "111.50002"},
    {4, "400", "300"},
    {4, "400", "300.5"},
    {4, "401.5", "300"},
    {4, "400.4", "300.4"},
    {1, "200", "500"},
    {0, "1", "1"},
    {4, "799.5", "0.5"},
    {4, "123.4", "567.8"},
};

// The output of one press, from its Clear to the next.
QList<QStringList> byPress(const QStringList& lines) {
    QList<QStringList> presses;
    for (const QString& line : lines) {
        if (line == "Clear") {
            presses.append(QStringList());
        }
        if (!presses.isEmpty()) {
            presses.last() << line;
        }
    }
    return presses;
}

} // namespace

class TestFigureTrace : public QObject {
    Q_OBJECT

private slots:
    void modelAgreesWithHandValues_data();
    void modelAgreesWithHandValues();
    void modelCounts_data();
    void modelCounts();
    void session();
};

void TestFigureTrace::modelAgreesWithHandValues_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-90.5") << -90.5 << -90;
    QTest::newRow("282.5") << 282.5 << 282;
    QTest::newRow("just above a half") << std::nextafter(98.5, 99.0) << 99;
    QTest::newRow("just below a half") << std::nextafter(98.5, 98.0) << 98;
    QTest::newRow("first threshold") << std::floor(150 / 0.7071068) - 110 << 102;
}

// The model's own pieces, against values worked out by hand.
void TestFigureTrace::modelAgreesWithHandValues() {
    QFETCH(double, x);
    QFETCH(int, expected);
    QCOMPARE(model::roundHalfEven(x), expected);
    QCOMPARE(model::kRadiansPerDegree, static_cast<double>(0.017453292f));
    QCOMPARE(model::radians(135), 2.356194471940398);
}

void TestFigureTrace::modelCounts_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("lines");
    QTest::newRow("C figure") << 0 << 41875 << 14 << 1 + 1 + 101 + 20988;
    QTest::newRow("leaf") << 1 << 6561 << 13 << 1 + 1 + 6 * 1312;
    QTest::newRow("snowflake") << 4 << 4665 << 5 << 1 + 6993;
}

// Calls of the recursions, which draw nothing when they end at once, are counted in the
// model; the session test then shows the program draws exactly what the model draws.
void TestFigureTrace::modelCounts() {
    QFETCH(int, style);
    QFETCH(int, calls);
    QFETCH(int, depth);
    QFETCH(int, lines);
    model::Figures figures;
    figures.press({style, "400", "300"});
    QCOMPARE(figures.calls, calls);
    QCOMPARE(figures.maxDepth, depth);
    QCOMPARE(figures.lines.size(), lines);
}

void TestFigureTrace::session() {
    QByteArray script;
    model::Figures figures;
    int style = -1;
    for (const model::Press& p : kSession) {
        if (p.style != style) {
            style = p.style;
            script += "style " + QByteArray::number(style) + "\n";
        }
        script += QByteArray("press ") + p.x + " " + p.y + "\n";
        figures.press(p);
    }

    const TraceRun run = runTraceTool(script);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.error, QString());
    const int common = std::min(run.lines.size(), figures.lines.size());
    for (int i = 0; i < common; ++i) {
        if (run.lines[i] != figures.lines[i]) {
            QFAIL(qPrintable(QString("line %1: the program printed '%2', the model '%3'")
                                 .arg(i + 1)
                                 .arg(run.lines[i], figures.lines[i])));
        }
    }
    QCOMPARE(run.lines.size(), figures.lines.size());

    // A few values worked out by hand from the rules, independent of both.
    const QList<QStringList> presses = byPress(run.lines);
    QCOMPARE(presses.size(), int(std::size(kSession)));
    QCOMPARE(presses[0].at(1), QString("SetPenColor 0x003264C8"));
    QCOMPARE(presses[0].last(), QString("LineTo 218 374"));
    QCOMPARE(presses[2].at(2), QString("SetPoint 400 300")); // 400.5, 300.5 to even
    QCOMPARE(presses[3].at(2), QString("SetPoint 402 300")); // 401.5, 299.5 to even
    QCOMPARE(presses[4].at(2), QString("SetPoint 250 481"));
    QCOMPARE(presses[5].at(2), QString("SetPoint 0 600"));
    QCOMPARE(presses[6].at(2), QString("SetPoint 333 112"));
    // The first snowflake: black start point, then the first colour step.
    QCOMPARE(presses[7].at(1), QString("SetPoint 400 300"));
    QCOMPARE(presses[7].at(2), QString("SetPenColor 0x00FEFDFC"));
    // Third sides start from the unrounded press point.
    constexpr int kThirdSide = 1 + 9 * 518;
    QCOMPARE(presses[7].at(kThirdSide), QString("SetPoint 220 -12"));
    QCOMPARE(presses[8].at(kThirdSide), QString("SetPoint 307 -47"));  // s = 15, y 300.5
    QCOMPARE(presses[9].at(kThirdSide), QString("SetPoint 401 -60"));  // s = 30
    QCOMPARE(presses[10].at(kThirdSide), QString("SetPoint 494 -47")); // s = 45
    // The snowflake after a leaf and a C figure goes on with the fifth press's angle.
    QCOMPARE(presses[13].at(kThirdSide), QString("SetPoint 979 -311")); // s = 60
}

QTEST_GUILESS_MAIN(TestFigureTrace)
#include "tst_figuretrace.moc"
