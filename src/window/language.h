// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The language of the window's texts: the Chinese they are written in, or a catalogue built
// into the program, asked for by name on the command line and never taken from the locale.
#pragma once

#include <QString>
#include <QStringList>

class Language {
public:
    // The names that --language takes: each catalogue built into the program.
    static QStringList names();
    static bool isKnown(const QString& name);

    // Shows every text made after this in the named language: the widgets' own and those that
    // the layers without Qt put together. Needs the application object; false, with the texts
    // left as written, when the catalogue cannot be loaded.
    static bool use(const QString& name);
    // Back to the texts as written.
    static void useWritten();
};
