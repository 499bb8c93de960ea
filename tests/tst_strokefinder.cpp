// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Pointing at a stroke: the stroke and the call found for a pixel of each figure's worked
// example, the latest of strokes drawn over one another, the sub-figure lit, and the player's
// pointing, which never changes the picture.
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "pixels/pixelcanvas.h"
#include "player/player.h"
#include "player/strokefinder.h"
#include "support/pixelbox.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Kind = CanvasOperation::Kind;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr Color kBlack = 0;

bool isStroke(Kind kind) {
    return kind == Kind::LineTo || kind == Kind::DrawLine || kind == Kind::DrawLineColored ||
           kind == Kind::DrawBox || kind == Kind::DrawCircle || kind == Kind::DrawCircleColored;
}

// A white buffer of device pixels on which operations are drawn in black, whatever colour
// they ask for, so that every pixel they set shows.
struct Pixels {
    int width;
    int height;
    std::vector<std::uint32_t> bits;
    PixelCanvas canvas;

    Pixels(int w, int h) : width(w), height(h), bits(std::size_t(w) * std::size_t(h), kWhite) {
        canvas.setBuffer({bits.data(), w, w, h}, 1.0);
        canvas.SetPenColor(kBlack);
    }
    // Draws ops[from, to) as the figure draws them: a line drawn on from the current point
    // starts where the operations before `from` left it.
    void draw(std::span<const CanvasOperation> ops, std::size_t from = 0,
              std::size_t to = std::size_t(-1)) {
        to = std::min(to, ops.size());
        float x = 0;
        float y = 0;
        for (std::size_t i = 0; i < to; ++i) {
            const CanvasOperation& op = ops[i];
            const bool moves = op.kind == Kind::SetPoint || op.kind == Kind::LineTo;
            if (i >= from && op.kind != Kind::SetPenColor && op.kind != Kind::Clear) {
                CanvasOperation black = op;
                black.kind = op.kind == Kind::DrawLineColored     ? Kind::DrawLine
                             : op.kind == Kind::DrawCircleColored ? Kind::DrawCircle
                                                                  : op.kind;
                if (op.kind == Kind::LineTo) {
                    black = {Kind::DrawLine, x, y, op.a, op.b};
                }
                black.drawOn(canvas);
            }
            if (moves) {
                x = op.a;
                y = op.b;
            }
        }
    }
    bool set(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               bits[std::size_t(y) * std::size_t(width) + std::size_t(x)] != kWhite;
    }
};

// A figure's calls as its marks nest them: each call's operations [from, to), its depth, the
// call it was made by, and the call open innermost at each operation.
struct Calls {
    struct Call {
        std::size_t from;
        std::size_t to;
        int depth;
        int parent;
        int angle;
    };
    std::vector<Call> calls;
    std::vector<int> innermost;
    // The strokes each call draws itself, not through the calls it makes.
    std::vector<int> own;

    Calls(std::span<const CanvasOperation> ops, std::span<const CallMark> marks)
        : innermost(ops.size(), -1) {
        std::vector<int> open;
        std::size_t m = 0;
        for (std::size_t i = 0; i <= ops.size(); ++i) {
            for (; m < marks.size() && marks[m].at <= i; ++m) {
                if (marks[m].entered) {
                    calls.push_back({marks[m].at, ops.size(), marks[m].depth,
                                     open.empty() ? -1 : open.back(),
                                     int(marks[m].call.angle.value())});
                    open.push_back(int(calls.size()) - 1);
                } else {
                    calls[std::size_t(open.back())].to = marks[m].at;
                    open.pop_back();
                }
            }
            if (i < ops.size()) {
                innermost[i] = open.empty() ? -1 : open.back();
            }
        }
        own.assign(calls.size(), 0);
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (innermost[i] >= 0 && isStroke(ops[i].kind)) {
                ++own[std::size_t(innermost[i])];
            }
        }
    }
    // The calls from the start-up, in order.
    std::vector<int> top() const {
        std::vector<int> found;
        for (std::size_t c = 0; c < calls.size(); ++c) {
            if (calls[c].depth == 1) {
                found.push_back(int(c));
            }
        }
        return found;
    }
    int turn(int c) const {
        const int parent = calls[std::size_t(c)].parent;
        return parent < 0 ? 0 : calls[std::size_t(c)].angle - calls[std::size_t(parent)].angle;
    }
    bool inside(int c, int outer) const {
        for (; c >= 0; c = calls[std::size_t(c)].parent) {
            if (c == outer) {
                return true;
            }
        }
        return false;
    }
};

