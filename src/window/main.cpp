// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Starts the program: reads the command line, then one window, shown, then the event loop.
#include "core/standardstreams.h"
#include "raster/rastercanvas.h"
#include "window/application.h"
#include "window/displayopening.h"
#include "window/form1.h"
#include "window/imagethreads.h"
#include "window/language.h"
#include "window/options.h"
#include "window/picturebox.h"
#include "window/platformchoice.h"
#include "window/screencheck.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace {

constexpr const char* kProgram = "fractal-figures";
constexpr int kUsageError = 2;
constexpr int kWriteError = 1;

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

// Prints the help or the version; a full disk or a closed output is reported, not hidden.
int printText(const QString& text, const char* what) {
    const QByteArray bytes = text.toLocal8Bit();
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) &&
        std::fflush(stdout) == 0) {
        return 0;
    }
    std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram, what, std::strerror(errno));
    return kWriteError;
}

// The parser's message without its closing full stop, which the pointer to the help follows.
QString usageMessage(QString message) {
    if (message.endsWith(u'.') && !message.endsWith(QStringLiteral("..."))) {
        message.chop(1);
    }
    return message;
}

} // namespace

int main(int argc, char* argv[]) {
    holdStandardStreams();
    // Every option is read before the window system is touched, so that the help, the
    // version and a wrong option answer the same with a display or without one.
    const Options options = Options::parse(argumentsOf(argc, argv));
    switch (options.action) {
    case Options::Action::Help:
        return printText(Options::helpText(false), "the help");
    case Options::Action::HelpAll:
        return printText(Options::helpText(true), "the help");
    case Options::Action::Version:
        return printText(Options::versionText(), "the version");
    case Options::Action::Error:
        // One line that points to the help, as the trace tool says a wrong argument.
        std::fprintf(stderr, "%s: %s (see %s --help)\n", kProgram,
                     usageMessage(options.error).toLocal8Bit().constData(), kProgram);
        return kUsageError;
    case Options::Action::Run:
        break;
    }

    // Where the compositor leaves the decorations to Qt, whose own always has a maximise
    // button, the window opens through XWayland instead.
    PlatformChoice::apply(options.platformGiven);
    QApplication::setApplicationName(kProgram);
    std::optional<Application> app;
    {
        const DisplayOpening opening(kProgram);
        app.emplace(argc, argv);
        app->raiseRatiosBelowOne();
    }
    // The language asked for, before any text is made; the locale is never asked.
    if (!options.language.isEmpty() && !Language::use(options.language)) {
        std::fprintf(stderr, "fractal-figures: cannot start: cannot load the catalogue '%s'\n",
                     options.language.toLocal8Bit().constData());
        return 1;
    }
    useOneImageThread();
    // Links the window to its desktop entry, whose icon the desktop shows for it.
    QGuiApplication::setDesktopFileName("org.example.FractalFigures");
    QApplication::setWindowIcon(QIcon(":/icons/org.example.FractalFigures-64.png"));

    // A screen that the window cannot be painted on, or whose density would take more
    // memory than there is, is refused before the window takes any.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const std::string refusal =
            screenRefusal(screen->depth(), screen->devicePixelRatio(), usableMemory());
        if (!refusal.empty()) {
            std::fprintf(stderr, "fractal-figures: cannot start: %s\n", refusal.c_str());
            return 1;
        }
    }

    // Without the drawing box's picture there is no window to show: it is made at the screen's
    // density here, where failing still ends the program. The window may live anywhere: its
    // runs are values it owns, and a close ends every one of them at once.
    std::optional<Form1> form;
    try {
        form.emplace(options.speedStep == kInstantSpeedStep ? Player::Mode::Instant
                                                            : Player::Mode::Watching);
        form->player().setSpeedStep(options.speedStep);
        form->picture()->canvas().setDevicePixelRatio(form->picture()->devicePixelRatioF());
    } catch (const ImageAllocationError& e) {
        std::fprintf(stderr, "fractal-figures: cannot start: %s\n", e.what());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "fractal-figures: cannot start: not enough memory\n");
        return 1;
    }
    form->show();
    return QApplication::exec();
}
