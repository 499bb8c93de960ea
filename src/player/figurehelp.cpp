// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The figures' part of the help.
#include "player/figurehelp.h"

#include "dispatch/styles.h"

#include <cstring>

namespace {

// Puts together the figures' help from kFigureHelp: for each entry a heading with title and
// routine, then three indented lines on what it draws, what a call does and when it stops.
constexpr const char* kContext = "FigureHelp";
constexpr const char* kMoireTitle = QT_TRANSLATE_NOOP("FigureHelp", "莫尔图案");

std::string line(const char* source, const char* text) {
    return Catalogue::format(kContext, source, {Catalogue::translate(kContext, text)}) + "\n";
}

} // namespace

// The title comes from the style whose name equals the entry's, compared by content with strcmp. A
// name that no style has, as "moire" is meant to be, falls through to the moire title, so a
// misspelt name would get that title too.
std::string FigureHelpTitle(const FigureHelpText& figure) {
    for (const Style& style : kStyles) {
        if (std::strcmp(style.name, figure.name) == 0) {
            return Catalogue::translate("Style", style.text);
        }
    }
    return Catalogue::translate(kContext, kMoireTitle);
}

std::string FigureHelp() {
    std::string help =
        Catalogue::translate(kContext, QT_TRANSLATE_NOOP("FigureHelp", "图形和它们的递归\n"));
    for (const FigureHelpText& figure : kFigureHelp) {
        help += Catalogue::format(
                    kContext, QT_TRANSLATE_NOOP("FigureHelp", "%1：%2"),
                    {FigureHelpTitle(figure), Catalogue::translate(kContext, figure.routine)}) +
                "\n";
        help += line(QT_TRANSLATE_NOOP("FigureHelp", "  画：%1"), figure.draws);
        help += line(QT_TRANSLATE_NOOP("FigureHelp", "  每次调用：%1"), figure.call);
        help += line(QT_TRANSLATE_NOOP("FigureHelp", "  停止：%1"), figure.stops);
    }
    return help;
}
