// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The tall tree: branch ends from the draws, the middle chain, counts per crown and press.
#include "core/random.h"
#include "figures/talltree.h"
#include "support/frozenclock.h"
#include "support/scriptedrandom.h"
#include "support/tracereader.h"
#include "support/tracerecording.h"
#include "support/tracetool.h"

#include <QTest>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The largest single below 1. With it floor(r * 40) is 39, the top of its range, so a spread
// reaches 20 + 39 = 59 degrees and never 60.
constexpr float kLargestBelowOne = 1.0f - 0x1.0p-24f;
// 12.99999952 in double, but 13 when the product is formed in single.
constexpr float kJustBelow13Of40 = 5452595 * 0x1.0p-24f;
// 8.99999976 in double, 9 in single.
constexpr float kJustBelow9Of20 = 7549747 * 0x1.0p-24f;

// The ends of the middle chain relative to its crown's start, one per level.
const std::vector<std::pair<int, int>> kMiddleChain = {
    {0, -50}, {7, -91}, {19, -123}, {32, -146}, {44, -160}, {52, -166}, {54, -167}};

// The clock reading of every reseed, which a tree never asks for.
constexpr std::uint64_t kTick = 987654321;

// Calls DrawTree alone, with no press around it, so the text begins with the first draw: no Clear,
// pen colour or trunk comes before it. Tests that need those lines go through a press or the trace
// tool instead.
std::string treeTrace(RandomSource& source, int x, int y, int length, int angle, int mode) {
    return traceOfCall(source,
                       [&](FigureContext& ctx) { DrawTree(ctx, x, y, length, angle, mode); });
}

std::string n(int v) {
    return std::to_string(v);
}

// A branch carries no colour, so its line has five fields. A strand has its colour as a sixth
// field, and counts() tells the two apart by that alone.
std::string branch(int x, int y, int x1, int y1) {
    return "DrawLine " + n(x) + " " + n(y) + " " + n(x1) + " " + n(y1);
}

// What one crown's middle chain did, as recomputed from the trace.
struct Crown {
    std::pair<int, int> start;
    std::vector<std::pair<int, int>> middle;
    // The direction each level of the chain starts from. The middle branch adds no spread to it,
    // so it is also the direction that branch is drawn in.
    std::vector<int> middleAngles;
    // Where the decoration of the middle chain's last branch ends: the strand's end or the
    // circle's centre.
    std::pair<float, float> middleDecoration{-1e9f, -1e9f};
};

// The rules of the tall tree recomputed from the draws that a trace shows, independently
// of the figure code: every line of the trace must be the one these rules produce.
struct TreeReference {
    // pi / 180 rounded to single. radians() widens it and multiplies in double, so the rounding of
    // the constant stays in the result; a double pi / 180 would be a slightly different factor and
    // could move an end that lies close to a half.
    static constexpr float kDegree = 0.017453292f;

    // Keeps a reference, so the reader has to outlive this object. The caller's reader moves on
    // with each line taken here, which lets several presses be checked one after the other.
    explicit TreeReference(TraceReader& reader) : trace(reader) {}

    TraceReader& trace;
    // In drawing order. call() writes to crowns.back() while it is on the middle chain, so an
    // entry must be pushed before the outermost call: crown() does it for a press, and
    // middleChain() does it by hand.
    std::vector<Crown> crowns;
    // These totals are never reset, so they add up over the presses replayed with one object: two
    // crowns per press, 1,093 calls per crown.
    int calls = 0;
    int branches = 0;
    int circles = 0;
    int strands = 0;

    // nearbyint follows the current rounding mode, by default to nearest with halves to even:
    // 400.5 gives 400 and 401.5 gives 402. std::round would give 401 for the first and put the
    // whole crown one pixel off.
    static int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
    static double radians(int degrees) { return double(float(degrees)) * double(kDegree); }

