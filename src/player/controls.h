// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's controls: what each is called, its keys and what it says about itself, for
// every front end to show in the same words.
#pragma once

#include "core/catalogue.h"

#include <array>
#include <cstddef>
#include <string>

enum class Control {
    Pause,
    StepStroke,
    StepUnit,
    StepOut,
    Replay,
    Speed,
    Slower,
    Faster,
    Instant,
    Copy,
    Help,
    Learner,
    Timeline,
    Present
};

// The texts of the controls are marked in the context "Controls": a front end translates them
// where it shows them. The tooltips and the help that TipOf() and LearnerHelp() put together
// come translated by the installed catalogue.
struct ControlText {
    Control control;
    // The text on the control, in UTF-8 (empty for the keys that have no control of their
    // own), and its accessible name.
    const char* text;
    const char* name;
    // Its keys, in the portable text of key sequences ("Shift+S"); the first is the one
    // the tooltip and the help name.
    std::array<const char*, 2> keys;
    // The tooltip, which names the key, and the accessible description; null where TipOf()
    // builds it.
    const char* tip;
};

// The pause control's text while a showing is paused.
inline constexpr const char* kResumeText = QT_TRANSLATE_NOOP("Controls", "继续");
// The progress line's accessible name while it is empty, the help's button and the start of its
// version line.
inline constexpr const char* kProgressName = QT_TRANSLATE_NOOP("Controls", "画到哪里");
inline constexpr const char* kHelpCloseText = QT_TRANSLATE_NOOP("Controls", "关闭");
inline constexpr const char* kVersionText = QT_TRANSLATE_NOOP("Controls", "版本 ");
// The presentation view's way back, which its key Esc also takes.
inline constexpr const char* kPresentBackText = QT_TRANSLATE_NOOP("Controls", "返回（Esc）");

inline constexpr std::array kControls{
    ControlText{Control::Pause,
                QT_TRANSLATE_NOOP("Controls", "暂停"),
                QT_TRANSLATE_NOOP("Controls", "暂停"),
                {"P", nullptr},
                QT_TRANSLATE_NOOP("Controls", "暂停或继续画（P）")},
    ControlText{Control::StepStroke,
                QT_TRANSLATE_NOOP("Controls", "一笔"),
                QT_TRANSLATE_NOOP("Controls", "一笔"),
                {"S", nullptr},
                QT_TRANSLATE_NOOP("Controls", "画下一笔，然后停住（S）")},
    ControlText{Control::StepUnit,
                QT_TRANSLATE_NOOP("Controls", "一段"),
                QT_TRANSLATE_NOOP("Controls", "一段"),
                {"Shift+S", nullptr},
                nullptr},
    ControlText{Control::StepOut,
                QT_TRANSLATE_NOOP("Controls", "上一层"),
                QT_TRANSLATE_NOOP("Controls", "上一层"),
                {"O", nullptr},
                QT_TRANSLATE_NOOP("Controls", "画完包含当前子图形的上一层，然后停住：最外一层和 C "
                                              "曲线画完整个图形，莫尔图案画完这一遍"
                                              "（O）")},
    ControlText{Control::Replay,
                QT_TRANSLATE_NOOP("Controls", "重放"),
                QT_TRANSLATE_NOOP("Controls", "重放"),
                {"R", nullptr},
                QT_TRANSLATE_NOOP("Controls", "从头再画一遍刚才的图形（R）")},
    ControlText{Control::Speed,
                "",
                QT_TRANSLATE_NOOP("Controls", "速度"),
                {nullptr, nullptr},
                QT_TRANSLATE_NOOP(
                    "Controls", "画的速度，从最慢到立即（- 慢一档，+ 快一档，Ctrl+I 立即或观看）")},
    ControlText{Control::Slower,
                "",
                QT_TRANSLATE_NOOP("Controls", "慢一档"),
                {"-", nullptr},
                QT_TRANSLATE_NOOP("Controls", "慢一档（-）")},
    ControlText{Control::Faster,
                "",
                QT_TRANSLATE_NOOP("Controls", "快一档"),
                {"+", "="},
                QT_TRANSLATE_NOOP("Controls", "快一档（+）")},
    ControlText{Control::Instant,
                "",
                QT_TRANSLATE_NOOP("Controls", "立即或观看"),
                {"Ctrl+I", nullptr},
                QT_TRANSLATE_NOOP("Controls", "在立即画完和观看之间切换（Ctrl+I）")},
    ControlText{Control::Copy,
                "",
                QT_TRANSLATE_NOOP("Controls", "复制图片"),
                {"Ctrl+C", nullptr},
                QT_TRANSLATE_NOOP("Controls", "复制图片框里的图片（Ctrl+C）")},
    ControlText{Control::Help,
                "",
                QT_TRANSLATE_NOOP("Controls", "帮助"),
                {"F1", nullptr},
                QT_TRANSLATE_NOOP("Controls", "帮助（F1）")},
    ControlText{Control::Learner,
                QT_TRANSLATE_NOOP("Controls", "学习窗口"),
                QT_TRANSLATE_NOOP("Controls", "学习窗口"),
                {"F2", nullptr},
                QT_TRANSLATE_NOOP("Controls", "打开学习窗口：上一层和可以来回拖动的时间线（F2）")},
    ControlText{Control::Timeline,
                "",
                QT_TRANSLATE_NOOP("Controls", "时间线"),
                {nullptr, nullptr},
                QT_TRANSLATE_NOOP("Controls",
                                  "拖动到任一时刻，看图形那时的样子；← 和 → 退后或前进一笔，"
                                  "Shift+← 和 Shift+→ 一段；按图片框、重放或换式样时回到现在")},
    ControlText{Control::Present,
                QT_TRANSLATE_NOOP("Controls", "演示"),
                QT_TRANSLATE_NOOP("Controls", "演示"),
                {"F11", "F"},
                QT_TRANSLATE_NOOP("Controls", "全屏放大图片框，供投影用；Esc 返回（F11）")},
};

