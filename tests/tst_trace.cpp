// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The fractal-trace tool: its input language, its output format and its errors.
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "moire/moire.h"
#include "raster/rastercanvas.h"
#include "support/pixelcount.h"
#include "support/tracetool.h"
#include "trace/tracecanvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <linux/capability.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Runs the fractal-trace tool as a child process on small scripts and checks its exit status, its
// trace lines, its message on standard error and the PNG it writes. Rows from a _data function
// give a test its script and expectations; runTraceTool takes the script, the arguments and a
// function that prepares the QProcess, and the TraceRun it returns is compared. The statuses
// expected are 0 for success, 1 for a drawing stopped by an overflow, 2 for a bad script or
// argument, 3 for a failed read or write and 4 for too little memory. The tests share no state:
// files go into a temporary folder of the test's own. Two tests also call the drawing code in this
// process, to compare it with the tool or with a computed step count.
const QString kNumber = QStringLiteral("-?\\d+(\\.\\d+)?(e-?\\d+)?");
// Exactly eight digits, with letters in upper case: 0x0010D010 matches, while 0x0010d010 and
// 0x10D010 do not.
const QString kColour = QStringLiteral("0x[0-9A-F]{8}");

// Joins count copies of a pattern with single spaces, so fields(2, kNumber) matches "500 360" but
// not the same values two spaces apart. kNumber takes an exponent with a minus or no sign, as in
// 1e-45; a value printed as 3.4028235e+38 would not match, so scripts checked with it must keep to
// smaller coordinates.
QString fields(int count, const QString& field) {
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        parts << field;
    }
    return parts.join(' ');
}

// Where the tool's standard streams go, for the failures that come from them.
enum class Plumbing {
    // The plain case: plumb returns an empty function for it.
    Pipes,
    StdoutFull,
    // Descriptor 1 is not open at all, so a write fails with EBADF; a closed pipe is open but has
    // no reader, and fails with EPIPE.
    StdoutClosed,
    StdoutToFile,
    StdoutClosedPipe,
    StdoutClosedPipeIgnored,
    StdinClosed,
    StdinDirectory,
    DataLimit
};

// Standard output as a pipe whose reading end is already closed, as after `| head -1`.
void closedPipeOnStdout() {
    // Called in the child between fork and exec, so it keeps to plain system calls. If no pipe can
    // be made, standard output stays as it was.
    int ends[2];
    if (pipe(ends) == 0) {
        // This is the pipe's one reading end. Were it left open, the tool would inherit it, count
        // as a reader itself, and its writes would succeed until the pipe was full.
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        // After dup2 the writing end is open twice; the spare descriptor goes, so that the tool
        // sees it as standard output alone.
        close(ends[1]);
    }
}

// The file that the StdoutToFile plumbing sends standard output to, in the row's folder.
QString outputFile(const QString& dir) {
    // One row of failures_data spells this name out as "%dir/out", so the two must change
    // together.
    return dir + "/out";
}

// Returns a function that prepares a QProcess before it starts. Redirections to files are set on
// the process object. Closing a descriptor, choosing a signal's handling and setting a limit have
// to happen in the child, so they go into a child process modifier, which runs after fork and
// before exec and leaves the test's own process as it was. The folder matters to StdoutToFile
// only.
std::function<void(QProcess&)> plumb(Plumbing plumbing, const QString& dir = {}) {
    // Enough for the tool and a picture at scale 1, too little for one at scale 8 (60 MB).
    constexpr rlim_t kDataLimit = 32 << 20;
    switch (plumbing) {
    case Plumbing::Pipes:
        return {};
    case Plumbing::StdoutFull:
        // /dev/full opens normally, and then a write to it fails with ENOSPC, so the error comes
        // at writing, not at opening.
        return [](QProcess& p) { p.setStandardOutputFile("/dev/full"); };
    case Plumbing::StdoutToFile:
        // The folder is captured by value, because the function is called after plumb has
        // returned.
        return [dir](QProcess& p) { p.setStandardOutputFile(outputFile(dir)); };
    case Plumbing::StdoutClosedPipe:
        // A shell starts a pipeline's commands with SIGPIPE at its default, which ends them.
        return [](QProcess& p) {
            p.setChildProcessModifier([] {
                closedPipeOnStdout();
                // The default handling lasts across exec. A tool that did nothing about it would
                // be killed by the signal at its first write to the pipe, with no message; the row
                // expects status 3 and a line on standard error.
                std::signal(SIGPIPE, SIG_DFL);
            });
        };
    case Plumbing::StdoutClosedPipeIgnored:
        return [](QProcess& p) {
            p.setChildProcessModifier([] {
                closedPipeOnStdout();
                // An ignored signal stays ignored across exec, so here the write itself returns
                // EPIPE. The row expects the same status and message as with the default handling.
                std::signal(SIGPIPE, SIG_IGN);
            });
        };
    case Plumbing::StdoutClosed:
        return [](QProcess& p) { p.setChildProcessModifier([] { close(STDOUT_FILENO); }); };
    case Plumbing::StdinClosed:
        return [](QProcess& p) { p.setChildProcessModifier([] { close(STDIN_FILENO); }); };
    case Plumbing::StdinDirectory:
        // A directory can be opened for reading, but read then fails with EISDIR, so the tool
        // meets the error only when it reads.
        return [](QProcess& p) { p.setStandardInputFile("/"); };
    case Plumbing::DataLimit:
        return [](QProcess& p) {
            p.setChildProcessModifier([] {
                // Soft and hard limit are the same, so an unprivileged tool cannot raise its own.
                // The limit is inherited across exec and holds from the tool's first allocation.
                const rlimit limit{kDataLimit, kDataLimit};
                setrlimit(RLIMIT_DATA, &limit);
            });
        };
    }
    // The switch returns for each of the enumerators; this line ends the function for compilers
    // that do not take that for granted.
    return {};
}

