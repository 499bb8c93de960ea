// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Putting the progress into words.
#include "player/progresstext.h"

#include "player/speeds.h"

#include <algorithm>

namespace {

std::string ofTotal(int number, int total) {
    return std::to_string(number) + "/" + std::to_string(total);
}

} // namespace

std::string FigureProgressText(const Style& figure, const FigureProgress& progress) {
    std::string text = figure.text;
    switch (progress.unit) {
    case FigureUnit::Pass:
        // Before anything is shown, progressAt() leaves the number at 0; raising it to 1 makes the
        // line open at, say, 1/101 instead of 0/101.
        text += "\n" + ofTotal(std::max(progress.number, 1), progress.total) + " 遍\n这一遍 " +
                std::to_string(progress.segments) + " 段";
        break;
    case FigureUnit::ColourStep:
        text += "\n颜色 " + ofTotal(progress.number, progress.total);
        break;
    case FigureUnit::Branch:
        text += "\n" + ofTotal(progress.number, progress.total) + " 笔";
        break;
    }
    return text;
}

std::string RunProgressText(const RunProgress& progress) {
    if (progress.depth == 0) {
        return {};
    }
    std::string text = "莫尔图案\n";
    // RunPacer::progress() leaves the pass at 0 for an uncounted run too, so this test has to come
    // first, or a run drawn directly would be reported as still showing its fans.
    if (!progress.counted) {
        text += "立即画";
    } else if (progress.pass == 0) {
        text += "两组直线";
    } else {
        text += ofTotal(progress.pass, progress.passes) + " 遍";
    }
    // The depth includes the innermost run itself, so a lone run has depth 1 and gets no nesting
    // line.
    if (progress.depth > 1) {
        text += "\n套了 " + std::to_string(progress.depth) + " 层";
    }
    return text;
}

std::string StatusText(int speedStep, bool paused) {
    std::string text = "速度：";
    // A step outside the table is clamped to its nearest end: -1 reads as the slowest, 9 as
    // instant.
    text += kSpeedSteps[std::size_t(std::clamp(speedStep, 0, kSpeedStepCount - 1))].text;
    if (paused) {
        text += "，暂停";
    }
    return text;
}
