// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The canvas on a plain pixel buffer: its rows and stride, and when its event pump really pumps
// and presents, on a fake clock.
#include "moire/moire.h"
#include "pixels/pixelcanvas.h"
#include "pixels/vectorpath.h"

#include <QList>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Clock = PumpThrottle::Clock;
using namespace std::chrono_literals;

constexpr Color kRed = 0x0000FF; // 0x00BBGGRR
constexpr std::uint32_t kPadding = 0x12345678;

// A clock that moves only when the test moves it, and by `tick` at every look, as the work
// between two looks takes time.
struct FakeClock {
    Clock::time_point now = Clock::time_point(1h);
    Clock::duration tick{};
    PumpThrottle::Now function() {
        return [this] {
            now += tick;
            return now;
        };
    }
};

// The box's client area at a device pixel ratio of 1 in a buffer of the caller's, whose rows
// may be longer than the picture; the padding past each row's end starts as kPadding.
struct PlainCanvas {
    static constexpr int kWidth = PixelCanvas::kClientWidth;
    static constexpr int kHeight = PixelCanvas::kClientHeight;

    explicit PlainCanvas(int padding = 0)
        : stride(kWidth + padding), pixels(std::size_t(stride) * kHeight, kPadding) {
        canvas.setBuffer({pixels.data(), stride, kWidth, kHeight}, 1.0);
        canvas.throttle().setClock(clock.function());
        canvas.Clear();
    }

    // The picture without the padding, row by row.
    std::vector<std::uint32_t> picture() const {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < kHeight; ++y) {
            out.insert(out.end(), pixels.begin() + y * stride,
                       pixels.begin() + y * stride + kWidth);
        }
        return out;
    }
    bool paddingUntouched() const {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = kWidth; x < stride; ++x) {
                if (pixels[std::size_t(y) * stride + x] != kPadding) {
                    return false;
                }
            }
        }
        return true;
    }

    std::ptrdiff_t stride;
    std::vector<std::uint32_t> pixels;
    FakeClock clock;
    PixelCanvas canvas;
};

// A little of every operation, at the edges and beyond them.
void drawEverything(PixelCanvas& canvas) {
    canvas.SetPenColor(kRed);
    canvas.SetPoint(799.9f, 10);
    canvas.LineTo(900, 650);
    canvas.DrawLine(-100, 300, 900, 320);
    canvas.DrawLine(790, -50, 810, 700, 0x00FF00);
    canvas.DrawBox(700, 500, 820, 620);
    canvas.DrawCircle(798, 300, 30);
    canvas.DrawCircle(400, 599, 40, 0xFF0000);
    canvas.SetPixel(560, 420, kRed);
    canvas.SetMirroredPixels(550, 410, 5, 20, kRed);
}

// The passes step by step in their own order, on a picture of their own, and how many of its
// pixels differ from another picture of the same size.
class InOrderPasses {
public:
    InOrderPasses(std::vector<std::uint32_t> picture, int width, int cx, int cy)
        : picture_(std::move(picture)), width_(width), height_(int(picture_.size()) / width),
          cx_(cx), cy_(cy) {}

    const std::vector<std::uint32_t>& picture() const { return picture_; }
    std::int64_t steps() const { return steps_; }

    // Compares with `other` from scratch, then takes steps until the two are the same; false
    // when the passes end first.
    bool catchUp(const std::vector<std::uint32_t>& other) {
        std::int64_t differing = 0;
        for (std::size_t i = 0; i < picture_.size(); ++i) {
            differing += picture_[i] != other[i];
        }
        while (differing > 0) {
            if (n_ > 30) {
                return false;
            }
            const std::uint32_t value = PixelValue(MoireColor(n_, j_, k_).value());
            const int dx[8] = {j_, k_, k_, j_, -j_, -k_, -k_, -j_};
            const int dy[8] = {k_, j_, -j_, -k_, -k_, -j_, j_, k_};
            for (int p = 0; p < 8; ++p) {
                const int x = cx_ + dx[p];
                const int y = cy_ + dy[p];
                if (unsigned(x) < unsigned(width_) && unsigned(y) < unsigned(height_)) {
                    const std::size_t i = std::size_t(y) * width_ + x;
                    differing -= picture_[i] != other[i];
                    picture_[i] = value;
                    differing += picture_[i] != other[i];
                }
            }
            ++steps_;
            if (++k_ > cx_) {
                if (++j_ > cy_) {
                    j_ = 0;
                    ++n_;
                }
                k_ = j_;
            }
        }
        return true;
    }

private:
    std::vector<std::uint32_t> picture_;
    int width_;
    int height_;
    int cx_;
    int cy_;
    int n_ = 1;
    int j_ = 0;
    int k_ = 0;
    std::int64_t steps_ = 0;
};