// The names in a folder, hidden ones too, as bytes.
QList<QByteArray> namesIn(const QString& folder) {
    // Reads the folder with readdir rather than QDir, since a name such as 0xFF followed by ".png"
    // would not survive the way through a QString. A folder that cannot be opened gives an empty
    // list, just as an empty one does.
    QList<QByteArray> names;
    if (DIR* d = opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = readdir(d)) {
            const QByteArray name = entry->d_name;
            if (name != "." && name != "..") {
                names << name;
            }
        }
        closedir(d);
    }
    // readdir promises no order; sorted, the lists can be compared with one another and with names
    // written down in byte order.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened gives empty contents, the same as an empty file. A caller comparing
// two readings must first make sure that one of them holds something, as oldPictureKept does with
// the PNG signature.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the nine permission bits, without the file type. stat follows a symbolic link, so a link's
// name gives the mode of its target. A file that is missing gives 0.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The mask can be read only by setting it, so it is set to 0 and put back at once. It belongs to
// the whole process: a file made by another thread between the two calls would be created
// unmasked.
mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// What stands in the way of a new picture beside the old one.
enum class Obstacle { FolderTakesNoNewFile, DiskFull, NoInodeLeft };

// The status of a tool run whose child could not give up the right to write anywhere.
constexpr int kCannotDropPrivilege = 125;

} // namespace

// Lets the type travel through a QVariant, which is how addColumn stores a row's values and QFETCH
// takes them out again.
Q_DECLARE_METATYPE(Obstacle)
Q_DECLARE_METATYPE(Plumbing)
Q_DECLARE_METATYPE(BoxGeometry)

class TestTrace : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the tests by their being private slots, and fills a test's rows by calling the
    // slot of the same name with _data added. Renaming one of a pair without the other leaves the
    // test with no rows to fetch.
    void everyLineKind();
    void exactLines_data();
    void exactLines();
    void callMarks_data();
    void callMarks();
    void malformedLines_data();
    void malformedLines();
    void png_data();
    void png();
    void numbers_data();
    void numbers();
    void failures_data();
    void failures();
    void pictureTargets_data();
    void pictureTargets();
    void oldPictureKept_data();
    void oldPictureKept();
    void fileNamesAreBytes();
    void outOfMemoryIsOneLine();
    void scaledMoireMatchesTheWindow();
    void explicitBoxWinsOverScale();
    void moireStepsCountThePumps_data();
    void moireStepsCountThePumps();
};

// A small script that reaches every operation, each line checked against its format.
void TestTrace::everyLineKind() {
    // The comment line, the empty line and the comment after "style 3" are part of the check: they
    // must be passed over without a message or a status other than 0.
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
    // Keyed by a line's first word, with the pattern anchored at both ends so that extra fields
    // fail. DrawLine and DrawCircle may carry a colour at the end: "DrawLine 400.5 300.25 400.5
    // 420.25" and "DrawLine 0 0 800 600 0xFFFFFFFF" both match.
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
        // This has to come before the look-up below. For an unknown name the const map returns a
        // default expression, whose empty pattern matches whatever it is given, so a new kind of
        // line would pass unnoticed.
        QVERIFY2(formats.contains(name), qPrintable(line));
        QVERIFY2(formats[name].match(line).hasMatch(), qPrintable(line));
        ++seen[name];
    }
    // Without this count, an operation that the script no longer reaches would leave its format
    // unchecked while the test still passed.
    for (const QString& name : formats.keys()) {
        QVERIFY2(seen.value(name) > 0, qPrintable(name + " never appeared"));
    }
    // The tall tree keeps the fractions of the press, and its trunk is 120 long: 300.25 + 120 =
    // 420.25.
    QVERIFY(run.lines.contains("DrawLine 400.5 300.25 400.5 420.25"));
    QVERIFY(run.lines.contains("DrawCircle 404 83 2 0x000000B4"));
    QVERIFY(run.lines.contains("DrawLine 0 0 800 600 0xFFFFFFFF"));
    // A box of 150 twips at 15 twips per pixel is 10 pixels wide and high, which puts the middle,
    // where the rings begin, at pixel 5 5.
    QVERIFY(run.lines.contains("SetPixel 5 5 0xFFFFFFFF"));
}

