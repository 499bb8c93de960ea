// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector's figure models: the open calls at chosen operations against the figures' worked
// examples, the lit line against the source files themselves, the call tree against the marks,
// and a call's first stroke against the picture of each prefix.
#include "support/scriptedrandom.h"

#include "core/random.h"
#include "dispatch/dispatch.h"
#include "inspector/codelisting.h"
#include "inspector/figureinspector.h"
#include "pixels/pixelcanvas.h"
#include "player/callrecorder.h"
#include "player/deferredcanvas.h"

#include <QFile>
#include <QTest>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCCurve = 0;
constexpr int kLeaf = 1;
constexpr int kShrub = 2;
constexpr int kTallTree = 3;
constexpr int kSnowflake = 4;
constexpr float kPressX = 400;
constexpr float kPressY = 300;

// Takes every operation and discards it.
class NullCanvas final : public Canvas {
public:
    void Clear() override {}
    void SetPenColor(Color) override {}
    void SetPoint(float, float) override {}
    void LineTo(float, float) override {}
    void DrawLine(float, float, float, float) override {}
    void DrawLine(float, float, float, float, Color) override {}
    void DrawBox(float, float, float, float) override {}
    void DrawCircle(float, float, float) override {}
    void DrawCircle(float, float, float, Color) override {}
    void SetPixel(int, int, Color) override {}
    float OuterWidth() const override { return 8475; }
    float OuterHeight() const override { return 6375; }
    float TwipsPerPixelX() const override { return 15; }
    float TwipsPerPixelY() const override { return 15; }
    bool PumpEvents() override { return false; }
};

// One press's operations and call marks, kept as the player keeps them, from the press on.
struct Press {
    std::vector<CanvasOperation> ops;
    std::vector<CallMark> marks;
};

Press press(int style, RandomSource& random) {
    WindowState state;
    FormLoad(state);
    OptStyleClick(state, style);
    NullCanvas target;
    DeferredCanvas queue(target);
    queue.startRecording();
    CallRecorder calls([&] { return queue.recordedCount(); });
    Picture1MouseDown(state, queue, random, kPressX, kPressY, nullptr, &calls);
    return {queue.stopRecording(), calls.take()};
}

// The shrub's scripted draws: the first shrub stands at (300, 300), 30 long, straight up; it
// makes no clockwise child and one counter-clockwise child 3 shorter, which makes none.
const std::vector<float> kShrubDraws{0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};

// Every draw 0 for the random figures, which makes them easy to follow by hand.
Press pressOf(int style) {
    if (style == kShrub) {
        ScriptedRandom random(kShrubDraws);
        return press(style, random);
    }
    if (style == kTallTree) {
        ScriptedRandom random;
        return press(style, random);
    }
    Random random;
    return press(style, random);
}

