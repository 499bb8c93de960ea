// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The figures' part of the help.
#include "player/figurehelp.h"

#include "dispatch/styles.h"

#include <cstring>

namespace {

constexpr const char* kMoireTitle = "莫尔图案";

} // namespace

std::string FigureHelpTitle(const FigureHelpText& figure) {
    for (const Style& style : kStyles) {
        if (std::strcmp(style.name, figure.name) == 0) {
            return style.text;
        }
    }
    return kMoireTitle;
}

std::string FigureHelp() {
    std::string help = "图形和它们的递归\n";
    for (const FigureHelpText& figure : kFigureHelp) {
        help += FigureHelpTitle(figure) + "：" + figure.routine + "\n";
        help += std::string("  画：") + figure.draws + "\n";
        help += std::string("  每次调用：") + figure.call + "\n";
        help += std::string("  停止：") + figure.stops + "\n";
    }
    return help;
}