void TestTrace::exactLines_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("head");
    // The press at 12.5 7 does not show in these lines: the curve starts at 500 360.
    QTest::newRow("C figure") << QByteArray("press 12.5 7\n")
                              << QStringList{"Clear", "SetPenColor 0x003264C8", "SetPoint 500 360",
                                             "LineTo 500 360", "LineTo 473 462"};
    // The leaf works in whole coordinates: 0.30000001 becomes 0, and the first stroke goes up by
    // 120, from -12 to -132.
    QTest::newRow("leaf at a fraction")
        << QByteArray("style 1\npress 0.30000001 -12\n")
        << QStringList{"Clear", "SetPenColor 0x0010D010", "SetPoint 0 -12", "LineTo 0 -132"};
    // Unlike the leaf, the tree keeps the fraction, written with as few digits as tell the single
    // apart: 0.1, and 0.2 + 120 as 120.2.
    QTest::newRow("tall tree at a fraction")
        << QByteArray("style 3\npress 0.1 0.2\n")
        << QStringList{"Clear", "SetPenColor 0x00018000", "DrawLine 0.1 0.2 0.1 120.2"};
    // Here SetPoint comes before the pen colour, while the C figure and the leaf set the colour
    // first; the order of the lines is part of what the row checks.
    QTest::newRow("snowflake in the entry colour")
        << QByteArray("style 4\npress 400 300\n")
        << QStringList{"Clear", "SetPoint 400 300", "SetPenColor 0x00FEFDFC", "LineTo 460 196"};
    // As an editor saves a UTF-8 script with a mark in front.
    QTest::newRow("byte-order mark first")
        << QByteArray("\xEF\xBB\xBFstyle 1\npress 0.30000001 -12\n")
        << QStringList{"Clear", "SetPenColor 0x0010D010", "SetPoint 0 -12", "LineTo 0 -132"};
    // The fans alternate white and black, and the ends of the second line have moved one unit
    // inwards: from 0 to 1 at the top and from 800 to 799 at the bottom.
    QTest::newRow("moire fans") << QByteArray("box 150 150 15 15\nmoire\n")
                                << QStringList{"DrawLine 0 0 800 600 0xFFFFFFFF",
                                               "DrawLine 1 0 799 600 0x00000000"};
}

void TestTrace::exactLines() {
    QFETCH(QByteArray, script);
    QFETCH(QStringList, head);
    const TraceRun run = runTraceTool(script);
    QCOMPARE(run.status, 0);
    // mid stops at the end of the list, so a trace shorter than the head compares unequal instead
    // of being read past its end.
    QCOMPARE(run.lines.mid(0, head.size()), head);
}

// With --calls the figures' call marks come between the operations, each return closing the
// call last entered; without them the output is exactly the trace without --calls.
void TestTrace::callMarks_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("head");
    // A mark is Call or Return, the depth, the function's name and its arguments. The length
    // shrinks by about the square root of two at a level, 150 to 106 to 75, and the two calls made
    // at 105 degrees turn 30 either way, to 75 and 135. A call at the deepest level shown draws
    // one LineTo, to its own starting point.
    QTest::newRow("C figure") << QByteArray("press 12.5 7\n")
                              << QStringList{"Clear",
                                             "SetPenColor 0x003264C8",
                                             "SetPoint 500 360",
                                             "Call 1 DrawCCurve 500 360 150 135",
                                             "Call 2 DrawCCurve 500 360 106 105",
                                             "Call 3 DrawCCurve 500 360 75 75",
                                             "LineTo 500 360",
                                             "Return 3 DrawCCurve 500 360 75 75",
                                             "Call 3 DrawCCurve 473 462 75 135",
                                             "LineTo 473 462"};
    // A call's own strokes come before the calls it makes. The stem runs from 400 300 up by 120 to
    // 400 180, and the call at depth 2 starts there, bent by two degrees from 270 to 272.
    QTest::newRow("leaf") << QByteArray("style 1\npress 400 300\n")
                          << QStringList{"Clear",
                                         "SetPenColor 0x0010D010",
                                         "Call 1 DrawLeaf 400 300 120 270",
                                         "SetPoint 400 300",
                                         "LineTo 400 180",
                                         "LineTo 431 154",
                                         "DrawLine 400 260 369 234",
                                         "DrawLine 400 260 431 234",
                                         "DrawLine 400 180 369 154",
                                         "Call 2 DrawLeaf 400 180 86 272"};
    // The tall tree's calls carry their mode, and the trunk is the start-up's own.
    QTest::newRow("tall tree") << QByteArray("style 3\npress 400 300\n")
                               << QStringList{"Clear", "SetPenColor 0x00018000",
                                              "DrawLine 400 300 400 420",
                                              "Call 1 DrawTree 400 300 50 -90 2"};
    // The head covers only the beginning of the first figure. The rest of the script serves the
    // balance check in callMarks, where a second figure's first call must be at depth 1 again, and
    // the comparison with the trace without marks.
    QTest::newRow("snowflake twice, then a moire")
        << QByteArray("style 4\npress 400 300\npress 400 300\nbox 150 150 15 15\nmoire\n")
        << QStringList{"Clear", "Call 1 DrawSnowflake 400 300 360 300", "SetPoint 400 300"};
}

void TestTrace::callMarks() {
    QFETCH(QByteArray, script);
    QFETCH(QStringList, head);
    const TraceRun marked = runTraceTool(script, {"--calls"});
    QCOMPARE(marked.status, 0);
    QCOMPARE(marked.lines.mid(0, head.size()), head);
    QStringList operations;
    QStringList open;
    // Replays the marks on a stack: a Call pushes its name and arguments, a Return must match what
    // is on top, and the lines that are neither are collected as the operations.
    for (const QString& line : marked.lines) {
        const QStringList w = line.split(' ');
        if (w[0] == "Call") {
            // The depth counts from 1, so a new call is one deeper than the number of calls still
            // open.
            QCOMPARE(w[1].toInt(), open.size() + 1);
            open << w.mid(2).join(' ');
        } else if (w[0] == "Return") {
            // takeLast below needs a list that is not empty; a Return without a Call has to fail
            // here first.
            QVERIFY(!open.isEmpty());
            // Compared before the call is taken off, as a Return carries the depth of the call it
            // closes: with three calls open it reads "Return 3".
            QCOMPARE(w[1].toInt(), open.size());
            QCOMPARE(w.mid(2).join(' '), open.takeLast());
        } else {
            operations << line;
        }
    }
    // A call that was entered and never closed would pass the checks in the loop, and shows only
    // here.
    QVERIFY(open.isEmpty());
    QCOMPARE(operations, runTraceTool(script).lines);
}