    // Follows the order of the trace: each trunk is drawn just before its own crown, the crown
    // with strands (mode 2) comes first and the one with circles (mode 1) second. The draws run on
    // through both crowns, so swapping them would misread every later line.
    void press(float px, float py) {
        trace.expect("Clear");
        trace.expect("SetPenColor 0x00018000");
        trace.expectOp("DrawLine", {px, py, px, float(double(py) + 120)});
        crown(roundEven(px), roundEven(py), 2);
        // The shift is taken from the unrounded press because the trunk keeps the fraction: a
        // press at 400.5 puts the second trunk at 350.5, while its crown starts at 350.
        const double sx = double(px) - 50;
        const double sy = double(py) - 50;
        trace.expectOp("DrawLine", {float(sx), float(sy), float(sx), float(sy + 120)});
        crown(roundEven(sx), roundEven(sy), 1);
    }

    void crown(int x, int y, int mode) {
        crowns.push_back({{x, y}, {}, {}});
        // y grows downwards, so -90 degrees points up the picture. Starting on the middle chain,
        // the flag stays set only along middle branches of middle branches.
        call(x, y, 50, -90, mode, true);
    }

    // Replays one call depth first: a branch's whole sub-crown comes before the next branch of the
    // same call. Draws are taken from the trace at the points where the figure takes them, and the
    // expected line is built from them, so one draw too many or too few shows up as a mismatch at
    // that place.
    void call(int x, int y, int length, int angle, int mode, bool onMiddle) {
        ++calls;
        // The factor i is -1 for the left branch, 0 for the middle and 1 for the right. At 0 it
        // cancels the spread, yet the draws are still taken, which is why the middle chain has the
        // same shape for every source.
        for (int i = -1; i <= 1; ++i) {
            const double r1 = trace.random();
            // A spread of 20 to 59 degrees to one side of the base direction. With r1 = 0.5, i =
            // -1 and angle = -90 this is -(20 + 20) - 90 = -130, and at length 50 from x = 400 the
            // end is 400 - 32.1, rounded to 368.
            const int d1 = int(std::floor(r1 * 40) + 20) * i + angle;
            const int x1 = roundEven(length * std::cos(radians(d1)) + x);
            // The y end has a draw and an angle of its own, so x and y need not belong to one
            // direction and a branch can come out longer or shorter than its length.
            const double r2 = trace.random();
            const int d2 = int(std::floor(r2 * 40) + 20) * i + angle;
            const int y1 = roundEven(length * std::sin(radians(d2)) + y);
            trace.expect(branch(x, y, x1, y1));
            ++branches;
            const bool middle = onMiddle && i == 0;
            if (middle) {
                crowns.back().middle.push_back({x1, y1});
                crowns.back().middleAngles.push_back(angle);
            }
            // Lengths go 50, 42, 34, 26, 18, 10, 2, and the call at 2 decorates: seven levels. A
            // length of 6 still grows, and its sub-crown then works with length -2, which draws
            // three branches and stops there.
            if (length >= 6) {
                const double r3 = trace.random();
                // The sub-crown's direction has no fixed 20 degrees in its spread, and leans 10
                // degrees clockwise on the screen at each level. On the middle chain only that
                // lean is left, giving -90, -80 and so on to -30.
                const int a1 = int(std::floor(r3 * 40)) * i + angle + 10;
                call(x1, y1, length - 8, a1, mode, middle);
                continue;
            }
            // Only branches of a call too short to grow get here. A mode other than 1 or 2 leaves
            // them bare, and a circle takes no draw, so a crown with circles uses as many draws as
            // a bare one.
            if (mode == 1) {
                trace.expect("DrawCircle " + n(x1) + " " + n(y1) + " 2 0x000000B4");
                ++circles;
                if (middle) {
                    crowns.back().middleDecoration = {float(x1), float(y1)};
                }
            }
            if (mode == 2) {
                // Both draws are taken for the middle strand too, although r4 has no effect there.
                // They must be read in this order: the first moves the end sideways, the second
                // down.
                const double r4 = trace.random();
                const double r5 = trace.random();
                // The strand leans 0 to 4 pixels outwards and hangs 50 to 69 down. A left end at
                // 399, 298 with r4 = 0.99 and r5 = 0.5 gives 399 - 4 = 395 and 298 + 10 + 50 =
                // 358.
                const float ex = float(x1 + i * std::floor(r4 * 5));
                const float ey = float(y1 + std::floor(r5 * 20) + 50);
                trace.expectOp("DrawLine", {float(x1), float(y1), ex, ey}, "0x0001F060");
                ++strands;
                if (middle) {
                    crowns.back().middleDecoration = {ex, ey};
                }
            }
        }
    }
};

