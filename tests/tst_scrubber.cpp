// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Scrubbing the latest drawing: the pictures of its moments, the steps between them, and the
// picture put back when the scrubbed moment is left.
#include "core/boxgeometry.h"
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "moire/moire.h"
#include "player/player.h"
#include "support/pixelbox.h"
#include "support/runsdriver.h"
#include "trace/tracelog.h"
#include "trace/traceplayer.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

Random fixedRandom() {
    return Random(Random::kDefaultSeed, [] { return std::uint64_t(0); });
}

qsizetype differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) {
        return qsizetype(std::max(a.size(), b.size()));
    }
    qsizetype n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        n += a[i] != b[i];
    }
    return n;
}

// A player in watching mode on a box of pixels and a clock that moves only when the test moves
// it, its runs stepped as the window's event loop would.
struct ScrubbedBox {
    PixelBox box;
    Player player{box};
    PlayerClock::time_point clock = PlayerClock::time_point(1h);
    WindowState state;
    Random random = fixedRandom();
    std::function<void()> onWait;
    RunsDriver loop{player,
                    clock,
                    [this] {
                        if (onWait) {
                            onWait();
                        }
                    },
                    {}};

    explicit ScrubbedBox(double ratio = 1.0, int width = box::kClientWidth,
                         int height = box::kClientHeight)
        : box(width, height, ratio) {
        player.setClock([this] { return clock; });
        player.setPicture(&box.pixelCanvas());
        player.setMode(Player::Mode::Watching);
        FormLoad(state);
    }
    void press(int style) {
        OptStyleClick(state, style);
        player.press(state, random, 400, 300);
    }
    // Moves the clock a frame at a time until the showing has ended.
    void showToTheEnd() {
        for (int i = 0; i < 100000 && player.active(); ++i) {
            clock += box::kFrameTime;
            player.advance();
        }
    }
};

// The trace tool's picture of the first `count` operations of a press of the style, drawn as
// a trace cut short there would draw them. The shrubs reseed their generator from a clock at
// every call, so they are drawn straight on a box from the same generator instead.
std::vector<std::uint32_t> tracedPrefix(int style, double ratio, long long count) {
    PixelBox traced(box::kClientWidth, box::kClientHeight, ratio);
    traced.drawLeft = count;
    if (style == 2) {
        WindowState s;
        FormLoad(s);
        OptStyleClick(s, style);
        Random r = fixedRandom();
        Picture1MouseDown(s, traced, r, 400, 300);
    } else {
        std::FILE* sink = std::fopen("/dev/null", "w");
        {
            TraceLog log(sink);
            TracePlayer trace(log, &traced);
            std::string message;
            trace.play("style " + std::to_string(style), message);
            trace.play("press 400 300", message);
        }
        std::fclose(sink);
    }
    return traced.pixels();
}

} // namespace

class TestScrubber : public QObject {
    Q_OBJECT

private slots:
    void figureAtAnyMomentIsTheTracedPrefix_data();
    void figureAtAnyMomentIsTheTracedPrefix();
    void leavingPutsTheWholePictureBack_data();
    void leavingPutsTheWholePictureBack();
    void runAtAStepIsTheRunStoppedThere_data();
    void runAtAStepIsTheRunStoppedThere();
    void leftRunGoesOnFromWhereItWas();
    void everyKeyCounts_data();
    void everyKeyCounts();
    void ticksMarkWhereTheFigureGoesDeeper_data();
    void ticksMarkWhereTheFigureGoesDeeper();
    void pointingFollowsTheScrubbedPicture();
    void nothingToScrubAfterAClose();
};

void TestScrubber::figureAtAnyMomentIsTheTracedPrefix_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("ratio");
    for (const Style& style : kStyles) {
        for (const double ratio : {1.0, 2.0}) {
            QTest::addRow("%s, ratio %g", style.name, ratio) << std::stoi(style.tag) << ratio;
        }
    }
}

