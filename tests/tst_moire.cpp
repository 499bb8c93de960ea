// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire pattern against a scripted canvas: colours, centre, fans, steps and nesting.
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "moire/moire.h"

#include <QTest>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kOuterWidth = 8475.0f;
constexpr float kOuterHeight = 6375.0f;
constexpr int kPasses = 30;
constexpr int kFanLines = 801 + 601;

// The colour of one step written straight from its definition, n^2 ((j+1)^2 + (k+1)^2).
int expectedColor(std::int64_t n, std::int64_t j, std::int64_t k) {
    return int((n * n * ((j + 1) * (j + 1) + (k + 1) * (k + 1))) / 1024 % 256) - 1;
}

std::int64_t stepsPerPass(std::int64_t cx, std::int64_t cy) {
    return (cy + 1) * (cx + 1) - cy * (cy + 1) / 2;
}

// Follows one run step by step and checks every pixel it sets: the eight reflections of
// (j, k) around the centre, in their order, in the colour of the step.
class RunModel {
public:
    RunModel(int cx, int cy) : cx_(cx), cy_(cy) {}

    void pumped() {
        if (started_ && points_ != 8) {
            fail("a step set " + std::to_string(points_) + " pixels");
        }
        if (!started_) {
            started_ = true;
        } else if (++k_ > cx_) {
            if (++j_ > cy_) {
                j_ = 0;
                ++n_;
            }
            k_ = j_;
        }
        points_ = 0;
        if (n_ <= kPasses) {
            ++steps_[n_ - 1];
        }
    }

    void pixel(int px, int py, Color c) {
        if (!started_) {
            fail("a pixel before the first pump");
            return;
        }
        if (points_ >= 8) {
            fail("a ninth pixel in one step");
            return;
        }
        const int dx[8] = {j_, k_, k_, j_, -j_, -k_, -k_, -j_};
        const int dy[8] = {k_, j_, -j_, -k_, -k_, -j_, j_, k_};
        const int ex = cx_ + dx[points_];
        const int ey = cy_ + dy[points_];
        const int ec = expectedColor(n_, j_, k_);
        if (px != ex || py != ey || c != ec) {
            fail("pass " + std::to_string(n_) + " j " + std::to_string(j_) + " k " +
                 std::to_string(k_) + " point " + std::to_string(points_) + ": got (" +
                 std::to_string(px) + ", " + std::to_string(py) + ") " + std::to_string(c) +
                 ", expected (" + std::to_string(ex) + ", " + std::to_string(ey) + ") " +
                 std::to_string(ec));
        }
        ++points_;
    }

    std::int64_t steps(int pass) const { return steps_[pass - 1]; }
    int pass() const { return n_; }
    int j() const { return j_; }
    int k() const { return k_; }
    long failures() const { return failures_; }
    const std::string& firstFailure() const { return firstFailure_; }

private:
    void fail(const std::string& what) {
        if (failures_++ == 0) {
            firstFailure_ = what;
        }
    }

    int cx_;
    int cy_;
    int n_ = 1;
    int j_ = 0;
    int k_ = 0;
    int points_ = 0;
    bool started_ = false;
    std::int64_t steps_[kPasses] = {};
    long failures_ = 0;
    std::string firstFailure_;
};

struct Line {
    float x1, y1, x2, y2;
    Color c;
};

// Counts and records what a run does. Its pump delivers the events a test scripts: those
// queued since the last pump, and those due at a given pump number.
class ScriptCanvas : public Canvas {
public:
    explicit ScriptCanvas(float twips = 15.0f) : twipsX(twips), twipsY(twips) {}

    float twipsX;
    float twipsY;
    float outerWidth = kOuterWidth;
    float outerHeight = kOuterHeight;

    std::int64_t pumps = 0;
    std::int64_t pixels = 0;
    std::int64_t clears = 0;
    std::int64_t penColors = 0;
    std::int64_t figureOps = 0;
    std::vector<Line> lines;
    Color lastPixelColor = 0;

    // Called with the number of each pump, after the models have seen it.
    std::function<void(std::int64_t)> atPump;
    // Called with the number of lines drawn so far, after each DrawLine with a colour.
    std::function<void(std::size_t)> atLine;
    // Delivered, in order, by the next pump.
    std::vector<std::function<void()>> queued;
    // The runs in progress, innermost last; pumps and pixels go to the innermost.
    std::vector<RunModel*> models;