// Runs take the step loop given for as long as this lives, then the widest again.
class ChosenPath {
public:
    explicit ChosenPath(VectorPath path) { ChooseVectorPath(path); }
    ~ChosenPath() { ChooseVectorPath(AvailableVectorPaths().back()); }
    ChosenPath(const ChosenPath&) = delete;
    ChosenPath& operator=(const ChosenPath&) = delete;
};

} // namespace

class TestPixelCanvas : public QObject {
    Q_OBJECT

private slots:
    void rowsLongerThanThePicture();
    void withoutABufferNothingIsDrawn();
    void pumpIsThrottled_data();
    void pumpIsThrottled();
    void firstPumpAfterDrawingIsReal_data();
    void firstPumpAfterDrawingIsReal();
    void closeQueuedDuringTheFansOfASecondRun();
    void slowPresentsKeepToTheirShare_data();
    void slowPresentsKeepToTheirShare();
    void drawingAfterTheBoxWasShownWaitsAFrame_data();
    void drawingAfterTheBoxWasShownWaitsAFrame();
    void mirrorStepsQuietCallsOnlyCount();
    void mirrorStretchesEndWhereAPointLeaves_data();
    void mirrorStretchesEndWhereAPointLeaves();
    void tilesAreNeverSeen_data();
    void tilesAreNeverSeen();
    void presentsShowWhatChanged();
};

void TestPixelCanvas::rowsLongerThanThePicture() {
    // Every shape and a whole moire run on rows that go on past the picture: the same pixels as
    // on rows of the picture's width, and nothing written past a row's end.
    PlainCanvas tight;
    PlainCanvas padded(37);
    for (PlainCanvas* c : {&tight, &padded}) {
        drawEverything(c->canvas);
        WindowState state;
        DrawMoireOn(state, c->canvas);
        drawEverything(c->canvas);
    }
    QVERIFY(padded.paddingUntouched());
    QVERIFY(padded.picture() == tight.picture());
    QCOMPARE(padded.canvas.TwipsPerPixelX(), 15.0f);
}

void TestPixelCanvas::withoutABufferNothingIsDrawn() {
    PixelCanvas canvas;
    drawEverything(canvas);
    canvas.Clear();
    WindowState state;
    DrawMoireOn(state, canvas);
    QCOMPARE(canvas.buffer().bits, nullptr);
}

void TestPixelCanvas::pumpIsThrottled_data() {
    QTest::addColumn<int>("every");
    QTest::newRow("the steady clock's count") << 0;
    // A clock that costs more to read, as a browser worker's does, is looked at less often.
    QTest::newRow("a dearer clock") << 8192;
    QTest::newRow("every call") << 1;
}

void TestPixelCanvas::pumpIsThrottled() {
    QFETCH(int, every);
    const int kEvery = every == 0 ? PumpThrottle::kPumpClockEvery : every;
    PlainCanvas c;
    if (every != 0) {
        c.canvas.throttle().setClockEvery(every);
    }
    c.canvas.PumpEvents(); // without a pump it does nothing at all
    int pumps = 0;
    c.canvas.throttle().setPump([&] { ++pumps; });
    // The clear made the first look at the clock pump for real; while the clock stands still,
    // no other does.
    for (int i = 0; i < 100 * kEvery; ++i) {
        c.canvas.PumpEvents();
    }
    QCOMPARE(pumps, 1);
    // The moire's steps count down the same calls between two looks, or their own budget when
    // it is longer.
    QCOMPARE(c.canvas.mirrorSteps(282, 212).quiet(),
             std::max(kEvery, MirrorSteps::kQuietCalls) - 1);
    // Short of the pump interval, the next look does not pump; once it has passed, it does.
    c.clock.now += PumpThrottle::kPumpInterval - 1us;
    for (int i = 0; i < kEvery; ++i) {
        c.canvas.PumpEvents();
    }
    QCOMPARE(pumps, 1);
    c.clock.now += 1us;
    for (int i = 0; i < kEvery - 1; ++i) {
        c.canvas.PumpEvents();
    }
    QCOMPARE(pumps, 1);
    c.canvas.PumpEvents();
    QCOMPARE(pumps, 2);
}

