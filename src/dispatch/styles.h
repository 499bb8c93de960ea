// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The one table of figure styles: each style's tag, its option button and its start-up.
#pragma once

#include "core/catalogue.h"
#include "figures/ccurve.h"
#include "figures/figures.h"
#include "figures/leaf.h"
#include "figures/shrub.h"
#include "figures/snowflake.h"
#include "figures/talltree.h"

#include <algorithm>
#include <array>
#include <string>

// A rectangle laid out in twips, as the window's controls are.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

// What a showing of the style's figure is counted in: passes drawn over one another (each begun
// by a SetPoint, stepped a level at a time), the steps of its pen colour, or its strokes; the
// last two are stepped a call at a time.
enum class FigureUnit : unsigned char { Pass, ColourStep, Branch };

// What a step of the unit shows, in the learner's words: "一层" (the passes that draw the same
// curve), "当前子图形" (the call drawing, to its return).
const char* UnitText(FigureUnit unit);

struct Style {
    // The StyleTag that a click on the style's option button records: its row, as text.
    const char* tag;
    // The option button's text and its accessible description, in UTF-8.
    const char* text;
    const char* description;
    // A short ASCII name, as the benchmark's rows show the style.
    const char* name;
    // What the learner's texts call the figure, and one of the parts its start-up draws when it
    // draws several ("第 2 棵树"), in UTF-8.
    const char* figureText;
    const char* partText;
    // The option button's place in its frame, and its place in the tab order, which the arrow
    // keys follow too.
    TwipsRect button;
    int tabPlace;
    // How a learner's player counts and steps the figure.
    FigureUnit unit;
    // What a call is, in UTF-8, by how far it turns from the call that made it, for a figure
    // whose calls have names ("左枝"); null for the others.
    const char* (*callText)(int turn);
    // Draws the style's figure for a press at (x, y) user units.
    void (*start)(FigureContext& ctx, float x, float y);
};

// The leaf's calls: a side leaf turns 50 degrees off its rib piece, to the left (counter-clockwise
// on the screen) or to the right; the rib goes on bending 2 degrees.
constexpr const char* LeafCallText(int turn) {
    return turn < 0   ? QT_TRANSLATE_NOOP("Figure", "左枝")
           : turn > 2 ? QT_TRANSLATE_NOOP("Figure", "右枝")
                      : QT_TRANSLATE_NOOP("Figure", "主脉");
}

// Adding a style takes its figure and one row here: the window, the dispatch, the trace tool
// and the benchmark all read this table. Its texts are marked for translation: the option
// buttons' in the context "Style", the words that the learner's texts use for the figure, its
// parts, its calls and its units (UnitText()) in the context "Figure".
inline constexpr std::array kStyles{
    Style{"0", QT_TRANSLATE_NOOP("Style", "\"C\"图形"),
          QT_TRANSLATE_NOOP("Style", "C 曲线：在固定位置画 101 遍，一遍比一遍细"), "ccurve",
          QT_TRANSLATE_NOOP("Figure", "C 曲线"), nullptr, TwipsRect{300, 360, 975, 315}, 0,
          FigureUnit::Pass, nullptr, [](FigureContext& ctx, float, float) { StartCCurve(ctx); }},
    Style{"1", QT_TRANSLATE_NOOP("Style", "树叶"),
          QT_TRANSLATE_NOOP("Style", "树叶：从按下的位置向上长出的绿色树叶"), "leaf",
          QT_TRANSLATE_NOOP("Figure", "树叶"), nullptr, TwipsRect{300, 780, 795, 315}, 1,
          FigureUnit::Branch, &LeafCallText, &StartLeaf},
    Style{"2", QT_TRANSLATE_NOOP("Style", "灌木丛"),
          QT_TRANSLATE_NOOP("Style", "灌木丛：随机位置的六丛灌木"), "shrub",
          QT_TRANSLATE_NOOP("Figure", "灌木"), QT_TRANSLATE_NOOP("Figure", "丛"),
          TwipsRect{300, 1200, 915, 315}, 2, FigureUnit::Branch, nullptr,
          [](FigureContext& ctx, float, float) { StartShrub(ctx); }},
    Style{"3", QT_TRANSLATE_NOOP("Style", "高大的树"),
          QT_TRANSLATE_NOOP("Style", "高大的树：按下的位置及其左上方的两棵树"), "tree",
          QT_TRANSLATE_NOOP("Figure", "树"), QT_TRANSLATE_NOOP("Figure", "棵树"),
          TwipsRect{300, 1620, 1035, 315}, 4, FigureUnit::Branch, nullptr, &StartTallTree},
    Style{"4", QT_TRANSLATE_NOOP("Style", "雪花"),
          QT_TRANSLATE_NOOP("Style", "雪花：每按一次转 15 度、颜色循环变化的雪花"), "snowflake",
          QT_TRANSLATE_NOOP("Figure", "雪花"), QT_TRANSLATE_NOOP("Figure", "条边"),
          TwipsRect{300, 2040, 795, 315}, 3, FigureUnit::ColourStep, nullptr, &StartSnowflake},
};

inline constexpr int kStyleCount = int(kStyles.size());

// The rows of the table in tab order.
constexpr std::array<int, kStyleCount> StylesInTabOrder() {
    std::array<int, kStyleCount> order{};
    for (int i = 0; i < kStyleCount; ++i) {
        order[kStyles[i].tabPlace] = i;
    }
    return order;
}

// The frame of option buttons reaches this far below its lowest button.
inline constexpr int kFrameBelowButtonsTwips = 300;

// The height of the frame of option buttons, in twips.
constexpr int StyleFrameHeightTwips() {
    int bottom = 0;
    for (const Style& style : kStyles) {
        bottom = std::max(bottom, style.button.top + style.button.height);
    }
    return bottom + kFrameBelowButtonsTwips;
}

// The style whose tag is exactly `tag`, or null when there is none.
const Style* FindStyle(const std::string& tag);