    void Clear() override { ++clears; }
    void SetPenColor(Color) override { ++penColors; }
    void SetPoint(float, float) override { ++figureOps; }
    void LineTo(float, float) override { ++figureOps; }
    void DrawLine(float, float, float, float) override { ++figureOps; }
    void DrawLine(float x1, float y1, float x2, float y2, Color c) override {
        lines.push_back({x1, y1, x2, y2, c});
        if (atLine) {
            atLine(lines.size());
        }
    }
    void DrawBox(float, float, float, float) override { ++figureOps; }
    void DrawCircle(float, float, float) override { ++figureOps; }
    void DrawCircle(float, float, float, Color) override { ++figureOps; }
    void SetPixel(int px, int py, Color c) override {
        ++pixels;
        lastPixelColor = c;
        if (!models.empty()) {
            models.back()->pixel(px, py, c);
        }
    }
    float OuterWidth() const override { return outerWidth; }
    float OuterHeight() const override { return outerHeight; }
    float TwipsPerPixelX() const override { return twipsX; }
    float TwipsPerPixelY() const override { return twipsY; }
    bool PumpEvents() override {
        ++pumps;
        if (!models.empty()) {
            models.back()->pumped();
        }
        if (atPump) {
            atPump(pumps);
        }
        std::vector<std::function<void()>> due;
        due.swap(queued);
        for (auto& event : due) {
            event();
        }
        return false;
    }

    // A whole run checked against its own model, as the window would start it.
    void run(WindowState& state, RunModel& model) {
        models.push_back(&model);
        DrawMoire(state, *this);
        models.pop_back();
    }
};

// Follows a run whose steps may come in any order between two real pumps: every step of every
// pass exactly once, in its pass's colour at its eight points in their order, and at every
// real pump exactly the steps before it in their own order done, none after it.
class TiledModel {
public:
    TiledModel(int cx, int cy)
        : cx_(cx), cy_(cy), perPass_(MoireSteps({Int16(cx), Int16(cy)}) / kPasses),
          done_(kPasses * perPass_, false) {
        std::int64_t start = 0;
        for (int j = 0; j <= cy; ++j) {
            rowStart_.push_back(start);
            start += std::max(0, cx - j + 1);
        }
    }

    void called() { ++calls_; }

    void step(int j, int k) {
        finishStep();
        n_ = int(frontier_ / perPass_) + 1;
        j_ = j;
        k_ = k;
        points_ = 0;
        if (j < 0 || j > cy_ || k < j || k > cx_ || n_ > kPasses) {
            fail("a step (" + std::to_string(j) + ", " + std::to_string(k) + ") that no pass has");
            return;
        }
        const std::int64_t index = (n_ - 1) * perPass_ + rowStart_[j] + (k - j);
        if (done_[index]) {
            fail("pass " + std::to_string(n_) + " step (" + std::to_string(j) + ", " +
                 std::to_string(k) + ") twice");
            return;
        }
        done_[index] = true;
        outOfOrder_ += index != frontier_;
        ++doneSteps_;
        while (frontier_ < std::int64_t(done_.size()) && done_[frontier_]) {
            ++frontier_;
        }
    }

    void pixel(int px, int py, Color c) {
        if (points_ >= 8) {
            fail("a ninth pixel in one step");
            return;
        }
        const int dx[8] = {j_, k_, k_, j_, -j_, -k_, -k_, -j_};
        const int dy[8] = {k_, j_, -j_, -k_, -k_, -j_, j_, k_};
        if (px != cx_ + dx[points_] || py != cy_ + dy[points_] || c != expectedColor(n_, j_, k_)) {
            fail("pass " + std::to_string(n_) + " step (" + std::to_string(j_) + ", " +
                 std::to_string(k_) + ") point " + std::to_string(points_) + " wrong");
        }
        ++points_;
    }

    // Every pump call so far, this one included, and every step before it, done.
    void realPump() {
        finishStep();
        if (frontier_ != doneSteps_ || doneSteps_ != calls_ - 1) {
            fail("at call " + std::to_string(calls_) + " of a real pump " +
                 std::to_string(doneSteps_) + " steps are done, the first " +
                 std::to_string(frontier_) + " of them in order");
        }
    }