void TestPixelCanvas::firstPumpAfterDrawingIsReal_data() {
    QTest::addColumn<std::function<void(PixelCanvas&)>>("draw");
    QTest::addColumn<bool>("pumpsAtOnce");
    using Draw = std::function<void(PixelCanvas&)>;
    QTest::newRow("a coloured line, as in the fans")
        << Draw([](PixelCanvas& c) { c.DrawLine(0, 0, 800, 600, kRed); }) << true;
    QTest::newRow("a point, as in a figure")
        << Draw([](PixelCanvas& c) { c.SetPoint(400, 300); }) << true;
    QTest::newRow("a circle") << Draw([](PixelCanvas& c) { c.DrawCircle(400, 300, 20); }) << true;
    QTest::newRow("a box") << Draw([](PixelCanvas& c) { c.DrawBox(10, 10, 20, 20); }) << true;
    QTest::newRow("a clear") << Draw([](PixelCanvas& c) { c.Clear(); }) << true;
    // The moire's own pixels come between its pumps and change nothing.
    QTest::newRow("a pixel") << Draw([](PixelCanvas& c) { c.SetPixel(5, 5, kRed); }) << false;
    QTest::newRow("mirrored pixels")
        << Draw([](PixelCanvas& c) { c.SetMirroredPixels(100, 100, 1, 2, kRed); }) << false;
}

void TestPixelCanvas::firstPumpAfterDrawingIsReal() {
    QFETCH(std::function<void(PixelCanvas&)>, draw);
    QFETCH(bool, pumpsAtOnce);
    PlainCanvas c;
    int pumps = 0;
    c.canvas.throttle().setPump([&] { ++pumps; });
    // A real pump a moment ago, and the countdown to the next look at the clock half-way.
    c.canvas.PumpEvents();
    QCOMPARE(pumps, 1);
    for (int i = 0; i < PumpThrottle::kPumpClockEvery / 2; ++i) {
        c.canvas.PumpEvents();
    }
    QCOMPARE(pumps, 1);

    draw(c.canvas);
    c.canvas.PumpEvents();
    QCOMPARE(pumps, pumpsAtOnce ? 2 : 1);
}

void TestPixelCanvas::closeQueuedDuringTheFansOfASecondRun() {
    // The first run leaves the pump's countdown part-way; a close that arrives while the second
    // run draws its fans must still end that run at its first step, before any pixel.
    PlainCanvas c;
    WindowState state;
    bool closeQueued = false;
    c.canvas.throttle().setPump([&] {
        if (closeQueued) {
            state.Closing = -1;
        }
    });
    DrawMoireOn(state, c.canvas);
    QCOMPARE(state.Closing.value(), 0);
    const std::vector<std::uint32_t> firstRun = c.picture();

    closeQueued = true;
    DrawMoireOn(state, c.canvas);
    QCOMPARE(state.Closing.value(), -1);

    PlainCanvas expected;
    WindowState unused;
    DrawMoireOn(unused, expected.canvas);
    QVERIFY(expected.picture() == firstRun);
    moire_detail::drawFans(expected.canvas);
    QVERIFY(c.picture() == expected.picture());
}

void TestPixelCanvas::slowPresentsKeepToTheirShare_data() {
    QTest::addColumn<bool>("duringTheMoire");
    QTest::newRow("the moire's pump schedules a paint") << true;
    QTest::newRow("a figure repaints at once") << false;
}

