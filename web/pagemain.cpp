// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Writes the page's HTML from its template at build time, with the frame of option buttons
// taken from the style table, as the window builds it: each button's text, description and
// place, the frame's height and the tab order that the arrow keys follow; the learner's panel
// and help in the player's own words: each control's text, accessible name, tooltip and keys,
// the speeds' texts, and the help's text; and the places of the window's controls, in the
// page's CSS custom properties. Writes beside it the script that the page and its worker share,
// with the kinds of message, the panel's flags and the box's size, and the style table and the
// unit step's tooltip, which the page's tests check the page against; the page's own messages;
// and the English table, from the built-in catalogue: every text written into the page, as
// written, with its English, which the page shows instead with ?lang=en.
//
// usage: fractal-page TEMPLATE HTML SCRIPT
#include "core/boxgeometry.h"
#include "core/canvas.h"
#include "core/catalogue.h"
#include "core/formlayout.h"
#include "dispatch/styles.h"
#include "player/controls.h"
#include "player/figurehelp.h"
#include "player/panellayout.h"
#include "player/speeds.h"
#include "web/pagemessages.h"
#include "web/pagetexts.h"
#include "web/webcatalogue.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// The template's marks: the box's and the frame's attributes, and the lines that become the
// layout's properties, the buttons, the learner's panel and the help.
constexpr char kLayoutMark[] = "@LAYOUT@";
constexpr char kBoxMark[] = "@BOX@";
constexpr char kFrameMark[] = "@FRAME@";
constexpr char kButtonsMark[] = "@BUTTONS@";
constexpr char kLearnerMark[] = "@LEARNER@";
constexpr char kHelpMark[] = "@HELP@";
constexpr char kTouchMark[] = "@TOUCH@";
constexpr char kTimelineMark[] = "@TIMELINE@";

using namespace panel;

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

// A script's string literal.
std::string jsString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string pixels(int twips) {
    return std::to_string(box::twipsToPixels(twips)) + "px";
}

std::string frameAttributes() {
    std::string order;
    for (const int index : StylesInTabOrder()) {
        order += (order.empty() ? "" : " ") + std::to_string(index);
    }
    return "data-tab-order=\"" + order + "\"";
}

// The places and sizes that page.css lays the window out with, in CSS pixels.
std::string layout(const std::string& indent) {
    const std::string in = indent + "    ";
    const auto property = [&](const char* name, const std::string& value) {
        return in + "--" + name + ": " + value + ";\n";
    };
    const auto px = [](int value) { return std::to_string(value) + "px"; };
    std::string out = indent + "<style>\n" + indent + ":root {\n";
    out += property("form-width", pixels(form::kWidth));
    out += property("form-height", pixels(form::kHeight));
    out += property("box-border", px(box::kBorder));
    out += property("box-width", px(box::kClientWidth));
    out += property("box-height", px(box::kClientHeight));
    out += property("hint-left", pixels(form::kHintLeft));
    out += property("hint-top", pixels(form::kHintTop));
    out += property("hint-width", pixels(form::kHintWidth));
    out += property("hint-height", pixels(form::kHintHeight));
    out += property("frame-left", pixels(form::kFrameLeft));
    out += property("frame-top", pixels(form::kFrameTop));
    out += property("frame-width", pixels(form::kFrameWidth));
    out += property("frame-height", pixels(StyleFrameHeightTwips()));
    out += property("command-left", pixels(form::kCommandLeft));
    out += property("command-top", pixels(form::kCommandTop));
    out += property("command-width", pixels(form::kCommandWidth));
    out += property("command-height", pixels(form::kCommandHeight));
    out += indent + "}\n" + indent + "</style>\n";
    return out;
}

// The help's keys with the version line under them, as the page shows them.
std::string helpKeys() {
    return LearnerHelp() + "\n" + Catalogue::translate("Controls", kVersionText) + FRACTAL_VERSION;
}