    std::int64_t doneSteps() const { return doneSteps_; }
    std::int64_t frontier() const { return frontier_; }
    // The steps that came before one that comes earlier in their own order.
    std::int64_t outOfOrder() const { return outOfOrder_; }
    long failures() const { return failures_; }
    const std::string& firstFailure() const { return firstFailure_; }

private:
    void finishStep() {
        if (doneSteps_ > 0 && points_ != 8) {
            fail("a step set " + std::to_string(points_) + " pixels");
        }
        points_ = 8;
    }
    void fail(const std::string& what) {
        if (failures_++ == 0) {
            firstFailure_ = what;
        }
    }

    int cx_;
    int cy_;
    std::int64_t perPass_;
    std::vector<bool> done_;
    std::vector<std::int64_t> rowStart_;
    std::int64_t calls_ = 0;
    std::int64_t doneSteps_ = 0;
    std::int64_t frontier_ = 0;
    std::int64_t outOfOrder_ = 0;
    int n_ = 1;
    int j_ = 0;
    int k_ = 0;
    int points_ = 8;
    long failures_ = 0;
    std::string firstFailure_;
};

// Steps that count their pumps down as the raster canvas does, the first call looking at the
// clock and every `every`-th after it (or the next one, after a pump in which something was
// drawn). Their stretches end at `stretchEnd` and at every multiple of `stretch`, and they may
// take blocks of `blockRows` rows in tiles `blockColumns` wide. Each call goes to the model as
// a pump; each step's pixels go to it point by point. A close is queued at a given call and
// delivered by the first real pump from there.
struct QuietScript {
    RunModel& model;
    TiledModel& tiled;
    WindowState& state;
    int cx;
    int cy;
    int every;
    int stretchEnd;
    int stretch;
    int blockRows;
    int blockColumns;
    bool drawsInsidePumps = false;
    std::int64_t closeAt = -1;

    std::int64_t calls = 0;
    std::int64_t realPumps = 0;
    std::int64_t pixels = 0;
    std::int64_t stretches = 0;
    // The quiet calls made by a writer since the steps last took them.
    int pending = 0;
    int countdown = 0;
    long misuses = 0;

    bool inTiles() const { return blockRows > 1; }
    void called() {
        ++calls;
        if (inTiles()) {
            tiled.called();
        } else {
            model.pumped();
        }
    }
    void realPump() {
        ++realPumps;
        if (inTiles()) {
            tiled.realPump();
        }
        countdown = drawsInsidePumps && realPumps % 2 == 0 ? 0 : every;
        if (closeAt > 0 && calls >= closeAt) {
            FormQueryUnload(state);
        }
    }
    void set(int j, int k, Color c) {
        if (inTiles()) {
            tiled.step(j, k);
        }
        point(cx + j, cy + k, c);
        point(cx + k, cy + j, c);
        point(cx + k, cy - j, c);
        point(cx + j, cy - k, c);
        point(cx - j, cy - k, c);
        point(cx - k, cy - j, c);
        point(cx - k, cy + j, c);
        point(cx - j, cy + k, c);
    }
    void point(int x, int y, Color c) {
        ++pixels;
        if (inTiles()) {
            tiled.pixel(x, y, c);
        } else {
            model.pixel(x, y, c);
        }
    }
};

class QuietSteps {
public:
    explicit QuietSteps(QuietScript& script) : script_(script) {}

    bool pump() {
        script_.misuses += script_.pending != 0;
        script_.called();
        if (--script_.countdown <= 0) {
            script_.realPump();
        }
        return false;
    }
    int quiet() const { return script_.countdown - 1; }
    void countQuiet(int calls) {
        // The steps take exactly the calls their writers made.
        script_.misuses += calls != script_.pending;
        script_.countdown -= calls;
        script_.pending = 0;
    }
    void set(int j, int k, Color c) { script_.set(j, k, c); }

    struct Writer {
        QuietScript* script;
        void set(int j, int k, Color c) const {
            // A call that the countdown would have turned into a look at the clock is no quiet
            // one, and a writer writes only inside its stretch.
            script->misuses += script->countdown - script->pending < 2;
            ++script->pending;
            script->called();
            script->set(j, k, c);
        }
    };
    template <typename Body> bool stretches(int j, int k, int last, Body&& body) {
        script_.misuses += j < 0 || j > k || last > script_.cx;
        while (k <= last) {
            int end = std::min(last, (k / script_.stretch + 1) * script_.stretch - 1);
            if (k <= script_.stretchEnd) {
                end = std::min(end, script_.stretchEnd);
            }
            ++script_.stretches;
            if (!body(Writer{&script_}, end)) {
                return false;
            }
            k = end + 1;
        }
        return true;
    }
    int blockRows() const { return script_.blockRows; }
    int blockColumns() const { return script_.blockColumns; }

private:
    QuietScript& script_;
};

