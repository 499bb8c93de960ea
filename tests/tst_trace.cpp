// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The fractal-trace tool: its input language, its output format and its errors.
#include "dispatch/dispatch.h"
#include "moire/moire.h"
#include "raster/rastercanvas.h"
#include "support/pixelcount.h"
#include "support/tracetool.h"
#include "trace/tracecanvas.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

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

// Where the tool's standard streams go, for the failures that come from them.
enum class Plumbing { Pipes, StdoutFull, StdoutClosed, StdinClosed, StdinDirectory, DataLimit };

std::function<void(QProcess&)> plumb(Plumbing plumbing) {
    // Enough for the tool and a picture at scale 1, too little for one at scale 8 (60 MB).
    constexpr rlim_t kDataLimit = 32 << 20;
    switch (plumbing) {
    case Plumbing::Pipes:
        return {};
    case Plumbing::StdoutFull:
        return [](QProcess& p) { p.setStandardOutputFile("/dev/full"); };
    case Plumbing::StdoutClosed:
        return [](QProcess& p) { p.setChildProcessModifier([] { close(STDOUT_FILENO); }); };
    case Plumbing::StdinClosed:
        return [](QProcess& p) { p.setChildProcessModifier([] { close(STDIN_FILENO); }); };
    case Plumbing::StdinDirectory:
        return [](QProcess& p) { p.setStandardInputFile("/"); };
    case Plumbing::DataLimit:
        return [](QProcess& p) {
            p.setChildProcessModifier([] {
                const rlimit limit{kDataLimit, kDataLimit};
                setrlimit(RLIMIT_DATA, &limit);
            });
        };
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Plumbing)
Q_DECLARE_METATYPE(BoxGeometry)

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
    void numbers_data();
    void numbers();
    void failures_data();
    void failures();
    void scaledMoireMatchesTheWindow();
    void explicitBoxWinsOverScale();
    void moireStepsCountThePumps_data();
    void moireStepsCountThePumps();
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
    for (const char* token :
         {"1e", "e5", "+-1", "--1", "1..2", ".", "0x10", "inf", "nan", "1,5", "1e39", "-3.5e38"}) {
        QTest::newRow(qPrintable(QStringLiteral("press %1").arg(token)))
            << QByteArray("press ") + token + " 1\n"
            << 1 << 0;
    }
    QTest::newRow("box over the moire limit") << QByteArray("box 491490 491490 15 15\n") << 1 << 0;
    QTest::newRow("box that rounds to zero") << QByteArray("box 8475 6375 1e-50 15\n") << 1 << 0;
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
    QTest::newRow("0.5") << "0.5" << QSize(281, 211);
    QTest::newRow("0.75") << "0.75" << QSize(420, 315);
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

// Every decimal a user would write is taken, each rounded to the single a conversion gives;
// the tall tree's first line starts at the press.
void TestTrace::numbers_data() {
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plus sign") << QByteArray("+1") << "1";
    QTest::newRow("minus sign") << QByteArray("-2.5") << "-2.5";
    QTest::newRow("exponent") << QByteArray("1E2") << "100";
    QTest::newRow("signed exponent") << QByteArray("25e+1") << "250";
    QTest::newRow("leading point") << QByteArray(".5") << "0.5";
    QTest::newRow("trailing point") << QByteArray("5.") << "5";
    QTest::newRow("leading zeros") << QByteArray("0012") << "12";
    QTest::newRow("subnormal") << QByteArray("1e-40") << "1e-40";
    QTest::newRow("smallest subnormal") << QByteArray("7.1e-46") << "1e-45";
    QTest::newRow("rounds to zero") << QByteArray("1e-50") << "0";
    QTest::newRow("rounds to minus zero") << QByteArray("-1e-50") << "-0";
    QTest::newRow("long fraction to zero") << QByteArray("0." + QByteArray(60, '0') + "1") << "0";
    QTest::newRow("zero, huge exponent") << QByteArray("0e99999999999999999999") << "0";
    QTest::newRow("largest single") << QByteArray("3.4028235e38") << "3.4028235e+38";
}

void TestTrace::numbers() {
    QFETCH(QByteArray, token);
    QFETCH(QString, shown);
    const TraceRun run = runTraceTool("style 3\npress " + token + " 300\n");
    QVERIFY2(run.lines.value(2).startsWith("DrawLine " + shown + " 300 "),
             qPrintable(run.lines.value(2) + " / " + run.error));
}

// Each way the tool can fail: its status and the one line on stderr that says why.
void TestTrace::failures_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Plumbing>("plumbing");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QByteArray leaf = "style 1\npress 400 300\n";

    QTest::newRow("stdout full") << leaf << QStringList() << Plumbing::StdoutFull << 3
                                 << "cannot write standard output: No space left on device";
    QTest::newRow("stdout closed") << leaf << QStringList() << Plumbing::StdoutClosed << 3
                                   << "cannot write standard output: Bad file descriptor";
    QTest::newRow("stdin closed") << QByteArray() << QStringList() << Plumbing::StdinClosed << 3
                                  << "cannot read standard input: Bad file descriptor";
    QTest::newRow("stdin a directory") << QByteArray() << QStringList() << Plumbing::StdinDirectory
                                       << 3 << "cannot read standard input: Is a directory";
    QTest::newRow("png on a full disk")
        << leaf << QStringList{"--png", "/dev/full"} << Plumbing::Pipes << 3
        << "cannot write /dev/full: No space left on device";
    QTest::newRow("png over a read-only file")
        << leaf << QStringList{"--png", "/proc/version"} << Plumbing::Pipes << 3
        << "cannot write /proc/version: ";
    QTest::newRow("png in no directory")
        << leaf << QStringList{"--png", "/nonexistent/x.png"} << Plumbing::Pipes << 3
        << "cannot write /nonexistent/x.png: No such file or directory";
    QTest::newRow("png over a directory") << leaf << QStringList{"--png", "/tmp"} << Plumbing::Pipes
                                          << 3 << "cannot write /tmp: Is a directory";
    QTest::newRow("picture too big for the memory")
        << leaf << QStringList{"--png", "/dev/null", "--scale", "8"} << Plumbing::DataLimit << 4
        << "not enough memory for a picture of 4488 x 3368 pixels";

    QTest::newRow("figure overflow")
        << QByteArray("style 1\npress 3e38 3e38\npress 400 300\n") << QStringList()
        << Plumbing::Pipes << 1 << "line 2: figure stopped: RoundToInt16: ";
    QTest::newRow("moire overflow")
        << QByteArray("box 8475 6375 1e-30 15\nmoire\nstyle 1\npress 400 300\n") << QStringList()
        << Plumbing::Pipes << 1 << "line 2: moire pattern stopped: RoundToInt16: ";

    QTest::newRow("line too long")
        << QByteArray("press 1 1" + QByteArray(100000, ' ') + "\n") << QStringList()
        << Plumbing::Pipes << 2 << "line 1: longer than 4096 bytes";
    QTest::newRow("box over the moire limit")
        << QByteArray("box 491490 491490 15 15\nmoire\n") << QStringList() << Plumbing::Pipes << 2
        << "line 1: box: its moire would take 4026777600 steps; "
           "at most 100000000 are allowed";
    QTest::newRow("number too large")
        << QByteArray("press 1e39 1\n") << QStringList() << Plumbing::Pipes << 2
        << "line 1: press: '1e39' is too large for a single";
    QTest::newRow("NUL in a number")
        << QByteArray("press 1\0 2\n", 11) << QStringList() << Plumbing::Pipes << 2
        << "line 1: press: '1\\0' is not a decimal number";
    QTest::newRow("long token") << QByteArray("frob" + QByteArray(3000, 'x') + "\n")
                                << QStringList() << Plumbing::Pipes << 2
                                << "line 1: unknown event 'frobxxxxxxxxxxxxxxxxxxxx...' (expected";

    QTest::newRow("png without a file")
        << leaf << QStringList{"--png"} << Plumbing::Pipes << 2 << "--png needs a file name";
    QTest::newRow("png twice") << leaf << QStringList{"--png", "/dev/null", "--png", "/dev/null"}
                               << Plumbing::Pipes << 2 << "--png given twice";
    QTest::newRow("scale twice") << leaf << QStringList{"--png", "/dev/null", "--scale",
                                                        "1",     "--scale",   "2"}
                                 << Plumbing::Pipes << 2 << "--scale given twice";
    QTest::newRow("scale without png")
        << leaf << QStringList{"--scale", "2"} << Plumbing::Pipes << 2 << "--scale needs --png";
    QTest::newRow("scale that makes no picture")
        << leaf << QStringList{"--png", "/dev/null", "--scale", "1e-300"} << Plumbing::Pipes << 2
        << "--scale needs a number from 0.1 to 8, not '1e-300'";
    QTest::newRow("scale too large")
        << leaf << QStringList{"--png", "/dev/null", "--scale", "8.01"} << Plumbing::Pipes << 2
        << "--scale needs a number from 0.1 to 8";
    QTest::newRow("unknown argument") << leaf << QStringList{"--pgn", "x.png"} << Plumbing::Pipes
                                      << 2 << "unknown argument '--pgn'";
}

