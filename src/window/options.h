// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The program's command line, read before the window system is touched.
#pragma once

#include "player/speeds.h"

#include <QString>
#include <QStringList>

struct Options {
    enum class Action { Run, Help, HelpAll, Version, Error };

    Action action = Action::Run;
    // --speed, a step of kSpeedSteps, normal unless given; --instant is the instant step, where
    // every drawing reaches the screen as fast as the machine allows.
    int speedStep = kNormalSpeedStep;
    // --language, a catalogue built into the program; empty for the texts as written, which
    // are Chinese whatever the locale.
    QString language;
    // For Error: the one line that says what is wrong.
    QString error;
    // Qt's -platform names the window system, which the program then leaves as it is.
    bool platformGiven = false;

    // Reads the whole command line, the program's name first. Qt's own options (-platform,
    // -style, ...) are accepted and left in place for the toolkit, which takes them later.
    static Options parse(const QStringList& arguments);

    // The usage text of --help; with Qt's own options, that of --help-all.
    static QString helpText(bool withQtOptions);
    static QString versionText();
};