void requireClean(const RunModel& model) {
    QVERIFY2(model.failures() == 0, model.firstFailure().c_str());
}

} // namespace

class TestMoire : public QObject {
    Q_OBJECT

private slots:
    void color_data();
    void color();
    void centre_data();
    void centre();
    void fans_data();
    void fans();
    void fullRun_data();
    void fullRun();
    void closeDuringFans();
    void closeDuringPass_data();
    void closeDuringPass();
    void pressDuringPass();
    void nestedRunFinishesFirst();
    void closeInsideNestedRunEndsBoth();
    void quietStepsKeepEveryStep_data();
    void quietStepsKeepEveryStep();
    void sumsIn32Bits_data();
    void sumsIn32Bits();
    void denseScreenKeepsTheFormula();
    void coordinateOverflowIsChecked();
};

void TestMoire::color_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("j");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("expected");
    QTest::newRow("centre of pass 1") << 1 << 0 << 0 << -1;
    QTest::newRow("edge of the disc, k 30") << 1 << 0 << 30 << -1;
    QTest::newRow("past the disc, k 31") << 1 << 0 << 31 << 0;
    QTest::newRow("corner of pass 1") << 1 << 212 << 282 << 121;
    QTest::newRow("centre of pass 30") << 30 << 0 << 0 << 0;
    QTest::newRow("pass 10 at (100, 150)") << 10 << 100 << 150 << 149;
    QTest::newRow("corner of pass 30") << 30 << 212 << 282 << 184;
}

void TestMoire::color() {
    QFETCH(int, n);
    QFETCH(int, j);
    QFETCH(int, k);
    QFETCH(int, expected);
    QCOMPARE(MoireColor(n, j, k).value(), expected);
}

void TestMoire::centre_data() {
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("twipsX");
    QTest::addColumn<float>("twipsY");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::newRow("15 twips: halves round to even")
        << kOuterWidth << kOuterHeight << 15.0f << 15.0f << 282 << 212;
    QTest::newRow("12 twips") << kOuterWidth << kOuterHeight << 12.0f << 12.0f << 353 << 266;
    QTest::newRow("7.5 twips at double density")
        << kOuterWidth << kOuterHeight << 7.5f << 7.5f << 565 << 425;
    QTest::newRow("each axis its own twips")
        << kOuterWidth << kOuterHeight << 15.0f << 12.0f << 282 << 266;
}

void TestMoire::centre() {
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(float, twipsX);
    QFETCH(float, twipsY);
    QFETCH(int, cx);
    QFETCH(int, cy);
    const MoireCentre centre = MoireCentreOf(width, height, twipsX, twipsY);
    QCOMPARE(centre.cx.value(), cx);
    QCOMPARE(centre.cy.value(), cy);

    // The run reads the same centre from the canvas: its first step sets the centre pixel.
    ScriptCanvas canvas;
    canvas.twipsX = twipsX;
    canvas.twipsY = twipsY;
    WindowState state;
    RunModel model(cx, cy);
    canvas.atPump = [&](std::int64_t pump) {
        if (pump == 2) {
            state.Closing = -1;
        }
    };
    canvas.run(state, model);
    requireClean(model);
    QCOMPARE(canvas.pixels, 8);
}

void TestMoire::fans_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("x1");
    QTest::addColumn<float>("y1");
    QTest::addColumn<float>("x2");
    QTest::addColumn<float>("y2");
    QTest::addColumn<int>("color");
    QTest::newRow("first fan, i 0") << 0 << 0.0f << 0.0f << 800.0f << 600.0f << -1;
    QTest::newRow("first fan, i 1 black") << 1 << 1.0f << 0.0f << 799.0f << 600.0f << 0;
    QTest::newRow("first fan, i 255") << 255 << 255.0f << 0.0f << 545.0f << 600.0f << 254;
    QTest::newRow("first fan, i 256 wraps") << 256 << 256.0f << 0.0f << 544.0f << 600.0f << -1;
    QTest::newRow("first fan, i 512") << 512 << 512.0f << 0.0f << 288.0f << 600.0f << -1;
    QTest::newRow("first fan, i 768") << 768 << 768.0f << 0.0f << 32.0f << 600.0f << -1;
    QTest::newRow("first fan, last i 800") << 800 << 800.0f << 0.0f << 0.0f << 600.0f << 31;
    QTest::newRow("second fan, i 0") << 801 << 0.0f << 0.0f << 800.0f << 600.0f << -1;
    QTest::newRow("second fan, i 1") << 802 << 0.0f << 1.0f << 800.0f << 599.0f << 0;
    QTest::newRow("second fan, last i 600") << 1401 << 0.0f << 600.0f << 800.0f << 0.0f << 87;
}

