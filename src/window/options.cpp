// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Reading the command line.
#include "window/options.h"

#ifndef FRACTAL_VERSION
#error "FRACTAL_VERSION must be defined by the build"
#endif

Options Options::parse(const std::vector<std::string>& arguments) {
    Options options;
    // A request for help or the version is answered whatever else is on the line.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            options.action = Action::Help;
            return options;
        }
        if (argument == "--version") {
            options.action = Action::Version;
            return options;
        }
    }
    for (const std::string& argument : arguments) {
        if (argument == "--instant") {
            options.instant = true;
        } else {
            // Shown quoted, and short, whatever was typed.
            std::string shown = argument.substr(0, 40);
            for (char& c : shown) {
                if (static_cast<unsigned char>(c) < 0x20) {
                    c = '?';
                }
            }
            options.action = Action::Error;
            options.error =
                (argument.rfind('-', 0) == 0 ? "unknown option '" : "unexpected argument '") +
                shown + (argument.size() > shown.size() ? "...'" : "'");
            return options;
        }
    }
    return options;
}

std::string Options::usage() {
    return "usage: fractal-figures [--instant] [--help] [--version]\n"
           "\n"
           "Draws recursive figures where the mouse is pressed in the drawing box, and a\n"
           "moire pattern with the button. By default every drawing unfolds at a pace a\n"
           "person can follow: a figure in one to three seconds, the moire pattern in\n"
           "about twenty.\n"
           "\n"
           "  --instant   show every drawing as fast as the machine allows\n"
           "  --help      print this help and exit\n"
           "  --version   print the version and exit\n"
           "\n"
           "In the window: Ctrl+I switches between watching and instant, Ctrl+C copies the\n"
           "picture. Qt's own options (for example -platform offscreen) are accepted too.\n"
           "Exit status: 0 after the window is closed, 1 if it cannot be started, 2 for an\n"
           "unknown option.\n";
}

std::string Options::version() {
    return std::string("fractal-figures ") + FRACTAL_VERSION + "\n";
}
