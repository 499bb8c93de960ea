// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Reading the command line.
#include "window/options.h"

#include "window/language.h"

#include <QCommandLineParser>

#ifndef FRACTAL_VERSION
#error "FRACTAL_VERSION must be defined by the build"
#endif

namespace {

constexpr const char* kProgram = "fractal-figures";

// The options that Qt 6's application objects and its X11 platform take out of the command
// line themselves. They are read here before any of that code runs, so that a wrong option is
// told apart from one of these without a display; an empty value name marks a flag.
struct QtOption {
    const char* name;
    const char* valueName;
    const char* description;
};

// The names stand without dashes, as the parser wants them; describe() registers each one.
constexpr QtOption kQtOptions[] = {
    {"platform", "platformName[:options]", "The Qt platform plugin to use (xcb, wayland, ...)."},
    {"platformpluginpath", "path", "Path to the platform plugins."},
    {"platformtheme", "theme", "Platform theme."},
    {"plugin", "plugin", "Additional plugins to load, can be specified multiple times."},
    {"qmljsdebugger", "value", "Activates the QML/JS debugger (given as -qmljsdebugger=...)."},
    {"qwindowgeometry", "geometry", "Geometry of the first window."},
    {"qwindowicon", "icon", "Default window icon."},
    {"qwindowtitle", "title", "Title of the first window."},
    {"reverse", "", "Sets the layout direction to right to left."},
    {"session", "session", "Restores the application from an earlier session."},
    {"testability", "", "Loads the testability library."},
    {"style", "style", "The widget style to use (also as -style=style)."},
    {"stylesheet", "stylesheet", "A style sheet file for the widgets."},
    {"widgetcount", "", "Prints the number of widgets left at exit."},
    {"display", "display", "X11: display name, overrides $DISPLAY."},
    {"name", "name", "X11: instance name according to ICCCM 4.1.2.5."},
    {"nograb", "", "X11: disable mouse grabbing."},
    {"dograb", "", "X11: force mouse grabbing."},
    {"visual", "id", "X11: the X11 visual to use."},
    {"geometry", "geometry", "X11: alias for -qwindowgeometry."},
    {"icon", "icon", "X11: alias for -qwindowicon."},
    {"title", "title", "X11: alias for -qwindowtitle."},
};

// Each name is used both to register an option and to ask for it, so the constants keep the two
// spellings the same.
const QString kHelp = QStringLiteral("help");
const QString kHelpAll = QStringLiteral("help-all");
const QString kVersion = QStringLiteral("version");
const QString kInstant = QStringLiteral("instant");
const QString kSpeed = QStringLiteral("speed");
const QString kLanguage = QStringLiteral("language");

// The speeds' names as the help and the messages list them: "slowest, slow, ... or instant".
QString speedNames() {
    QString names;
    for (int i = 0; i < kSpeedStepCount; ++i) {
        if (i > 0) {
            // The last name is joined with "or", the ones before it with a comma: three names a, b
            // and c give "a, b or c".
            names += i + 1 == kSpeedStepCount ? QStringLiteral(" or ") : QStringLiteral(", ");
        }
        names += QString::fromLatin1(kSpeedSteps[std::size_t(i)].name);
    }
    return names;
}

// Qt's convention: -h, -v and Qt's own single-dash words such as -platform are options.
void describe(QCommandLineParser& parser, bool showQtOptions) {
    // In the parser's default mode a single dash starts a run of one-letter options, and -platform
    // would be read as -p, -l, -a and so on. The price is that short flags cannot be joined: -hv
    // is one unknown word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Draws recursive figures where the mouse is pressed in the drawing box, "
                       "and a\nmoire pattern with the button. By default every drawing unfolds "
                       "at a pace a\nperson can follow: a figure in about five seconds, the "
                       "moire pattern in\nabout twenty."));
    parser.addOption({{QStringLiteral("h"), kHelp}, QStringLiteral("Print this help and exit.")});
    parser.addOption(
        {kHelpAll, QStringLiteral("Print this help with Qt's own options, and exit.")});
    parser.addOption(
        {{QStringLiteral("v"), kVersion}, QStringLiteral("Print the version and exit.")});
    // The value name at the end makes this option take a value; --instant below has none and is a
    // flag.
    parser.addOption({kSpeed,
                      QStringLiteral("Start at this speed: %1 (or 1 to %2). The default is "
                                     "normal.")
                          .arg(speedNames())
                          .arg(kSpeedStepCount),
                      QStringLiteral("speed")});
    parser.addOption({kInstant, QStringLiteral("Show every drawing as fast as the machine allows: "
                                               "the same as --speed instant.")});
    parser.addOption({kLanguage,
                      QStringLiteral("Show the window in this language: %1 (English). Without "
                                     "it the window is in Chinese, whatever the locale.")
                          .arg(Language::names().join(QStringLiteral(", "))),
                      QStringLiteral("language")});
    // Qt's options are registered even when the help is not to show them, since the parser would
    // otherwise report -platform as unknown. Hiding affects the help text alone.
    for (const QtOption& qt : kQtOptions) {
        // An option with a value name takes the next argument with it, so in "-platform xcb" the
        // word xcb is not left over as an unexpected argument.
        QCommandLineOption option(QString::fromLatin1(qt.name), QString::fromLatin1(qt.description),
                                  QString::fromLatin1(qt.valueName));
        if (!showQtOptions) {
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        }
        parser.addOption(option);
    }
}

} // namespace