// The sources the middle chain must not depend on.
enum class Source { Zeros, LargestBelowOne, Generator };

} // namespace

// Lets the enum travel through a test data column. The macro specialises a Qt template, so it has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Source)

class TestTallTree : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in this order and takes the rows of each from the slot of the
    // same name ending in _data, so the two names have to change together.
    void decoratedEnds_data();
    void decoratedEnds();
    void branchesFromDraws_data();
    void branchesFromDraws();
    void middleChain_data();
    void middleChain();
    void counts_data();
    void counts();
    void press_data();
    void press();
    void continuesAfterShrub();
    void shrubContinuesAfterTree();
    void traceToolRecomputed();
};

void TestTallTree::decoratedEnds_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<std::vector<float>>("draws");
    QTest::addColumn<std::vector<std::string>>("expected");
    // Length 2 from (400, 300) pointing up. The left end is 20 + 0 degrees left for x and
    // 20 + 20 for y; the middle end goes straight up; the right one 20 + 0 and 20 + 39.
    const std::string left = branch(400, 300, 399, 298);
    // For the middle end i is 0, so 0.3 and 0.7 are drawn but turn nothing: the end is 2 straight
    // up from 300. In the strand row 0.99 likewise fails to move the strand sideways.
    const std::string middle = branch(400, 300, 400, 298);
    const std::string right = branch(400, 300, 401, 299);
    // Four draws an end: x angle, y angle, strand sideways, strand down. The last value tells
    // double from single arithmetic: times 20 its floor is 8 in double, so the strand ends at 299
    // + 8 + 50 = 357, where a product in single would give 358.
    QTest::newRow("strands") << 2 << std::vector<float>{0,    0.5f,   0.99f, 0.5f,
                                                        0.3f, 0.7f,   0.99f, 0.99f,
                                                        0,    0.999f, 0.5f,  kJustBelow9Of20}
                             << std::vector<std::string>{nextRandomLine(0),
                                                         nextRandomLine(0.5f),
                                                         left,
                                                         nextRandomLine(0.99f),
                                                         nextRandomLine(0.5f),
                                                         "DrawLine 399 298 395 358 0x0001F060",
                                                         nextRandomLine(0.3f),
                                                         nextRandomLine(0.7f),
                                                         middle,
                                                         nextRandomLine(0.99f),
                                                         nextRandomLine(0.99f),
                                                         "DrawLine 400 298 400 367 0x0001F060",
                                                         nextRandomLine(0),
                                                         nextRandomLine(0.999f),
                                                         right,
                                                         nextRandomLine(0.5f),
                                                         nextRandomLine(kJustBelow9Of20),
                                                         "DrawLine 401 299 403 357 0x0001F060"};
    QTest::newRow("circles") << 1 << std::vector<float>{0, 0.5f, 0.3f, 0.7f, 0, 0.999f}
                             << std::vector<std::string>{nextRandomLine(0),
                                                         nextRandomLine(0.5f),
                                                         left,
                                                         "DrawCircle 399 298 2 0x000000B4",
                                                         nextRandomLine(0.3f),
                                                         nextRandomLine(0.7f),
                                                         middle,
                                                         "DrawCircle 400 298 2 0x000000B4",
                                                         nextRandomLine(0),
                                                         nextRandomLine(0.999f),
                                                         right,
                                                         "DrawCircle 401 299 2 0x000000B4"};
    // Neither 0, a mode past 2 nor a negative one decorates, and each takes just the six draws of
    // the angles.
    for (int mode : {0, 3, -1}) {
        QTest::newRow(("no decoration, mode " + n(mode)).c_str())
            << mode << std::vector<float>{0, 0.5f, 0.3f, 0.7f, 0, 0.999f}
            << std::vector<std::string>{nextRandomLine(0),    nextRandomLine(0.5f),   left,
                                        nextRandomLine(0.3f), nextRandomLine(0.7f),   middle,
                                        nextRandomLine(0),    nextRandomLine(0.999f), right};
    }
}

