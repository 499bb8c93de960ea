// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The marks of the figures' calls: every entry and return with the routine's own parameters,
// nested as the recursion is, against the figures' worked examples.
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "support/recordingcanvas.h"

#include <QTest>

#include <map>
#include <string>
#include <vector>

namespace {

struct Mark {
    bool entered;
    int depth;
    FigureCall call;
    // How many operations came before it.
    std::size_t at;
};

// Keeps every mark, and checks as it goes that each return closes the call last entered.
class MarkLog final : public CallListener {
public:
    explicit MarkLog(const RecordingCanvas& canvas) : canvas_(canvas) {}

    void Entered(const FigureCall& call, int depth) override {
        marks.push_back({true, depth, call, canvas_.ops.size()});
        open_.push_back(marks.size() - 1);
        nested &= depth == int(open_.size());
    }
    void Returned(const FigureCall& call, int depth) override {
        marks.push_back({false, depth, call, canvas_.ops.size()});
        nested &= !open_.empty() && depth == int(open_.size());
        if (!open_.empty()) {
            const FigureCall& opened = marks[open_.back()].call;
            nested &= std::string(opened.routine) == call.routine && opened.x == call.x &&
                      opened.y == call.y && opened.length == call.length &&
                      opened.angle == call.angle && opened.mode == call.mode;
            open_.pop_back();
        }
    }

    std::vector<const Mark*> entries(int depth = 0) const {
        std::vector<const Mark*> found;
        for (const Mark& m : marks) {
            if (m.entered && (depth == 0 || m.depth == depth)) {
                found.push_back(&m);
            }
        }
        return found;
    }
    // The calls entered at each depth, from depth 1.
    std::vector<int> callsPerDepth() const {
        std::vector<int> counts;
        for (const Mark& m : marks) {
            if (m.entered) {
                counts.resize(std::max(counts.size(), std::size_t(m.depth)));
                ++counts[std::size_t(m.depth - 1)];
            }
        }
        return counts;
    }
    // Whether every call entered has returned, each return closing the latest open call.
    bool balanced() const { return nested && open_.empty(); }

    std::vector<Mark> marks;

private:
    const RecordingCanvas& canvas_;
    std::vector<std::size_t> open_;
    bool nested = true;
};

// A press of the style at (x, y) with the window as it loads, marked and drawn.
struct MarkedPress {
    RecordingCanvas canvas;
    MarkLog log{canvas};
    WindowState state;
    Random random{Random::kDefaultSeed, [] { return std::uint64_t(0); }};

    explicit MarkedPress(int style) {
        FormLoad(state);
        OptStyleClick(state, style);
    }
    void press(float x, float y) { Picture1MouseDown(state, canvas, random, x, y, nullptr, &log); }
};

QString callText(const FigureCall& c) {
    QString text = QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(c.routine)
                       .arg(c.x.value())
                       .arg(c.y.value())
                       .arg(c.length.value())
                       .arg(c.angle.value());
    return c.hasMode ? text + QStringLiteral(" %1").arg(c.mode.value()) : text;
}

} // namespace

class TestCallMarks : public QObject {
    Q_OBJECT

private slots:
    void marksLeaveTheOperationsAlone_data();
    void marksLeaveTheOperationsAlone();
    void callsPerDepth_data();
    void callsPerDepth();
    void cLevelsAreGroupsOfPasses();
    void leafMarksItsFirstCalls();
    void snowflakeSidesAreTheStartUpsCalls();
    void shrubsAreSixCallsThatShrink();
    void overflowStillReturnsEveryCall();
};

// Listening changes nothing that is drawn or drawn from: the same operations, window state and
// random draws as a press that nobody listens to; and every call returns, nested.
void TestCallMarks::marksLeaveTheOperationsAlone_data() {
    QTest::addColumn<int>("style");
    for (int style = 0; style < kStyleCount; ++style) {
        QTest::newRow(kStyles[style].name) << style;
    }
}