// Which call of a figure a row points into: the first of these calls that has a pixel of its
// own.
using Choose = std::function<std::vector<int>(const Calls&)>;

std::vector<int> allWhere(const Calls& c, const std::function<bool(int)>& wanted) {
    std::vector<int> found;
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
        if (wanted(int(i))) {
            found.push_back(int(i));
        }
    }
    return found;
}

// The calls of a pass of the C figure that draw its segments, the last first: the curves of all
// levels share their ends, so the pixels of a pass's own are found nearer its end.
std::vector<int> segmentsOf(const Calls& c, int pass) {
    std::vector<int> found = allWhere(c, [&](int i) {
        return c.inside(i, pass) && c.calls[std::size_t(i)].from + 1 == c.calls[std::size_t(i)].to;
    });
    std::reverse(found.begin(), found.end());
    return found;
}

// A player drawing instantly on a box of device pixels, as the window's at a density.
struct Drawn {
    PixelBox box;
    Player player{box};
    WindowState state;
    Random random{Random::kDefaultSeed, [] { return std::uint64_t(0); }};
    int width;
    int height;

    explicit Drawn(double ratio)
        : box(box::kClientWidth, box::kClientHeight, ratio), width(int(box::kClientWidth * ratio)),
          height(int(box::kClientHeight * ratio)) {
        FormLoad(state);
    }
    void press(int style, float x = 400, float y = 500) {
        OptStyleClick(state, style);
        player.press(state, random, x, y);
    }
    std::span<const CanvasOperation> ops() const { return player.figureOperations(); }
};

// A pixel that the call's own stroke sets and no later operation shown sets: the call is then
// the one that drew it, by the figure's own order. Found from the last such stroke back.
std::optional<std::pair<std::size_t, QPoint>> ownPixel(const Drawn& d, const Calls& calls, int call,
                                                       std::size_t shown) {
    const auto ops = d.ops().first(shown);
    const Calls::Call& c = calls.calls[std::size_t(call)];
    for (std::size_t s = std::min(c.to, shown); s-- > c.from;) {
        if (!isStroke(ops[s].kind) || calls.innermost[s] != call) {
            continue;
        }
        Pixels alone(d.width, d.height);
        alone.draw(ops, s, s + 1);
        Pixels later(d.width, d.height);
        later.draw(ops, s + 1);
        for (int y = 0; y < d.height; ++y) {
            for (int x = 0; x < d.width; ++x) {
                if (alone.set(x, y) && !later.set(x, y)) {
                    return std::pair{s, QPoint(x, y)};
                }
            }
        }
    }
    return std::nullopt;
}

int strokesIn(std::span<const CanvasOperation> ops) {
    return int(std::count_if(ops.begin(), ops.end(),
                             [](const CanvasOperation& op) { return isStroke(op.kind); }));
}

// The overlay lights exactly the pixels that the operations set.
bool overlayShows(const CallOverlay& overlay, std::span<const CanvasOperation> ops,
                  std::size_t from, std::size_t to, int width, int height, QString* why) {
    Pixels expected(width, height);
    expected.draw(ops, from, to);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            wrong += expected.set(x, y) != overlay.litAt(x, y);
        }
    }
    *why = QString::number(wrong) + " pixels lit wrongly";
    return wrong == 0 && overlay.width == width && overlay.height == height;
}

std::string text(const Player& p) {
    return p.progressText();
}

} // namespace

Q_DECLARE_METATYPE(Choose)

class TestStrokeFinder : public QObject {
    Q_OBJECT

private slots:
    void workedExamples_data();
    void workedExamples();
    void latestPassOfTheCFigure();
    void emptyWhiteFindsNothing_data();
    void emptyWhiteFindsNothing();
    void handMadeStrokes_data();
    void handMadeStrokes();
    void onlyWhatIsShown();
    void pressAndClears();
    void pointingNeverDraws();
    void notForTheMoire();
};

