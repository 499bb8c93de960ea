// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The program's command line.
#pragma once

#include <string>
#include <vector>

struct Options {
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    // --instant: every drawing reaches the screen as fast as the machine allows.
    bool instant = false;
    // For Error: the one line that says what is wrong.
    std::string error;

    // Reads the arguments after the program's name, once the toolkit has taken its own.
    static Options parse(const std::vector<std::string>& arguments);

    static std::string usage();
    static std::string version();
};