void TestPixelCanvas::slowPresentsKeepToTheirShare() {
    // A paint that costs more than a frame, as on a very dense screen or a slow remote display:
    // drawing must still go on for a while between paints, so that paints take at most about
    // a quarter of the time instead of all of it.
    QFETCH(bool, duringTheMoire);
    constexpr auto kPaint = 20ms;
    constexpr auto kSpan = 400ms;
    PlainCanvas c;
    c.clock.tick = 10us;
    WindowState state;
    int presents = 0;
    bool scheduled = false;
    const auto paint = [&] {
        ++presents;
        c.clock.now += kPaint;
    };
    c.canvas.throttle().setSchedulePresent([&] { scheduled = true; });
    c.canvas.throttle().setPump([&] {
        if (std::exchange(scheduled, false)) {
            paint();
        }
        // A canvas that paints at every pump would crawl for minutes: end its runs early.
        if (presents > 100) {
            state.Closing = -1;
        }
    });
    c.canvas.throttle().setPresent(paint);

    const auto start = c.clock.now;
    int runs = 0;
    while (c.clock.now - start < kSpan) {
        if (duringTheMoire) {
            DrawMoireOn(state, c.canvas);
            ++runs;
        } else {
            for (int i = 0; i < 1000; ++i) {
                c.canvas.DrawLine(0, float(i % 600), 800, float(i % 600), kRed);
            }
        }
    }
    const auto elapsed = c.clock.now - start;
    const double bound = 1 + elapsed / (4.0 * kPaint);
    QVERIFY2(presents >= 2, qPrintable(QString::number(presents)));
    QVERIFY2(presents <= bound,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(presents).arg(elapsed / 1ms)));
    if (duringTheMoire) {
        QVERIFY(runs >= 2);
    }
}

void TestPixelCanvas::drawingAfterTheBoxWasShownWaitsAFrame_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("duringTheMoire");
    QTest::newRow("a figure on a box not shown since") << false << false;
    QTest::newRow("a figure on a box just shown") << true << false;
    QTest::newRow("a run's fans and pump on a box not shown since") << false << true;
    QTest::newRow("a run's fans and pump on a box just shown") << true << true;
}

// Long after the last present, drawing on a box whose whole image has just been painted is new
// to the screen: its present comes a frame later (or with the update at the end of its handler),
// not at once. Without that paint the drawing may be all the screen has not seen of a longer
// one, and is presented at once. Either way, a frame after it the present is due, and not a
// moment before.
void TestPixelCanvas::drawingAfterTheBoxWasShownWaitsAFrame() {
    QFETCH(bool, shown);
    QFETCH(bool, duringTheMoire);
    PlainCanvas c;
    int presents = 0;
    bool scheduled = false;
    c.canvas.throttle().setPresent([&] { ++presents; });
    c.canvas.throttle().setSchedulePresent([&] { scheduled = true; });
    c.canvas.throttle().setPump([&] { presents += std::exchange(scheduled, false); });
    c.clock.now += 2 * PumpThrottle::kFrame;
    if (shown) {
        c.canvas.throttle().noteWholeImagePainted();
    }
    const auto draw = [&] {
        for (int i = 0; i < 32; ++i) {
            c.canvas.DrawLine(0, float(i), 800, float(i), kRed);
        }
        if (duringTheMoire) {
            c.canvas.PumpEvents();
        }
    };
    draw();
    QCOMPARE(presents, shown ? 0 : 1);
    c.clock.now += PumpThrottle::kFrame - 1us;
    draw();
    QCOMPARE(presents, shown ? 0 : 1);
    c.clock.now += 1us;
    draw();
    QCOMPARE(presents, shown ? 1 : 2);
}