// The lines of a source file as it stands in the tree, from line 1.
std::vector<QString> sourceLines(const char* path) {
    QFile file(QStringLiteral(FRACTAL_SOURCE_DIR "/") + QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    std::vector<QString> lines{QString()};
    for (const QByteArray& line : file.readAll().split('\n')) {
        lines.push_back(QString::fromUtf8(line));
    }
    return lines;
}

// A stack row as the tests write it: "Routine(values) d<depth> s<strokes>", then the text of its
// source line after " @ ".
QString rowText(const FigureInspector& inspector, const StackRow& row,
                const std::vector<QString>& lines) {
    QString text = row.call == CallTree::kNone
                       ? QString::fromUtf8(row.function ? row.function->name : "?")
                       : QString::fromStdString(inspector.callText(row.call));
    text += QStringLiteral(" d%1 s%2 @ ").arg(row.depth).arg(row.strokes);
    const std::size_t line = std::size_t(row.line);
    return text + (line > 0 && line < lines.size() ? lines[line].trimmed() : QStringLiteral("-"));
}

// What a line of code must say for it to ask for the operation.
QString callOf(CanvasOperation::Kind kind) {
    using Kind = CanvasOperation::Kind;
    switch (kind) {
    case Kind::Clear:
        return QStringLiteral("Clear(");
    case Kind::SetPenColor:
        return QStringLiteral("SetPenColor(");
    case Kind::SetPoint:
        return QStringLiteral("SetPoint(");
    case Kind::LineTo:
        return QStringLiteral("ineTo(");
    case Kind::DrawLine:
    case Kind::DrawLineColored:
        return QStringLiteral("DrawLine(");
    case Kind::DrawBox:
        return QStringLiteral("DrawBox(");
    case Kind::DrawCircle:
    case Kind::DrawCircleColored:
        return QStringLiteral("DrawCircle(");
    }
    return {};
}

// The picture after each of the first `count` positions, on a box at ratio 1.
class Prefixes {
public:
    explicit Prefixes(const std::vector<CanvasOperation>& ops)
        : ops_(ops), pixels_(std::size_t(PixelCanvas::kClientWidth) * PixelCanvas::kClientHeight) {
        canvas_.setBuffer({pixels_.data(), PixelCanvas::kClientWidth, PixelCanvas::kClientWidth,
                           PixelCanvas::kClientHeight},
                          1.0);
        canvas_.Clear();
        shots_.push_back(pixels_);
    }
    // The picture once `position` operations are drawn, drawing on as far as that.
    const std::vector<std::uint32_t>& at(std::size_t position) {
        while (shots_.size() <= position) {
            ops_[shots_.size() - 1].drawOn(canvas_);
            shots_.push_back(pixels_);
        }
        return shots_[position];
    }

private:
    const std::vector<CanvasOperation>& ops_;
    std::vector<std::uint32_t> pixels_;
    PixelCanvas canvas_;
    // A deque, so that a picture handed out stays where it is as later ones are added.
    std::deque<std::vector<std::uint32_t>> shots_;
};

} // namespace

class TestInspector : public QObject {
    Q_OBJECT

private slots:
    void stackAt_data();
    void stackAt();
    void everyLineAsksForItsOperation_data();
    void everyLineAsksForItsOperation();
    void treeCountsTheMarks_data();
    void treeCountsTheMarks();
    void firstStrokeIsWhereThePictureChanges_data();
    void firstStrokeIsWhereThePictureChanges();
    void sourcesAreShownWhole();
    void listingHasTheLitLine();
    void emptyAndUnmarked();
    void pastTheEndStandsAtTheEnd();
};

