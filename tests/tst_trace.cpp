// The fractal-trace tool: its input language, its output format and its errors.
#include "pixelcount.h"
#include "tracetool.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kNumber = QStringLiteral("-?\\d+(\\.\\d+)?(e-?\\d+)?");
const QString kColour = QStringLiteral("0x[0-9A-F]{8}");

QString fields(int count, const QString& field) {
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        parts << field;
    }
    return parts.join(' ');
}

} // namespace

class TestTrace : public QObject {
    Q_OBJECT

private slots:
    void everyLineKind();
    void exactLines_data();
    void exactLines();
    void malformedLines_data();
    void malformedLines();
    void png_data();
    void png();
};

// A small script that reaches every operation, each line checked against its format.
void TestTrace::everyLineKind() {
    const TraceRun run = runTraceTool("# every kind of operation\n"
                                      "\n"
                                      "style 2\n"
                                      "press 1 1\n"
                                      "style 3   # tall trees\n"
                                      "press 400.5 300.25\n"
                                      "style 4\n"
                                      "press 400 300\n"
                                      "box 150 150 15 15\n"
                                      "moire\n");
    QCOMPARE(run.status, 0);
    const QMap<QString, QRegularExpression> formats = {
        {"Clear", QRegularExpression("^Clear$")},
        {"SetPenColor", QRegularExpression("^SetPenColor " + kColour + "$")},
        {"SetPoint", QRegularExpression("^SetPoint " + fields(2, kNumber) + "$")},
        {"LineTo", QRegularExpression("^LineTo " + fields(2, kNumber) + "$")},
        {"DrawLine",
         QRegularExpression("^DrawLine " + fields(4, kNumber) + "( " + kColour + ")?$")},
        {"DrawBox", QRegularExpression("^DrawBox " + fields(4, kNumber) + "$")},
        {"DrawCircle",
         QRegularExpression("^DrawCircle " + fields(3, kNumber) + "( " + kColour + ")?$")},
        {"SetPixel", QRegularExpression("^SetPixel -?\\d+ -?\\d+ " + kColour + "$")},
        {"PumpEvents", QRegularExpression("^PumpEvents$")},
        {"NextRandom", QRegularExpression("^NextRandom \\d(\\.\\d+)?(e-\\d+)?$")},
        {"ReseedFromClock", QRegularExpression("^ReseedFromClock$")},
    };
    QMap<QString, int> seen;
    for (const QString& line : run.lines) {
        const QString name = line.section(' ', 0, 0);
        QVERIFY2(formats.contains(name), qPrintable(line));
        QVERIFY2(formats[name].match(line).hasMatch(), qPrintable(line));
        ++seen[name];
    }
    for (const QString& name : formats.keys()) {
        QVERIFY2(seen.value(name) > 0, qPrintable(name + " never appeared"));
    }
    QVERIFY(run.lines.contains("DrawLine 400.5 300.25 400.5 420.25"));
    QVERIFY(run.lines.contains("DrawCircle 404 83 2 0x000000B4"));
    QVERIFY(run.lines.contains("DrawLine 0 0 800 600 0xFFFFFFFF"));
    QVERIFY(run.lines.contains("SetPixel 5 5 0xFFFFFFFF"));
}

void TestTrace::exactLines_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("head");
    QTest::newRow("C figure") << QByteArray("press 12.5 7\n")
                              << QStringList{"Clear", "SetPenColor 0x003264C8", "SetPoint 500 360",
                                             "LineTo 500 360", "LineTo 473 462"};
    QTest::newRow("leaf at a fraction")
        << QByteArray("style 1\npress 0.30000001 -12\n")
        << QStringList{"Clear", "SetPenColor 0x0010D010", "SetPoint 0 -12", "LineTo 0 -132"};
    QTest::newRow("tall tree at a fraction")
        << QByteArray("style 3\npress 0.1 0.2\n")
        << QStringList{"Clear", "SetPenColor 0x00018000", "DrawLine 0.1 0.2 0.1 120.2"};
    QTest::newRow("snowflake in the entry colour")
        << QByteArray("style 4\npress 400 300\n")
        << QStringList{"Clear", "SetPoint 400 300", "SetPenColor 0x00FEFDFC", "LineTo 460 196"};
    QTest::newRow("moire fans") << QByteArray("box 150 150 15 15\nmoire\n")
                                << QStringList{"DrawLine 0 0 800 600 0xFFFFFFFF",
                                               "DrawLine 1 0 799 600 0x00000000"};
}

void TestTrace::exactLines() {
    QFETCH(QByteArray, script);
    QFETCH(QStringList, head);
    const TraceRun run = runTraceTool(script);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.lines.mid(0, head.size()), head);
}

void TestTrace::malformedLines_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("linesBefore");
    QTest::newRow("unknown event") << QByteArray("style 1\nfrobnicate\n") << 2 << 0;
    QTest::newRow("style out of range") << QByteArray("style 5\n") << 1 << 0;
    QTest::newRow("style not a number") << QByteArray("style x\n") << 1 << 0;
    QTest::newRow("press with one value") << QByteArray("press 1\n") << 1 << 0;
    QTest::newRow("press not a number") << QByteArray("press a b\n") << 1 << 0;
    QTest::newRow("press trailing junk") << QByteArray("press 1 2 3\n") << 1 << 0;
    QTest::newRow("box with zero") << QByteArray("box 0 6375 15 15\n") << 1 << 0;
    QTest::newRow("moire with a value") << QByteArray("moire now\n") << 1 << 0;
    QTest::newRow("after a drawing")
        << QByteArray("style 1\npress 400 300\n\npress\n") << 4 << 2 + 1312 + 2624 + 3936;
}

void TestTrace::malformedLines() {
    QFETCH(QByteArray, script);
    QFETCH(int, line);
    QFETCH(int, linesBefore);
    const TraceRun run = runTraceTool(script + "press 400 300\n");
    QCOMPARE(run.status, 2);
    const QString prefix = QStringLiteral("fractal-trace: line %1: ").arg(line);
    QVERIFY2(run.error.startsWith(prefix), qPrintable(run.error));
    QVERIFY(run.error.trimmed().size() > prefix.size());
    QCOMPARE(run.lines.size(), linesBefore);
}

void TestTrace::png_data() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1") << "1" << QSize(561, 421);
    QTest::newRow("2") << "2" << QSize(1122, 842);
}

void TestTrace::png() {
    QFETCH(QString, scale);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const QString path = dir.filePath("leaf.png");
    const TraceRun run =
        runTraceTool("style 1\npress 400 500\n", {"--png", path, "--scale", scale});
    QCOMPARE(run.status, 0);
    QImage image(path);
    QCOMPARE(image.size(), size);
    QVERIFY(countOf(image, 0xFF10D010) > 1000);
}

QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"