void TestTallTree::decoratedEnds() {
    QFETCH(int, mode);
    QFETCH(std::vector<float>, draws);
    QFETCH(std::vector<std::string>, expected);
    ScriptedRandom script(draws);
    const std::vector<std::string> got = traceLines(treeTrace(script, 400, 300, 2, -90, mode));
    QCOMPARE(got, expected);
    // Equal lines are not the whole check: the script must be used up with no draw beyond its end,
    // so the number of draws is pinned as well as their use.
    QVERIFY(script.consumed());
    QCOMPARE(script.overruns(), 0);
    QCOMPARE(script.reseeds(), 0);
}

void TestTallTree::branchesFromDraws_data() {
    QTest::addColumn<float>("r1");
    QTest::addColumn<float>("r2");
    QTest::addColumn<float>("r3");
    QTest::addColumn<std::vector<int>>("ends");
    // The crown's first branch from r1 and r2, and the first branch of its first sub-crown,
    // whose base direction comes from r3 (its own draws are 0). As singles 0.9 x 40 is
    // 35.99999976 and the just-below value x 40 is 12.99999952: the floors are 35 and 12.
    QTest::newRow("all 0") << 0.0f << 0.0f << 0.0f << std::vector<int>{383, 253, 376, 212};
    QTest::newRow("all one half") << 0.5f << 0.5f << 0.5f << std::vector<int>{368, 262, 347, 226};
    QTest::newRow("all just below 1") << kLargestBelowOne << kLargestBelowOne << kLargestBelowOne
                                      << std::vector<int>{357, 274, 325, 246};
    QTest::newRow("r1 x 40 just below 13")
        << kJustBelow13Of40 << 0.0f << kJustBelow13Of40 << std::vector<int>{374, 253, 358, 214};
    // A product formed in single would round to 36 and turn the sub-crown one degree further,
    // moving the last y from 238 to 239.
    QTest::newRow("r3 x 40 just below 36")
        << 0.25f << 0.75f << 0.9f << std::vector<int>{375, 268, 345, 238};
}

void TestTallTree::branchesFromDraws() {
    QFETCH(float, r1);
    QFETCH(float, r2);
    QFETCH(float, r3);
    QFETCH(std::vector<int>, ends);
    // Just three values are scripted; draws past the end of the script are 0, which is what the
    // expected lines count on for the sub-crown.
    ScriptedRandom script({r1, r2, r3});
    const std::vector<std::string> got = traceLines(treeTrace(script, 400, 300, 50, -90, 0));
    // Guards begin() + 7, which would run past the end of a shorter trace. The seven lines are two
    // draws and the branch, the draw for the sub-crown's direction, then two draws and the
    // sub-crown's first branch.
    QVERIFY(got.size() > 7);
    const std::vector<std::string> first(got.begin(), got.begin() + 7);
    const std::vector<std::string> expected = {nextRandomLine(r1),
                                               nextRandomLine(r2),
                                               branch(400, 300, ends[0], ends[1]),
                                               nextRandomLine(r3),
                                               nextRandomLine(0),
                                               nextRandomLine(0),
                                               branch(ends[0], ends[1], ends[2], ends[3])};
    QCOMPARE(first, expected);
}