// A pixel of a chosen call's own stroke finds that stroke, that call and its whole sub-figure,
// at the window's density and at twice it.
void TestStrokeFinder::workedExamples_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<Choose>("choose");
    QTest::addColumn<QString>("says");

    const Choose leftBranch = [](const Calls& c) {
        return allWhere(c,
                        [&](int i) { return c.calls[std::size_t(i)].depth == 2 && c.turn(i) < 0; });
    };
    const Choose rightBranch = [](const Calls& c) {
        return allWhere(c,
                        [&](int i) { return c.calls[std::size_t(i)].depth == 2 && c.turn(i) > 2; });
    };
    const Choose deepRib = [](const Calls& c) {
        return allWhere(
            c, [&](int i) { return c.calls[std::size_t(i)].depth == 3 && c.turn(i) == 2; });
    };
    const auto topCall = [](int n) {
        return Choose([n](const Calls& c) { return std::vector{c.top()[std::size_t(n - 1)]}; });
    };
    // The first call at that depth inside the n-th call of the start-up, or at any depth
    // (0), that draws strokes of its own.
    const auto inTop = [](int n, int depth) {
        return Choose([n, depth](const Calls& c) {
            const int outer = c.top()[std::size_t(n - 1)];
            return allWhere(c, [&](int i) {
                return (depth == 0 || c.calls[std::size_t(i)].depth == depth) &&
                       c.inside(i, outer) && c.own[std::size_t(i)] > 0;
            });
        });
    };
    for (const double ratio : {1.0, 2.0}) {
        const QByteArray at = ratio == 1.0 ? " at 1" : " at 2";
        QTest::newRow("leaf, a left branch" + at)
            << 1 << ratio << leftBranch << QStringLiteral("树叶\n第 2 层 左枝\n调用 ");
        QTest::newRow("leaf, a right branch" + at)
            << 1 << ratio << rightBranch << QStringLiteral("树叶\n第 2 层 右枝\n调用 ");
        QTest::newRow("leaf, the rib of a side" + at)
            << 1 << ratio << deepRib << QStringLiteral("树叶\n第 3 层 主脉\n调用 ");
        QTest::newRow("leaf, the first call" + at)
            << 1 << ratio << topCall(1) << QStringLiteral("树叶\n第 1 层\n调用 ");
        QTest::newRow("shrubs, the fourth, a branch" + at)
            << 2 << ratio << inTop(4, 2) << QStringLiteral("灌木丛\n第 4 丛 第 2 层\n调用 ");
        QTest::newRow("tall trees, the second" + at)
            << 3 << ratio << topCall(2) << QStringLiteral("高大的树\n第 2 棵树 第 1 层\n调用 ");
        QTest::newRow("tall trees, the first, a branch" + at)
            << 3 << ratio << inTop(1, 3) << QStringLiteral("高大的树\n第 1 棵树 第 3 层\n调用 ");
        QTest::newRow("snowflake, the third side" + at)
            << 4 << ratio << inTop(3, 0) << QStringLiteral("雪花\n第 3 条边 第 ");
        QTest::newRow("snowflake, a piece of the second side" + at)
            << 4 << ratio << inTop(2, 0) << QStringLiteral("雪花\n第 2 条边 第 ");
        QTest::newRow("C figure, the last pass" + at)
            << 0 << ratio << Choose([](const Calls& c) { return segmentsOf(c, c.top().back()); })
            << QStringLiteral("\"C\"图形\n第 12/12 层\n这层第 ");
    }
}