void TestTrace::malformedLines_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("linesBefore");
    QTest::newRow("unknown event") << QByteArray("style 1\nfrobnicate\n") << 2 << 0;
    // Styles count from 0, so kStyleCount is the first number past the last style, and the row
    // keeps to that edge when a style is added.
    QTest::newRow("style out of range")
        << QByteArray("style ") + QByteArray::number(kStyleCount) + "\n"
        << 1 << 0;
    QTest::newRow("style not a number") << QByteArray("style x\n") << 1 << 0;
    QTest::newRow("press with one value") << QByteArray("press 1\n") << 1 << 0;
    QTest::newRow("press not a number") << QByteArray("press a b\n") << 1 << 0;
    QTest::newRow("press trailing junk") << QByteArray("press 1 2 3\n") << 1 << 0;
    QTest::newRow("box with zero") << QByteArray("box 0 6375 15 15\n") << 1 << 0;
    QTest::newRow("moire with a value") << QByteArray("moire now\n") << 1 << 0;
    // Among these are forms that the C library's own conversion accepts, such as 0x10, inf and
    // nan, a comma for the decimal point, and two values beyond the largest single, about 3.4e38.
    for (const char* token :
         {"1e", "e5", "+-1", "--1", "1..2", ".", "0x10", "inf", "nan", "1,5", "1e39", "-3.5e38"}) {
        QTest::newRow(qPrintable(QStringLiteral("press %1").arg(token)))
            << QByteArray("press ") + token + " 1\n"
            << 1 << 0;
    }
    // The box alone is refused, on its own line; no moire has to follow.
    QTest::newRow("box over the moire limit") << QByteArray("box 491490 491490 15 15\n") << 1 << 0;
    // 1e-50 is a proper decimal but rounds to zero as a single, and a box may not hold a zero. A
    // press takes the same token, as the rows of numbers_data show.
    QTest::newRow("box that rounds to zero") << QByteArray("box 8475 6375 1e-50 15\n") << 1 << 0;
    QTest::newRow("after a drawing")
        << QByteArray("style 1\npress 400 300\n\npress\n") << 4 << 2 + 1312 + 2624 + 3936;
}

void TestTrace::malformedLines() {
    QFETCH(QByteArray, script);
    QFETCH(int, line);
    QFETCH(int, linesBefore);
    // A good press follows the bad line. If the tool went on after the error, its figure would add
    // lines and the count below would no longer be linesBefore.
    const TraceRun run = runTraceTool(script + "press 400 300\n");
    QCOMPARE(run.status, 2);
    const QString prefix = QStringLiteral("fractal-trace: line %1: ").arg(line);
    QVERIFY2(run.error.startsWith(prefix), qPrintable(run.error));
    // The prefix ends in a space, which trimming would remove if nothing followed, so a longer
    // text means that a reason is given after the line number.
    QVERIFY(run.error.trimmed().size() > prefix.size());
    QCOMPARE(run.lines.size(), linesBefore);
}

void TestTrace::png_data() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QSize>("size");
    // The sizes at a fraction do not follow from one plain rounding of 561 x 421: at 0.5 the width
    // of 280.5 goes up to 281, while at 0.75 the width of 420.75 goes down to 420. Take new rows
    // from a real picture, not from multiplying.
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
    // A file that is missing or is no picture gives a null image of size 0 x 0, so the size check
    // catches that too.
    QImage image(path);
    QCOMPARE(image.size(), size);
    // 0xFF10D010 is the leaf's pen colour 0x0010D010 made opaque. The count tells a drawn leaf
    // from an empty picture of the right size.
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
    // Below about 1.2e-38 a single has fewer digits but is not yet zero; such a value must be kept
    // and not be flushed to 0.
    QTest::newRow("subnormal") << QByteArray("1e-40") << "1e-40";
    // The smallest single above zero is about 1.4e-45 and half of it about 7.0e-46, so 7.1e-46
    // rounds up to it. One digit is enough to tell it apart, hence 1e-45.
    QTest::newRow("smallest subnormal") << QByteArray("7.1e-46") << "1e-45";
    QTest::newRow("rounds to zero") << QByteArray("1e-50") << "0";
    QTest::newRow("rounds to minus zero") << QByteArray("-1e-50") << "-0";
    QTest::newRow("long fraction to zero") << QByteArray("0." + QByteArray(60, '0') + "1") << "0";
    // With a zero in front, the exponent makes no difference; a check for size that looked at the
    // exponent alone would refuse this token.
    QTest::newRow("zero, huge exponent") << QByteArray("0e99999999999999999999") << "0";
    // The last value before the limit; 1e39 is refused as too large in failures_data.
    QTest::newRow("largest single") << QByteArray("3.4028235e38") << "3.4028235e+38";
}

