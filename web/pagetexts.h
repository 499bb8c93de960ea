// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The messages of the page's own script, marked for translation in the context "Page" as every
// text of the program is, and written into the script that the page shares with its worker by
// fractal-page. "%1" stands for what the script puts in.
#pragma once

#include "core/catalogue.h"

#include <array>

struct PageText {
    // The name the script knows the message by.
    const char* name;
    const char* text;
};

inline constexpr std::array kPageTexts{
    PageText{"reload", QT_TRANSLATE_NOOP("Page", "重新载入页面")},
    // The page has stopped; %1 is a link that reloads it, whose text is the one above.
    PageText{"stopped", QT_TRANSLATE_NOOP("Page", "程序已停止，请%1。")},
    PageText{"stoppedBecause", QT_TRANSLATE_NOOP("Page", "程序已停止（%1）")},
    // What the browser lacks, its names joined by the next text.
    PageText{"lacking",
             QT_TRANSLATE_NOOP("Page", "这个浏览器不能运行本程序：它缺少 %1。"
                                       "请用新版的 Chrome、Firefox、Edge 或 Safari 打开。")},
    PageText{"lackingAnd", QT_TRANSLATE_NOOP("Page", " 和 ")},
    PageText{"noClipboard", QT_TRANSLATE_NOOP("Page", "这个浏览器不能把图片复制到剪贴板")},
    PageText{"copyFailed", QT_TRANSLATE_NOOP("Page", "复制图片失败：%1")},
    PageText{"unknownSpeed", QT_TRANSLATE_NOOP("Page", "没有“%1”这种速度，按正常速度画")},
    PageText{"unknownLanguage", QT_TRANSLATE_NOOP("Page", "没有“%1”这种语言，按中文显示")},
};