// The stacks worked by hand from each routine, for a press at (400, 300) of a freshly loaded
// window, whose operation 0 is the press's clear. Each row is the routine with its parameters, its
// depth, the strokes it has drawn and the source line it stands on: the innermost at the operation
// reached, the others at the call they are making.
void TestInspector::stackAt_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("nothing shown") << kLeaf << 0 << QStringList{};
    // A press clears the box first, before its figure's start-up: no line of the figure's.
    QTest::newRow("the press's clear") << kLeaf << 1 << QStringList{"StartLeaf d0 s0 @ -"};
    QTest::newRow("leaf: the start-up's pen")
        << kLeaf << 2 << QStringList{"StartLeaf d0 s0 @ ctx.canvas.SetPenColor(kLeafGreen);"};
    const QString leafStart = "StartLeaf d0 s%1 @ DrawLeaf(ctx, RoundToInt16(x), RoundToInt16(y), "
                              "kStartLength, kStartAngle);";
    const QString leafRib = "DrawLeaf(ctx, tip.x, tip.y, RoundToInt16(length.toDouble() / "
                            "kRibDivisor), angle + kBend);";
    // The first call's stem, 120 up from the press.
    QTest::newRow("leaf: the stem")
        << kLeaf << 4
        << QStringList{
               leafStart.arg(1),
               "DrawLeaf(400, 300, 120, 270) d1 s1 @ c.LineTo(tip.x.value(), tip.y.value());"};
    QTest::newRow("leaf: the first call's last line")
        << kLeaf << 8
        << QStringList{leafStart.arg(5), "DrawLeaf(400, 300, 120, 270) d1 s5 @ "
                                         "c.DrawLine(tip.x.value(), tip.y.value(), "
                                         "tipMinus.x.value(), tipMinus.y.value());"};
    // Three levels open: 120 / 1.4 = 85.7 rounds to 86 at 272 degrees from the tip (400, 180);
    // 86 / 1.4 = 61.4 rounds to 61 at 274 from (400 + 86 cos 272, 180 + 86 sin 272) = (403, 94).
    QTest::newRow("leaf: third level")
        << kLeaf << 16
        << QStringList{
               leafStart.arg(11), "DrawLeaf(400, 300, 120, 270) d1 s11 @ " + leafRib,
               "DrawLeaf(400, 180, 86, 272) d2 s6 @ " + leafRib,
               "DrawLeaf(403, 94, 61, 274) d3 s1 @ c.LineTo(tip.x.value(), tip.y.value());"};

    // The C figure's first pass has threshold floor(150 / 0.7071068) - 110 = 102: 150 and
    // 106 split, 75 draws. The second line ends the 106 at 105 degrees: (500 + 106 cos 105,
    // 360 + 106 sin 105) = (473, 462).
    const QString cStart = "StartCCurve d0 s%1 @ DrawCCurve(ctx, kStartX, kStartY, kStartLength, "
                           "kStartAngle);";
    const QString cFirst = "DrawCCurve(ctx, x, y, child, angle - kTurn);";
    const QString cSecond = "DrawCCurve(ctx, end.x, end.y, child, angle + kTurn);";
    const QString cLine = "ctx.canvas.LineTo(x.value(), y.value());";
    QTest::newRow("C figure: first line")
        << kCCurve << 4
        << QStringList{cStart.arg(1), "DrawCCurve(500, 360, 150, 135) d1 s1 @ " + cFirst,
                       "DrawCCurve(500, 360, 106, 105) d2 s1 @ " + cFirst,
                       "DrawCCurve(500, 360, 75, 75) d3 s1 @ " + cLine};
    QTest::newRow("C figure: second line")
        << kCCurve << 5
        << QStringList{cStart.arg(2), "DrawCCurve(500, 360, 150, 135) d1 s2 @ " + cFirst,
                       "DrawCCurve(500, 360, 106, 105) d2 s2 @ " + cSecond,
                       "DrawCCurve(473, 462, 75, 135) d3 s1 @ " + cLine};

    // The snowflake's first side: 360 long at 300 degrees (the angle starts at 0), a third 120.
    const QString flakeStart = "StartSnowflake d0 s%1 @ DrawSnowflake(ctx, px, py, kSide, s + "
                               "kFirstSide);";
    QTest::newRow("snowflake: first colour")
        << kSnowflake << 3
        << QStringList{flakeStart.arg(0),
                       "DrawSnowflake(400, 300, 360, 300) d1 s0 @ c.SetPenColor(Rgb(std::abs("
                       "state.ColorR.value()), std::abs(state.ColorG.value()),"};
    QTest::newRow("snowflake: the peak's second side")
        << kSnowflake << 9
        << QStringList{flakeStart.arg(5),
                       "DrawSnowflake(400, 300, 360, 300) d1 s5 @ lineTo(c, p5);"};
    QTest::newRow("snowflake: the first third's colour")
        << kSnowflake << 12
        << QStringList{
               flakeStart.arg(6),
               "DrawSnowflake(400, 300, 360, 300) d1 s6 @ DrawSnowflake(ctx, x, y, t, angle);",
               "DrawSnowflake(400, 300, 120, 300) d2 s0 @ c.SetPenColor(Rgb(std::abs("
               "state.ColorR.value()), std::abs(state.ColorG.value()),"};

    // Every draw 0: each first branch turns 20 to the left of its call's angle, each level's
    // angle is 10 more. (400 + 50 cos -110, 300 + 50 sin -110) = (383, 253); (383 + 42 cos -100,
    // 253 + 42 sin -100) = (376, 212). The seventh level, 2 long, hangs a strand after its line
    // and goes round its loop to the next line: (376, 212 - 34) = (376, 178), then at -80, -70
    // and -60 degrees, 26, 18 and 10 long: (381, 152), (387, 135), (392, 126).
    const QString treeStart = "StartTallTree d0 s%1 @ DrawTree(ctx, RoundToInt16(px), "
                              "RoundToInt16(py), kCrownLength, kCrownAngle, kTreeStrands);";
    const QString treeCall = "DrawTree(ctx, x1, y1, length - kLevelStep, a1, mode);";
    const QString treeLine = "c.DrawLine(x.value(), y.value(), x1.value(), y1.value());";
    QTest::newRow("tall tree: third level")
        << kTallTree << 6
        << QStringList{treeStart.arg(4), "DrawTree(400, 300, 50, -90, 2) d1 s3 @ " + treeCall,
                       "DrawTree(383, 253, 42, -80, 2) d2 s2 @ " + treeCall,
                       "DrawTree(376, 212, 34, -70, 2) d3 s1 @ " + treeLine};
    const QString strand = "c.DrawLine(x1.value(), y1.value(), float(endX), float(endY), "
                           "kStrandColor);";
    QStringList strandRows;
    QStringList nextRows;
    for (QStringList* rows : {&strandRows, &nextRows}) {
        const int extra = rows == &nextRows ? 1 : 0;
        *rows << treeStart.arg(9 + extra);
        const int xs[] = {400, 383, 376, 376, 381, 387, 392};
        const int ys[] = {300, 253, 212, 178, 152, 135, 126};
        for (int level = 0; level < 7; ++level) {
            const bool innermost = level == 6;
            *rows << QStringLiteral("DrawTree(%1, %2, %3, %4, 2) d%5 s%6 @ ")
                             .arg(xs[level])
                             .arg(ys[level])
                             .arg(50 - 8 * level)
                             .arg(-90 + 10 * level)
                             .arg(level + 1)
                             .arg(8 - level + extra) +
                         (innermost ? (extra ? treeLine : strand) : treeCall);
        }
    }
    QTest::newRow("tall tree: first strand") << kTallTree << 11 << strandRows;
    QTest::newRow("tall tree: round the loop") << kTallTree << 12 << nextRows;

    // The scripted shrub: its stem (300, 300) to (300, 270), two boxes; no clockwise child; the
    // counter-clockwise one, 27 long, from the stem's end.
    QTest::newRow("shrub: the counter-clockwise child")
        << kShrub << 6
        << QStringList{"StartShrub d0 s4 @ DrawShrub(ctx, x, y, length, angle);",
                       "DrawShrub(300, 300, 30, 270) d1 s4 @ DrawShrub(ctx, x2, y2, length - "
                       "shrink, ccwAngle);",
                       "DrawShrub(300, 270, 27, 270) d2 s1 @ c.DrawLine(x.value(), y.value(), "
                       "x2.value(), y2.value());"};
}