void TestTallTree::middleChain_data() {
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("y0");
    QTest::addColumn<Source>("source");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("mode");
    QTest::newRow("all draws 0") << 400 << 300 << Source::Zeros << quint64(0) << 0;
    QTest::newRow("all draws just below 1")
        << 400 << 300 << Source::LargestBelowOne << quint64(0) << 2;
    QTest::newRow("generator, seed 1") << 400 << 300 << Source::Generator << quint64(1) << 2;
    QTest::newRow("generator, seed 2") << 123 << 457 << Source::Generator << quint64(2) << 1;
    QTest::newRow("odd start, seed 3") << 351 << 249 << Source::Generator << quint64(3) << 0;
    // Negative coordinates must give the same chain relative to the start. A press in the top left
    // corner puts the second crown exactly here.
    QTest::newRow("outside the box") << -50 << -50 << Source::Generator << quint64(4) << 1;
}

void TestTallTree::middleChain() {
    QFETCH(int, x0);
    QFETCH(int, y0);
    QFETCH(Source, source);
    QFETCH(quint64, seed);
    QFETCH(int, mode);
    ScriptedRandom zeros;
    // With an empty script each draw is the fill value given as the second argument, so this
    // source gives the top of the range throughout.
    ScriptedRandom largest({}, kLargestBelowOne);
    Random generator(seed, frozenClock(kTick));
    RandomSource* random = &generator;
    if (source == Source::Zeros) {
        random = &zeros;
    } else if (source == Source::LargestBelowOne) {
        random = &largest;
    }

    TraceReader trace(treeTrace(*random, x0, y0, 50, -90, mode));
    TreeReference reference(trace);
    const std::string mismatch = replayMismatch(trace, [&] {
        // This trace comes from a bare DrawTree call, so there are no trunks to check and the
        // crown entry that call() writes to is pushed here.
        reference.crowns.push_back({{x0, y0}, {}, {}});
        reference.call(x0, y0, 50, -90, mode, true);
    });
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    std::vector<std::pair<int, int>> expected;
    for (auto [dx, dy] : kMiddleChain) {
        expected.push_back({x0 + dx, y0 + dy});
    }
    // The replay shows that the figure follows the rules for the draws it got; the fixed table
    // adds that the chain comes out the same whatever those draws were.
    QCOMPARE(reference.crowns.front().middle, expected);
    QCOMPARE(reference.crowns.front().middleAngles,
             (std::vector<int>{-90, -80, -70, -60, -50, -40, -30}));
}

void TestTallTree::counts_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("branches");
    QTest::addColumn<int>("circles");
    QTest::addColumn<int>("strands");
    QTest::addColumn<int>("draws");
    // A crown of length 50: 1,093 calls, 364 of which grow on and 729 decorate.
    QTest::newRow("crown with circles") << 50 << 1 << 3279 << 2187 << 0 << 7650;
    // Each of the 2,187 strands takes two more draws than a circle, and 7,650 + 4,374 = 12,024.
    // The 7,650 are two for each of the 3,279 branches and one for each of the 364 x 3 that grow
    // on.
    QTest::newRow("crown with strands") << 50 << 2 << 3279 << 0 << 2187 << 12024;
    QTest::newRow("crown, mode 0") << 50 << 0 << 3279 << 0 << 0 << 7650;
    QTest::newRow("crown, mode 3") << 50 << 3 << 3279 << 0 << 0 << 7650;
    // Lengths 14, 6 and -2 make 1 + 3 + 9 = 13 calls and 39 branches. The last nine calls hold the
    // 27 circles, and the draws are 78 for the angles and 12 for the four growing calls.
    QTest::newRow("length 14 grows twice") << 14 << 1 << 39 << 27 << 0 << 90;
    QTest::newRow("length 6 still grows") << 6 << 1 << 12 << 9 << 0 << 27;
    QTest::newRow("length 6 with strands") << 6 << 2 << 12 << 0 << 9 << 45;
    QTest::newRow("length 5 only decorates") << 5 << 1 << 3 << 3 << 0 << 6;
    QTest::newRow("length 5 with strands") << 5 << 2 << 3 << 0 << 3 << 12;
    QTest::newRow("length 2, mode 0") << 2 << 0 << 3 << 0 << 0 << 6;
}