void TestTrace::numbers() {
    QFETCH(QByteArray, token);
    QFETCH(QString, shown);
    const TraceRun run = runTraceTool("style 3\npress " + token + " 300\n");
    // The third line is the trunk, after Clear and SetPenColor. value gives an empty string if the
    // script was refused and there is no such line, so the test fails with the tool's message
    // shown instead of reading outside the list.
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
    // A script with nothing wrong in it, so that in the rows using it the failure comes from the
    // arguments or the streams.
    const QByteArray leaf = "style 1\npress 400 300\n";

    QTest::newRow("stdout full") << leaf << QStringList() << Plumbing::StdoutFull << 3
                                 << "cannot write standard output: No space left on device";
    QTest::newRow("stdout closed") << leaf << QStringList() << Plumbing::StdoutClosed << 3
                                   << "cannot write standard output: Bad file descriptor";
    QTest::newRow("stdout a closed pipe") << leaf << QStringList() << Plumbing::StdoutClosedPipe
                                          << 3 << "cannot write standard output: Broken pipe";
    QTest::newRow("stdout a closed pipe, SIGPIPE ignored")
        << leaf << QStringList() << Plumbing::StdoutClosedPipeIgnored << 3
        << "cannot write standard output: Broken pipe";
    QTest::newRow("stdin closed") << QByteArray() << QStringList() << Plumbing::StdinClosed << 3
                                  << "cannot read standard input: Bad file descriptor";
    QTest::newRow("stdin a directory") << QByteArray() << QStringList() << Plumbing::StdinDirectory
                                       << 3 << "cannot read standard input: Is a directory";
    QTest::newRow("png on a full disk")
        << leaf << QStringList{"--png", "/dev/full"} << Plumbing::Pipes << 3
        << "cannot write /dev/full: No space left on device";
    // The message stops at the colon: failures compares only the beginning of the line, so the
    // system's reason is left open here.
    QTest::newRow("png over a read-only file")
        << leaf << QStringList{"--png", "/proc/version"} << Plumbing::Pipes << 3
        << "cannot write /proc/version: ";
    QTest::newRow("png in no directory")
        << leaf << QStringList{"--png", "/nonexistent/x.png"} << Plumbing::Pipes << 3
        << "cannot write /nonexistent/x.png: No such file or directory";
    QTest::newRow("png under a file")
        << leaf << QStringList{"--png", "/proc/version/x.png"} << Plumbing::Pipes << 3
        << "cannot write /proc/version/x.png: Not a directory";
    QTest::newRow("png over a directory") << leaf << QStringList{"--png", "/tmp"} << Plumbing::Pipes
                                          << 3 << "cannot write /tmp: Is a directory";
    // 4488 x 3368 pixels at four bytes each are about 60 MB, well over the 32 MB that the limit
    // allows.
    QTest::newRow("picture too big for the memory")
        << leaf << QStringList{"--png", "/dev/null", "--scale", "8"} << Plumbing::DataLimit << 4
        << "not enough memory for a picture of 4488 x 3368 pixels";

    // 3e38 is a valid single, so the line is accepted, but it does not fit the 16 bits the figure
    // rounds to. Only that drawing stops, with status 1 at the end; the press after it is still
    // played.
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
    // The length of 11 is needed: without it the QByteArray would end at the NUL and the script
    // would be just "press 1".
    QTest::newRow("NUL in a number")
        << QByteArray("press 1\0 2\n", 11) << QStringList() << Plumbing::Pipes << 2
        << "line 1: press: '1\\0' is not a decimal number";
    // At 3004 bytes the token stays below the limit of 4096 for a line, so this tests the unknown
    // event and the shortening of a long token in the message.
    QTest::newRow("long token") << QByteArray("frob" + QByteArray(3000, 'x') + "\n")
                                << QStringList() << Plumbing::Pipes << 2
                                << "line 1: unknown event 'frobxxxxxxxxxxxxxxxxxxxx...' (expected";

    // The picture would replace the trace, or be mixed into it.
    QTest::newRow("png is the file stdout goes to")
        << leaf << QStringList{"--png", "%dir/out"} << Plumbing::StdoutToFile << 2
        << "--png %dir/out is standard output, where the trace goes";
    // The name differs from that of the file behind it, so comparing names would not find the
    // clash; the tool has to see that both lead to the same file.
    QTest::newRow("png is stdout by another name")
        << leaf << QStringList{"--png", "/dev/stdout"} << Plumbing::StdoutToFile << 2
        << "--png /dev/stdout is standard output";
    QTest::newRow("png is the pipe stdout goes to")
        << leaf << QStringList{"--png", "/dev/stdout"} << Plumbing::Pipes << 2
        << "--png /dev/stdout is standard output";
    // A mark is passed over only at the very start of the input. Later it is part of the word, and
    // the message spells it out, as it would not show on a screen.
    QTest::newRow("byte-order mark on a later line")
        << QByteArray("style 1\n\xEF\xBB\xBFpress 400 300\n") << QStringList() << Plumbing::Pipes
        << 2 << "line 2: unknown event '\\uFEFFpress'";

    QTest::newRow("png without a file")
        << leaf << QStringList{"--png"} << Plumbing::Pipes << 2 << "--png needs a file name";
    QTest::newRow("png twice") << leaf << QStringList{"--png", "/dev/null", "--png", "/dev/null"}
                               << Plumbing::Pipes << 2 << "--png given twice";
    QTest::newRow("calls twice") << leaf << QStringList{"--calls", "--calls"} << Plumbing::Pipes
                                 << 2 << "--calls given twice";
    QTest::newRow("scale twice") << leaf << QStringList{"--png", "/dev/null", "--scale",
                                                        "1",     "--scale",   "2"}
                                 << Plumbing::Pipes << 2 << "--scale given twice";
    QTest::newRow("scale without png")
        << leaf << QStringList{"--scale", "2"} << Plumbing::Pipes << 2 << "--scale needs --png";
    // Above zero, but so small that no pixel would be left; a check for a positive number would
    // let it through.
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
    // %dir in a row stands for a scratch folder of its own.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Done before the run, in the arguments and the expected message alike, so that both name the
    // folder plumb is given.
    for (QString& argument : arguments) {
        argument.replace("%dir", dir.path());
    }
    message.replace("%dir", dir.path());
    const TraceRun run = runTraceTool(script, arguments, plumb(plumbing, dir.path()));
    QCOMPARE(run.status, status);
    const QStringList lines = run.error.split('\n', Qt::SkipEmptyParts);
    // Splitting drops empty parts, so this counts the lines that hold text: a second message, from
    // the tool or from a library, fails the row.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("fractal-trace: " + message), qPrintable(lines[0]));
    // Keeps the message short whatever the input, as in the row with the token of 3004 bytes. The
    // scratch folder's path counts towards the length where a message names it.
    QVERIFY2(lines[0].size() < 160, qPrintable(lines[0]));
    // 400 180 is the tip of the first stroke of a leaf pressed at 400 300, which both scripts with
    // this status draw last.
    if (status == 1) {
        // The drawing after the stopped one is still played.
        QVERIFY(run.lines.contains("LineTo 400 180"));
    }
    if (plumbing == Plumbing::StdoutToFile) {
        // Refused before anything was written there.
        QCOMPARE(QFileInfo(outputFile(dir.path())).size(), 0);
    }
}