void TestInspector::stackAt() {
    QFETCH(int, style);
    QFETCH(int, position);
    QFETCH(QStringList, rows);
    const Press p = pressOf(style);
    const FigureInspector inspector(p.ops, p.marks);
    QVERIFY(inspector.file() != nullptr);
    const std::vector<QString> lines = sourceLines(inspector.file()->path);
    QStringList found;
    for (const StackRow& row : inspector.stackAt(std::size_t(position))) {
        found << rowText(inspector, row, lines);
    }
    QCOMPARE(found, rows);
    if (!rows.isEmpty()) {
        // The lit line is the innermost row's, and the tree's current call is that row's.
        const std::vector<StackRow> stack = inspector.stackAt(std::size_t(position));
        QCOMPARE(inspector.lineAt(std::size_t(position)), stack.back().line);
        QCOMPARE(inspector.tree().currentCall(std::size_t(position)), stack.back().call);
    }
}

void TestInspector::everyLineAsksForItsOperation_data() {
    QTest::addColumn<int>("style");
    QTest::newRow("C figure") << kCCurve;
    QTest::newRow("leaf") << kLeaf;
    QTest::newRow("shrub") << kShrub;
    QTest::newRow("tall tree") << kTallTree;
    QTest::newRow("snowflake") << kSnowflake;
    QTest::newRow("shrub, random") << -kShrub;
    QTest::newRow("tall tree, random") << -kTallTree;
}