void TestMoire::fans() {
    QFETCH(int, index);
    ScriptCanvas canvas;
    WindowState state;
    std::size_t linesAtFirstPump = 0;
    canvas.atPump = [&](std::int64_t) {
        linesAtFirstPump = canvas.lines.size();
        state.Closing = -1;
    };
    DrawMoire(state, canvas);

    QCOMPARE(canvas.lines.size(), std::size_t(kFanLines));
    QCOMPARE(linesAtFirstPump, std::size_t(kFanLines));
    const Line& line = canvas.lines[std::size_t(index)];
    QTEST(line.x1, "x1");
    QTEST(line.y1, "y1");
    QTEST(line.x2, "x2");
    QTEST(line.y2, "y2");
    QTEST(line.c, "color");

    // Every line crosses the middle of the box, and the run leaves the pen alone.
    for (const Line& l : canvas.lines) {
        QCOMPARE((l.x1 + l.x2) / 2, 400.0f);
        QCOMPARE((l.y1 + l.y2) / 2, 300.0f);
    }
    QCOMPARE(canvas.penColors, 0);
    QCOMPARE(canvas.clears, 0);
}

void TestMoire::fullRun_data() {
    QTest::addColumn<float>("twips");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<qint64>("perPass");
    QTest::newRow("15 twips per pixel") << 15.0f << 282 << 212 << qint64(37701);
    QTest::newRow("12 twips per pixel") << 12.0f << 353 << 266 << qint64(59007);
    // About 480 dots per inch: the last sums of the run leave the 32-bit range, so the colours
    // are formed in 64 bits.
    QTest::newRow("3 twips per pixel, 64-bit sums") << 3.0f << 1412 << 1062 << qint64(937566);
}

void TestMoire::fullRun() {
    QFETCH(float, twips);
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(qint64, perPass);
    QCOMPARE(stepsPerPass(cx, cy), perPass);

    ScriptCanvas canvas(twips);
    WindowState state;
    RunModel model(cx, cy);
    canvas.run(state, model);

    requireClean(model);
    for (int pass = 1; pass <= kPasses; ++pass) {
        QCOMPARE(model.steps(pass), perPass);
    }
    QCOMPARE(canvas.pumps, kPasses * perPass);
    QCOMPARE(canvas.pixels, 8 * kPasses * perPass);
    QCOMPARE(canvas.lines.size(), std::size_t(kFanLines));
    QCOMPARE(model.pass(), kPasses);
    QCOMPARE(model.j(), cy);
    QCOMPARE(model.k(), cx);
    QCOMPARE(canvas.penColors, 0);
    QCOMPARE(state.Closing.value(), 0);
}

void TestMoire::closeDuringFans() {
    // The fans never pump, so a close that arrives while they are drawn waits for the first
    // pump of pass 1, and the run ends there without a single pixel.
    ScriptCanvas canvas;
    WindowState state;
    canvas.atLine = [&](std::size_t drawn) {
        if (drawn == 700) {
            canvas.queued.push_back([&] { FormQueryUnload(state); });
        }
    };
    DrawMoire(state, canvas);
    QCOMPARE(canvas.lines.size(), std::size_t(kFanLines));
    QCOMPARE(canvas.pumps, 1);
    QCOMPARE(canvas.pixels, 0);
}

void TestMoire::closeDuringPass_data() {
    QTest::addColumn<qint64>("closeAt");
    constexpr qint64 perPass = 37701;
    QTest::newRow("first step") << qint64(1);
    QTest::newRow("second step") << qint64(2);
    QTest::newRow("middle of pass 1") << qint64(20000);
    QTest::newRow("last step of pass 1") << perPass;
    QTest::newRow("first step of pass 2") << perPass + 1;
    QTest::newRow("middle of pass 17") << 16 * perPass + 12345;
    QTest::newRow("very last step") << kPasses * perPass;
}

