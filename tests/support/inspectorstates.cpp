// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Prints what the inspector's views show of a figure pressed at a point in user units, scrubbed to
// each moment asked for, for the browser test that compares the page's views with them: the
// same state as the window's learner's window lays out. One JSON object a line.
//
// usage: inspectorstates STYLE X Y POSITION...
#include "core/boxgeometry.h"
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "inspector/inspectorstate.h"
#include "player/player.h"
#include "support/pixelbox.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string json(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

std::string json(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& text : texts) {
        out += (out.size() > 1 ? "," : "") + json(text);
    }
    return out + ']';
}

long long index(std::size_t node) {
    return node == InspectorState::kNone ? -1 : (long long)node;
}

} // namespace

int main(int argc, char** argv) {
    constexpr int kFirstPosition = 4;
    if (argc <= kFirstPosition) {
        std::fprintf(stderr, "usage: inspectorstates STYLE X Y POSITION...\n");
        return 2;
    }
    PixelBox box(box::kClientWidth, box::kClientHeight);
    Player player(box);
    player.setPicture(&box.pixelCanvas());
    WindowState state;
    FormLoad(state);
    Random random;
    OptStyleClick(state, std::atoi(argv[1]));
    player.press(state, random, std::strtof(argv[2], nullptr), std::strtof(argv[3], nullptr));
    InspectorState inspector;
    for (int a = kFirstPosition; a < argc; ++a) {
        player.scrubTo(std::size_t(std::atoll(argv[a])));
        inspector.follow(player);
        std::string out = "{\"position\":" + std::string(argv[a]) +
                          ",\"line\":" + std::to_string(inspector.line()) +
                          ",\"header\":" + json(inspector.header()) + ",\"stack\":[";
        for (std::size_t r = 0; r < inspector.stack().size(); ++r) {
            out += (r == 0 ? "" : ",") + json(inspector.stack()[r]);
        }
        out += "],\"current\":" + std::to_string(index(inspector.current())) +
               ",\"rows\":" + std::to_string(inspector.listing().rows().size()) +
               ",\"nodes\":" + std::to_string(inspector.nodes().size()) +
               ",\"now\":" + json(inspector.nowText()) + "}";
        std::printf("%s\n", out.c_str());
    }
    return 0;
}