void TestStrokeFinder::workedExamples() {
    QFETCH(int, style);
    QFETCH(double, ratio);
    QFETCH(Choose, choose);
    QFETCH(QString, says);

    Drawn d(ratio);
    d.press(style);
    const Calls calls(d.ops(), d.player.figureCalls());
    int call = -1;
    std::optional<std::pair<std::size_t, QPoint>> pixel;
    for (const int candidate : choose(calls)) {
        call = candidate;
        pixel = ownPixel(d, calls, call, d.ops().size());
        if (pixel) {
            break;
        }
    }
    QVERIFY2(pixel, "the calls' strokes are all drawn over later");
    const std::vector<std::uint32_t> before = d.box.pixels();

    StrokeFinder finder;
    finder.setFigure(d.ops(), d.player.figureCalls());
    finder.setBox(d.width, d.height);
    const FoundStroke found = finder.find(pixel->second.x(), pixel->second.y(), d.ops().size());
    QVERIFY(found.found);
    QCOMPARE(found.operation, pixel->first);
    QVERIFY(found.inCall);
    const Calls::Call& c = calls.calls[std::size_t(call)];
    QCOMPARE(found.from, c.from);
    QCOMPARE(found.to, c.to);
    QCOMPARE(finder.depthOf(found), c.depth);
    QCOMPARE(int(finder.callOf(found).angle.value()), c.angle);
    QVERIFY(found.complete);
    const auto sub = d.ops().subspan(c.from, c.to - c.from);
    QCOMPARE(found.strokes, strokesIn(sub));
    QCOMPARE(found.totalStrokes, found.strokes);
    QString why;
    QVERIFY2(overlayShows(finder.overlayOf(found), d.ops(), c.from, c.to, d.width, d.height, &why),
             qPrintable(why));

    // The player says the same in its progress line once the pointer is there, and the
    // picture stays as it was.
    d.player.pointAt(pixel->second.x(), pixel->second.y(), d.width, d.height);
    QVERIFY(d.player.pointing());
    const QString line = QString::fromStdString(text(d.player));
    QVERIFY2(line.startsWith(says), qPrintable(line));
    QVERIFY2(line.endsWith(QString::number(found.strokes) + " 笔"), qPrintable(line));
    QVERIFY(d.player.pointedOverlay() == finder.overlayOf(found));
    QVERIFY(d.box.pixels() == before);
}

// The C figure draws each level's curve several times over: a pixel of a level that no later
// level covers belongs to the last of its passes, though every pass of the level set it.
void TestStrokeFinder::latestPassOfTheCFigure() {
    Drawn d(1.0);
    d.press(0);
    const auto ops = d.ops();
    const Calls calls(ops, d.player.figureCalls());
    const std::vector<int> passes = calls.top();
    const auto opsOf = [&](int pass) {
        const Calls::Call& c = calls.calls[std::size_t(passes[std::size_t(pass)])];
        return ops.subspan(c.from, c.to - c.from);
    };
    const auto same = [&](int a, int b) {
        const auto x = opsOf(a);
        const auto y = opsOf(b);
        return std::equal(x.begin(), x.end(), y.begin(), y.end());
    };
    // The first level that has several passes, and its last pass.
    int first = 0;
    while (first + 1 < int(passes.size()) && !same(first, first + 1)) {
        ++first;
    }
    int last = first;
    while (last + 1 < int(passes.size()) && same(last, last + 1)) {
        ++last;
    }
    QVERIFY(last > first);
    std::optional<std::pair<std::size_t, QPoint>> pixel;
    for (const int segment : segmentsOf(calls, passes[std::size_t(last)])) {
        if ((pixel = ownPixel(d, calls, segment, ops.size()))) {
            break;
        }
    }
    QVERIFY2(pixel, "every segment of the level is drawn over by a later level");
    d.player.pointAt(pixel->second.x(), pixel->second.y(), d.width, d.height);
    const QString line = QString::fromStdString(text(d.player));
    const QString passText = QStringLiteral("这层第 %1/%1 遍").arg(last - first + 1);
    QVERIFY2(line.contains(passText), qPrintable(line));
    // Shown only up to the level's first pass, the same pixel belongs to that pass.
    StrokeFinder finder;
    finder.setFigure(ops, d.player.figureCalls());
    finder.setBox(d.width, d.height);
    const std::size_t firstEnd = calls.calls[std::size_t(passes[std::size_t(first)])].to;
    const FoundStroke early = finder.find(pixel->second.x(), pixel->second.y(), firstEnd);
    QVERIFY(early.found);
    QVERIFY(calls.inside(calls.innermost[early.operation], passes[std::size_t(first)]));
    // And all of it shown again, the latest pass.
    const FoundStroke late = finder.find(pixel->second.x(), pixel->second.y(), ops.size());
    QCOMPARE(late.operation, pixel->first);
}