// Works without an application object. The arguments begin with the program's name, which the
// parser skips. The order of the tests is their precedence: help and version, then what the parser
// rejects, then stray arguments, then the speed, and the language last.
Options Options::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    describe(parser, false);
    Options options;
    // The result is kept for later instead of being acted on here. The parser still records the
    // options it knows when another one is wrong, so "--wrong --help" prints the help.
    const bool parsed = parser.parse(arguments);
    // A request for help or the version is answered whatever else is on the line.
    if (parser.isSet(kHelpAll)) {
        options.action = Action::HelpAll;
    } else if (parser.isSet(kHelp)) {
        options.action = Action::Help;
    } else if (parser.isSet(kVersion)) {
        options.action = Action::Version;
    } else if (!parsed) {
        options.action = Action::Error;
        options.error = parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        options.action = Action::Error;
        options.error =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    } else if (parser.isSet(kSpeed)) {
        const QString speed = parser.value(kSpeed);
        options.speedStep = FindSpeedStep(speed.toStdString());
        // A negative step means that no speed has this name or number. It is tested first because
        // the step is used as an index below.
        if (options.speedStep < 0) {
            options.action = Action::Error;
            options.error = QStringLiteral("Unknown speed '%1'.").arg(speed);
        } else if (parser.isSet(kInstant) && options.speedStep != kInstantSpeedStep) {
            options.action = Action::Error;
            options.error =
                QStringLiteral("--instant and --speed %1 do not go together.")
                    .arg(QString::fromLatin1(kSpeedSteps[std::size_t(options.speedStep)].name));
        }
    }
    // Looked at only while the program is still going to run, so that a wrong language neither
    // replaces an earlier error nor gets in the way of the help.
    if (options.action == Action::Run && parser.isSet(kLanguage)) {
        options.language = parser.value(kLanguage);
        // Only the name is checked here. The catalogue itself is loaded later by Language::use(),
        // which can still fail.
        if (!Language::isKnown(options.language)) {
            options.action = Action::Error;
            options.error = QStringLiteral("Unknown language '%1'.").arg(options.language);
        }
    }
    options.platformGiven = parser.isSet(QStringLiteral("platform"));
    // A --speed given as well has been found to agree by now, so this sets the step for --instant
    // on its own.
    if (parser.isSet(kInstant) && options.action != Action::Error) {
        options.speedStep = kInstantSpeedStep;
    }
    if (options.action == Action::Error) {
        // Shown short, and without control characters, whatever was typed.
        constexpr int kShown = 60;
        // An error of 61 characters becomes its first 60 and three dots, while one of exactly 60
        // stays whole. The dots also tell usageMessage() in main.cpp not to take off a closing
        // full stop.
        if (options.error.size() > kShown) {
            options.error = options.error.left(kShown) + QStringLiteral("...");
        }
        for (QChar& c : options.error) {
            // A line break or an escape character typed into an argument becomes a question mark,
            // which keeps the message on one line of the terminal.
            if (c.category() == QChar::Other_Control) {
                c = u'?';
            }
        }
    }
    // After an error the other choices go back to their defaults, so that the negative step of an
    // unknown speed, or the unknown language's name, does not leave this function.
    if (options.action == Action::Error) {
        options.speedStep = kNormalSpeedStep;
        options.language.clear();
    }
    return options;
}

QString Options::helpText(bool withQtOptions) {
    // This parser reads no arguments; it is filled only to have Qt lay out the list of options.
    QCommandLineParser parser;
    describe(parser, withQtOptions);
    // Qt names the program by its path, or without an application object not at all.
    const QString text = parser.helpText();
    // Qt's first line, its own usage line, is replaced. The text is kept from the first line break
    // on, and that break ends the new line, so the description follows directly below.
    return QStringLiteral("Usage: %1 [options]").arg(QString::fromLatin1(kProgram)) +
           text.mid(text.indexOf(u'\n')) +
           QStringLiteral(
               "\nIn the window: P pauses and resumes, S draws one more stroke and Shift+S one "
               "more\n"
               "pass or branch, R replays the last figure, - and + change the speed, Ctrl+I\n"
               "switches between watching and instant, Ctrl+C copies the picture, F1 shows the\n"
               "help. Exit status: 0 after the window is closed, 1 if it cannot be started\n"
               "(no display, a screen it cannot be shown on, no memory for its pictures) or\n"
               "this text cannot be written, 2 for a wrong option.\n");
}

QString Options::versionText() {
    // FRACTAL_VERSION has to be a string literal, because QStringLiteral works on the literal
    // itself at compile time. The line break is part of the text, since printText() writes it out
    // as it stands.
    return QString::fromLatin1(kProgram) + u' ' + QStringLiteral(FRACTAL_VERSION) + u'\n';
}