void TestTallTree::counts() {
    QFETCH(int, length);
    QFETCH(int, mode);
    QFETCH(int, branches);
    QFETCH(int, circles);
    QFETCH(int, strands);
    QFETCH(int, draws);
    Random generator(5, frozenClock(kTick));
    int gotBranches = 0, gotCircles = 0, gotStrands = 0, gotDraws = 0, other = 0;
    for (const std::string& line : traceLines(treeTrace(generator, 400, 300, length, -90, mode))) {
        const QStringList f = QString::fromStdString(line).split(' ');
        if (f[0] == "DrawLine" && f.size() == 5) {
            ++gotBranches;
        } else if (f[0] == "DrawLine" && f.size() == 6 && f[5] == "0x0001F060") {
            ++gotStrands;
        } else if (f[0] == "DrawCircle" && f.size() == 5 && f[3] == "2" && f[4] == "0x000000B4") {
            ++gotCircles;
        } else if (f[0] == "NextRandom") {
            ++gotDraws;
        } else {
            // Catches what no other count would show, such as a reseed, a trunk or a strand in the
            // wrong colour.
            ++other;
        }
    }
    QCOMPARE(gotBranches, branches);
    QCOMPARE(gotCircles, circles);
    QCOMPARE(gotStrands, strands);
    QCOMPARE(gotDraws, draws);
    QCOMPARE(other, 0);
}

void TestTallTree::press_data() {
    QTest::addColumn<float>("px");
    QTest::addColumn<float>("py");
    QTest::addColumn<int>("firstX");
    QTest::addColumn<int>("firstY");
    QTest::addColumn<int>("secondX");
    QTest::addColumn<int>("secondY");
    // The trunks hang from the press position itself; the crowns start at it rounded half
    // to even.
    QTest::newRow("400, 300") << 400.0f << 300.0f << 400 << 300 << 350 << 250;
    QTest::newRow("400.5, 300.5") << 400.5f << 300.5f << 400 << 300 << 350 << 250;
    // Both halves round up here because the even neighbour lies above: 401.5 to 402 and 299.5 to
    // 300. The second crown rounds 351.5 to 352 and 249.5 to 250.
    QTest::newRow("401.5, 299.5") << 401.5f << 299.5f << 402 << 300 << 352 << 250;
    QTest::newRow("123.25, 456.75") << 123.25f << 456.75f << 123 << 457 << 73 << 407;
    QTest::newRow("top left corner") << 0.0f << 0.0f << 0 << 0 << -50 << -50;
}

void TestTallTree::press() {
    QFETCH(float, px);
    QFETCH(float, py);
    QFETCH(int, firstX);
    QFETCH(int, firstY);
    QFETCH(int, secondX);
    QFETCH(int, secondY);

    Random generator(11, frozenClock(kTick));
    TraceRecording r;
    const std::string text = r.press("3", generator, px, py);

    TraceReader trace(text);
    TreeReference reference(trace);
    const std::string mismatch = replayMismatch(trace, [&] { reference.press(px, py); });
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    QCOMPARE(reference.calls, 2 * 1093);
    QCOMPARE(reference.branches, 6558);
    QCOMPARE(reference.strands, 2187);
    QCOMPARE(reference.circles, 2187);
    // One crown with strands and one with circles: 12,024 + 7,650 draws.
    QCOMPARE(QString::fromStdString(text).count("NextRandom"), 19674);
    QCOMPARE(QString::fromStdString(text).count("ReseedFromClock"), 0);

    // The trunks are exact: the expectOp above compared them as singles.
    QCOMPARE(reference.crowns.size(), std::size_t(2));
    const Crown& first = reference.crowns[0];
    const Crown& second = reference.crowns[1];
    QCOMPARE(first.start, std::make_pair(firstX, firstY));
    QCOMPARE(second.start, std::make_pair(secondX, secondY));
    const auto [endX, endY] = first.middle.back();
    QCOMPARE(first.middle.back(), std::make_pair(firstX + 54, firstY - 167));
    QCOMPARE(second.middle.back(), std::make_pair(secondX + 54, secondY - 167));
    // The middle strand hangs straight down by 50 to 69; the middle circle sits on the end.
    QCOMPARE(first.middleDecoration.first, float(endX));
    // floor(r5 * 20) is 0 to 19 on top of the fixed 50. The generator decides which, so a range is
    // checked here; the replay has already checked the exact end.
    QVERIFY(first.middleDecoration.second >= endY + 50 &&
            first.middleDecoration.second <= endY + 69);
    QCOMPARE(second.middleDecoration, std::make_pair(float(secondX + 54), float(secondY - 167)));
}