// Pixels with nothing drawn within reach find nothing, and the progress line stays the
// figure's own.
void TestStrokeFinder::emptyWhiteFindsNothing_data() {
    QTest::addColumn<int>("style");
    for (int style = 0; style < kStyleCount; ++style) {
        QTest::newRow(kStyles[std::size_t(style)].name) << style;
    }
}

void TestStrokeFinder::emptyWhiteFindsNothing() {
    QFETCH(int, style);
    Drawn d(1.0);
    d.press(style);
    const std::string normal = text(d.player);
    Pixels all(d.width, d.height);
    all.draw(d.ops());
    // The first white pixel, scanning from the top-left corner, with white all round it.
    std::optional<QPoint> white;
    for (int y = 0; y < d.height && !white; ++y) {
        for (int x = 0; x < d.width && !white; ++x) {
            bool clear = true;
            for (int dy = -StrokeFinder::kReach; dy <= StrokeFinder::kReach; ++dy) {
                for (int dx = -StrokeFinder::kReach; dx <= StrokeFinder::kReach; ++dx) {
                    clear &= !all.set(x + dx, y + dy);
                }
            }
            if (clear) {
                white = QPoint(x, y);
            }
        }
    }
    QVERIFY(white);
    d.player.pointAt(white->x(), white->y(), d.width, d.height);
    QVERIFY(!d.player.pointing());
    QVERIFY(d.player.pointedOverlay().empty());
    QCOMPARE(text(d.player), normal);
}

// Two calls that cross, and a stroke drawn by the start-up outside every call: the crossing
// belongs to the later stroke, a pixel or two beside a line still finds it, farther nothing;
// what the start-up draws stands for the whole figure.
void TestStrokeFinder::handMadeStrokes_data() {
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<std::size_t>("shown");
    QTest::addColumn<bool>("found");
    QTest::addColumn<std::size_t>("operation");
    QTest::addColumn<bool>("inCall");
    QTest::addColumn<std::size_t>("from");
    QTest::addColumn<std::size_t>("to");
    // Operations: 0 clear, 1 pen, 2 a row at y 10 (call A: 2..3), 3 a column at x 20 (call B:
    // 3..5) and 4 a box inside B, 5 a line by the start-up at y 50.
    QTest::newRow("on the row") << QPoint(5, 10) << std::size_t(6) << true << std::size_t(2) << true
                                << std::size_t(2) << std::size_t(3);
    QTest::newRow("the crossing, the later")
        << QPoint(20, 10) << std::size_t(6) << true << std::size_t(3) << true << std::size_t(3)
        << std::size_t(5);
    QTest::newRow("the crossing, before the later")
        << QPoint(20, 10) << std::size_t(3) << true << std::size_t(2) << true << std::size_t(2)
        << std::size_t(3);
    QTest::newRow("a pixel beside") << QPoint(5, 11) << std::size_t(6) << true << std::size_t(2)
                                    << true << std::size_t(2) << std::size_t(3);
    QTest::newRow("two beside") << QPoint(5, 12) << std::size_t(6) << true << std::size_t(2) << true
                                << std::size_t(2) << std::size_t(3);
    QTest::newRow("three beside") << QPoint(5, 13) << std::size_t(6) << false << std::size_t(0)
                                  << false << std::size_t(0) << std::size_t(0);
    QTest::newRow("the box of the call, part shown")
        << QPoint(30, 30) << std::size_t(5) << true << std::size_t(4) << true << std::size_t(3)
        << std::size_t(5);
    QTest::newRow("the start-up's line")
        << QPoint(40, 50) << std::size_t(6) << true << std::size_t(5) << false << std::size_t(0)
        << std::size_t(6);
    QTest::newRow("not shown yet") << QPoint(40, 50) << std::size_t(5) << false << std::size_t(0)
                                   << false << std::size_t(0) << std::size_t(0);
    QTest::newRow("outside the box") << QPoint(-1, 10) << std::size_t(6) << false << std::size_t(0)
                                     << false << std::size_t(0) << std::size_t(0);
}