// Jumps back and forth to random moments, keyframes' edges and the ends among them, each drawn
// from the nearest keyframe: every picture is the traced picture of that many operations.
void TestScrubber::figureAtAnyMomentIsTheTracedPrefix() {
    QFETCH(int, style);
    QFETCH(double, ratio);
    ScrubbedBox s(ratio);
    s.press(style);
    // Paused early, with most of the figure still to be shown.
    s.player.stepStroke();
    const std::size_t length = s.player.scrubPlace().length;
    QVERIFY(length > 1);
    const std::size_t every = s.player.scrubber().keyframeEvery();
    std::mt19937 generator(std::uint32_t(style * 10 + int(ratio)));
    std::vector<std::size_t> moments{length, 1, every, every + 1, every - 1, length / 2, 0};
    for (int i = 0; i < 6; ++i) {
        moments.push_back(std::uniform_int_distribution<std::size_t>(0, length)(generator));
    }
    for (std::size_t at : moments) {
        at = std::min(at, length);
        s.player.scrubTo(at);
        QCOMPARE(s.player.scrubPlace().position, at);
        QVERIFY(s.player.scrubbed());
        // Before the first operation the figure stands at its clear.
        const long long drawn = std::max<long long>(1, (long long)at);
        QVERIFY2(differing(s.box.pixels(), tracedPrefix(style, ratio, drawn)) == 0,
                 qPrintable(QString("at %1 of %2").arg(at).arg(length)));
    }
    QVERIFY(s.player.scrubber().keyframeBytes() <= Scrubber::kKeyframeBudgetBytes);
}

void TestScrubber::leavingPutsTheWholePictureBack_data() {
    QTest::addColumn<QString>("way");
    for (const char* way :
         {"press", "replay", "instant", "moire", "resume", "step", "step out", "finish"}) {
        QTest::newRow(way) << QString::fromLatin1(way);
    }
}

// A leaf paused part of the way, scrubbed back and forth, then left by each way: the box then
// holds what the same way leaves without any scrubbing, down to the last pixel.
void TestScrubber::leavingPutsTheWholePictureBack() {
    QFETCH(QString, way);
    const auto act = [&](ScrubbedBox& s) {
        if (way == "press") {
            s.press(3);
        } else if (way == "replay") {
            s.player.replay();
        } else if (way == "instant") {
            s.player.toggleInstant();
        } else if (way == "moire") {
            s.player.moire(s.state, s.box);
            s.loop.run();
        } else if (way == "resume") {
            s.player.setPaused(false);
        } else if (way == "step") {
            s.player.stepStroke();
        } else if (way == "step out") {
            s.player.stepOut();
        }
        s.player.finish();
    };
    ScrubbedBox plain;
    ScrubbedBox scrubbed;
    for (ScrubbedBox* s : {&plain, &scrubbed}) {
        s->press(1);
        for (int i = 0; i < 40; ++i) {
            s->player.stepStroke();
        }
    }
    const std::vector<std::uint32_t> paused = scrubbed.box.pixels();
    const std::size_t real = scrubbed.player.scrubPlace().position;
    scrubbed.player.scrubTo(3);
    scrubbed.player.scrubTo(scrubbed.player.scrubPlace().length);
    QVERIFY(differing(scrubbed.box.pixels(), paused) > 0);
    scrubbed.player.scrubStroke(false);
    act(plain);
    act(scrubbed);
    QVERIFY(!scrubbed.player.scrubbed());
    QCOMPARE(differing(scrubbed.box.pixels(), plain.box.pixels()), 0);
    QVERIFY(real > 0);
}

void TestScrubber::runAtAStepIsTheRunStoppedThere_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("pass");
    QTest::addColumn<double>("within");
    for (const double ratio : {1.0, 2.0}) {
        QTest::addRow("fans only, ratio %g", ratio) << ratio << 0 << 0.0;
        QTest::addRow("inside the first pass, ratio %g", ratio) << ratio << 0 << 0.4;
        QTest::addRow("at the start of pass 2, ratio %g", ratio) << ratio << 1 << 0.0;
        QTest::addRow("inside pass 2, ratio %g", ratio) << ratio << 1 << 0.7;
        QTest::addRow("inside pass 17, ratio %g", ratio) << ratio << 16 << 0.3;
        QTest::addRow("at the end, ratio %g", ratio) << ratio << 30 << 0.0;
    }
}