void TestMoire::closeDuringPass() {
    QFETCH(qint64, closeAt);
    ScriptCanvas canvas;
    WindowState state;
    RunModel model(282, 212);
    std::int64_t pixelsAtClose = -1;
    canvas.atPump = [&](std::int64_t pump) {
        if (pump == closeAt) {
            pixelsAtClose = canvas.pixels;
            canvas.queued.push_back([&] { FormQueryUnload(state); });
        }
    };
    canvas.run(state, model);

    requireClean(model);
    QCOMPARE(canvas.pumps, closeAt);
    QCOMPARE(pixelsAtClose, 8 * (closeAt - 1));
    QCOMPARE(canvas.pixels, pixelsAtClose);
}

void TestMoire::pressDuringPass() {
    // How much a leaf press draws when nothing else runs.
    ScriptCanvas alone;
    WindowState leafState;
    FormLoad(leafState);
    OptStyleClick(leafState, 1);
    Random aloneRandom;
    Picture1MouseDown(leafState, alone, aloneRandom, 400.0f, 300.0f);
    QVERIFY(alone.figureOps > 0);

    ScriptCanvas canvas;
    WindowState state;
    FormLoad(state);
    OptStyleClick(state, 1);
    Random random;
    RunModel model(282, 212);
    constexpr std::int64_t pressAt = 50000;
    std::int64_t pixelsBefore = -1;
    canvas.atPump = [&](std::int64_t pump) {
        if (pump == pressAt) {
            pixelsBefore = canvas.pixels;
            canvas.queued.push_back(
                [&] { Picture1MouseDown(state, canvas, random, 400.0f, 300.0f); });
        }
    };
    canvas.run(state, model);

    requireClean(model);
    QCOMPARE(canvas.clears, 1);
    QCOMPARE(canvas.figureOps, alone.figureOps);
    QCOMPARE(canvas.penColors, alone.penColors);
    QCOMPARE(pixelsBefore, 8 * (pressAt - 1));
    QCOMPARE(canvas.pumps, kPasses * 37701);
    QCOMPARE(canvas.pixels, 8 * kPasses * 37701);
}

void TestMoire::nestedRunFinishesFirst() {
    ScriptCanvas canvas;
    WindowState state;
    RunModel outer(282, 212);
    RunModel inner(282, 212);
    constexpr std::int64_t perPass = 37701;
    constexpr std::int64_t clickAt = 3 * perPass + 777;
    std::int64_t innerPumps = -1;
    std::size_t innerLines = 0;
    canvas.atPump = [&](std::int64_t pump) {
        if (pump == clickAt) {
            canvas.queued.push_back([&] {
                const std::int64_t pumpsBefore = canvas.pumps;
                const std::size_t linesBefore = canvas.lines.size();
                canvas.run(state, inner);
                innerPumps = canvas.pumps - pumpsBefore;
                innerLines = canvas.lines.size() - linesBefore;
            });
        }
    };
    canvas.run(state, outer);

    // The inner run started from its fans and finished all its passes; the outer one then
    // went on with its own pass, j and k where it had stopped.
    requireClean(inner);
    requireClean(outer);
    QCOMPARE(innerLines, std::size_t(kFanLines));
    QCOMPARE(innerPumps, kPasses * perPass);
    QCOMPARE(inner.pass(), kPasses);
    QCOMPARE(outer.pass(), kPasses);
    QCOMPARE(canvas.lines.size(), std::size_t(2 * kFanLines));
    QCOMPARE(canvas.pumps, 2 * kPasses * perPass);
    QCOMPARE(canvas.pixels, 2 * 8 * kPasses * perPass);
}

void TestMoire::closeInsideNestedRunEndsBoth() {
    ScriptCanvas canvas;
    WindowState state;
    RunModel outer(282, 212);
    RunModel inner(282, 212);
    constexpr std::int64_t clickAt = 1000;
    constexpr std::int64_t closeAfter = 5000;
    std::int64_t innerStart = -1;
    std::int64_t pixelsAtClose = -1;
    std::int64_t pixelsAfterInner = -1;
    canvas.atPump = [&](std::int64_t pump) {
        if (pump == clickAt) {
            canvas.queued.push_back([&] {
                innerStart = canvas.pumps;
                canvas.run(state, inner);
                pixelsAfterInner = canvas.pixels;
            });
        } else if (innerStart > 0 && pump == innerStart + closeAfter) {
            pixelsAtClose = canvas.pixels;
            canvas.queued.push_back([&] { FormQueryUnload(state); });
        }
    };
    canvas.run(state, outer);

    requireClean(inner);
    requireClean(outer);
    // The inner run returned at its test after the close; the outer one at its own test
    // right after the pump that ran the inner one, so neither set another pixel.
    QCOMPARE(canvas.pumps, clickAt + closeAfter);
    QCOMPARE(pixelsAtClose, 8 * (clickAt - 1) + 8 * (closeAfter - 1));
    QCOMPARE(pixelsAfterInner, pixelsAtClose);
    QCOMPARE(canvas.pixels, pixelsAtClose);
    QCOMPARE(outer.pass(), 1);
}

