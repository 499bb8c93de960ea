// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's controls and the help that lists them.
#include "player/controls.h"

#include "dispatch/styles.h"

#include <algorithm>
#include <vector>

const ControlText& TextOf(Control control) {
    for (const ControlText& c : kControls) {
        if (c.control == control) {
            return c;
        }
    }
    return kControls.front();
}

namespace {

constexpr const char* kMoireText = "莫尔图案";

// The unit step: what one step shows, for the figures it shows that of, "A、B和C", every such
// unit that some figure has; after the first, the moire's pass.
std::string stepUnitTip() {
    std::vector<std::string> units;
    for (const FigureUnit unit : {FigureUnit::Pass, FigureUnit::ColourStep, FigureUnit::Branch}) {
        if (std::find(units.begin(), units.end(), UnitText(unit)) == units.end() &&
            std::any_of(kStyles.begin(), kStyles.end(),
                        [&](const Style& style) { return style.unit == unit; })) {
            units.emplace_back(UnitText(unit));
        }
    }
    std::string tip = "画完下一段，然后停住：";
    for (std::size_t u = 0; u < units.size(); ++u) {
        std::vector<std::string> figures;
        for (const Style& style : kStyles) {
            if (UnitText(style.unit) == units[u]) {
                figures.emplace_back(style.figureText);
            }
        }
        for (std::size_t i = 0; i < figures.size(); ++i) {
            tip += (i == 0 ? "" : i + 1 == figures.size() ? "和" : "、") + figures[i];
        }
        tip += "的" + units[u] + (u + 1 < units.size() ? "，" : "");
        if (u == 0) {
            tip += std::string(kMoireText) + "的一遍" + (u + 1 < units.size() ? "，" : "");
        }
    }
    return tip + "（" + TextOf(Control::StepUnit).keys[0] + "）";
}

} // namespace

std::string TipOf(Control control) {
    const ControlText& c = TextOf(control);
    return c.tip != nullptr ? std::string(c.tip) : stepUnitTip();
}

std::string LearnerHelp() {
    std::string help = "鼠标\n"
                       "  在图片框里按下任意鼠标键：清空图片框，画出选中的图形。\n"
                       "  选择式样：选下一次画什么图形。\n"
                       "  莫尔图案：在图片框上画莫尔图案；画的时候照样可以按图片框和按钮。\n"
                       "  暂停、一笔、一段、重放和速度：看清楚每一笔是怎样画出来的。\n"
                       "  指向画好的一笔：标出画它的那次调用画的全部笔画，进度行说出这次调用。\n"
                       "\n"
                       "按键\n";
    for (const ControlText& c : kControls) {
        if (c.keys[0] == nullptr) {
            continue;
        }
        help += "  ";
        help += c.keys[0];
        if (c.keys[1] != nullptr) {
            help += " 或 ";
            help += c.keys[1];
        }
        // The tooltip says what the key does; its key, at the end in brackets, is said already.
        std::string tip = TipOf(c.control);
        const std::size_t bracket = tip.rfind("（");
        if (bracket != std::string::npos) {
            tip.erase(bracket);
        }
        help += "：";
        help += tip;
        help += "\n";
    }
    help += std::string("  ") + kTimelineKeysHelp + "\n";
    help += "  Tab 和方向键：在按钮之间移动\n";
    return help;
}
