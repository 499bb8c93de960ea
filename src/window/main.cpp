// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Starts the program: reads the command line, then one window, shown, then the event loop.
#include "core/standardstreams.h"
#include "raster/rastercanvas.h"
#include "window/application.h"
#include "window/form1.h"
#include "window/imagethreads.h"
#include "window/options.h"
#include "window/picturebox.h"
#include "window/screencheck.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kUsageError = 2;

std::vector<std::string> argumentsAfterName(int argc, char* argv[]) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

} // namespace

int main(int argc, char* argv[]) {
    holdStandardStreams();
    // --help and --version answer without a display. The other options are read once the
    // toolkit has taken its own (such as -platform) out of the list.
    Options options = Options::parse(argumentsAfterName(argc, argv));
    if (options.action == Options::Action::Help) {
        std::fputs(Options::usage().c_str(), stdout);
        return 0;
    }
    if (options.action == Options::Action::Version) {
        std::fputs(Options::version().c_str(), stdout);
        return 0;
    }

    Application app(argc, argv);
    options = Options::parse(app.arguments());
    if (options.action == Options::Action::Error) {
        std::fprintf(stderr, "fractal-figures: %s\n%s", options.error.c_str(),
                     Options::usage().c_str());
        return kUsageError;
    }
    app.raiseRatiosBelowOne();
    QApplication::setApplicationName("fractal-figures");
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

    // On the stack: a close during a moire run must leave the window alive until every
    // run has returned. Without the drawing box's picture there is no window to show: it is
    // made at the screen's density here, where failing still ends the program.
    std::optional<Form1> form;
    try {
        form.emplace(options.instant ? Player::Mode::Instant : Player::Mode::Watching);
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
