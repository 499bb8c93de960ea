// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What each figure draws and how its routine recurses, in the learner's words, for the help of
// every front end.
#pragma once

#include "core/catalogue.h"

#include <array>
#include <string>

struct FigureHelpText {
    // The style's short name in the style table ("leaf"), or "moire" for the moire button.
    const char* name;
    // The routine and its parameters, as a call of it reads.
    const char* routine;
    // What the figure looks like, what one call does, and the length test that ends the
    // recursion, in UTF-8. The texts are marked in the context "FigureHelp".
    const char* draws;
    const char* call;
    const char* stops;
};

inline constexpr std::array kFigureHelp{
    FigureHelpText{
        "ccurve", QT_TRANSLATE_NOOP("FigureHelp", "DrawCCurve(x, y, 长度, 角度)"),
        QT_TRANSLATE_NOOP("FigureHelp", "从 (500, 360) 起的一条折线，画 101 遍，一遍比一遍细。"),
        QT_TRANSLATE_NOOP(
            "FigureHelp",
            "算出线段的终点，调用自己两次，长度都乘 0.7071068：一次从起点、角度减 30，"
            "一次从终点、角度加 30。"),
        QT_TRANSLATE_NOOP(
            "FigureHelp",
            "长度小于 MinLength 时不再分，从当前点画一条线到自己的起点。MinLength 第一遍是 102，"
            "每遍减 1，最后一遍是 2。")},
    FigureHelpText{
        "leaf", QT_TRANSLATE_NOOP("FigureHelp", "DrawLeaf(x, y, 长度, 角度)"),
        QT_TRANSLATE_NOOP("FigureHelp", "从按下的位置向上长的绿色树叶。"),
        QT_TRANSLATE_NOOP("FigureHelp",
                          "画一段叶脉，在尖端和三分之一处各画一对偏 50 "
                          "度的侧枝；再调用自己五次：叶脉从尖端接着长，"
                          "长度除以 1.4、角度加 2；四根侧枝的末端各长一片三分之一长的小叶子。"),
        QT_TRANSLATE_NOOP("FigureHelp", "长度不超过 2 时什么也不画就返回。")},
    FigureHelpText{
        "shrub", QT_TRANSLATE_NOOP("FigureHelp", "DrawShrub(x, y, 长度, 角度)"),
        QT_TRANSLATE_NOOP("FigureHelp", "随机位置的六丛灌木。"),
        QT_TRANSLATE_NOOP(
            "FigureHelp",
            "画一笔，在三分之一处画两个小方框，再用时钟重新播种随机数；随机决定从笔尖向右、"
            "向左各长不长一枝，枝短 3 到 6，转 0 到 38 度。"),
        QT_TRANSLATE_NOOP("FigureHelp", "长度不超过 2 时不再分叉，随机在笔尖画一个小圆圈。")},
    FigureHelpText{
        "tree", QT_TRANSLATE_NOOP("FigureHelp", "DrawTree(x, y, 长度, 角度, 式样)"),
        QT_TRANSLATE_NOOP("FigureHelp", "按下的位置和它左上方各一棵树：树干和树冠。"),
        QT_TRANSLATE_NOOP(
            "FigureHelp",
            "从一点画向左、居中、向右三根枝，左右各偏 20 到 59 度；每根枝的末端再调用自己，"
            "长度减 8，角度加 10 再偏 0 到 39 度。"),
        QT_TRANSLATE_NOOP(
            "FigureHelp",
            "长度小于 6 时不再长，在枝的末端挂一条绿丝（第 1 棵树）或画一个红圆圈（第 2 棵树）。")},
    FigureHelpText{"snowflake", QT_TRANSLATE_NOOP("FigureHelp", "DrawSnowflake(x, y, 长度, 角度)"),
                   QT_TRANSLATE_NOOP(
                       "FigureHelp",
                       "边长 360 的三角形，每条边是一条雪花曲线；每按一次转 15 度，颜色接着变。"),
                   QT_TRANSLATE_NOOP(
                       "FigureHelp",
                       "把线段分成三份，换一种颜色，在中间一份的两边各画一个尖角；再调用自己六次，"
                       "长度都是三分之一：头一份、两个尖角的四条边和末一份。"),
                   QT_TRANSLATE_NOOP("FigureHelp",
                                     "三分之一的长度小于 3（长度不超过 7）时什么也不画就返回。")},
    FigureHelpText{
        "moire", QT_TRANSLATE_NOOP("FigureHelp", "DrawMoire()，不递归"),
        QT_TRANSLATE_NOOP(
            "FigureHelp",
            "先画两组穿过中心的彩色直线，再把每个像素涂 30 遍，颜色随到中心的距离变成一圈圈的环，"
            "一遍比一遍密。"),
        QT_TRANSLATE_NOOP(
            "FigureHelp",
            "每一步涂关于中心对称的八个像素，然后让窗口处理别的事件，所以画的时候照样可以按。"),
        QT_TRANSLATE_NOOP("FigureHelp", "30 遍都画完，或者关闭窗口时停止。")},
};

// The figure's title in the help: its option button's text, or the moire button's, translated
// by the installed catalogue, as the help is.
std::string FigureHelpTitle(const FigureHelpText& figure);

// The figures' part of the help, a few lines a figure, in UTF-8.
std::string FigureHelp();
