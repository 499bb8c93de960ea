// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The words of the progress line and of the status of the learner's player, in UTF-8, translated
// by the installed catalogue (core/catalogue.h).
#pragma once

#include "dispatch/styles.h"
#include "player/runpacer.h"
#include "player/timeline.h"

#include <string>

// The figure and how far its showing has come: its level and its passes within the level
// ("\"C\"图形\n第 2/12 层\n这层第 3/22 遍\n每遍 8 段"), or the part of several being drawn,
// the depth of the call drawing, what that call is where the figure names its calls, and the
// strokes ("高大的树\n第 2 棵树 第 3 层\n5678/10934 笔", "树叶\n第 4 层 左枝\n1234/6560 笔",
// "雪花\n第 1 条边 第 4 层\n颜色 300/777\n1234/4662 笔"). Lines are short, so that a narrow
// panel shows them whole.
std::string FigureProgressText(const Style& figure, const FigureProgress& progress);
// The call that drew a stroke pointed at, in the progress line's words for where a showing
// stands at that stroke, and that call's strokes, of all it draws when not all are shown yet
// ("树叶\n第 4 层 左枝\n调用 37 笔", "\"C\"图形\n第 2/12 层\n这层第 3/22 遍\n调用 1 笔").
// What the start-up draws outside every call stands for the whole figure ("高大的树\n全图 120
// 笔"). The words are few, so that "调用 85/6560 笔" fits the narrow panel.
std::string PointedCallText(const Style& figure, const FigureProgress& where, bool inCall,
                            int strokes, int totalStrokes);
// The moire run and how far the innermost has come: its fans, its pass of 30, and how many
// runs are nested.
std::string RunProgressText(const RunProgress& progress);
// The speed and whether the showing is paused: "速度：正常", "速度：慢，暂停".
std::string StatusText(int speedStep, bool paused);