// Every text that the page shows as written, with its English: the texts of the template and
// the page's script, and each text that this program writes into the page. The texts that the
// player puts together are made once as written and once in English. Empty when one text would
// have two translations, which the page could not tell apart.
std::map<std::string, std::string> englishTable() {
    std::map<std::string, std::string> table;
    bool clash = false;
    const auto add = [&](const std::string& written, const std::string& english) {
        const auto [at, added] = table.emplace(written, english);
        if (!added && at->second != english) {
            std::fprintf(stderr, "fractal-page: \"%s\" is both \"%s\" and \"%s\" in English\n",
                         written.c_str(), at->second.c_str(), english.c_str());
            clash = true;
        }
    };
    const auto both = [&](auto make) {
        UseLanguage("");
        const std::string written = make();
        UseLanguage("en");
        const std::string english = make();
        UseLanguage("");
        add(written, english);
    };
    for (std::size_t i = 0; i < kEnglishCatalogueSize; ++i) {
        const CatalogueEntry& entry = kEnglishCatalogue[i];
        for (const char* context : {"Form1", "PictureBox", "Page"}) {
            if (std::string(entry.context) == context) {
                add(entry.source, entry.translation);
            }
        }
    }
    for (const Style& style : kStyles) {
        add(style.text, EnglishText("Style", style.text));
        add(style.description, EnglishText("Style", style.description));
    }
    for (const ControlText& c : kControls) {
        for (const char* text : {c.text, c.name}) {
            if (*text != '\0') {
                add(text, EnglishText("Controls", text));
            }
        }
        both([&] { return TipOf(c.control); });
    }
    for (const char* text :
         {kResumeText, kHelpCloseText, kPresentBackText, kLearnerWindowTitle, kTimelineNothingText,
          kProgressName, kCodeViewName, kStackViewName, kTreeViewName, kInspectorNowName}) {
        add(text, EnglishText("Controls", text));
    }
    for (const SpeedStep& step : kSpeedSteps) {
        add(step.text, EnglishText("Speeds", step.text));
    }
    both(helpKeys);
    both(FigureHelp);
    if (clash) {
        table.clear();
    }
    return table;
}

