// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Putting the progress into words.
#include "player/progresstext.h"

#include "core/catalogue.h"
#include "player/speeds.h"

#include <algorithm>

namespace {

// Shared by each lookup that goes through line(). QT_TRANSLATE_NOOP yields only its second
// argument at run time, so its literal "Progress" has to stay the same word as this one, or the
// strings are extracted under one context and looked up under another.
constexpr const char* kContext = "Progress";

std::string ofTotal(int number, int total) {
    return std::to_string(number) + "/" + std::to_string(total);
}

std::string line(const char* source, std::initializer_list<std::string> arguments) {
    return Catalogue::format(kContext, source, arguments);
}

// Which part of several is drawn, how deep its call is and what that call is, on a figure
// that is not drawn in passes.
std::string whereText(const Style& figure, const FigureProgress& progress) {
    std::string where;
    // A figure that has a part text but just one part gets no part number, so where can still be
    // empty at the depth test below.
    if (figure.partText != nullptr && progress.parts > 1) {
        where =
            line(QT_TRANSLATE_NOOP("Progress", "第 %1 %2"),
                 {std::to_string(progress.part), Catalogue::translate("Figure", figure.partText)});
    }
    if (progress.depth > 0) {
        where += (where.empty() ? "" : " ") +
                 line(QT_TRANSLATE_NOOP("Progress", "第 %1 层"), {std::to_string(progress.depth)});
    }
    // Depth 1 gets no call name. Since depth is above 1 here, the level text has already been
    // appended, and the space needs no check for an empty where.
    if (figure.callText != nullptr && progress.depth > 1) {
        where += " " + Catalogue::translate("Figure", figure.callText(progress.turn));
    }
    return where;
}

// The level and the pass within it of a figure drawn in passes.
std::string levelText(const FigureProgress& progress) {
    return line(QT_TRANSLATE_NOOP("Progress", "第 %1 层"),
                {ofTotal(progress.level, progress.levels)}) +
           "\n" +
           line(QT_TRANSLATE_NOOP("Progress", "这层第 %1 遍"),
                {ofTotal(progress.levelPass, progress.levelPasses)});
}

} // namespace

std::string FigureProgressText(const Style& figure, const FigureProgress& progress) {
    std::string text = Catalogue::translate("Style", figure.text);
    if (progress.unit == FigureUnit::Pass && progress.levels > 0) {
        // The passes that draw the same curve are one level; the repeats count within it.
        return text + "\n" + levelText(progress) + "\n" +
               line(QT_TRANSLATE_NOOP("Progress", "每遍 %1 段"),
                    {std::to_string(progress.segments)});
    }
    if (progress.unit == FigureUnit::Pass) {
        // number is raised to at least 1, so a showing that has not entered its first pass reads
        // 1/total, not 0/total.
        return text + "\n" +
               line(QT_TRANSLATE_NOOP("Progress", "%1 遍"),
                    {ofTotal(std::max(progress.number, 1), progress.total)}) +
               "\n" +
               line(QT_TRANSLATE_NOOP("Progress", "这一遍 %1 段"),
                    {std::to_string(progress.segments)});
    }
    // whereText() is empty when there is neither a part to name nor a depth above 0; the test then
    // avoids a blank line.
    const std::string where = whereText(figure, progress);
    if (!where.empty()) {
        text += "\n" + where;
    }
    if (progress.unit == FigureUnit::ColourStep) {
        text += "\n" + line(QT_TRANSLATE_NOOP("Progress", "颜色 %1"),
                            {ofTotal(progress.number, progress.total)});
    }
    return text + "\n" +
           line(QT_TRANSLATE_NOOP("Progress", "%1 笔"),
                {ofTotal(progress.strokes, progress.totalStrokes)});
}

std::string PointedCallText(const Style& figure, const FigureProgress& where, bool inCall,
                            int strokes, int totalStrokes) {
    // A call shown whole gives one number, a partly shown one gives both: 37 of 37 reads "37", 85
    // of 6560 reads "85/6560".
    const std::string count =
        strokes == totalStrokes ? std::to_string(strokes) : ofTotal(strokes, totalStrokes);
    std::string text = Catalogue::translate("Style", figure.text);
    // Outside every call the count is for the whole figure, and where is not read at all.
    if (!inCall) {
        return text + "\n" + line(QT_TRANSLATE_NOOP("Progress", "全图 %1 笔"), {count});
    }
    // The same test as in FigureProgressText(), so both name a level alike. A pass figure without
    // levels falls through to whereText().
    if (where.unit == FigureUnit::Pass && where.levels > 0) {
        text += "\n" + levelText(where);
    } else if (const std::string place = whereText(figure, where); !place.empty()) {
        text += "\n" + place;
    }
    return text + "\n" + line(QT_TRANSLATE_NOOP("Progress", "调用 %1 笔"), {count});
}

std::string RunProgressText(const RunProgress& progress) {
    if (progress.depth == 0) {
        return {};
    }
    std::string text =
        Catalogue::translate(kContext, QT_TRANSLATE_NOOP("Progress", "莫尔图案")) + "\n";
    // RunPacer::progress() sets counted only when the innermost run is paced; otherwise pass and
    // passes carry no progress.
    if (!progress.counted) {
        text += Catalogue::translate(kContext, QT_TRANSLATE_NOOP("Progress", "立即画"));
    } else if (progress.pass == 0) {
        // Pass stays 0 until the run has made a step and while its fans are still being shown.
        // After that it counts from 1: with 100 steps a pass, step 250 gives 249 / 100 + 1 = 3.
        text += Catalogue::translate(kContext, QT_TRANSLATE_NOOP("Progress", "两组直线"));
    } else {
        text +=
            line(QT_TRANSLATE_NOOP("Progress", "%1 遍"), {ofTotal(progress.pass, progress.passes)});
    }
    if (progress.depth > 1) {
        text += "\n" +
                line(QT_TRANSLATE_NOOP("Progress", "套了 %1 层"), {std::to_string(progress.depth)});
    }
    return text;
}

std::string StatusText(int speedStep, bool paused) {
    // The clamp comes before the cast to an unsigned index: a step of -1 becomes 0 instead of
    // wrapping to a huge index.
    const SpeedStep& step = kSpeedSteps[std::size_t(std::clamp(speedStep, 0, kSpeedStepCount - 1))];
    const std::string speed = Catalogue::translate("Speeds", step.text);
    return paused ? line(QT_TRANSLATE_NOOP("Progress", "速度：%1，暂停"), {speed})
                  : line(QT_TRANSLATE_NOOP("Progress", "速度：%1"), {speed});
}
