// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Looking up a style by its tag, and the words for its unit.
#include "dispatch/styles.h"

const Style* FindStyle(const std::string& tag) {
    for (const Style& style : kStyles) {
        if (tag == style.tag) {
            return &style;
        }
    }
    return nullptr;
}

const char* UnitText(FigureUnit unit) {
    switch (unit) {
    case FigureUnit::Pass:
        return QT_TRANSLATE_NOOP("Figure", "一层");
    case FigureUnit::ColourStep:
    case FigureUnit::Branch:
        break;
    }
    return QT_TRANSLATE_NOOP("Figure", "当前子图形");
}