void TestMoire::quietStepsKeepEveryStep_data() {
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("stretchEnd");
    QTest::addColumn<int>("stretch");
    QTest::addColumn<int>("blockRows");
    QTest::addColumn<int>("blockColumns");
    QTest::addColumn<bool>("drawsInsidePumps");
    QTest::addColumn<qint64>("closeAt");
    constexpr qint64 perPass = 37701;
    constexpr int kWhole = 100000;
    QTest::newRow("the canvas's countdown")
        << 282 << 212 << 256 << 212 << kWhole << 1 << 1 << false << qint64(-1);
    QTest::newRow("a look at the clock every call")
        << 282 << 212 << 1 << 212 << kWhole << 1 << 1 << false << qint64(-1);
    QTest::newRow("every other call")
        << 282 << 212 << 2 << 212 << kWhole << 1 << 1 << false << qint64(-1);
    QTest::newRow("drawing inside every other pump")
        << 282 << 212 << 7 << 212 << kWhole << 1 << 1 << true << qint64(-1);
    QTest::newRow("one stretch a row")
        << 282 << 212 << 256 << -1 << kWhole << 1 << 1 << false << qint64(-1);
    QTest::newRow("stretches of a step")
        << 282 << 212 << 256 << 212 << 1 << 1 << 1 << false << qint64(-1);
    QTest::newRow("stretches of 37 steps")
        << 282 << 212 << 256 << 212 << 37 << 1 << 1 << false << qint64(-1);
    QTest::newRow("close at the first call")
        << 282 << 212 << 256 << 212 << kWhole << 1 << 1 << false << qint64(1);
    QTest::newRow("close in pass 1")
        << 282 << 212 << 256 << 212 << kWhole << 1 << 1 << false << qint64(20000);
    QTest::newRow("close in pass 17, edge steps")
        << 282 << 212 << 97 << 100 << kWhole << 1 << 1 << true << 16 * perPass + 12345;
    // Blocks of rows fit between two looks only now and then; the other rows go in order.
    QTest::newRow("tiles of 4 rows by 50 columns")
        << 282 << 212 << 3000 << 208 << kWhole << 4 << 50 << false << qint64(-1);
    QTest::newRow("tiles of 16 rows by 128 columns")
        << 282 << 212 << 20000 << 208 << 61 << 16 << 128 << false << qint64(-1);
    QTest::newRow("tiles of a column")
        << 282 << 212 << 5000 << 208 << kWhole << 3 << 1 << false << qint64(-1);
    QTest::newRow("tiles that never fit")
        << 282 << 212 << 256 << 208 << kWhole << 16 << 128 << false << qint64(-1);
    QTest::newRow("tiles with drawing inside every other pump")
        << 282 << 212 << 4000 << 208 << 77 << 8 << 64 << true << qint64(-1);
    QTest::newRow("tiles, close in pass 17")
        << 282 << 212 << 4000 << 208 << kWhole << 8 << 64 << true << 16 * perPass + 12345;
    // A pass shorter than a block of rows: a block ends with its pass.
    QTest::newRow("tiles over whole passes of a small box")
        << 20 << 15 << 5000 << 13 << kWhole << 16 << 7 << false << qint64(-1);
    QTest::newRow("tiles in a box taller than wide")
        << 15 << 20 << 5000 << 13 << kWhole << 4 << 5 << false << qint64(-1);
}