void TestTrace::failures() {
    QFETCH(QByteArray, script);
    QFETCH(QStringList, arguments);
    QFETCH(Plumbing, plumbing);
    QFETCH(int, status);
    QFETCH(QString, message);
#if defined(__SANITIZE_ADDRESS__)
    if (plumbing == Plumbing::DataLimit) {
        QSKIP("the sanitizer's shadow memory does not fit under a data limit");
    }
#endif
    const TraceRun run = runTraceTool(script, arguments, plumb(plumbing));
    QCOMPARE(run.status, status);
    const QStringList lines = run.error.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("fractal-trace: " + message), qPrintable(lines[0]));
    QVERIFY2(lines[0].size() < 160, qPrintable(lines[0]));
    if (status == 1) {
        // The drawing after the stopped one is still played.
        QVERIFY(run.lines.contains("LineTo 400 180"));
    }
}

// At scale 2 the default box has 7.5 twips per pixel, so the rings fill the whole picture
// exactly as they fill the window's canvas at a device pixel ratio of 2.
void TestTrace::scaledMoireMatchesTheWindow() {
    QTemporaryDir dir;
    const QString path = dir.filePath("moire.png");
    const TraceRun run = runTraceTool("moire\n", {"--png", path, "--scale", "2"}, [](QProcess& p) {
        p.setStandardOutputFile(QProcess::nullDevice());
    });
    QCOMPARE(run.status, 0);
    const QImage traced = QImage(path).convertToFormat(QImage::Format_RGB32);

    RasterCanvas window(2.0);
    WindowState state;
    Command1Click(state, window);
    QImage expected = window.image();
    expected.setDevicePixelRatio(1.0);
    QCOMPARE(traced.size(), QSize(1122, 842));
    QVERIFY(traced == expected);
    // The rings reach the far corner, which a box of 15 twips per pixel leaves to the fans.
    QCOMPARE(traced.pixel(1100, 820), expected.pixel(1100, 820));
}