// Where a picture goes, and what it leaves there: the file named, whole, and nothing else.
void TestTrace::pictureTargets_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a new file") << "new";
    QTest::newRow("over an old picture, whose mode stays") << "old";
    QTest::newRow("through a symbolic link, which stays") << "link";
    QTest::newRow("to /dev/null, where standard output goes too") << "null";
}

void TestTrace::pictureTargets() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath("leaf.png");
    QString named = picture;
    // The mode an ordinary new file gets: with a mask of 022, 0666 becomes 0644.
    mode_t mode = 0666 & ~currentUmask();
    if (kind == "old" || kind == "link") {
        QFile old(picture);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Not a PNG, so if the tool left the old contents in place the picture could not be loaded
        // below.
        old.write("an old picture");
        old.close();
        // Differs from the 0644 of a new file under the common mask 022, so a replacement that did
        // not take over the old mode is noticed.
        mode = 0640;
        QVERIFY(chmod(QFile::encodeName(picture).constData(), mode) == 0);
    }
    if (kind == "link") {
        named = dir.filePath("link.png");
        // The target is given without a folder and is looked up beside the link itself, inside the
        // temporary folder.
        QVERIFY(QFile::link("leaf.png", named));
    }
    if (kind == "null") {
        named = "/dev/null";
    }
    // In the "null" row the picture and standard output are the same device. That must not be
    // refused as it is for a file or a pipe in failures_data, since nothing can be mixed up there.
    const TraceRun run =
        runTraceTool("style 1\npress 400 500\n", {"--png", named},
                     [](QProcess& p) { p.setStandardOutputFile(QProcess::nullDevice()); });
    QCOMPARE(run.error, QString());
    QCOMPARE(run.status, 0);
    if (kind == "null") {
        return;
    }
    const QImage image(picture);
    QCOMPARE(image.size(), QSize(561, 421));
    QVERIFY(countOf(image, 0xFF10D010) > 1000);
    QCOMPARE(modeOf(picture), mode);
    // Listed in byte order, as namesIn sorts: "leaf.png" before "link.png". A file the tool made
    // on the way and did not remove would show up as one name too many.
    QList<QByteArray> expected{"leaf.png"};
    if (kind == "link") {
        QVERIFY(QFileInfo(named).isSymLink());
        expected.append("link.png");
    }
    QCOMPARE(namesIn(dir.path()), expected);
}

// Where no new file can be made beside the old picture, or the new one cannot be written
// whole, the old picture stays as it was, byte for byte, and nothing is left beside it.
void TestTrace::oldPictureKept_data() {
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder takes no new file")
        << Obstacle::FolderTakesNoNewFile
        << "cannot make a new file beside it to replace it whole: Permission denied";
    // The reason stands alone here: a new file can still be made beside the old one, and it is the
    // writing of its contents that fails.
    QTest::newRow("disk full") << Obstacle::DiskFull << "No space left on device";
    QTest::newRow("no inode left")
        << Obstacle::NoInodeLeft
        << "cannot make a new file beside it to replace it whole: No space left on device";
}