void TestCallMarks::marksLeaveTheOperationsAlone() {
    QFETCH(int, style);
    MarkedPress marked(style);
    marked.press(400, 300);
    marked.press(123.5f, 456.5f);
    MarkedPress plain(style);
    for (const auto& [x, y] : {std::pair{400.0f, 300.0f}, std::pair{123.5f, 456.5f}}) {
        Picture1MouseDown(plain.state, plain.canvas, plain.random, x, y);
    }
    QCOMPARE(marked.canvas.texts(), plain.canvas.texts());
    QCOMPARE(marked.state.SnowflakeAngle, plain.state.SnowflakeAngle);
    QCOMPARE(marked.state.ColorR, plain.state.ColorR);
    QCOMPARE(marked.state.MinLength, plain.state.MinLength);
    QCOMPARE(marked.random.NextRandom(), plain.random.NextRandom());
    QVERIFY(marked.log.balanced());
    QVERIFY(!marked.log.marks.empty());
}

// The counts of calls per depth of one press, from the figures' worked examples.
void TestCallMarks::callsPerDepth_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<int>("calls");
    // 101 passes; the last, with threshold 2, nests 14 deep.
    QTest::newRow("C figure") << 0 << std::vector<int>{101} << 41875;
    // 6561 calls, at most 13 nested; every call longer than 2 makes five.
    QTest::newRow("leaf") << 1 << std::vector<int>{1, 5, 25, 125} << 6561;
    // Two crowns of seven levels, each call making three.
    QTest::newRow("tall tree") << 3 << std::vector<int>{2, 6, 18, 54, 162, 486, 1458} << 2 * 1093;
    // Three sides of 1555 calls, lengths 360, 120, 40, 13 and 4.
    QTest::newRow("snowflake") << 4 << std::vector<int>{3, 18, 108, 648, 3888} << 4665;
}

void TestCallMarks::callsPerDepth() {
    QFETCH(int, style);
    QFETCH(std::vector<int>, counts);
    QFETCH(int, calls);
    MarkedPress p(style);
    p.press(400, 300);
    const std::vector<int> perDepth = p.log.callsPerDepth();
    QCOMPARE(std::vector<int>(perDepth.begin(),
                              perDepth.begin() +
                                  std::ptrdiff_t(std::min(counts.size(), perDepth.size()))),
             counts);
    QCOMPARE(int(p.log.entries().size()), calls);
    const std::map<int, int> deepest{{0, 14}, {1, 13}, {3, 7}, {4, 5}};
    QCOMPARE(int(perDepth.size()), deepest.at(style));
}

// The C figure's 101 passes are its start-up's calls; passes after one another that make the
// same calls draw the same curve, and so come in twelve levels of 4 to 8192 segments.
void TestCallMarks::cLevelsAreGroupsOfPasses() {
    MarkedPress p(0);
    p.press(400, 300);
    struct Pass {
        int calls = 0;
        int lines = 0;
    };
    std::vector<Pass> passes;
    for (const Mark& m : p.log.marks) {
        if (m.entered && m.depth == 1) {
            QCOMPARE(callText(m.call), QStringLiteral("DrawCCurve 500 360 150 135"));
            passes.emplace_back();
        }
        if (m.entered) {
            ++passes.back().calls;
        }
    }
    // The lines of each pass lie between its entry and its return.
    std::size_t pass = 0;
    std::size_t from = 0;
    for (const Mark& m : p.log.marks) {
        if (m.depth != 1) {
            continue;
        }
        if (m.entered) {
            from = m.at;
        } else {
            for (std::size_t i = from; i < m.at; ++i) {
                passes[pass].lines += p.canvas.ops[i].kind == CanvasOp::LineTo;
            }
            ++pass;
        }
    }
    QCOMPARE(int(passes.size()), 101);
    std::vector<int> sizes;
    std::vector<int> segments;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        // A pass with k splitting levels makes 2^(k+1) - 1 calls and draws 2^k lines.
        QCOMPARE(passes[i].calls, 2 * passes[i].lines - 1);
        if (i == 0 || passes[i].calls != passes[i - 1].calls) {
            sizes.push_back(0);
            segments.push_back(passes[i].lines);
        }
        ++sizes.back();
    }
    QCOMPARE(sizes, (std::vector<int>{27, 22, 16, 11, 8, 5, 4, 3, 2, 1, 1, 1}));
    QCOMPARE(segments, (std::vector<int>{4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192}));
}