void TestPixelCanvas::mirrorStepsQuietCallsOnlyCount() {
    // After drawing, no call is quiet: the first pump is real. After it, the calls up to the
    // next look at the clock are, and the one after them looks again.
    PlainCanvas c;
    int pumps = 0;
    c.canvas.throttle().setPump([&] { ++pumps; });
    c.canvas.DrawLine(0, 0, 800, 600, kRed);
    auto steps = c.canvas.mirrorSteps(282, 212);
    QVERIFY(steps.quiet() <= 0);
    steps.pump();
    QCOMPARE(pumps, 1);
    QCOMPARE(steps.quiet(), MirrorSteps::kQuietCalls - 1);
    for (int i = 0; i < MirrorSteps::kQuietCalls - 1; ++i) {
        steps.countQuiet();
    }
    QCOMPARE(steps.quiet(), 0);
    // A handler that draws inside a pump makes the next call real again.
    c.canvas.throttle().setPump([&] {
        ++pumps;
        c.canvas.SetPoint(10, 10);
    });
    c.clock.now += PumpThrottle::kPumpInterval;
    steps.pump();
    QCOMPARE(pumps, 2);
    QVERIFY(steps.quiet() <= 0);
    steps.pump();
    QCOMPARE(pumps, 3);
}

void TestPixelCanvas::mirrorStretchesEndWhereAPointLeaves_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<int>("j");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("ends");
    // At 15 twips the points at cy + k leave after k = 208, those at cy - k after 212, those at
    // cx + k after 278 and those at cx - k after 282.
    QTest::newRow("the box, row 0")
        << 561 << 421 << 282 << 212 << 0 << 282 << QList<int>{208, 212, 278, 282};
    QTest::newRow("the box, row 100")
        << 561 << 421 << 282 << 212 << 100 << 282 << QList<int>{208, 212, 278, 282};
    QTest::newRow("the box, the last row below inside")
        << 561 << 421 << 282 << 212 << 208 << 282 << QList<int>{208, 212, 278, 282};
    // Row cy + j lies outside: its two points go to the spare row.
    QTest::newRow("the box, the first row below outside")
        << 561 << 421 << 282 << 212 << 209 << 282 << QList<int>{212, 278, 282};
    QTest::newRow("the box, its last row")
        << 561 << 421 << 282 << 212 << 212 << 282 << QList<int>{212, 278, 282};
    QTest::newRow("the box, part of a row")
        << 561 << 421 << 282 << 212 << 3 << 210 << QList<int>{208, 210};
    QTest::newRow("double density")
        << 1122 << 842 << 565 << 425 << 0 << 565 << QList<int>{416, 425, 556, 565};
    QTest::newRow("beyond every edge")
        << 561 << 421 << 282 << 212 << 0 << 700 << QList<int>{208, 212, 278, 282, 700};
    QTest::newRow("near the top left corner")
        << 561 << 421 << 3 << 5 << 0 << 600 << QList<int>{3, 5, 415, 557, 600};
    // Column cx - j lies outside: every point is checked.
    QTest::newRow("near the top left corner, a row past the side")
        << 561 << 421 << 3 << 5 << 4 << 600 << QList<int>{600};
    QTest::newRow("on the last pixel")
        << 561 << 421 << 560 << 420 << 0 << 600 << QList<int>{0, 420, 560, 600};
    QTest::newRow("outside the picture") << 561 << 421 << 600 << 450 << 0 << 600 << QList<int>{600};
    QTest::newRow("taller than wide")
        << 100 << 300 << 50 << 150 << 0 << 400 << QList<int>{49, 50, 149, 150, 400};
    QTest::newRow("taller than wide, the last row inside both sides")
        << 100 << 300 << 50 << 150 << 49 << 400 << QList<int>{49, 50, 149, 150, 400};
    QTest::newRow("taller than wide, a row past the right side")
        << 100 << 300 << 50 << 150 << 50 << 400 << QList<int>{400};
}

