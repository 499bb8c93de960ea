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

// Which part of several is drawn, how deep its call is and what that call is, on a figure
// that is not drawn in passes.
std::string whereText(const Style& figure, const FigureProgress& progress) {
    std::string where;
    if (figure.partText != nullptr && progress.parts > 1) {
        where = "第 " + std::to_string(progress.part) + " " + figure.partText;
    }
    if (progress.depth > 0) {
        where += (where.empty() ? "第 " : " 第 ") + std::to_string(progress.depth) + " 层";
    }
    if (figure.callText != nullptr && progress.depth > 1) {
        where += std::string(" ") + figure.callText(progress.turn);
    }
    return where;
}

// The level and the pass within it of a figure drawn in passes.
std::string levelText(const FigureProgress& progress) {
    return "第 " + ofTotal(progress.level, progress.levels) + " 层\n这层第 " +
           ofTotal(progress.levelPass, progress.levelPasses) + " 遍";
}

} // namespace

std::string FigureProgressText(const Style& figure, const FigureProgress& progress) {
    std::string text = figure.text;
    if (progress.unit == FigureUnit::Pass && progress.levels > 0) {
        // The passes that draw the same curve are one level; the repeats count within it.
        return text + "\n" + levelText(progress) + "\n每遍 " + std::to_string(progress.segments) +
               " 段";
    }
    if (progress.unit == FigureUnit::Pass) {
        return text + "\n" + ofTotal(std::max(progress.number, 1), progress.total) +
               " 遍\n这一遍 " + std::to_string(progress.segments) + " 段";
    }
    const std::string where = whereText(figure, progress);
    if (!where.empty()) {
        text += "\n" + where;
    }
    if (progress.unit == FigureUnit::ColourStep) {
        text += "\n颜色 " + ofTotal(progress.number, progress.total);
    }
    return text + "\n" + ofTotal(progress.strokes, progress.totalStrokes) + " 笔";
}

std::string PointedCallText(const Style& figure, const FigureProgress& where, bool inCall,
                            int strokes, int totalStrokes) {
    const std::string count =
        strokes == totalStrokes ? std::to_string(strokes) : ofTotal(strokes, totalStrokes);
    std::string text = figure.text;
    if (!inCall) {
        return text + "\n整个图形 " + count + " 笔";
    }
    if (where.unit == FigureUnit::Pass && where.levels > 0) {
        text += "\n" + levelText(where);
    } else if (const std::string place = whereText(figure, where); !place.empty()) {
        text += "\n" + place;
    }
    return text + "\n这次调用 " + count + " 笔";
}

std::string RunProgressText(const RunProgress& progress) {
    if (progress.depth == 0) {
        return {};
    }
    std::string text = "莫尔图案\n";
    if (!progress.counted) {
        text += "立即画";
    } else if (progress.pass == 0) {
        text += "两组直线";
    } else {
        text += ofTotal(progress.pass, progress.passes) + " 遍";
    }
    if (progress.depth > 1) {
        text += "\n套了 " + std::to_string(progress.depth) + " 层";
    }
    return text;
}

std::string StatusText(int speedStep, bool paused) {
    std::string text = "速度：";
    text += kSpeedSteps[std::size_t(std::clamp(speedStep, 0, kSpeedStepCount - 1))].text;
    if (paused) {
        text += "，暂停";
    }
    return text;
}
