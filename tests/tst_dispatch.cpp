// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The dispatch of the window's events, through a logging canvas.
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "trace/tracecanvas.h"

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A canvas that draws nothing and hands every PumpEvents to the test, which plays the toolkit
// running handlers there; when it gives way, the run returns at every pump instead, and the test
// plays the event loop.
class PumpingCanvas : public Canvas {
public:
    std::function<void()> pump;
    bool givesWay = false;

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
    float OuterWidth() const override { return 8475.0f; }
    float OuterHeight() const override { return 6375.0f; }
    float TwipsPerPixelX() const override { return 15.0f; }
    float TwipsPerPixelY() const override { return 15.0f; }
    bool PumpEvents() override {
        if (pump) {
            pump();
        }
        return givesWay;
    }
};

// Collects what is written to stderr while it lives.
class StderrCapture {
public:
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture() {
        restore();
        std::fclose(file_);
    }
    std::string text() {
        restore();
        std::string result;
        std::rewind(file_);
        for (int ch; (ch = std::fgetc(file_)) != EOF;) {
            result += char(ch);
        }
        return result;
    }

private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }

    std::FILE* file_;
    int saved_ = -1;
};

} // namespace

class TestDispatch : public QObject {
    Q_OBJECT

private slots:
    void styleTable();
    void styleTagIsComparedAsText_data();
    void styleTagIsComparedAsText();
    void overflowEndsOnlyTheFigure();
    void overflowEndsOnlyTheMoire();
    void windowEvents();
    void inputAfterCloseStartsNothing_data();
    void inputAfterCloseStartsNothing();
    void nestedRunsHaveNoBound();
};

// A click on option button i records i as the style tag, which must find row i of the table;
// the rows' tab places are each place once, and the seed's five styles keep their order 0, 1,
// 2, 4, 3 among them, wherever a later style goes.
void TestDispatch::styleTable() {
    QVERIFY(kStyleCount >= 5);
    std::vector<int> places;
    for (int i = 0; i < kStyleCount; ++i) {
        WindowState state;
        OptStyleClick(state, i);
        QCOMPARE(FindStyle(state.StyleTag), &kStyles[i]);
        QVERIFY(kStyles[i].start != nullptr);
        places.push_back(kStyles[i].tabPlace);
    }
    std::sort(places.begin(), places.end());
    for (int i = 0; i < kStyleCount; ++i) {
        QCOMPARE(places[i], i);
    }
    std::vector<int> seedOrder;
    for (const int row : StylesInTabOrder()) {
        if (row < 5) {
            seedOrder.push_back(row);
        }
    }
    QCOMPARE(seedOrder, std::vector<int>({0, 1, 2, 4, 3}));
    QCOMPARE(FindStyle(std::to_string(kStyleCount)), nullptr);
}

void TestDispatch::styleTagIsComparedAsText_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("secondLine");
    QTest::newRow("0") << "0"
                       << "SetPenColor 0x003264C8";
    QTest::newRow("1") << "1"
                       << "SetPenColor 0x0010D010";
    QTest::newRow("2") << "2"
                       << "SetPenColor 0x003C78DC";
    QTest::newRow("3") << "3"
                       << "SetPenColor 0x00018000";
    QTest::newRow("4") << "4"
                       << "SetPoint 400 300";
    QTest::newRow("one past the table") << QString::number(kStyleCount) << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("00") << "00"
                        << "";
    QTest::newRow("leading blank") << " 1"
                                   << "";
}

void TestDispatch::styleTagIsComparedAsText() {
    QFETCH(QString, tag);
    QFETCH(QString, secondLine);
    WindowState state;
    FormLoad(state);
    state.StyleTag = tag.toStdString();
    TraceLog log;
    TraceCanvas canvas(log);
    Random random;
    Picture1MouseDown(state, canvas, random, 400, 300);
    const QStringList lines =
        QString::fromStdString(log.takeText()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("Clear"));
    QCOMPARE(lines.value(1), secondLine);
    QCOMPARE(lines.size() == 1, secondLine.isEmpty());
}

// A press far outside any box cannot reach a figure's Int16 range: the figure stops, the
// error is not thrown on into the toolkit, and the next press draws normally.
void TestDispatch::overflowEndsOnlyTheFigure() {
    WindowState state;
    FormLoad(state);
    OptStyleClick(state, 1);
    TraceLog log;
    TraceCanvas canvas(log);
    Random random;
    Picture1MouseDown(state, canvas, random, 1e6f, 300);
    QCOMPARE(QString::fromStdString(log.takeText()),
             QStringLiteral("Clear\nSetPenColor 0x0010D010\n"));
    Picture1MouseDown(state, canvas, random, 400, 300);
    QVERIFY(QString::fromStdString(log.takeText()).contains("SetPoint 400 300\nLineTo 400 180\n"));
}

