// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Making the application object.
#include "window/application.h"

#include <QScreen>

#include <algorithm>
#include <cstdio>

namespace {

// Qt reads its scale factors from the environment when an application object is made: a
// global one, and one for each screen in the order of the screen list; a screen's ratio is
// their product.
constexpr char kGlobalFactor[] = "QT_SCALE_FACTOR";
constexpr char kScreenFactors[] = "QT_SCREEN_SCALE_FACTORS";

} // namespace

Application::Application(int argc, char* argv[]) : given_(argv, argv + argc) {
    make();
}

Application::~Application() = default;

void Application::make() {
    // The old object goes first: there is only ever one.
    app_.reset();
    argv_.clear();
    for (std::string& argument : given_) {
        argv_.push_back(argument.data());
    }
    argv_.push_back(nullptr);
    argc_ = int(given_.size());
    app_ = std::make_unique<QApplication>(argc_, argv_.data());
}

std::vector<std::string> Application::arguments() const {
    return std::vector<std::string>(argv_.begin() + std::min(argc_, 1), argv_.begin() + argc_);
}

double Application::lowestScreenRatio() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        return 1.0;
    }
    double lowest = screens.front()->devicePixelRatio();
    for (const QScreen* screen : screens) {
        lowest = std::min(lowest, screen->devicePixelRatio());
    }
    return lowest;
}

bool Application::raiseRatiosBelowOne() {
    const double lowest = lowestScreenRatio();
    if (!(lowest < 1.0)) {
        return false;
    }
    std::fprintf(stderr,
                 "fractal-figures: the toolkit cannot paint at a device pixel ratio of %g, below "
                 "1; the window is drawn at 1\n",
                 lowest);
    // Every screen gets its whole ratio as its own factor, under a global factor of 1: the
    // ratios below 1 become 1 exactly, and the others stay as they are. (A platform that also
    // scales by itself, as Wayland's output scale does, multiplies that in once more: its
    // screens come out larger, never below 1.)
    QByteArray factors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (!factors.isEmpty()) {
            factors += ';';
        }
        factors += QByteArray::number(std::max(1.0, screen->devicePixelRatio()), 'g', 17);
    }
    qputenv(kGlobalFactor, "1");
    qputenv(kScreenFactors, factors);
    make();
    return true;
}
