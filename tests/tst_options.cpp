// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The command line: what each option means, and what the program answers with and without a
// display, on a full disk and for a wrong option.
#include "window/options.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// What the program finds to show its window on.
enum class Seat { None, Offscreen, NoCompositor };

// QTest keeps each table column as a Qt meta-type, so an enum used in addColumn and QFETCH is
// declared here. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Options::Action)
Q_DECLARE_METATYPE(Seat)

namespace {

// What one run of the program left behind, as raw bytes. The defaults are also the answer for a
// run that did not start or did not end in time.
struct ProgramRun {
    // Stands for a run with no exit code of its own: not started, timed out or crashed. The rows
    // expect 0, 1 or 2, so such a run fails the comparison of the status.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the built program as a child process and blocks until it ends. The seat is made entirely
// from environment variables, so the same arguments can be tried with and without something to
// show a window on.
ProgramRun runProgram(const QStringList& arguments, Seat seat, bool stdoutFull) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the rest of the environment. Without this step the desktop that the test
    // runs on would show through, and Seat::None would find a display on a developer's machine but
    // not on a build server.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        env.remove(QString::fromLatin1(name));
    }
    // Made for each run, though just one seat uses it. It is deleted when this function returns,
    // so it has to be declared here, outside the switch, to outlast the child.
    QTemporaryDir runtime;
    switch (seat) {
    case Seat::None:
        break;
    case Seat::Offscreen:
        env.insert("QT_QPA_PLATFORM", "offscreen");
        break;
    case Seat::NoCompositor:
        // A Wayland session whose compositor has gone away.
        env.insert("QT_QPA_PLATFORM", "wayland");
        // A Wayland client looks for this name as a socket inside XDG_RUNTIME_DIR. The directory
        // is new and empty, so the connection fails even on a machine with a live compositor.
        env.insert("WAYLAND_DISPLAY", "fractal-figures-test-none");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        break;
    }
    process.setProcessEnvironment(env);
    // On Linux /dev/full can be opened like a file but fails each write with "no space left". The
    // output then bypasses QProcess, so run.out stays empty, and the rows that set this flag
    // expect an empty text.
    if (stdoutFull) {
        process.setStandardOutputFile("/dev/full");
    }
    // FRACTAL_BIN is the directory that holds the program. If it is unset the path becomes
    // "/fractal-figures", and where nothing is there the run ends with status -1. The arguments go
    // over as a list, with no shell to split or expand them.
    process.start(qEnvironmentVariable("FRACTAL_BIN") + "/fractal-figures", arguments);
    ProgramRun run;
    // False after 30 seconds, and also when the program could not be started. The wait after
    // kill() lets the child end before the QProcess is destroyed; whatever it had written is
    // dropped.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() has a meaning only after a normal exit, so a crash is mapped to -1 and cannot
    // pass for a status of the program.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

// QTest runs the private slots as tests and calls a slot named with _data first to fill the table
// for its test. The test body then runs once for each row, so a new case needs only a new row.
class TestOptions : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void language_data();
    void language();
    void platformOption_data();
    void platformOption();
    void helpTexts();
    void program_data();
    void program();
};