// The stretches of one row of steps end exactly where one of the eight points leaves the
// picture, and their writers set what SetMirroredPixels sets for every step, each in its own
// colour, writing nothing outside the picture: not past a row's end, nor in the rows above and
// below it.
void TestPixelCanvas::mirrorStretchesEndWhereAPointLeaves() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(int, j);
    QFETCH(int, last);
    QFETCH(QList<int>, ends);
    constexpr int kPad = 3;
    const std::ptrdiff_t stride = width + kPad;
    // A guard row above and below the picture.
    std::vector<std::uint32_t> stepped(std::size_t(stride) * (height + 2), kPadding);
    std::vector<std::uint32_t> direct = stepped;
    PixelCanvas steppedCanvas;
    PixelCanvas directCanvas;
    steppedCanvas.setBuffer({stepped.data() + stride, stride, width, height}, 1.0);
    directCanvas.setBuffer({direct.data() + stride, stride, width, height}, 1.0);

    MirrorSteps steps = steppedCanvas.mirrorSteps(cx, cy);
    QList<int> found;
    int k = j;
    const bool whole = steps.stretches(j, k, last, [&](const auto writer, int end) {
        found.push_back(end);
        for (; k <= end; ++k) {
            writer.set(j, k, Color(0x10000 + k));
        }
        return true;
    });
    QVERIFY(whole);
    QCOMPARE(found, ends);
    QCOMPARE(k, last + 1);
    for (int at = j; at <= last; ++at) {
        directCanvas.SetMirroredPixels(cx, cy, j, at, Color(0x10000 + at));
    }
    QVERIFY(stepped == direct);

    // A body that stops ends the stretches there.
    int bodies = 0;
    QVERIFY(!steps.stretches(j, j, last, [&](const auto&, int) { return ++bodies > 1; }));
    QCOMPARE(bodies, 1);
}

void TestPixelCanvas::tilesAreNeverSeen_data() {
    QTest::addColumn<int>("path");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("closeAtPump");
    QTest::addColumn<bool>("givesWay");
    // Every step loop this processor has: one step at a time, and the vector tiles.
    for (const VectorPath path : AvailableVectorPaths()) {
        for (const bool givesWay : {false, true}) {
            // A real pump runs a hook inside the run, or the run returns to the test's loop
            // there and goes on from where it stands when stepped again.
            const QString how = QString::fromUtf8(givesWay ? ", giving way, " : ", pumping, ") +
                                QString::fromUtf8(VectorPathName(path));
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QString::fromUtf8(name) + how)) << int(path);
            };
            row("a whole run") << 1.0 << 561 << 421 << -1 << givesWay;
            row("a close in pass 2") << 1.0 << 561 << 421 << 2 << givesWay;
            row("a whole run beyond the caches") << 2.25 << 1262 << 947 << -1 << givesWay;
            row("a close early in a run beyond the caches") << 2.25 << 1262 << 947 << 8 << givesWay;
            row("a close late in a run beyond the caches") << 2.25 << 1262 << 947 << 70 << givesWay;
            // Pictures that the rings leave at other edges: the points of each side end at
            // other steps, and the rows below the centre end one before those above it.
            row("a picture narrower than the rings") << 1.0 << 300 << 421 << -1 << givesWay;
            row("a picture lower than the rings") << 1.0 << 561 << 250 << -1 << givesWay;
            row("a picture of odd sides") << 1.0 << 557 << 418 << -1 << givesWay;
            row("a picture only a few pixels wider than the centre")
                << 1.0 << 285 << 214 << -1 << givesWay;
        }
    }
}

