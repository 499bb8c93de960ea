// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Keeps the standard descriptors 0, 1 and 2 open, so that no file opened later takes one.
#pragma once

// Which of the standard streams were open when the program started.
struct StandardStreams {
    bool input = true;
    bool output = true;
    bool error = true;
};

// A closed standard descriptor is taken by the next file the program or a library opens (an
// X connection, say), which then receives what was meant for that stream: a line written to
// standard error would land in the X socket. Each closed one is opened on /dev/null instead.
// Call it first in main(), before anything opens a file.
StandardStreams holdStandardStreams();
