// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Writes the page's HTML from its template at build time, with the frame of option buttons
// taken from the style table, as the window builds it: each button's text, description and
// place, the frame's height and the tab order that the arrow keys follow.
//
// usage: fractal-page TEMPLATE OUTPUT
#include "core/boxgeometry.h"
#include "dispatch/styles.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The frame of option buttons reaches this far below its lowest button, as in the window.
constexpr int kFrameBelowButtonsTwips = 300;

// The template's marks: the frame's attributes, and the line that becomes the buttons.
constexpr char kFrameMark[] = "@FRAME@";
constexpr char kButtonsMark[] = "@BUTTONS@";

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string pixels(int twips) {
    return std::to_string(box::twipsToPixels(twips)) + "px";
}

std::string frameAttributes() {
    int bottom = 0;
    for (const Style& style : kStyles) {
        bottom = std::max(bottom, style.button.top + style.button.height);
    }
    std::string order;
    for (const int index : StylesInTabOrder()) {
        order += (order.empty() ? "" : " ") + std::to_string(index);
    }
    return "data-tab-order=\"" + order +
           "\" style=\"--frame-height: " + pixels(bottom + kFrameBelowButtonsTwips) + "\"";
}

std::string buttons(const std::string& indent) {
    std::string out;
    for (int i = 0; i < kStyleCount; ++i) {
        const Style& style = kStyles[i];
        const TwipsRect& r = style.button;
        out += indent + "<label id=\"optStyle" + std::to_string(i) + "\" title=\"" +
               escaped(style.description) + "\" style=\"--left: " + pixels(r.left) +
               "; --top: " + pixels(r.top) + "; --width: " + pixels(r.width) +
               "; --height: " + pixels(r.height) +
               "\"><input type=\"radio\" name=\"optStyle\" value=\"" + std::to_string(i) + "\"" +
               (i == 0 ? " checked" : "") + ">" + escaped(style.text) + "</label>\n";
    }
    return out;
}

bool replaceOnce(std::string& text, const std::string& mark, const std::string& with) {
    const std::size_t at = text.find(mark);
    if (at == std::string::npos || text.find(mark, at + 1) != std::string::npos) {
        return false;
    }
    text.replace(at, mark.size(), with);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fractal-page TEMPLATE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in) {
        std::fprintf(stderr, "fractal-page: cannot read %s\n", argv[1]);
        return 1;
    }
    if (text.find(kButtonsMark) == std::string::npos ||
        !replaceOnce(text, kFrameMark, frameAttributes()) ||
        !replaceOnce(text, kButtonsMark, kButtonsMark)) {
        std::fprintf(stderr, "fractal-page: %s lacks %s or %s, or has one twice\n", argv[1],
                     kFrameMark, kButtonsMark);
        return 1;
    }
    // The buttons' line is replaced whole, each button on a line of its own at its indent.
    const std::size_t mark = text.find(kButtonsMark);
    const std::size_t newline = text.rfind('\n', mark);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    const std::size_t next = text.find('\n', mark);
    const std::size_t end = next == std::string::npos ? text.size() : next + 1;
    text.replace(start, end - start, buttons(text.substr(start, mark - start)));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "fractal-page: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