// The script that the page and its worker share: every message value of web/pagemessages.h
// under its own name, and the box's client area in CSS pixels and the user units it shows.
std::string sharedScript(const std::map<std::string, std::string>& english) {
    std::string out = "// SPDX-FileCopyrightText: 2026 The fractal-figures developers\n"
                      "//\n"
                      "// SPDX-License-Identifier: MIT\n"
                      "\n"
                      "// Written by fractal-page (web/pagemain.cpp) from web/pagemessages.h,\n"
                      "// core/boxgeometry.h, core/canvas.h, the style table and the player's\n"
                      "// controls when the site is built.\n"
                      "\"use strict\";\n"
                      "\n"
                      "const FractalShared = Object.freeze({\n";
    const auto entry = [&](const char* name, int value) {
        out += "    " + std::string(name) + ": " + std::to_string(value) + ",\n";
    };
    for (const page::Named& named : page::kNamed) {
        entry(named.name, named.value);
    }
    entry("kClientWidth", box::kClientWidth);
    entry("kClientHeight", box::kClientHeight);
    entry("kUserWidth", int(Canvas::kUserWidth));
    entry("kUserHeight", int(Canvas::kUserHeight));
    // The style table as the page shows it, for the page's tests to check the page against.
    out += "    kStyles: Object.freeze([\n";
    for (const Style& style : kStyles) {
        out += "        Object.freeze({ name: " + jsString(style.name) +
               ", text: " + jsString(style.text) + ", description: " + jsString(style.description) +
               ", tabPlace: " + std::to_string(style.tabPlace) +
               ", top: " + std::to_string(box::twipsToPixels(style.button.top)) + " }),\n";
    }
    out += "    ]),\n";
    std::string order;
    for (const int index : StylesInTabOrder()) {
        order += (order.empty() ? "" : ", ") + std::to_string(index);
    }
    out += "    kStyleTabOrder: Object.freeze([" + order + "]),\n";
    entry("kStyleFrameHeight", box::twipsToPixels(StyleFrameHeightTwips()));
    out += "    kStepUnitTip: " + jsString(TipOf(Control::StepUnit)) + ",\n";
    out += "    kFigureHelp: " + jsString(FigureHelp()) + ",\n";
    out += "    kPresentBackText: " + jsString(kPresentBackText) + ",\n";
    out += "    kTexts: Object.freeze({\n";
    for (const PageText& text : kPageTexts) {
        out += "        " + std::string(text.name) + ": " + jsString(text.text) + ",\n";
    }
    out += "    }),\n";
    out += "    kEnglish: Object.freeze({\n";
    for (const auto& [written, translation] : english) {
        out += "        " + jsString(written) + ": " + jsString(translation) + ",\n";
    }
    out += "    }),\n";
    out += "});\n";
    return out;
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

std::string place(int left, int top, int width, int height) {
    return "style=\"--left: " + pixels(left) + "; --top: " + pixels(top) +
           "; --width: " + pixels(width) + "; --height: " + pixels(height) + "\"";
}

// The name a control goes by in the page's script.
const char* controlName(Control control) {
    switch (control) {
    case Control::Pause:
        return "pause";
    case Control::StepStroke:
        return "stepStroke";
    case Control::StepUnit:
        return "stepUnit";
    case Control::StepOut:
        return "stepOut";
    case Control::Replay:
        return "replay";
    case Control::Speed:
        return "speed";
    case Control::Slower:
        return "slower";
    case Control::Faster:
        return "faster";
    case Control::Instant:
        return "instant";
    case Control::Copy:
        return "copy";
    case Control::Help:
        return "help";
    case Control::Learner:
        return "learner";
    case Control::Timeline:
        return "timeline";
    case Control::Present:
        return "present";
    }
    return "";
}

std::string keysOf(const ControlText& c) {
    std::string keys;
    for (const char* key : c.keys) {
        if (key != nullptr) {
            keys += (keys.empty() ? "" : " ") + std::string(key);
        }
    }
    return keys;
}

// What every control of the panel carries: its name for the script, its keys, the tooltip
// and the accessible name and description.
std::string described(Control control) {
    const ControlText& c = TextOf(control);
    return "data-control=\"" + std::string(controlName(control)) + "\" data-keys=\"" +
           escaped(keysOf(c)) + "\" title=\"" + escaped(TipOf(control)) + "\" aria-label=\"" +
           escaped(c.name) + "\" aria-description=\"" + escaped(TipOf(control)) + "\"";
}

std::string button(Control control, const char* id, int left, int top,
                   const std::string& more = "") {
    return "<button id=\"" + std::string(id) + "\" type=\"button\" " + more + described(control) +
           " " + place(left, top, kButtonWidth, kButtonHeight) + " disabled>" +
           escaped(TextOf(control).text) + "</button>";
}

std::string learner(const std::string& indent) {
    const std::string in = indent + "  ";
    std::string speeds;
    // The slider's ticks, one a step, as under the window's slider.
    std::string ticks = in + "<datalist id=\"SpeedSteps\">";
    for (int i = 0; i < kSpeedStepCount; ++i) {
        const SpeedStep& step = kSpeedSteps[std::size_t(i)];
        speeds += (speeds.empty() ? "" : " ") + std::string(step.text);
        ticks += "<option value=\"" + std::to_string(i) + "\" label=\"" + escaped(step.text) +
                 "\"></option>";
    }
    ticks += "</datalist>\n";
    std::string out =
        indent + "<div id=\"LearnerPanel\" " + place(kLeft, kTop, kWidth, kHeight) + ">\n";
    out += in + "<p id=\"Status\" title=\"" + escaped(TipOf(Control::Help)) + "\" " +
           place(kInset, 0, kFullWidth, kLineHeight) + "></p>\n";
    // The slider is read by its speed's name, the normal one until the program says which.
    out += in + "<input id=\"Speed\" type=\"range\" min=\"0\" max=\"" +
           std::to_string(kSpeedStepCount - 1) + "\" step=\"1\" value=\"" +
           std::to_string(kNormalSpeedStep) + "\" aria-valuetext=\"" +
           escaped(kSpeedSteps[std::size_t(kNormalSpeedStep)].text) +
           "\" list=\"SpeedSteps\" data-texts=\"" + escaped(speeds) + "\" " +
           described(Control::Speed) + " " + place(kInset, kSpeedTop, kFullWidth, kSpeedHeight) +
           ">\n";
    out += ticks;
    out += in +
           button(Control::Pause, "Pause", kInset, kFirstRow,
                  "data-resume=\"" + escaped(kResumeText) + "\" ") +
           "\n";
    out += in + button(Control::Replay, "Replay", kSecondColumn, kFirstRow) + "\n";
    out += in + button(Control::StepStroke, "StepStroke", kInset, kSecondRow) + "\n";
    out += in + button(Control::StepUnit, "StepUnit", kSecondColumn, kSecondRow) + "\n";
    // On the page the learner's window is the panel under the window: the button and F2 take
    // the keyboard there.
    out += in + "<button id=\"OpenLearnerWindow\" type=\"button\" " + described(Control::Learner) +
           " " + place(kInset, kThirdRow, kFullWidth, kButtonHeight) + ">" +
           escaped(TextOf(Control::Learner).text) + "</button>\n";
    // The progress line is read by what it says. A screen reader hears the status and progress
    // lines' changes from live regions of their own, which the program tells at most once a
    // second each: the lines themselves change at every frame.
    out += in + "<p id=\"Progress\" " + place(kInset, kProgressTop, kFullWidth, kProgressHeight) +
           "></p>\n";
    for (const char* id : {"HeardStatus", "HeardProgress"}) {
        out +=
            in + "<p id=\"" + id +
            "\" class=\"heard\" role=\"status\" aria-live=\"polite\" aria-atomic=\"true\"></p>\n";
    }
    // The keys that have no control of their own: the panel has no room for a step out.
    for (const Control control :
         {Control::StepOut, Control::Slower, Control::Faster, Control::Instant, Control::Copy,
          Control::Help, Control::Present}) {
        out += in + "<span hidden " + described(control) + "></span>\n";
    }
    out += indent + "</div>\n";
    return out;
}

// The learner's window, a panel under the window: step out, and the timeline with its ticks
// and the line that says where it stands, one under the other, with room for more below.
std::string timeline(const std::string& indent) {
    const std::string in = indent + "  ";
    const ControlText& out = TextOf(Control::StepOut);
    const ControlText& line = TextOf(Control::Timeline);
    std::string html = indent + "<section id=\"LearnerWindow\" aria-label=\"" +
                       escaped(kLearnerWindowTitle) + "\">\n";
    html += in + "<h2>" + escaped(kLearnerWindowTitle) + "</h2>\n";
    html += in + "<button id=\"StepOut\" type=\"button\" title=\"" + escaped(TipOf(out.control)) +
            "\" aria-label=\"" + escaped(out.name) + "\" aria-description=\"" +
            escaped(TipOf(out.control)) + "\" disabled>" + escaped(out.text) + "</button>\n";
    html += in + "<div id=\"TimelineTrack\">\n";
    html += in + "  <input id=\"Timeline\" type=\"range\" min=\"0\" max=\"0\" step=\"1\" " +
            "value=\"0\" title=\"" + escaped(TipOf(line.control)) + "\" aria-label=\"" +
            escaped(line.name) + "\" aria-description=\"" + escaped(TipOf(line.control)) +
            "\" disabled>\n";
    html += in + "  <div id=\"TimelineTicks\" aria-hidden=\"true\"></div>\n";
    html += in + "</div>\n";
    html += in + "<p id=\"Where\" aria-label=\"" + escaped(kProgressName) + "\" data-nothing=\"" +
            escaped(kTimelineNothingText) + "\">" + escaped(kTimelineNothingText) + "</p>\n";
    // The inspector: the code with its current line, the call stack and the call tree, each
    // reachable by Tab and named by its title; a screen reader hears where they stand from a
    // live region of its own, at most once a second.
    html += in + "<div id=\"Inspector\">\n";
    html += in + "  <h3 id=\"InspectorCodeTitle\">" + escaped(kCodeViewName) + "</h3>\n";
    html += in +
            "  <ol id=\"InspectorCode\" tabindex=\"0\" aria-labelledby=\"InspectorCodeTitle\">" +
            "</ol>\n";
    html += in + "  <h3 id=\"InspectorStackTitle\">" + escaped(kStackViewName) + "</h3>\n";
    html += in + "  <div id=\"InspectorStackBox\"><table id=\"InspectorStack\" tabindex=\"0\" " +
            "aria-labelledby=\"InspectorStackTitle\"><thead><tr></tr></thead><tbody></tbody>" +
            "</table></div>\n";
    html += in + "  <h3 id=\"InspectorTreeTitle\">" + escaped(kTreeViewName) + "</h3>\n";
    html += in + "  <canvas id=\"InspectorTree\" tabindex=\"0\" role=\"img\" " +
            "aria-labelledby=\"InspectorTreeTitle\"></canvas>\n";
    html += in + "  <p id=\"InspectorNow\"></p>\n";
    html += in +
            "  <p id=\"HeardInspector\" class=\"heard\" role=\"status\" aria-live=\"polite\" " +
            "aria-atomic=\"true\" aria-label=\"" + escaped(kInspectorNowName) + "\"></p>\n";
    html += in + "</div>\n";
    return html + indent + "</section>\n";
}

// The help, beside the window rather than in it, so that it keeps its size where the window
// is scaled down to a narrow screen: the keys with the version, and the figures.
std::string help(const std::string& indent) {
    const ControlText& c = TextOf(Control::Help);
    return indent + "<dialog id=\"Help\" aria-label=\"" + escaped(c.name) + "\">\n" + indent +
           "  <h2>" + escaped(c.name) + "</h2>\n" + indent + "  <div class=\"columns\">\n" +
           indent + "    <pre id=\"HelpKeys\">" + escaped(helpKeys()) + "</pre>\n" + indent +
           "    <pre id=\"HelpFigures\">" + escaped(FigureHelp()) + "</pre>\n" + indent +
           "  </div>\n" + indent + "  <form method=\"dialog\"><button>" + escaped(kHelpCloseText) +
           "</button></form>\n" + indent + "</dialog>\n";
}

// The controls for a screen without keys, under the window: the help, the copy and the
// presentation view, named as the keys' controls are.
std::string touch(const std::string& indent) {
    std::string out = indent + "<div id=\"TouchControls\">\n";
    for (const Control control : {Control::Help, Control::Copy, Control::Present}) {
        const ControlText& c = TextOf(control);
        out += indent + "  <button type=\"button\" data-touch=\"" + controlName(control) +
               "\" title=\"" + escaped(TipOf(control)) + "\">" + escaped(c.name) + "</button>\n";
    }
    return out + indent + "</div>\n";
}

// Replaces the one line that holds mark with what make writes at that line's indent.
template <typename Make> bool replaceLine(std::string& text, const std::string& mark, Make make) {
    const std::size_t at = text.find(mark);
    if (at == std::string::npos || text.find(mark, at + 1) != std::string::npos) {
        return false;
    }
    const std::size_t newline = text.rfind('\n', at);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    const std::size_t next = text.find('\n', at);
    const std::size_t end = next == std::string::npos ? text.size() : next + 1;
    text.replace(start, end - start, make(text.substr(start, at - start)));
    return true;
}

bool write(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "fractal-page: cannot write %s\n", path);
        return false;
    }
    return true;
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: fractal-page TEMPLATE HTML SCRIPT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in) {
        std::fprintf(stderr, "fractal-page: cannot read %s\n", argv[1]);
        return 1;
    }
    // Each mark's line is replaced whole, each element on a line of its own at its indent.
    if (!replaceLine(text, kLayoutMark, layout) ||
        !replaceOnce(text, kBoxMark,
                     "width=\"" + std::to_string(box::kClientWidth) + "\" height=\"" +
                         std::to_string(box::kClientHeight) + "\"") ||
        !replaceOnce(text, kFrameMark, frameAttributes()) ||
        !replaceLine(text, kButtonsMark, buttons) || !replaceLine(text, kLearnerMark, learner) ||
        !replaceLine(text, kHelpMark, help) || !replaceLine(text, kTouchMark, touch) ||
        !replaceLine(text, kTimelineMark, timeline)) {
        std::fprintf(stderr,
                     "fractal-page: %s lacks one of %s, %s, %s, %s, %s, %s, %s and %s, or has one "
                     "twice\n",
                     argv[1], kLayoutMark, kBoxMark, kFrameMark, kButtonsMark, kLearnerMark,
                     kHelpMark, kTouchMark, kTimelineMark);
        return 1;
    }
    const std::map<std::string, std::string> english = englishTable();
    if (english.empty()) {
        return 1;
    }
    return write(argv[2], text) && write(argv[3], sharedScript(english)) ? 0 : 1;
}