// The worked example of a press at (400, 300): the first call and the five it makes, in order,
// each after the operations of the call that makes it.
void TestCallMarks::leafMarksItsFirstCalls() {
    MarkedPress p(1);
    p.press(400, 300);
    const std::vector<const Mark*> first = p.log.entries(1);
    QCOMPARE(int(first.size()), 1);
    QCOMPARE(callText(first[0]->call), QStringLiteral("DrawLeaf 400 300 120 270"));
    // After the clear and the pen, before the call's own SetPoint.
    QCOMPARE(first[0]->at, std::size_t(2));
    QStringList second;
    for (const Mark* m : p.log.entries(2)) {
        second << callText(m->call);
    }
    QCOMPARE(second, QStringList({"DrawLeaf 400 180 86 272", "DrawLeaf 431 154 40 320",
                                  "DrawLeaf 369 154 40 220", "DrawLeaf 369 234 40 220",
                                  "DrawLeaf 431 234 40 320"}));
    // The first of them comes once the first call's six operations are drawn.
    QCOMPARE(p.log.entries(2)[0]->at, std::size_t(2 + 6));
    // Calls of length 2 or less draw nothing and make no call.
    int drawing = 0;
    for (const Mark* m : p.log.entries()) {
        drawing += m->call.length > 2;
    }
    QCOMPARE(drawing, 1312);
}

// The snowflake's three sides are its start-up's three calls, each drawing 259 times.
void TestCallMarks::snowflakeSidesAreTheStartUpsCalls() {
    MarkedPress p(4);
    p.press(400, 300);
    p.press(400, 300);
    QStringList sides;
    for (const Mark* m : p.log.entries(1)) {
        sides << callText(m->call);
    }
    QCOMPARE(sides,
             QStringList({"DrawSnowflake 400 300 360 300", "DrawSnowflake 400 300 360 240",
                          "DrawSnowflake 220 -12 360 360", "DrawSnowflake 400 300 360 315",
                          "DrawSnowflake 400 300 360 255", "DrawSnowflake 307 -48 360 375"}));
    // Between a side's entry and its return, 259 colour steps.
    int steps = 0;
    for (const Mark& m : p.log.marks) {
        if (m.depth != 1) {
            continue;
        }
        if (m.entered) {
            steps = -int(
                std::count_if(p.canvas.ops.begin(), p.canvas.ops.begin() + std::ptrdiff_t(m.at),
                              [](const CanvasOp& op) { return op.kind == CanvasOp::SetPenColor; }));
        } else {
            steps += int(
                std::count_if(p.canvas.ops.begin(), p.canvas.ops.begin() + std::ptrdiff_t(m.at),
                              [](const CanvasOp& op) { return op.kind == CanvasOp::SetPenColor; }));
            QCOMPARE(steps, 259);
        }
    }
}

// Six shrubs, each a call of the start-up with its start values; every child starts at its
// parent's tip, 3 to 6 shorter.
void TestCallMarks::shrubsAreSixCallsThatShrink() {
    MarkedPress p(2);
    p.press(400, 300);
    const std::vector<const Mark*> shrubs = p.log.entries(1);
    QCOMPARE(int(shrubs.size()), 6);
    for (const Mark* m : shrubs) {
        QVERIFY(m->call.x >= 100 && m->call.x <= 499);
        QVERIFY(m->call.y >= 300 && m->call.y <= 449);
        QVERIFY(m->call.length >= 15 && m->call.length <= 44);
        QVERIFY(m->call.angle >= 270 && m->call.angle <= 319);
    }
    std::vector<const FigureCall*> open;
    for (const Mark& m : p.log.marks) {
        if (!m.entered) {
            open.pop_back();
            continue;
        }
        if (!open.empty()) {
            const int shrink = open.back()->length.value() - m.call.length.value();
            QVERIFY2(shrink >= 3 && shrink <= 6, qPrintable(callText(m.call)));
            QVERIFY(open.back()->length > 2);
        }
        open.push_back(&m.call);
    }
    QVERIFY(p.log.balanced());
}

// A figure that overflows partway still returns from every call it entered, innermost first.
void TestCallMarks::overflowStillReturnsEveryCall() {
    MarkedPress p(3);
    std::string stopped;
    Picture1MouseDown(p.state, p.canvas, p.random, 32700, 300, &stopped, &p.log);
    QVERIFY(!stopped.empty());
    QVERIFY(p.log.entries().size() > 1);
    QVERIFY(p.log.balanced());
}

QTEST_GUILESS_MAIN(TestCallMarks)
#include "tst_callmarks.moc"