// A small box, so that a run is quick: a figure, then a paced run paused in its third pass and
// scrubbed to a step. The picture is that of a run stopped right there, over the same figure.
void TestScrubber::runAtAStepIsTheRunStoppedThere() {
    QFETCH(double, ratio);
    QFETCH(int, pass);
    QFETCH(double, within);
    constexpr int kWidth = 61;
    constexpr int kHeight = 41;
    ScrubbedBox s(ratio, kWidth, kHeight);
    s.press(1);
    s.showToTheEnd();
    const std::int64_t perPass =
        MoireSteps(MoireCentreOf(s.box.OuterWidth(), s.box.OuterHeight(), s.box.TwipsPerPixelX(),
                                 s.box.TwipsPerPixelY())) /
        30;
    s.onWait = [&] {
        if (!s.player.paused() && s.player.progressText().find("2/30") != std::string::npos) {
            s.player.setPaused(true);
        }
        if (s.player.paused() && !s.player.scrubbed()) {
            const Player::ScrubPlace place = s.player.scrubPlace();
            QVERIFY(place.available && place.run);
            const auto at = std::size_t(pass * perPass + std::int64_t(within * double(perPass)));
            s.player.scrubTo(at);
            QCOMPARE(s.player.scrubPlace().position, at);

            PixelBox stopped(kWidth, kHeight, ratio);
            WindowState state;
            FormLoad(state);
            OptStyleClick(state, 1);
            Random r = fixedRandom();
            Picture1MouseDown(state, stopped, r, 400, 300);
            long long steps = 0;
            stopped.onPump = [&] {
                if (++steps > (long long)at) {
                    state.Closing = -1;
                }
            };
            DrawMoire(state, stopped);
            QCOMPARE(differing(s.box.pixels(), stopped.pixels()), 0);
            s.player.stop();
        }
    };
    s.player.moire(s.state, s.box);
    s.loop.run();
    QVERIFY(s.player.stopped());
}

// Scrubbed back to its fans and left by a resume, a paced run goes on from where it really was
// and ends on the very picture of a run never scrubbed.
void TestScrubber::leftRunGoesOnFromWhereItWas() {
    constexpr int kWidth = 41;
    constexpr int kHeight = 31;
    ScrubbedBox s(1.0, kWidth, kHeight);
    bool scrubbedOnce = false;
    std::size_t real = 0;
    s.onWait = [&] {
        if (scrubbedOnce || s.player.progressText().find("5/30") == std::string::npos) {
            return;
        }
        scrubbedOnce = true;
        real = s.player.scrubPlace().position;
        s.player.scrubTo(0);
        QVERIFY(s.player.paused());
        // Each key of a burst counts: two passes on, three rows on and back.
        const MoireCentre centre = MoireCentreOf(s.box.OuterWidth(), s.box.OuterHeight(),
                                                 s.box.TwipsPerPixelX(), s.box.TwipsPerPixelY());
        const auto perPass = std::size_t(MoireSteps(centre) / 30);
        const auto cx = std::size_t(centre.cx.value());
        s.player.scrubCall(true);
        s.player.scrubCall(true);
        QCOMPARE(s.player.scrubPlace().position, 2 * perPass);
        for (int i = 0; i < 3; ++i) {
            s.player.scrubStroke(true);
        }
        QCOMPARE(s.player.scrubPlace().position, 2 * perPass + (cx + 1) + cx + (cx - 1));
        for (int i = 0; i < 3; ++i) {
            s.player.scrubStroke(false);
        }
        QCOMPARE(s.player.scrubPlace().position, 2 * perPass);
        s.player.scrubCall(false);
        QCOMPARE(s.player.scrubPlace().position, perPass);
        s.player.setPaused(false);
        QVERIFY(!s.player.scrubbed());
        QCOMPARE(s.player.scrubPlace().position, real);
    };
    s.player.moire(s.state, s.box);
    QVERIFY(s.loop.run());
    QVERIFY(scrubbedOnce);
    PixelBox plain(kWidth, kHeight);
    WindowState state;
    FormLoad(state);
    DrawMoire(state, plain);
    QCOMPARE(differing(s.box.pixels(), plain.pixels()), 0);
}

void TestScrubber::everyKeyCounts_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("calls");
    for (const Style& style : kStyles) {
        QTest::addRow("%s, strokes", style.name) << std::stoi(style.tag) << false;
        QTest::addRow("%s, calls", style.name) << std::stoi(style.tag) << true;
    }
}