// The passes write their steps in tiles. Every real pump, in which handlers, paints and closes
// run, sees exactly the picture of some number of steps in their own order, and that number
// only grows; a close leaves that picture.
void TestPixelCanvas::tilesAreNeverSeen() {
    QFETCH(int, path);
    QFETCH(double, ratio);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, closeAtPump);
    QFETCH(bool, givesWay);
    const int kWidth = width;
    const int kHeight = height;
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight, kWhitePixel);
    PixelCanvas canvas;
    canvas.setBuffer({pixels.data(), kWidth, kWidth, kHeight}, ratio);
    FakeClock clock;
    // Every look at the clock is due for a real pump.
    clock.tick = PumpThrottle::kPumpInterval;
    canvas.throttle().setClock(clock.function());
    const auto [cx, cy] = MoireCentreOf(canvas.OuterWidth(), canvas.OuterHeight(),
                                        canvas.TwipsPerPixelX(), canvas.TwipsPerPixelY());
    QVERIFY(2 * cx.value() >= kWidth && 2 * cy.value() >= kHeight);

    moire_detail::drawFans(canvas);
    InOrderPasses model(pixels, kWidth, cx.value(), cy.value());
    const ChosenPath chosen{VectorPath(path)};
    WindowState state;
    int pumps = 0;
    std::int64_t seen = 0;
    bool inOrder = true;
    const auto pump = [&] {
        ++pumps;
        inOrder = inOrder && model.catchUp(pixels) && model.steps() >= seen;
        seen = model.steps();
        if (pumps == closeAtPump) {
            state.Closing = -1;
        }
    };
    moire_detail::MoirePlace at;
    if (givesWay) {
        canvas.throttle().setGivesWay(true);
        while (
            moire_detail::drawPassesOn<std::uint32_t>(state, canvas, cx.value(), cy.value(), at)) {
            pump();
            QVERIFY(canvas.ResumeAfterPump());
        }
    } else {
        canvas.throttle().setPump(pump);
        QVERIFY(
            !moire_detail::drawPassesOn<std::uint32_t>(state, canvas, cx.value(), cy.value(), at));
    }
    QVERIFY(inOrder);
    const std::int64_t whole = MoireSteps({cx, cy});
    if (closeAtPump < 0) {
        QVERIFY(pumps > 10);
        QVERIFY(model.catchUp(pixels));
        QCOMPARE(model.steps(), whole);
    } else {
        QCOMPARE(pumps, closeAtPump);
        QVERIFY(seen > 0 && seen < whole);
        QVERIFY(model.picture() == pixels);
    }
}

// A present during a run shows only what changed since the last one: every pixel that differs
// from the picture the last present showed lies in one of the rectangles, which on a picture
// that takes several looks at the clock a pass are bands that leave much of it out. Drawing
// of any other kind, a clear in a handler among it, is presented whole.
void TestPixelCanvas::presentsShowWhatChanged() {
    constexpr int kWidth = 1262;
    constexpr int kHeight = 947;
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight, kWhitePixel);
    PixelCanvas canvas;
    canvas.setBuffer({pixels.data(), kWidth, kWidth, kHeight}, 2.25);
    FakeClock clock;
    // Every look at the clock is due for a real pump and a present.
    clock.tick = PumpThrottle::kFrame;
    canvas.throttle().setClock(clock.function());
    std::vector<std::uint32_t> shown = pixels;
    int presents = 0;
    int partial = 0;
    long missed = 0;
    canvas.throttle().setSchedulePresent([&] {
        ++presents;
        const std::vector<PixelArea> areas = canvas.takeChanged();
        std::vector<bool> covered(pixels.size(), false);
        std::int64_t area = 0;
        for (const PixelArea& a : areas) {
            QVERIFY(a.x0 >= 0 && a.y0 >= 0 && a.x1 < kWidth && a.y1 < kHeight);
            for (int y = a.y0; y <= a.y1; ++y) {
                for (int x = a.x0; x <= a.x1; ++x) {
                    area += !covered[std::size_t(y) * kWidth + x];
                    covered[std::size_t(y) * kWidth + x] = true;
                }
            }
        }
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if (pixels[i] != shown[i]) {
                missed += !covered[i];
                shown[i] = pixels[i];
            }
        }
        partial += 10 * area < 9 * std::int64_t(pixels.size());
    });
    WindowState state;
    int pumps = 0;
    canvas.throttle().setPump([&] {
        // A press in the middle of the run clears the box and draws a line.
        if (++pumps == 20) {
            canvas.Clear();
            canvas.DrawLine(0, 300, 800, 300, kRed);
        }
    });
    DrawMoireOn(state, canvas);
    QVERIFY(pumps > 20);
    QCOMPARE(missed, 0);
    QVERIFY2(4 * partial >= presents, qPrintable(QString("%1 of %2").arg(partial).arg(presents)));
    // What the run set after its last present is still to be shown.
    const std::vector<PixelArea> rest = canvas.takeChanged();
    QVERIFY(!rest.empty());
    QVERIFY(canvas.takeChanged().empty());
}

QTEST_GUILESS_MAIN(TestPixelCanvas)
#include "tst_pixelcanvas.moc"
