// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's controls and the help that lists them.
#include "player/controls.h"

const ControlText& TextOf(Control control) {
    for (const ControlText& c : kControls) {
        if (c.control == control) {
            return c;
        }
    }
    return kControls.front();
}

std::string LearnerHelp() {
    std::string help = "鼠标\n"
                       "  在图片框里按下任意鼠标键：清空图片框，画出选中的图形。\n"
                       "  选择式样：选下一次画什么图形。\n"
                       "  莫尔图案：在图片框上画莫尔图案；画的时候照样可以按图片框和按钮。\n"
                       "  暂停、一笔、一段、重放和速度：看清楚每一笔是怎样画出来的。\n"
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
        std::string tip = c.tip;
        const std::size_t bracket = tip.rfind("（");
        if (bracket != std::string::npos) {
            tip.erase(bracket);
        }
        help += "：";
        help += tip;
        help += "\n";
    }
    help += "  Tab 和方向键：在按钮之间移动\n";
    return help;
}
