// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// fractal-passes: what a step of the moire's 30 passes costs, and nothing else, on one of the
// step loops, natively or compiled to WebAssembly, so that the two can be set side by side: the
// window's passes and the page module's are the same code on the same picture. With --fans, what
// the run's two fans of lines cost instead.
#include "core/boxgeometry.h"
#include "core/windowstate.h"
#include "moire/moire.h"
#include "pixels/pixelcanvas.h"
#include "pixels/vectorpath.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The exit status for arguments that cannot be used, a path this build or processor lacks
// included.
constexpr int kUsage = 2;
constexpr double kLargestRatio = 8.0;

int usage() {
    std::fprintf(stderr, "usage: fractal-passes [--ratio R] [--path P] [--rounds N] [--fans]\n"
                         "  --ratio R   the box's device pixel ratio (1 unless given)\n"
                         "  --path P    the step loop: scalar, sse2 or avx2, as this build and\n"
                         "              processor have them (the widest unless given)\n"
                         "  --rounds N  rounds after one warm-up round (7 unless given)\n"
                         "  --fans      times the run's two fans of lines instead, in ms\n"
                         "Prints the path's name and, for each round, the nanoseconds a step of\n"
                         "the 30 passes costs on a picture of the box's size, drawn over its own\n"
                         "last run on a canvas that never pumps; with --fans, \"fans\" and the\n"
                         "milliseconds of each round's two fans on that canvas.\n");
    return kUsage;
}

} // namespace

int main(int argc, char* argv[]) {
    double ratio = 1.0;
    int rounds = 7;
    bool fans = false;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but comes last fails its test below and ends in the usage
        // text.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--ratio") == 0 && hasValue) {
            ratio = std::strtod(argv[++i], nullptr);
            // Written as a negation so that a NaN, for which both comparisons are false, is
            // refused too; text that is no number reads as 0 and is refused as well.
            if (!(ratio > 0 && ratio <= kLargestRatio)) {
                return usage();
            }
        } else if (std::strcmp(argv[i], "--rounds") == 0 && hasValue) {
            // atoi reads text that is no number as 0, which becomes 1 here, so at least one round
            // is printed.
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--fans") == 0) {
            fans = true;
        } else if (std::strcmp(argv[i], "--path") == 0 && hasValue) {
            const std::optional<VectorPath> path = VectorPathNamed(argv[++i]);
            const std::vector<VectorPath> paths = AvailableVectorPaths();
            // A known name is not enough: the path must also be among the available ones before it
            // is chosen. By now argv[i] is the value, which the message prints.
            if (!path || std::find(paths.begin(), paths.end(), *path) == paths.end()) {
                std::fprintf(stderr, "fractal-passes: this build or processor has no path %s\n",
                             argv[i]);
                return kUsage;
            }
            ChooseVectorPath(*path);
        } else {
            return usage();
        }
    }
    const int width = int(std::lround(box::kClientWidth * ratio));
    const int height = int(std::lround(box::kClientHeight * ratio));
    // The canvas is handed a pointer into this vector, so the vector must not be resized or go
    // away while the canvas draws.
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), 0xFFFFFFFFu);
    PixelCanvas canvas;
    canvas.setBuffer({pixels.data(), width, width, height}, ratio);
    const MoireCentre centre = MoireCentreOf(canvas.OuterWidth(), canvas.OuterHeight(),
                                             canvas.TwipsPerPixelX(), canvas.TwipsPerPixelY());
    const int cx = centre.cx.value();
    const int cy = centre.cy.value();
    // The steps of one whole run of the passes, the divisor that turns a round's time into a cost
    // per step.
    const double steps = double(MoireSteps(centre));
    // Whether the sums for this centre fit in 32 bits; it is settled once, outside the timed part,
    // and picks the width the passes below are drawn with.
    const bool narrow = moire_detail::sumsFitIn32Bits(cx, cy);
    if (fans) {
        std::printf("fans");
        // Round 0 is the warm-up, drawn but not printed, hence the <=: with 7 rounds the fans are
        // drawn 8 times.
        for (int round = 0; round <= rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            moire_detail::drawFans(canvas);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            if (round > 0) {
                std::printf(" %.3f", took.count());
            }
        }
        std::printf("\n");
        return 0;
    }
    std::printf("%s", VectorPathName(ChosenVectorPath()));
    for (int round = 0; round <= rounds; ++round) {
        // Each round needs a fresh state and place to draw the passes from their beginning. Both
        // are made before the clock starts, so they cost the round nothing, while the pixels keep
        // the last round's picture.
        WindowState state;
        moire_detail::MoirePlace at;
        const auto start = std::chrono::steady_clock::now();
        if (narrow) {
            moire_detail::drawPassesOn<std::uint32_t>(state, canvas, cx, cy, at);
        } else {
            moire_detail::drawPassesOn<std::uint64_t>(state, canvas, cx, cy, at);
        }
        const std::chrono::duration<double, std::nano> took =
            std::chrono::steady_clock::now() - start;
        if (round > 0) {
            // Nanoseconds over steps: a round of 2 ms for 1000000 steps would print 2.000.
            std::printf(" %.3f", took.count() / steps);
        }
    }
    std::printf("\n");
    return 0;
}