void TestTrace::oldPictureKept() {
    QFETCH(Obstacle, obstacle);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath("pictures");
    QVERIFY(QDir().mkdir(folder));
    const QByteArray folderName = QFile::encodeName(folder);
    // The modes of a folder are enough to forbid new files; a full disk and used-up inodes need a
    // file system that can be filled without touching the machine's own.
    if (obstacle != Obstacle::FolderTakesNoNewFile) {
        // A file system of its own, small enough to fill: only root may mount one.
        const char* options = obstacle == Obstacle::DiskFull ? "size=64k" : "size=256k,nr_inodes=2";
        if (mount("tmpfs", folderName.constData(), "tmpfs", 0, options) != 0) {
            QSKIP(qPrintable(QStringLiteral("a small tmpfs cannot be mounted here (%1); "
                                            "this case needs root")
                                 .arg(std::strerror(errno))));
        }
    }
    // Runs on each way out from here, a failed check included. It is declared after dir and so
    // runs before dir is removed: the folder has to be writable and unmounted by then, or its
    // contents could not be deleted. Where nothing was mounted, umount2 just fails and its result
    // is not used.
    const auto unmount = qScopeGuard([&] {
        chmod(folderName.constData(), 0755);
        umount2(folderName.constData(), MNT_DETACH);
    });

    const QString picture = folder + "/old.png";
    // The old picture is a snowflake and the later run draws a leaf, so an overwritten file cannot
    // have the same bytes by chance.
    QCOMPARE(runTraceTool("style 4\npress 400 300\n", {"--png", picture},
                          [](QProcess& p) { p.setStandardOutputFile(QProcess::nullDevice()); })
                 .status,
             0);
    const QByteArray old = contentsOf(picture);
    // Makes sure there is something to compare: contentsOf returns the same empty array for two
    // readings that both fail.
    QVERIFY(old.startsWith("\x89PNG"));
    std::function<void()> child;
    if (obstacle == Obstacle::DiskFull) {
        // Unbuffered, so that each write goes straight to the file system and its result tells at
        // once whether the block fitted.
        QFile fill(folder + "/fill");
        QVERIFY(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, '\0');
        // A full file system ends the loop, with a short write or with -1.
        while (fill.write(block) == block.size()) {
        }
    } else if (obstacle == Obstacle::FolderTakesNoNewFile) {
        QVERIFY(chmod(folderName.constData(), 0555) == 0);
        // Root writes anywhere; the tool runs without that right, as another user would.
        child = [] {
            // Dropped from the bounding set, the two capabilities are not given back to root at
            // the exec that follows, and the folder's mode 0555 then binds the tool too. Another
            // user has no such right, so the calls are not made.
            if (geteuid() == 0 && (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
                                   prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0)) {
                // _exit and not exit: this is the forked child of the test, which must not run the
                // test's own exit handlers.
                _exit(kCannotDropPrivilege);
            }
        };
    }
    // Taken after the disk is filled, so that the filling file is in both lists.
    const QList<QByteArray> before = namesIn(folder);

    const TraceRun run =
        runTraceTool("style 1\npress 400 300\nmoire\n", {"--png", picture}, [child](QProcess& p) {
            p.setStandardOutputFile(QProcess::nullDevice());
            if (child) {
                p.setChildProcessModifier(child);
            }
        });
    // Looked at before the status check, so that a system where the right cannot be given up skips
    // the case instead of failing it.
    if (run.status == kCannotDropPrivilege) {
        QSKIP("root cannot give up its right to write anywhere here (no CAP_SETPCAP)");
    }
    QCOMPARE(run.status, 3);
    // The whole output is compared, so a second line or a different reason fails as well.
    QCOMPARE(run.error, "fractal-trace: cannot write " + picture + ": " + reason + "\n");
    QVERIFY(contentsOf(picture) == old);
    QCOMPARE(namesIn(folder), before);
}

