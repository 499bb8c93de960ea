// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's controls and the help that lists them.
#include "player/controls.h"

#include "core/catalogue.h"
#include "dispatch/styles.h"

#include <algorithm>
#include <string_view>
#include <vector>

// Builds the learner's texts from the kControls table: a tooltip for one control and the help that
// lists the keys. TextOf() finds a control's row, TipOf() translates the row's tip or has
// stepUnitTip() build one from the style table, and LearnerHelp() walks the whole table and calls
// TipOf() for each row that has a key. The texts are put together anew on each call, and no state
// is kept between calls.
const ControlText& TextOf(Control control) {
    for (const ControlText& c : kControls) {
        if (c.control == control) {
            return c;
        }
    }
    // Reached only by a control without a row; the first row, Pause, then stands in, so that the
    // reference is always valid.
    return kControls.front();
}

namespace {

constexpr const char* kContext = "Controls";

std::string translated(const char* source) {
    return Catalogue::translate(kContext, source);
}

// What ends a tooltip: the control's key, in brackets.
std::string keySuffix(const char* key) {
    return Catalogue::format(kContext, QT_TRANSLATE_NOOP("Controls", "（%1）"), {key});
}

// The unit step: what one step shows, for the figures it shows that of, "A、B和C", every such
// unit that some figure has; after the first, the moire's pass.
std::string stepUnitTip() {
    std::vector<const char*> units;
    for (const FigureUnit unit : {FigureUnit::Pass, FigureUnit::ColourStep, FigureUnit::Branch}) {
        // Units are compared by their text, not by enum value or pointer, so two units with the
        // same text would share one entry.
        if (std::find(units.begin(), units.end(), std::string_view(UnitText(unit))) ==
                units.end() &&
            std::any_of(kStyles.begin(), kStyles.end(),
                        [&](const Style& style) { return style.unit == unit; })) {
            units.push_back(UnitText(unit));
        }
    }
    const auto ofFigures = [](const std::string& figures, const std::string& unit) {
        return Catalogue::format(kContext, QT_TRANSLATE_NOOP("Controls", "%1的%2"),
                                 {figures, unit});
    };
    std::string steps;
    for (std::size_t u = 0; u < units.size(); ++u) {
        std::vector<std::string> figures;
        for (const Style& style : kStyles) {
            if (std::string_view(UnitText(style.unit)) == units[u]) {
                figures.push_back(Catalogue::translate("Figure", style.figureText));
            }
        }
        std::string list;
        // One figure gives "A", two give "A和B", three give "A、B和C": the joining word goes before
        // each figure but the first.
        for (std::size_t i = 0; i < figures.size(); ++i) {
            list += (i == 0                    ? std::string()
                     : i + 1 == figures.size() ? translated(QT_TRANSLATE_NOOP("Controls", "和"))
                                               : translated(QT_TRANSLATE_NOOP("Controls", "、"))) +
                    figures[i];
        }
        const std::string between =
            u + 1 < units.size() ? translated(QT_TRANSLATE_NOOP("Controls", "，")) : "";
        steps += ofFigures(list, Catalogue::translate("Figure", units[u])) + between;
        // The moire is no row of the style table, so its pass is put in by hand after the first
        // unit, followed by the same comma.
        if (u == 0) {
            steps += ofFigures(translated(QT_TRANSLATE_NOOP("Controls", "莫尔图案")),
                               translated(QT_TRANSLATE_NOOP("Controls", "一遍"))) +
                     between;
        }
    }
    return Catalogue::format(kContext, QT_TRANSLATE_NOOP("Controls", "画完下一段，然后停住：%1"),
                             {steps}) +
           keySuffix(TextOf(Control::StepUnit).keys[0]);
}

} // namespace

std::string TipOf(Control control) {
    const ControlText& c = TextOf(control);
    // A null tip marks the one text that depends on the style table, the unit step's.
    return c.tip != nullptr ? translated(c.tip) : stepUnitTip();
}

std::string LearnerHelp() {
    std::string help = translated(QT_TRANSLATE_NOOP(
        "Controls", "鼠标\n"
                    "  在图片框里按下任意鼠标键：清空图片框，画出选中的图形。\n"
                    "  选择式样：选下一次画什么图形。\n"
                    "  莫尔图案：在图片框上画莫尔图案；画的时候照样可以按图片框和按钮。\n"
                    "  暂停、一笔、一段、重放和速度：看清楚每一笔是怎样画出来的。\n"
                    "  指向画好的一笔：标出画它的那次调用画的全部笔画，进度行说出这次调用。\n"
                    "\n"
                    "按键\n"));
    // Rows without a first key, Speed and Timeline, are left out; the timeline's keys follow after
    // the loop.
    for (const ControlText& c : kControls) {
        if (c.keys[0] == nullptr) {
            continue;
        }
        const std::string keys =
            c.keys[1] == nullptr
                ? std::string(c.keys[0])
                : Catalogue::format(kContext, QT_TRANSLATE_NOOP("Controls", "%1 或 %2"),
                                    {c.keys[0], c.keys[1]});
        // The tooltip says what the key does; its key, at the end in brackets, is said already.
        std::string tip = TipOf(c.control);
        const std::string suffix = keySuffix(c.keys[0]);
        // The size test comes first because the subtraction would wrap round for a tip shorter
        // than the suffix. Untranslated, "暂停或继续画（P）" loses "（P）" and is listed as "P：暂停或继续画". A
        // tip that doesn't end in exactly this suffix stays whole.
        if (tip.size() >= suffix.size() &&
            tip.compare(tip.size() - suffix.size(), suffix.size(), suffix) == 0) {
            tip.erase(tip.size() - suffix.size());
        }
        help += "  " +
                Catalogue::format(kContext, QT_TRANSLATE_NOOP("Controls", "%1：%2"), {keys, tip}) +
                "\n";
    }
    help += "  " + translated(kTimelineKeysHelp) + "\n";
    help += translated(QT_TRANSLATE_NOOP("Controls", "  Tab 和方向键：在按钮之间移动\n"));
    return help;
}
