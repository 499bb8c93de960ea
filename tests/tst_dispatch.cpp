// The dispatch of the window's events, through a logging canvas.
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "trace/tracecanvas.h"

#include <QTest>

#include <algorithm>

class TestDispatch : public QObject {
    Q_OBJECT

private slots:
    void styleTagIsComparedAsText_data();
    void styleTagIsComparedAsText();
    void overflowEndsOnlyTheFigure();
    void overflowEndsOnlyTheMoire();
    void windowEvents();
};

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
    QTest::newRow("5") << "5"
                       << "";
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
}

void TestDispatch::windowEvents() {
    WindowState state;
    QCOMPARE(state.StyleTag, std::string("0"));
    FormLoad(state);
    QCOMPARE(state.ColorR, Int16(255));
    QCOMPARE(state.ColorG, Int16(255));
    QCOMPARE(state.ColorB, Int16(255));
    for (int i = 0; i < 5; ++i) {
        OptStyleClick(state, i);
        QCOMPARE(state.StyleTag, std::to_string(i));
    }
    QCOMPARE(state.Closing, Int16(0));
    FormQueryUnload(state);
    QCOMPARE(state.Closing, Int16(-1));
    FormQueryUnload(state);
    QCOMPARE(state.Closing, Int16(-1));
}

QTEST_GUILESS_MAIN(TestDispatch)
#include "tst_dispatch.moc"