// At every operation of a press, the lit line is a line of the routine that drew it (the
// start-up or the recursive routine, as the tree says) and asks for that operation; at every
// call the routine that made it calls it on the line the call's mark gives.
void TestInspector::everyLineAsksForItsOperation() {
    QFETCH(int, style);
    Random random;
    const Press p = style < 0 ? press(-style, random) : pressOf(style);
    const FigureInspector inspector(p.ops, p.marks);
    QVERIFY(inspector.file() != nullptr && inspector.startUp() != nullptr &&
            inspector.routine() != nullptr);
    const std::vector<QString> lines = sourceLines(inspector.file()->path);
    QVERIFY(!lines.empty());
    const CallTree& tree = inspector.tree();
    for (std::size_t i = 0; i < p.ops.size(); ++i) {
        const int line = inspector.lineOfOperation(i);
        if (p.ops[i].kind == CanvasOperation::Kind::Clear) {
            // The press's own, before the figure's start-up.
            QCOMPARE(line, 0);
            continue;
        }
        const CodeFunction* f =
            tree.currentCall(i + 1) == CallTree::kNone ? inspector.startUp() : inspector.routine();
        if (line < f->firstLine || line > f->lastLine() ||
            !lines[std::size_t(line)].contains(callOf(p.ops[i].kind))) {
            QFAIL(qPrintable(QStringLiteral("operation %1 (kind %2) lit line %3: %4")
                                 .arg(i)
                                 .arg(int(p.ops[i].kind))
                                 .arg(line)
                                 .arg(line > 0 ? lines[std::size_t(line)] : QString())));
        }
        const bool coloured = p.ops[i].kind == CanvasOperation::Kind::DrawLineColored ||
                              p.ops[i].kind == CanvasOperation::Kind::DrawCircleColored;
        QCOMPARE(lines[std::size_t(line)].contains(QStringLiteral("Color")) &&
                     !lines[std::size_t(line)].contains(QStringLiteral("SetPenColor")),
                 coloured);
    }
    const QString called = QString::fromUtf8(inspector.routine()->name) + QStringLiteral("(ctx");
    for (std::size_t c = 0; c < tree.size(); ++c) {
        const int line = tree.call(c).line;
        const CodeFunction* caller =
            tree.parent(c) == CallTree::kNone ? inspector.startUp() : inspector.routine();
        QVERIFY2(line >= caller->firstLine && line <= caller->lastLine() &&
                     lines[std::size_t(line)].contains(called),
                 qPrintable(QStringLiteral("call %1 from line %2").arg(c).arg(line)));
    }
}

void TestInspector::treeCountsTheMarks_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<int>("calls");
    // The counts of tst_callmarks' worked examples.
    QTest::newRow("C figure") << kCCurve << std::vector<int>{101} << 41875;
    QTest::newRow("leaf") << kLeaf << std::vector<int>{1, 5, 25, 125} << 6561;
    QTest::newRow("tall tree") << -kTallTree << std::vector<int>{2, 6, 18, 54, 162, 486, 1458}
                               << 2 * 1093;
    QTest::newRow("snowflake") << kSnowflake << std::vector<int>{3, 18, 108, 648, 3888} << 4665;
    QTest::newRow("shrub") << kShrub << std::vector<int>{6, 1} << 7;
}