// Rows for parse(). An empty error text means that no error is expected. In rows with the action
// Error the speed column is a filler, since parse() does not compare it there.
void TestOptions::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Options::Action>("action");
    // The speed it starts at, by name.
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("error");
    using A = Options::Action;

    QTest::newRow("nothing") << QStringList{} << A::Run << "normal" << QString();
    QTest::newRow("--instant") << QStringList{"--instant"} << A::Run << "instant" << QString();
    QTest::newRow("-instant") << QStringList{"-instant"} << A::Run << "instant" << QString();
    QTest::newRow("-h") << QStringList{"-h"} << A::Help << "normal" << QString();
    QTest::newRow("--help") << QStringList{"--help"} << A::Help << "normal" << QString();
    QTest::newRow("--help-all") << QStringList{"--help-all"} << A::HelpAll << "normal" << QString();
    QTest::newRow("-v") << QStringList{"-v"} << A::Version << "normal" << QString();
    QTest::newRow("--version") << QStringList{"--version"} << A::Version << "normal" << QString();
    QTest::newRow("help wins over a wrong option")
        << QStringList{"--bogus", "--help"} << A::Help << "normal" << QString();
    QTest::newRow("the version wins over a stray argument")
        << QStringList{"stray", "-v"} << A::Version << "normal" << QString();
    // The value "xcb" has to be taken together with its option. Were it left over, it would be
    // reported as a stray argument, as "picture.png" is below.
    QTest::newRow("Qt's -platform and its value")
        << QStringList{"-platform", "xcb", "--instant"} << A::Run << "instant" << QString();
    QTest::newRow("Qt's --platform")
        << QStringList{"--platform", "offscreen"} << A::Run << "normal" << QString();
    QTest::newRow("Qt's -style=") << QStringList{"-style=fusion", "-reverse"} << A::Run << "normal"
                                  << QString();
    QTest::newRow("Qt's X11 options")
        << QStringList{"-display", ":0", "-name", "n", "-nograb", "-geometry", "10x10"} << A::Run
        << "normal" << QString();
    QTest::newRow("Qt's -qmljsdebugger=")
        << QStringList{"-qmljsdebugger=port:1234"} << A::Run << "normal" << QString();
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << A::Error << "normal"
                                         << "Unknown option 'bogus'.";
    QTest::newRow("unknown short option") << QStringList{"-x"} << A::Error << "normal"
                                          << "Unknown option 'x'.";
    QTest::newRow("stray argument") << QStringList{"picture.png"} << A::Error << "normal"
                                    << "Unexpected argument 'picture.png'.";
    // After "--" the text "--instant" is a plain argument, hence the message about an argument and
    // not an option. The "instant" in the speed column is not compared.
    QTest::newRow("options end at --") << QStringList{"--", "--instant"} << A::Error << "instant"
                                       << "Unexpected argument '--instant'.";
    QTest::newRow("a value for a flag") << QStringList{"--instant=yes"} << A::Error << "instant"
                                        << "Unexpected value after '--instant'.";
    QTest::newRow("Qt's option without its value")
        << QStringList{"-platform"} << A::Error << "normal"
        << "Missing value after '-platform'.";
    // The name has 84 characters: 80 letters and a four-character escape sequence. The expected
    // message stops after 60 characters, the 16 of "Unknown option '" and 44 letters, and then has
    // three dots. The closing quote and the full stop are cut off with the rest.
    QTest::newRow("a long option with control characters is shown short and safe")
        << QStringList{"--" + QString(80, u'a') + "\x1b[2J"} << A::Error << "normal"
        << "Unknown option '" + QString(44, u'a') + "...";
    QTest::newRow("--speed by name")
        << QStringList{"--speed", "slowest"} << A::Run << "slowest" << QString();
    QTest::newRow("--speed= by name")
        << QStringList{"--speed=fast"} << A::Run << "fast" << QString();
    QTest::newRow("--speed by place")
        << QStringList{"--speed", "2"} << A::Run << "slow" << QString();
    QTest::newRow("--speed instant")
        << QStringList{"--speed", "instant"} << A::Run << "instant" << QString();
    // Place 6 is the instant speed, so the two options ask for the same thing and there is no
    // conflict. The next row has two different speeds and is an error.
    QTest::newRow("--speed 6 and --instant agree")
        << QStringList{"--instant", "--speed", "6"} << A::Run << "instant" << QString();
    QTest::newRow("--instant and another speed")
        << QStringList{"--speed", "slow", "--instant"} << A::Error << "normal"
        << "--instant and --speed slow do not go together.";
    QTest::newRow("an unknown speed") << QStringList{"--speed", "7"} << A::Error << "normal"
                                      << "Unknown speed '7'.";
    QTest::newRow("a speed in another case")
        << QStringList{"--speed", "Slow"} << A::Error << "normal"
        << "Unknown speed 'Slow'.";
    QTest::newRow("--speed without its value") << QStringList{"--speed"} << A::Error << "normal"
                                               << "Missing value after '--speed'.";
}

// Checks one command line against its row, in this process and without starting the program.
void TestOptions::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(Options::Action, action);
    QFETCH(QString, speed);
    QFETCH(QString, error);

    // Options::parse takes the whole argument list with the program's name in front, as
    // QCoreApplication::arguments() gives it.
    arguments.prepend("fractal-figures");
    const Options options = Options::parse(arguments);
    QCOMPARE(options.action, action);
    // speedStep is an index into kSpeedSteps. Comparing the name found there keeps the rows
    // independent of the order of that table.
    if (action != Options::Action::Error) {
        QCOMPARE(QString::fromLatin1(kSpeedSteps[std::size_t(options.speedStep)].name), speed);
    }
    QCOMPARE(options.error, error);
    // Checked for each row, so no message may carry an escape character from the command line to a
    // terminal.
    QVERIFY(!options.error.contains(u'\x1b'));
}