// A burst of arrow keys with the clock standing still: each goes on from where the one before
// it ended, forward as the showing's own steps go, and back over the same stops.
void TestScrubber::everyKeyCounts() {
    QFETCH(int, style);
    QFETCH(bool, calls);
    ScrubbedBox s;
    s.press(style);
    ScrubbedBox stepped;
    stepped.press(style);
    constexpr int kPresses = 5;
    s.player.scrubTo(0);
    std::vector<std::size_t> stops{0};
    for (int i = 0; i < kPresses; ++i) {
        calls ? s.player.scrubCall(true) : s.player.scrubStroke(true);
        stops.push_back(s.player.scrubPlace().position);
        calls ? stepped.player.stepUnit() : stepped.player.stepStroke();
    }
    QCOMPARE(stops.back(), stepped.player.shownOperations().size());
    QVERIFY(std::is_sorted(stops.begin(), stops.end()));
    QVERIFY(stops.back() > stops.front());
    // Forward, the steps stop at the figure's end; back, they go over each stop once.
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    for (std::size_t i = stops.size() - 1; i-- > 0;) {
        calls ? s.player.scrubCall(false) : s.player.scrubStroke(false);
        QCOMPARE(s.player.scrubPlace().position, stops[i]);
    }
}

void TestScrubber::ticksMarkWhereTheFigureGoesDeeper_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("ticks");
    // The C figure's 12 levels, the six shrubs, the two tall trees, the snowflake's three sides.
    QTest::newRow("ccurve") << 0 << 12;
    QTest::newRow("shrub") << 2 << 6;
    QTest::newRow("tree") << 3 << 2;
    QTest::newRow("snowflake") << 4 << 3;
    // The leaf's start-up makes one call: its ticks are the calls that one makes.
    QTest::newRow("leaf") << 1 << 5;
}

void TestScrubber::ticksMarkWhereTheFigureGoesDeeper() {
    QFETCH(int, style);
    QFETCH(int, ticks);
    ScrubbedBox s;
    s.press(style);
    const std::vector<std::size_t> at = s.player.scrubTicks();
    QCOMPARE(int(at.size()), ticks);
    QVERIFY(std::is_sorted(at.begin(), at.end()));
    QVERIFY(at.back() < s.player.scrubPlace().length);
}

// Pointing finds the strokes of the picture shown: at the figure's last stroke it lights a call,
// scrubbed back to the clear nothing is there to light, and once left the call is lit again.
void TestScrubber::pointingFollowsTheScrubbedPicture() {
    ScrubbedBox s;
    s.press(3);
    s.showToTheEnd();
    const std::span<const CanvasOperation> ops = s.player.figureOperations();
    const auto last = std::find_if(ops.rbegin(), ops.rend(), [](const CanvasOperation& op) {
        return op.kind == CanvasOperation::Kind::LineTo ||
               op.kind == CanvasOperation::Kind::DrawLine;
    });
    QVERIFY(last != ops.rend());
    const bool lineTo = last->kind == CanvasOperation::Kind::LineTo;
    const PixelPoint end =
        s.box.pixelCanvas().pixelOf(lineTo ? last->a : last->c, lineTo ? last->b : last->d);
    const int width = s.box.pixelCanvas().buffer().width;
    const int height = s.box.pixelCanvas().buffer().height;
    // Away from the press first, then at the stroke.
    s.player.pointAt(0, 0, width, height);
    s.player.pointAt(end.x, end.y, width, height);
    QVERIFY(s.player.pointing());
    s.player.scrubTo(1);
    s.player.pointAt(end.x, end.y, width, height);
    QVERIFY(!s.player.pointing());
    s.player.leaveScrub();
    s.player.pointAt(end.x, end.y, width, height);
    QVERIFY(s.player.pointing());
}

// Once the window has closed nothing can be scrubbed, and asking draws nothing.
void TestScrubber::nothingToScrubAfterAClose() {
    ScrubbedBox s;
    s.press(1);
    s.player.scrubTo(5);
    const std::vector<std::uint32_t> scrubbed = s.box.pixels();
    s.player.stop();
    QVERIFY(!s.player.scrubbed());
    QVERIFY(!s.player.scrubPlace().available);
    const std::vector<std::uint32_t> closed = s.box.pixels();
    QVERIFY(differing(closed, scrubbed) > 0);
    s.player.scrubTo(3);
    s.player.scrubStroke(false);
    s.player.scrubCall(true);
    QCOMPARE(differing(s.box.pixels(), closed), 0);
}

QTEST_GUILESS_MAIN(TestScrubber)
#include "tst_scrubber.moc"