// The tree has every call the marks enter, at their depths, each call's sub-figure inside its
// caller's and its strokes the sum of its own and its callees', the first calls' strokes all.
void TestInspector::treeCountsTheMarks() {
    QFETCH(int, style);
    QFETCH(std::vector<int>, counts);
    QFETCH(int, calls);
    Random random;
    const Press p = style < 0 ? press(-style, random) : pressOf(style);
    const CallTree tree(p.ops, p.marks);
    QCOMPARE(int(tree.size()), calls);
    std::vector<int> marked;
    for (const CallMark& m : p.marks) {
        if (m.entered) {
            marked.resize(std::max(marked.size(), std::size_t(m.depth)));
            ++marked[std::size_t(m.depth - 1)];
        }
    }
    QCOMPARE(tree.callsPerDepth(), marked);
    QCOMPARE(std::vector<int>(marked.begin(), marked.begin() + std::ptrdiff_t(counts.size())),
             counts);

    int rootStrokes = 0;
    for (const std::size_t root : tree.roots()) {
        QCOMPARE(tree.depth(root), 1);
        rootStrokes += tree.strokes(root);
    }
    int drawnStrokes = 0;
    for (const CanvasOperation& op : p.ops) {
        drawnStrokes += op.isStroke() ? 1 : 0;
    }
    // Only the start-up's own strokes are outside every call: the tall tree's two trunks.
    QCOMPARE(drawnStrokes - rootStrokes, style == -kTallTree ? 2 : 0);
    for (std::size_t c = 0; c < tree.size(); ++c) {
        int own = tree.strokes(c);
        for (std::size_t k = tree.firstChild(c); k != CallTree::kNone; k = tree.nextSibling(k)) {
            QCOMPARE(tree.parent(k), c);
            QCOMPARE(tree.depth(k), tree.depth(c) + 1);
            QVERIFY(tree.entered(k) >= tree.entered(c) && tree.returned(k) <= tree.returned(c));
            own -= tree.strokes(k);
        }
        QVERIFY(own >= 0);
    }
    // The call that drew each operation has it in its sub-figure, and none of the calls it
    // made does.
    for (std::size_t i = 0; i < p.ops.size(); ++i) {
        const std::size_t c = tree.currentCall(i + 1);
        if (c == CallTree::kNone) {
            continue;
        }
        QVERIFY(tree.entered(c) <= i && i < tree.returned(c));
        for (std::size_t k = tree.firstChild(c); k != CallTree::kNone; k = tree.nextSibling(k)) {
            QVERIFY(i < tree.entered(k) || i >= tree.returned(k));
        }
    }
}

void TestInspector::firstStrokeIsWhereThePictureChanges_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("deepest");
    QTest::newRow("leaf") << kLeaf << 3;
    QTest::newRow("tall tree") << kTallTree << 4;
    QTest::newRow("shrub") << kShrub << 2;
}

// Scrubbing to a call's first stroke shows that stroke: the picture there differs from the one
// just before it. Where nothing the call does before it shows (a point plotted where its caller
// drew already), it is the first picture after the call's entry that differs from the one at
// its entry. Calls that only draw over what is drawn already are left out.
void TestInspector::firstStrokeIsWhereThePictureChanges() {
    QFETCH(int, style);
    QFETCH(int, deepest);
    const Press p = pressOf(style);
    const CallTree tree(p.ops, p.marks);
    Prefixes prefixes(p.ops);
    int checked = 0;
    for (std::size_t c = 0; c < tree.size() && tree.entered(c) < 200; ++c) {
        if (tree.depth(c) > deepest || tree.strokes(c) == 0) {
            continue;
        }
        std::size_t changed = tree.entered(c) + 1;
        while (changed <= tree.returned(c) && prefixes.at(changed) == prefixes.at(changed - 1)) {
            ++changed;
        }
        if (changed > tree.returned(c)) {
            continue;
        }
        const std::size_t first = tree.firstStrokePosition(c);
        QVERIFY(p.ops[first - 1].isStroke());
        QVERIFY(prefixes.at(first) != prefixes.at(first - 1));
        if (p.ops[changed - 1].kind != CanvasOperation::Kind::SetPoint) {
            QCOMPARE(first, changed);
        }
        ++checked;
    }
    QVERIFY(checked >= deepest);
}

// The shown routines are the source files' lines, in order, from the line each begins on; the
// figures' routines are found among them by the names their marks give.
void TestInspector::sourcesAreShownWhole() {
    int files = 0;
    for (const SourceFile& file : SourceFiles()) {
        ++files;
        const std::vector<QString> lines = sourceLines(file.path);
        QVERIFY2(!lines.empty(), file.path);
        for (const CodeFunction& f : file.functions) {
            for (std::size_t n = 0; n < f.lines.size(); ++n) {
                QCOMPARE(QString::fromUtf8(f.lines[n]), lines[std::size_t(f.firstLine) + n]);
            }
            QVERIFY(lines[std::size_t(f.firstLine)].contains(QString::fromUtf8(f.name) + "("));
            QCOMPARE(lines[std::size_t(f.lastLine())], QStringLiteral("}"));
        }
    }
    QCOMPARE(files, 6);
    const std::map<int, QStringList> parameters{
        {kLeaf, {"x", "y", "length", "angle"}},
        {kTallTree, {"x", "y", "length", "angle", "mode"}},
    };
    for (const auto& [style, names] : parameters) {
        const Press p = pressOf(style);
        const FigureInspector inspector(p.ops, p.marks);
        QStringList found;
        for (const char* name : inspector.routine()->parameters) {
            found << name;
        }
        QCOMPARE(found, names);
    }
}

