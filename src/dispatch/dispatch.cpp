// Dispatch of the window's events to the figures and the moire pattern.
#include "dispatch.h"

#include "figures/ccurve.h"
#include "figures/leaf.h"
#include "figures/shrub.h"
#include "figures/snowflake.h"
#include "figures/talltree.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kInitialColorComponent = 255;

} // namespace

void RunGuarded(const char* what, std::string* stopped, const std::function<void()>& work) {
    if (stopped) {
        stopped->clear();
    }
    try {
        work();
    } catch (const OverflowError& e) {
        if (stopped) {
            *stopped = std::string(what) + " stopped: " + e.what();
        } else {
            std::fprintf(stderr, "fractal-figures: %s stopped: %s\n", what, e.what());
        }
    }
}

void FormLoad(WindowState& state) {
    state.ColorR = kInitialColorComponent;
    state.ColorG = kInitialColorComponent;
    state.ColorB = kInitialColorComponent;
}

void OptStyleClick(WindowState& state, int index) {
    state.StyleTag = std::to_string(index);
}

void Picture1MouseDown(WindowState& state, Canvas& canvas, RandomSource& random, float x, float y,
                       std::string* stopped) {
    canvas.Clear();
    FigureContext ctx{canvas, state, random};
    const std::string& tag = state.StyleTag;
    RunGuarded("figure", stopped, [&] {
        if (tag == "0") {
            StartCCurve(ctx);
        } else if (tag == "1") {
            StartLeaf(ctx, x, y);
        } else if (tag == "2") {
            StartShrub(ctx);
        } else if (tag == "3") {
            StartTallTree(ctx, x, y);
        } else if (tag == "4") {
            StartSnowflake(ctx, x, y);
        }
    });
}

void FormQueryUnload(WindowState& state) {
    state.Closing = -1;
}