// Rows for language(). Unlike the speed in parse(), the language is compared in error rows too: a
// rejected command line has to leave it empty.
void TestOptions::language_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Options::Action>("action");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("error");
    using A = Options::Action;
    QTest::newRow("the texts as written") << QStringList{} << A::Run << "" << QString();
    QTest::newRow("--language en")
        << QStringList{"--language", "en"} << A::Run << "en" << QString();
    QTest::newRow("--language= with the speed")
        << QStringList{"--language=en", "--speed", "slow"} << A::Run << "en" << QString();
    QTest::newRow("an unknown language") << QStringList{"--language", "fr"} << A::Error << ""
                                         << "Unknown language 'fr'.";
    QTest::newRow("a language in another case") << QStringList{"--language", "EN"} << A::Error << ""
                                                << "Unknown language 'EN'.";
    // An empty value is an error, although an empty language is also what a command line without
    // the option gives.
    QTest::newRow("an empty language") << QStringList{"--language="} << A::Error << ""
                                       << "Unknown language ''.";
    // The later value replaces the earlier one before the check, so the valid "en" neither hides
    // the error nor stays behind as the language.
    QTest::newRow("the last of two")
        << QStringList{"--language", "en", "--language", "fr"} << A::Error << ""
        << "Unknown language 'fr'.";
    QTest::newRow("--language without its value") << QStringList{"--language"} << A::Error << ""
                                                  << "Missing value after '--language'.";
    QTest::newRow("an unknown speed comes first")
        << QStringList{"--speed", "9", "--language", "fr"} << A::Error << ""
        << "Unknown speed '9'.";
    QTest::newRow("the help wins")
        << QStringList{"--language", "fr", "--help"} << A::Help << "" << QString();
}

// Only --language chooses the language, and only one with a catalogue.
void TestOptions::language() {
    QFETCH(QStringList, arguments);
    QFETCH(Options::Action, action);
    QFETCH(QString, language);
    QFETCH(QString, error);
    arguments.prepend("fractal-figures");
    const Options options = Options::parse(arguments);
    QCOMPARE(options.action, action);
    QCOMPARE(options.language, language);
    QCOMPARE(options.error, error);
}

// The argument of helpText chooses between the program's own options (false) and those together
// with Qt's (true).
void TestOptions::helpTexts() {
    const QString help = Options::helpText(false);
    const QString all = Options::helpText(true);
    for (const char* option : {"-h, --help", "--help-all", "-v, --version", "--instant",
                               "--speed <speed>", "--language <language>"}) {
        // The option is passed as the failure message, since the line number alone would not tell
        // which turn of the loop failed.
        QVERIFY2(help.contains(QLatin1String(option)), option);
        QVERIFY2(all.contains(QLatin1String(option)), option);
    }
    QVERIFY(help.startsWith("Usage: fractal-figures [options]\n"));
    QVERIFY(!help.contains("<executable_name>"));
    QVERIFY(!help.contains("--platform"));
    for (const char* option : {"--platform <platformName[:options]>", "--style <style>",
                               "--reverse", "--display <display>"}) {
        QVERIFY2(all.contains(QLatin1String(option)), option);
    }
    // FRACTAL_VERSION has to be a string literal, because it is joined to its neighbours at
    // compile time.
    QCOMPARE(Options::versionText(), QStringLiteral("fractal-figures " FRACTAL_VERSION "\n"));
}

// Qt's -platform names the window system, which the program must then not choose itself.
void TestOptions::platformOption_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("given");
    QTest::newRow("nothing") << QStringList{"--instant"} << false;
    QTest::newRow("-platform") << QStringList{"-platform", "xcb"} << true;
    QTest::newRow("--platform=") << QStringList{"--platform=wayland"} << true;
    // This option begins with the same letters as -platform, so a test for the prefix alone would
    // wrongly count it as given.
    QTest::newRow("-platformtheme is another option")
        << QStringList{"-platformtheme", "gtk3"} << false;
}

void TestOptions::platformOption() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, given);
    const Options options = Options::parse(QStringList{"fractal-figures"} + arguments);
    QCOMPARE(options.action, Options::Action::Run);
    QCOMPARE(options.platformGiven, given);
}