// The code view lists the start-up and the routine of each figure, and the line lit at every
// position of a press is one of its rows, the row of that source line.
void TestInspector::listingHasTheLitLine() {
    for (const int style : {kCCurve, kLeaf, kShrub, kTallTree, kSnowflake}) {
        const Press p = pressOf(style);
        const FigureInspector inspector(p.ops, p.marks);
        const CodeListing listing(inspector.file());
        const std::vector<QString> lines = sourceLines(inspector.file()->path);
        bool startUp = false;
        bool routine = false;
        for (const CodeListing::Row& row : listing.rows()) {
            startUp |= row.function == inspector.startUp();
            routine |= row.function == inspector.routine();
            if (row.line != 0) {
                QCOMPARE(QString::fromUtf8(row.text), lines[std::size_t(row.line)]);
            }
        }
        QVERIFY(startUp && routine);
        for (std::size_t position = 2; position <= p.ops.size(); ++position) {
            const int line = inspector.lineAt(position);
            const int row = listing.rowOf(line);
            QVERIFY2(row >= 0 && listing.rows()[std::size_t(row)].line == line,
                     qPrintable(QStringLiteral("position %1 line %2").arg(position).arg(line)));
        }
        QCOMPARE(listing.rowOf(0), -1);
    }
    const CodeListing none(nullptr);
    QVERIFY(none.rows().empty());
    QCOMPARE(none.rowOf(12), -1);
}

// A figure whose marks name no shown routine, or a showing without marks, has no code and no
// calls, and asking about it breaks nothing.
void TestInspector::emptyAndUnmarked() {
    const Press p = pressOf(kLeaf);
    const FigureInspector unmarked(p.ops, {});
    QCOMPARE(unmarked.file(), nullptr);
    QCOMPARE(unmarked.tree().size(), std::size_t(0));
    QCOMPARE(unmarked.lineAt(5), 0);
    QCOMPARE(unmarked.tree().currentCall(5), CallTree::kNone);
    QCOMPARE(int(unmarked.stackAt(5).size()), 1);

    std::vector<CallMark> foreign = p.marks;
    for (CallMark& m : foreign) {
        m.call.routine = "DrawNothing";
    }
    const FigureInspector unknown(p.ops, foreign);
    QCOMPARE(unknown.file(), nullptr);
    QCOMPARE(unknown.lineAt(p.ops.size()), 0);
    QCOMPARE(unknown.tree().size(), std::size_t(6561));

    const FigureInspector nothing({}, {});
    QCOMPARE(nothing.stackAt(0).size(), std::size_t(0));
    QCOMPARE(nothing.lineAt(0), 0);
}

// A position past the last operation, as a scrubber dragged beyond its end or a huge number
// would give, stands at the figure's end instead of reading past it.
void TestInspector::pastTheEndStandsAtTheEnd() {
    const Press p = pressOf(kSnowflake);
    const FigureInspector inspector(p.ops, p.marks);
    const std::size_t end = p.ops.size();
    const std::vector<QString> lines = sourceLines(inspector.file()->path);
    QStringList atEnd;
    for (const StackRow& row : inspector.stackAt(end)) {
        atEnd << rowText(inspector, row, lines);
    }
    QVERIFY(atEnd.size() > 1);
    for (const std::size_t past : {end + 1, end + 1000, std::size_t(UINT32_MAX) + 5, SIZE_MAX}) {
        QStringList found;
        for (const StackRow& row : inspector.stackAt(past)) {
            found << rowText(inspector, row, lines);
        }
        QCOMPARE(found, atEnd);
        QCOMPARE(inspector.lineAt(past), inspector.lineAt(end));
        QCOMPARE(inspector.tree().currentCall(past), inspector.tree().currentCall(end));
        QCOMPARE(inspector.tree().strokesBefore(past), inspector.tree().strokesBefore(end));
        QCOMPARE(inspector.lineOfOperation(past), 0);
    }
}

QTEST_GUILESS_MAIN(TestInspector)
#include "tst_inspector.moc"