void TestTallTree::continuesAfterShrub() {
    // A shrub press reseeds at every call; the tree press that follows goes on from the
    // state the last reseed and draws left, without a reseed of its own.
    Random generator(21, frozenClock(kTick));
    TraceRecording r;
    r.state.StyleTag = "2";
    Picture1MouseDown(r.state, r.canvas, generator, 400, 300);
    // Must be read between the two presses: it is the point from which the tree has to go on.
    // Taking the log's text next keeps the shrub's lines, reseeds included, out of the tree's
    // trace.
    const std::uint64_t afterShrub = generator.state();
    r.log.takeText();
    const std::string tree = r.press("3", generator, 400, 300);

    // Seeding a generator with the saved state continues that sequence. Its clock is a plain 0,
    // since this copy is only asked for draws.
    Random continuation(afterShrub, [] { return std::uint64_t(0); });
    int draws = 0;
    for (const std::string& line : traceLines(tree)) {
        QVERIFY(line != "ReseedFromClock");
        if (line.rfind("NextRandom ", 0) == 0) {
            QCOMPARE(line, nextRandomLine(continuation.NextRandom()));
            ++draws;
        }
    }
    QCOMPARE(draws, 19674);
    // Equal end states also rule out a draw that was taken but never written to the trace.
    QCOMPARE(generator.state(), continuation.state());
}

void TestTallTree::shrubContinuesAfterTree() {
    // The shrub start-up draws its first start values from where the tree left off, and
    // reseeds only after the first stroke and its boxes.
    Random generator(31, frozenClock(kTick));
    TraceRecording r;
    r.state.StyleTag = "3";
    Picture1MouseDown(r.state, r.canvas, generator, 400, 300);
    // Copied after the tree and before the shrub, so it yields the very draws that the shrub's
    // start-up must show.
    Random continuation(generator.state(), frozenClock(kTick));
    r.log.takeText();
    const std::vector<std::string> got = traceLines(r.press("2", generator, 400, 300));
    QVERIFY(got.size() > 10);
    QCOMPARE(got[0], std::string("Clear"));
    QCOMPARE(got[1], std::string("SetPenColor 0x003C78DC"));
    for (int i = 2; i < 6; ++i) {
        QCOMPARE(got[i], nextRandomLine(continuation.NextRandom()));
    }
    QCOMPARE(got[9], std::string("ReseedFromClock"));
}

void TestTallTree::traceToolRecomputed() {
    // The style line holds for both presses, and the second one goes on with the generator where
    // the first left it.
    const TraceRun run = runTraceTool("style 3\npress 400 300\npress 400.5 300.5\n");
    QVERIFY2(run.status == 0, qPrintable(run.error));

    TraceReader trace(run.output.toStdString());
    TreeReference reference(trace);
    const std::string mismatch = replayMismatch(trace, [&] {
        reference.press(400.0f, 300.0f);
        reference.press(400.5f, 300.5f);
    });
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    QCOMPARE(reference.calls, 4 * 1093);
    QCOMPARE(reference.crowns[0].middle.back(), std::make_pair(454, 133));
    // crowns[1] is the second crown of the first press: it starts at 350, 250, and the chain's end
    // at +54, -167 puts the circle on 404, 83.
    QCOMPARE(reference.crowns[1].middleDecoration, std::make_pair(404.0f, 83.0f));
}

// Runs the tests with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestTallTree)
#include "tst_talltree.moc"
