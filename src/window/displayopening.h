// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Opening the window system without Qt's abort when there is no display to open.
#pragma once

#include <QtGlobal>

// Qt reports a platform that it cannot open with a few warnings and then a fatal message,
// after which it aborts. While a DisplayOpening lives, Qt's messages are held back; a fatal
// one ends the program at once with one line, "cannot open a display: " and Qt's first
// reason, and status 1. When it ends without one, the held messages go out as they came.
class DisplayOpening {
public:
    static constexpr int kNoDisplayStatus = 1;

    explicit DisplayOpening(const char* program);
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

private:
    QtMessageHandler previous_;
};