void TestDispatch::overflowEndsOnlyTheMoire() {
    WindowState state;
    TraceLog log;
    TraceCanvas canvas(log);
    canvas.setGeometry({1e9f, 6375, 15, 15});
    Command1Click(state, canvas);
    const std::string text = log.takeText();
    QVERIFY(text.find("SetPixel") == std::string::npos);
    QVERIFY(text.find("PumpEvents") == std::string::npos);
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 1402);
    // The run that stopped no longer counts as going on.
    QCOMPARE(state.moireRuns, 0);
}

void TestDispatch::windowEvents() {
    WindowState state;
    QCOMPARE(state.StyleTag, std::string("0"));
    FormLoad(state);
    QCOMPARE(state.ColorR, Int16(255));
    QCOMPARE(state.ColorG, Int16(255));
    QCOMPARE(state.ColorB, Int16(255));
    for (int i = 0; i < kStyleCount; ++i) {
        OptStyleClick(state, i);
        QCOMPARE(state.StyleTag, std::to_string(i));
    }
    QCOMPARE(state.Closing, Int16(0));
    FormQueryUnload(state);
    QCOMPARE(state.Closing, Int16(-1));
    FormQueryUnload(state);
    QCOMPARE(state.Closing, Int16(-1));
}

// Events queued behind a close are still delivered; none of them may draw or change the style.
void TestDispatch::inputAfterCloseStartsNothing_data() {
    QTest::addColumn<QString>("event");
    QTest::newRow("press") << "press";
    QTest::newRow("style click") << "style";
    QTest::newRow("moire click") << "moire";
}

void TestDispatch::inputAfterCloseStartsNothing() {
    QFETCH(QString, event);
    WindowState state;
    FormLoad(state);
    OptStyleClick(state, 3);
    FormQueryUnload(state);
    TraceLog log;
    TraceCanvas canvas(log);
    Random random;
    if (event == "press") {
        Picture1MouseDown(state, canvas, random, 400, 300);
    } else if (event == "style") {
        OptStyleClick(state, 1);
    } else {
        Command1Click(state, canvas);
    }
    QCOMPARE(QString::fromStdString(log.takeText()), QString());
    QCOMPARE(state.StyleTag, std::string("3"));
    QCOMPARE(state.moireRuns, 0);
}

// An impatient burst of clicks, each handled where the run before it gives way: every click
// pushes a run of its own, as deep as the clicks go, and a close then ends every run, each at
// its next step, innermost first, with nothing said on stderr.
void TestDispatch::nestedRunsHaveNoBound() {
    constexpr int kClicks = 3000;
    WindowState state;
    PumpingCanvas canvas;
    canvas.givesWay = true;
    std::vector<std::unique_ptr<MoireRun>> runs;
    std::vector<MoireRun*> ended;
    const auto step = [&] {
        if (!StepMoire(*runs.back())) {
            ended.push_back(runs.back().get());
            runs.back().release();
            runs.pop_back();
        }
    };
    const auto click = [&] {
        if (std::unique_ptr<MoireRun> run = StartMoire(state, canvas)) {
            runs.push_back(std::move(run));
            step();
        }
    };
    StderrCapture err;
    click();
    int deepest = 0;
    std::vector<MoireRun*> started;
    for (int clicks = 1; clicks < kClicks; ++clicks) {
        deepest = std::max(deepest, state.moireRuns);
        click();
    }
    for (const auto& run : runs) {
        started.push_back(run.get());
    }
    deepest = std::max(deepest, state.moireRuns);
    FormQueryUnload(state);
    while (!runs.empty()) {
        step();
    }
    // Released above to keep their addresses apart while the order is compared.
    for (MoireRun* run : ended) {
        delete run;
    }
    const std::string text = err.text();

    QCOMPARE(deepest, kClicks);
    QCOMPARE(state.moireRuns, 0);
    QCOMPARE(ended, std::vector<MoireRun*>(started.rbegin(), started.rend()));
    QCOMPARE(text, std::string());
    // Once the window is closing a click starts nothing.
    QVERIFY(!StartMoire(state, canvas));
}

QTEST_GUILESS_MAIN(TestDispatch)
#include "tst_dispatch.moc"