void TestStrokeFinder::handMadeStrokes() {
    QFETCH(QPoint, pixel);
    QFETCH(std::size_t, shown);
    QFETCH(bool, found);
    QFETCH(std::size_t, operation);
    QFETCH(bool, inCall);
    QFETCH(std::size_t, from);
    QFETCH(std::size_t, to);

    // In user units on a box of 800 x 600 device pixels, one unit a pixel.
    const std::vector<CanvasOperation> ops = {
        {Kind::Clear},
        {Kind::SetPenColor, 0, 0, 0, 0, 0x0000FF},
        {Kind::DrawLine, 0, 10, 100, 10},
        {Kind::DrawLineColored, 20, 0, 20, 100, 0xFFFFFF},
        {Kind::DrawBox, 25, 25, 35, 30},
        {Kind::DrawLine, 30, 50, 60, 50},
    };
    const FigureCall a{"A", 0, 10, 100, 0};
    const FigureCall b{"B", 20, 0, 100, 90};
    const std::vector<CallMark> marks = {
        {2, 1, true, a}, {3, 1, false, a}, {3, 1, true, b}, {5, 1, false, b}};
    StrokeFinder finder;
    finder.setFigure(ops, marks);
    finder.setBox(800, 600);
    // Asked once with all shown first, so that fewer shown must build the index anew.
    finder.find(0, 0, ops.size());
    const FoundStroke f = finder.find(pixel.x(), pixel.y(), shown);
    QCOMPARE(f.found, found);
    if (!found) {
        QVERIFY(finder.overlayOf(f).empty());
        return;
    }
    QCOMPARE(f.operation, operation);
    QCOMPARE(f.inCall, inCall);
    QCOMPARE(f.from, from);
    QCOMPARE(f.to, std::min(to, shown));
    QString why;
    QVERIFY2(overlayShows(finder.overlayOf(f), ops, f.from, std::min(to, shown), 800, 600, &why),
             qPrintable(why));
}

// Paused in the middle of a figure, the call pointed at is lit only as far as it is shown, and
// grows as the showing goes on; nothing is drawn by pointing.
void TestStrokeFinder::onlyWhatIsShown() {
    Drawn d(1.0);
    PlayerClock::time_point now = PlayerClock::time_point(1h);
    d.player.setClock([&] { return now; });
    d.player.setMode(Player::Mode::Watching);
    d.press(1);
    // A second into the leaf, paused.
    now += 1s;
    d.player.advance();
    d.player.setPaused(true);
    const std::size_t shown = d.player.figureShown();
    QVERIFY(shown > 0 && shown < d.ops().size());
    const Calls calls(d.ops(), d.player.figureCalls());
    // The first call is still drawing: its own first stroke is lit with what it has drawn.
    const int first = calls.top()[0];
    const auto pixel = ownPixel(d, calls, first, shown);
    QVERIFY(pixel);
    const std::vector<std::uint32_t> before = d.box.pixels();
    d.player.pointAt(pixel->second.x(), pixel->second.y(), d.width, d.height);
    QVERIFY(d.player.pointing());
    QCOMPARE(d.player.figureShown(), shown);
    QVERIFY(d.box.pixels() == before);
    QString why;
    QVERIFY2(overlayShows(d.player.pointedOverlay(), d.ops(), 0, shown, d.width, d.height, &why),
             qPrintable(why));
    const QString line = QString::fromStdString(text(d.player));
    QVERIFY2(line.endsWith(QStringLiteral("/%1 笔").arg(strokesIn(d.ops()))), qPrintable(line));
    // Stepped on, the lit call grows with the showing.
    const std::uint64_t revision = d.player.pointedRevision();
    d.player.stepUnit();
    QVERIFY(d.player.figureShown() > shown);
    QVERIFY(d.player.pointedRevision() != revision);
    QVERIFY2(overlayShows(d.player.pointedOverlay(), d.ops(), 0, d.player.figureShown(), d.width,
                          d.height, &why),
             qPrintable(why));
}