void TestTrace::explicitBoxWinsOverScale() {
    const TraceRun run =
        runTraceTool("box 150 150 15 15\nmoire\n", {"--png", "/dev/null", "--scale", "2"});
    QCOMPARE(run.status, 0);
    const qsizetype firstPixel = run.lines.indexOf(QRegularExpression("SetPixel .*"));
    QVERIFY(firstPixel > 0);
    QVERIFY2(run.lines[firstPixel].startsWith("SetPixel 5 5 "), qPrintable(run.lines[firstPixel]));
}

// The step count behind the box limit is the number of pumps a run really makes.
void TestTrace::moireStepsCountThePumps_data() {
    QTest::addColumn<BoxGeometry>("box");
    QTest::newRow("square") << BoxGeometry{150, 150, 15, 15};
    QTest::newRow("wide") << BoxGeometry{600, 150, 15, 15};
    QTest::newRow("tall, rows past the centre's x are empty") << BoxGeometry{150, 600, 15, 15};
    QTest::newRow("one pixel") << BoxGeometry{15, 15, 15, 15};
    QTest::newRow("the window's box") << BoxGeometry{};
}

void TestTrace::moireStepsCountThePumps() {
    QFETCH(BoxGeometry, box);
    TraceLog log;
    TraceCanvas canvas(log);
    canvas.setGeometry(box);
    WindowState state;
    Command1Click(state, canvas);
    const QString text = QString::fromStdString(log.takeText());
    const auto centre =
        MoireCentreOf(box.outerWidth, box.outerHeight, box.twipsPerPixelX, box.twipsPerPixelY);
    QCOMPARE(qint64(text.count("PumpEvents")), qint64(MoireSteps(centre)));
}

QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"