void TestOptions::program_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Seat>("seat");
    QTest::addColumn<bool>("stdoutFull");
    // 0 when the text asked for was written, 1 when the program could not start or write, 2 for a
    // wrong command line.
    QTest::addColumn<int>("status");
    // What standard output holds, and the first line of standard error.
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // The expected texts come from the same functions that the tests above check, so these rows
    // test that the program delivers them, not their wording.
    const QString help = Options::helpText(false);
    // Ends before the reason, which differs from case to case. program() compares the start of the
    // line, so most rows for a failed start leave the reason open.
    const QString noDisplay = QStringLiteral("fractal-figures: cannot open a display: ");
    QTest::newRow("--help without a display")
        << QStringList{"--help"} << Seat::None << false << 0 << help << QString();
    QTest::newRow("--help-all without a display")
        << QStringList{"--help-all"} << Seat::None << false << 0 << Options::helpText(true)
        << QString();
    QTest::newRow("-v without a display")
        << QStringList{"-v"} << Seat::None << false << 0 << Options::versionText() << QString();
    QTest::newRow("a wrong option without a display")
        << QStringList{"--bogus"} << Seat::None << false << 2 << QString()
        << "fractal-figures: Unknown option 'bogus' (see fractal-figures --help)";
    QTest::newRow("a wrong option with a display")
        << QStringList{"--instant", "--bogus"} << Seat::Offscreen << false << 2 << QString()
        << "fractal-figures: Unknown option 'bogus' (see fractal-figures --help)";
    QTest::newRow("a wrong speed without a display")
        << QStringList{"--speed", "bogus"} << Seat::None << false << 2 << QString()
        << "fractal-figures: Unknown speed 'bogus' (see fractal-figures --help)";
    // The full stop that ends "Unknown option 'bogus'." is dropped before "(see", as the rows
    // above show. The dots of a shortened message have to survive that step.
    QTest::newRow("a long wrong option keeps its ellipsis")
        << QStringList{"--" + QString(80, u'a')} << Seat::None << false << 2 << QString()
        << "fractal-figures: Unknown option '" + QString(44, u'a') +
               "... (see fractal-figures --help)";
    QTest::newRow("no display") << QStringList{} << Seat::None << false << 1 << QString()
                                << noDisplay;
    QTest::newRow("no display, Qt's own options")
        << QStringList{"-style", "fusion", "--instant"} << Seat::None << false << 1 << QString()
        << noDisplay;
    QTest::newRow("no such platform")
        << QStringList{"-platform", "bogus"} << Seat::None << false << 1 << QString()
        << noDisplay + "Could not find the Qt platform plugin \"bogus\"";
    QTest::newRow("no Wayland compositor")
        << QStringList{} << Seat::NoCompositor << false << 1 << QString() << noDisplay;
    QTest::newRow("--version on a full disk")
        << QStringList{"--version"} << Seat::None << true << 1 << QString()
        << "fractal-figures: cannot write the version: No space left on device";
    QTest::newRow("--help-all on a full disk")
        << QStringList{"--help-all"} << Seat::None << true << 1 << QString()
        << "fractal-figures: cannot write the help: No space left on device";
}

// Runs the real program for one row and checks its status and both of its output streams.
void TestOptions::program() {
    QFETCH(QStringList, arguments);
    QFETCH(Seat, seat);
    QFETCH(bool, stdoutFull);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const ProgramRun run = runProgram(arguments, seat, stdoutFull);
    QCOMPARE(run.status, status);
    QCOMPARE(QString::fromUtf8(run.out), out);
    const QList<QByteArray> lines = run.err.split('\n');
    // An empty expectation needs a branch of its own: each text starts with the empty string, so
    // the prefix test below would let any output through.
    if (err.isEmpty()) {
        QCOMPARE(run.err, QByteArray());
    } else {
        QVERIFY2(lines.first().startsWith(err.toUtf8()), run.err.constData());
        QVERIFY2(run.err.endsWith('\n'), run.err.constData());
    }
    // Together with the check for a final newline above, a count of one means exactly one line.
    if (status == 1) {
        // A failure to start or to write is one line, never Qt's abort or its advice.
        QCOMPARE(run.err.count('\n'), 1);
    }
    // The check above compares just the start. Here the whole of standard error has to match, so a
    // help text printed after the message would fail.
    if (status == 2) {
        // A wrong option is one whole line that points to the help, not the help itself.
        QCOMPARE(QString::fromUtf8(run.err), err + u'\n');
    }
}

// The guiless main makes a QCoreApplication, so the test itself needs no display; only the child
// processes deal with window systems.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