// A name is the bytes given, whatever their encoding: 0xFF alone is no UTF-8, and must not
// become U+FFFD (EF BF BD), which would name another file.
void TestTrace::fileNamesAreBytes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    shell.setStandardOutputFile(QProcess::nullDevice());
    // The shell makes the name with printf, because arguments given to QProcess are QStrings and
    // could not carry the lone byte 0xFF. The tool's path arrives as $0, and exec puts the tool in
    // the shell's place, so the exit code is the tool's own.
    shell.start("/bin/sh", {"-c", "exec \"$0\" --png \"$(printf '\\377.png')\"",
                            qEnvironmentVariable("FRACTAL_BIN") + "/fractal-trace"});
    QVERIFY(shell.waitForStarted());
    shell.write("style 1\npress 400 300\n");
    // Ends the tool's input; without it the tool would go on waiting for lines and waitForFinished
    // would time out.
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.readAllStandardError(), QByteArray());
    QCOMPARE(shell.exitCode(), 0);
    QCOMPARE(namesIn(dir.path()), QList<QByteArray>{"\xFF.png"});
    QFile picture;
    const QByteArray path = QFile::encodeName(dir.path()) + "/\xFF.png";
    // Opened by its bytes through the C library, since a QFile takes its name as a QString. With
    // AutoCloseHandle below, the QFile closes the handle.
    FILE* file = std::fopen(path.constData(), "rb");
    QVERIFY(file);
    QVERIFY(picture.open(file, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(QImage::fromData(picture.readAll(), "png").size(), QSize(561, 421));
    // QTemporaryDir would not find the file by a name made of UTF-16.
    QVERIFY(unlink(path.constData()) == 0);
}

// However little memory there is, from too little for the picture to enough for all: status 4
// and one line, or status 0 and the whole picture; never another status, a second line (such
// as libpng's own), or a file left behind.
void TestTrace::outOfMemoryIsOneLine() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's shadow memory does not fit under a data limit");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath("leaf.png");
    // Removes the picture first, so that a file found afterwards was made by this very run.
    const auto runUnder = [&](rlim_t limit) {
        QFile::remove(picture);
        return runTraceTool("style 1\npress 400 300\n", {"--png", picture, "--scale", "4"},
                            [limit](QProcess& p) {
                                p.setStandardOutputFile(QProcess::nullDevice());
                                p.setChildProcessModifier([limit] {
                                    const rlimit data{limit, limit};
                                    setrlimit(RLIMIT_DATA, &data);
                                });
                            });
    };
    // Tells the first failure, having no room for the picture itself, from a lack of memory later
    // on, whose message goes on differently.
    const auto noPicture = [](const TraceRun& run) {
        return run.error.contains("not enough memory for a picture");
    };
    // The least memory with which the picture is had, and the least with which all is done.
    const auto least = [&](rlim_t low, rlim_t high, auto enough) {
        while (high - low > (64 << 10)) {
            const rlim_t middle = low + (high - low) / 2;
            (enough(runUnder(middle)) ? high : low) = middle;
        }
        return high;
    };
    constexpr rlim_t kLow = 4 << 20;
    constexpr rlim_t kHigh = 256 << 20;
    // This line and the next check what least relies on: the lowest limit is too little for the
    // picture, and the highest is enough for everything.
    QVERIFY(noPicture(runUnder(kLow)));
    QCOMPARE(runUnder(kHigh).status, 0);
    const rlim_t picture0 = least(kLow, kHigh, [&](const TraceRun& r) { return !noPicture(r); });
    const rlim_t done = least(picture0, kHigh, [](const TraceRun& r) { return r.status == 0; });
    qInfo("the picture is had with %lu bytes of data, all is done with %lu", picture0, done);
    constexpr int kSteps = 16;
    bool laterFailure = false;
    // One run 64 KB below the point where the picture is first had, then 17 spread evenly from
    // there up to done. rlim_t is unsigned, so std::max keeps the -1 from turning into a huge
    // number.
    for (int i = -1; i <= kSteps; ++i) {
        const rlim_t limit = picture0 + (done - picture0) * rlim_t(std::max(i, 0)) / kSteps -
                             (i < 0 ? (64 << 10) : 0);
        const TraceRun run = runUnder(limit);
        const QString where = QStringLiteral("under %1 bytes: %2").arg(limit).arg(run.error);
        if (run.status == 0) {
            QVERIFY2(run.error.isEmpty(), qPrintable(where));
            // Four times the size at scale 1: 561 x 4 = 2244 and 421 x 4 = 1684.
            QCOMPARE(QImage(picture).size(), QSize(2244, 1684));
            continue;
        }
        QVERIFY2(run.status == 4, qPrintable(where));
        // One line feed, and that at the end, means one whole line. A message of libpng's own
        // before or after the tool's would break one of these conditions.
        QVERIFY2(run.error.startsWith("fractal-trace: not enough memory") &&
                     run.error.count('\n') == 1 && run.error.endsWith('\n'),
                 qPrintable(where));
        QVERIFY2(namesIn(dir.path()).isEmpty(), qPrintable(where));
        laterFailure = laterFailure || !noPicture(run);
    }
    // Between having the picture and being done there is room for a failure after drawing.
    QVERIFY2(laterFailure || done - picture0 <= (64 << 10),
             qPrintable(QStringLiteral("%1 to %2").arg(picture0).arg(done)));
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
    // Comparing two QImages compares their formats too, so the picture read back is converted
    // first.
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
    // The scale needs a picture to be accepted, so one is sent to /dev/null.
    const TraceRun run =
        runTraceTool("box 150 150 15 15\nmoire\n", {"--png", "/dev/null", "--scale", "2"});
    QCOMPARE(run.status, 0);
    // Gives -1 if no pixel was set, so the check below must come before the index is used.
    const qsizetype firstPixel = run.lines.indexOf(QRegularExpression("SetPixel .*"));
    QVERIFY(firstPixel > 0);
    // The box has 150 / 15 = 10 pixels, with its middle at 5 5. Had the scale replaced the 15 by
    // 7.5 there would be 20 pixels, with the middle at 10 10.
    QVERIFY2(run.lines[firstPixel].startsWith("SetPixel 5 5 "), qPrintable(run.lines[firstPixel]));
}

// The step count behind the box limit is the number of pumps a run really makes.
void TestTrace::moireStepsCountThePumps_data() {
    QTest::addColumn<BoxGeometry>("box");
    QTest::newRow("square") << BoxGeometry{150, 150, 15, 15};
    // 600 / 15 = 40 pixels by 10, while the next row is 10 by 40: the pair shows a step count that
    // mixes up width and height.
    QTest::newRow("wide") << BoxGeometry{600, 150, 15, 15};
    QTest::newRow("tall, rows past the centre's x are empty") << BoxGeometry{150, 600, 15, 15};
    QTest::newRow("one pixel") << BoxGeometry{15, 15, 15, 15};
    // The geometry's default values, as a script without a box line would have them.
    QTest::newRow("the window's box") << BoxGeometry{};
}

void TestTrace::moireStepsCountThePumps() {
    QFETCH(BoxGeometry, box);
    TraceLog log;
    TraceCanvas canvas(log);
    // Set before the click, since the pattern is drawn for the geometry the canvas has at that
    // moment.
    canvas.setGeometry(box);
    WindowState state;
    Command1Click(state, canvas);
    const QString text = QString::fromStdString(log.takeText());
    const auto centre =
        MoireCentreOf(box.outerWidth, box.outerHeight, box.twipsPerPixelX, box.twipsPerPixelY);
    // A pump is one line of the trace, so counting the word counts the pumps. Both sides are made
    // qint64 because QCOMPARE wants the same type on either side.
    QCOMPARE(qint64(text.count("PumpEvents")), qint64(MoireSteps(centre)));
}

// Starts the tests with a QCoreApplication, so they run without a display; QImage needs none.
QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"