// The learner's window: its title, and the scrubber's keys and what they do, for the help.
inline constexpr const char* kLearnerWindowTitle = QT_TRANSLATE_NOOP("Controls", "学习窗口");
// What the timeline's line says while there is nothing to look back at.
inline constexpr const char* kTimelineNothingText =
    QT_TRANSLATE_NOOP("Controls", "按图片框画一个图形，或者点莫尔图案，就可以在这里来回看");
inline constexpr const char* kTimelineKeysHelp = QT_TRANSLATE_NOOP(
    "Controls", "← 和 →（时间线上）：退后或前进一笔；Shift+← 和 Shift+→：退后或前进一段");

// The inspector's views, its live line, and the stack's columns besides the routine's own
// parameters, named as the code names them.
inline constexpr const char* kCodeViewName = QT_TRANSLATE_NOOP("Controls", "代码");
inline constexpr const char* kStackViewName = QT_TRANSLATE_NOOP("Controls", "调用栈");
inline constexpr const char* kTreeViewName = QT_TRANSLATE_NOOP("Controls", "调用树");
inline constexpr const char* kInspectorNowName = QT_TRANSLATE_NOOP("Controls", "检查器");
inline constexpr const char* kStackRoutineColumn = QT_TRANSLATE_NOOP("Controls", "例程");
inline constexpr const char* kStackDepthColumn = QT_TRANSLATE_NOOP("Controls", "深度");
inline constexpr const char* kStackStrokesColumn = QT_TRANSLATE_NOOP("Controls", "笔画");
// The live line: the current line, then the innermost row, then the current call.
inline constexpr const char* kInspectorLineText = QT_TRANSLATE_NOOP("Controls", "第 %1 行");
inline constexpr const char* kInspectorCallText = QT_TRANSLATE_NOOP("Controls", "当前调用 %1");
inline constexpr const char* kInspectorSeparator = QT_TRANSLATE_NOOP("Controls", "；");

const ControlText& TextOf(Control control);
// The control's tooltip. The unit step's names what each figure's unit is, from the style table,
// and the moire's pass: "画完下一段，然后停住：C 曲线的一层，莫尔图案的一遍，树叶、灌木、树和雪花
// 的当前子图形（Shift+S）".
std::string TipOf(Control control);

// The short help: what the mouse does, and every key, in UTF-8.
std::string LearnerHelp();