// The passes on steps that take the quiet calls of their pump in stretches of their own, and in
// tiles: every step still makes one call, tests Closing and sets its eight pixels; in order
// where there are no tiles, and where there are, with every step before a real pump done
// before it and none after; a close ends the run at the real pump that delivers it.
void TestMoire::quietStepsKeepEveryStep() {
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(int, every);
    QFETCH(int, stretchEnd);
    QFETCH(int, stretch);
    QFETCH(int, blockRows);
    QFETCH(int, blockColumns);
    QFETCH(bool, drawsInsidePumps);
    QFETCH(qint64, closeAt);
    WindowState state;
    RunModel model(cx, cy);
    TiledModel tiled(cx, cy);
    QuietScript script{model,
                       tiled,
                       state,
                       cx,
                       cy,
                       every,
                       stretchEnd,
                       stretch,
                       blockRows,
                       blockColumns,
                       drawsInsidePumps,
                       closeAt};
    static_assert(moire_detail::HasQuietSteps<QuietSteps>);
    static_assert(moire_detail::HasTiledSteps<QuietSteps>);
    moire_detail::MoirePlace at;
    moire_detail::drawPasses<std::uint32_t>(state, QuietSteps(script), cx, cy, at);

    requireClean(model);
    QVERIFY2(tiled.failures() == 0, tiled.firstFailure().c_str());
    QCOMPARE(script.misuses, 0);
    QVERIFY(script.realPumps >= 1);
    QVERIFY(script.stretches >= 1 || every == 1 || closeAt == 1);
    const std::int64_t steps = MoireSteps({Int16(cx), Int16(cy)});
    if (closeAt < 0) {
        QCOMPARE(script.calls, steps);
        QCOMPARE(script.pixels, 8 * steps);
        QCOMPARE(state.Closing.value(), 0);
    } else {
        // The close is delivered by the first real pump at or after its call.
        QVERIFY(script.calls >= closeAt);
        QVERIFY(script.calls < closeAt + std::max(every, 1));
        QCOMPARE(script.pixels, 8 * (script.calls - 1));
        QCOMPARE(state.Closing.value(), -1);
    }
    if (blockRows > 1) {
        QCOMPARE(tiled.doneSteps(), script.pixels / 8);
        QCOMPARE(tiled.frontier(), tiled.doneSteps());
        // Tiles are taken where a block fits between two looks, and only there.
        QCOMPARE(tiled.outOfOrder() > 0, every > 2 * (cx + 1));
    }
}

void TestMoire::sumsIn32Bits_data() {
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<bool>("fits");
    QTest::newRow("15 twips") << 282 << 212 << true;
    QTest::newRow("double density") << 565 << 425 << true;
    QTest::newRow("the largest centre that fits") << 1233 << 927 << true;
    QTest::newRow("one column more") << 1234 << 927 << false;
    QTest::newRow("3 twips") << 1412 << 1062 << false;
}

void TestMoire::sumsIn32Bits() {
    // The run's largest sum, 900 ((cx + 1)^2 + (cy + 1)^2), decides the width of its sums.
    QFETCH(int, cx);
    QFETCH(int, cy);
    QTEST(moire_detail::sumsFitIn32Bits(cx, cy), "fits");
}

void TestMoire::denseScreenKeepsTheFormula() {
    // At 3 twips per pixel (about 480 dots per inch) the centre is (1412, 1062) and the last
    // sum of pass 30 no longer fits in 32 bits; the colour still follows the formula.
    ScriptCanvas canvas(3.0f);
    WindowState state;
    DrawMoire(state, canvas);
    const std::int64_t perPass = stepsPerPass(1412, 1062);
    QCOMPARE(canvas.pumps, kPasses * perPass);
    QCOMPARE(canvas.pixels, 8 * kPasses * perPass);
    QCOMPARE(canvas.lastPixelColor, expectedColor(30, 1062, 1412));
    QCOMPARE(MoireColor(30, 1062, 1412).value(), expectedColor(30, 1062, 1412));
}

void TestMoire::coordinateOverflowIsChecked() {
    // At a quarter twip per pixel cx + k leaves the 16-bit range in the first row of pass 1.
    ScriptCanvas canvas(0.25f);
    WindowState state;
    QVERIFY_THROWS_EXCEPTION(OverflowError, DrawMoire(state, canvas));
    constexpr std::int64_t lastWholeK = 32767 - 16950;
    QCOMPARE(canvas.pumps, lastWholeK + 2);
    // Each coordinate is formed as its pixel is set: the failing step still sets its first
    // pixel (cx + j, cy + k), whose sums fit, and stops at cx + k.
    QCOMPARE(canvas.pixels, 8 * (lastWholeK + 1) + 1);

    // The window's handler ends the run and goes on.
    ScriptCanvas again(0.25f);
    Command1Click(state, again);
    QCOMPARE(again.pumps, canvas.pumps);
}

QTEST_GUILESS_MAIN(TestMoire)
#include "tst_moire.moc"
