// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The program's application object, made at a device pixel ratio that the toolkit can paint.
#pragma once

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

// Qt 6.4's painter takes a device pixel ratio below 1 as 1. On a screen scaled below 100%
// every widget would paint itself at 100% into a window of fewer device pixels, so that only
// the top-left part of the window showed anything: no such ratio can work. The program then
// falls back to the nearest ratio that does, 1.
class Application {
public:
    // Keeps its own copy of the arguments: the toolkit takes its own out of the list it is
    // given, and an application object made again needs them again.
    Application(int argc, char* argv[]);
    ~Application();

    // The arguments that the toolkit has left, the program's name first, as QTest reads them.
    int& argc() { return argc_; }
    char** argv() { return argv_.data(); }
    // The same without the program's name.
    std::vector<std::string> arguments() const;

    // When some screen's device pixel ratio is below 1, says so in one line on standard error
    // and makes the application object again with those screens at 1 and the others as they
    // were. Returns whether it did; call it before any widget is made.
    bool raiseRatiosBelowOne();

    // The lowest device pixel ratio of the screens, or 1 without a screen.
    static double lowestScreenRatio();

private:
    void make();

    std::vector<std::string> given_;
    std::vector<char*> argv_;
    int argc_ = 0;
    std::unique_ptr<QApplication> app_;
};