// Right after a press the pointer rests on the figure's start, which lights nothing until the
// pointer has moved; leaving the box, a new press, a switch of mode and a moire click put out
// what is lit, and the progress line is the figure's again.
void TestStrokeFinder::pressAndClears() {
    Drawn d(1.0);
    // The leaf's first stroke starts at the pixel pressed, whose corner the press is, as the
    // front ends make it.
    const int px = 280;
    const int py = 350;
    const float x = float(px * double(Canvas::kUserWidth) / d.width);
    const float y = float(py * double(Canvas::kUserHeight) / d.height);
    d.press(1, x, y);
    const std::string normal = text(d.player);
    d.player.pointAt(px, py, d.width, d.height);
    QVERIFY(!d.player.pointing());
    QCOMPARE(text(d.player), normal);
    // One pixel up, on the rib, it lights.
    d.player.pointAt(px, py - 1, d.width, d.height);
    QVERIFY(d.player.pointing());
    QVERIFY(text(d.player) != normal);
    // Back on the pixel pressed, now that the pointer has moved, it lights too.
    d.player.pointAt(px, py, d.width, d.height);
    QVERIFY(d.player.pointing());

    const std::vector<std::pair<const char*, std::function<void()>>> clears = {
        {"leaving the box", [&] { d.player.stopPointing(); }},
        {"the border", [&] { d.player.pointAt(-1, py, d.width, d.height); }},
        {"a new press", [&] { d.press(1, x, y); }},
        {"instant off and on", [&] { d.player.toggleInstant(); }},
        {"a moire click", [&] { d.player.moire(d.state, d.box); }},
    };
    for (const auto& [what, clear] : clears) {
        d.press(1, x, y);
        d.player.pointAt(px, py - 1, d.width, d.height);
        QVERIFY2(d.player.pointing(), what);
        clear();
        while (d.player.running()) {
            d.player.stepRuns();
        }
        QVERIFY2(!d.player.pointing(), what);
        QVERIFY2(d.player.pointedOverlay().empty(), what);
        d.player.setMode(Player::Mode::Instant);
    }
    // After a moire nothing of the figure is found any more, wherever the pointer goes.
    d.player.pointAt(px, py - 1, d.width, d.height);
    QVERIFY(!d.player.pointing());
}

// Pointing everywhere over a drawn figure, in instant and in watching mode, leaves the picture
// as it was and draws nothing more.
void TestStrokeFinder::pointingNeverDraws() {
    for (const Player::Mode mode : {Player::Mode::Instant, Player::Mode::Watching}) {
        Drawn d(1.0);
        PlayerClock::time_point now = PlayerClock::time_point(1h);
        d.player.setClock([&] { return now; });
        d.player.setMode(mode);
        d.press(3);
        now += 500ms;
        d.player.advance();
        const std::size_t shown = d.player.figureShown();
        const std::vector<std::uint32_t> before = d.box.pixels();
        int lit = 0;
        for (int y = 0; y < d.height; y += 7) {
            for (int x = 0; x < d.width; x += 3) {
                d.player.pointAt(x, y, d.width, d.height);
                lit += d.player.pointing();
            }
        }
        QVERIFY(lit > 0);
        QCOMPARE(d.player.figureShown(), shown);
        QVERIFY(d.box.pixels() == before);
    }
}

// While a moire run goes on over a figure, nothing is lit.
void TestStrokeFinder::notForTheMoire() {
    Drawn d(1.0);
    d.press(1);
    PlayerClock::time_point now = PlayerClock::time_point(1h);
    d.player.setClock([&] { return now; });
    d.player.setMode(Player::Mode::Watching);
    d.player.moire(d.state, d.box);
    QVERIFY(d.player.running());
    for (int y = 0; y < d.height; y += 5) {
        for (int x = 0; x < d.width; x += 5) {
            d.player.pointAt(x, y, d.width, d.height);
            QVERIFY(!d.player.pointing());
        }
    }
    d.player.stop();
}

QTEST_GUILESS_MAIN(TestStrokeFinder)
#include "tst_strokefinder.moc"
