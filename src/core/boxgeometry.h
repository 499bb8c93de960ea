// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The drawing box's size in twips and pixels, and the frame time: the one home of each.
#pragma once

#include <chrono>

namespace box {

// A twip is 1/1440 inch; at 96 dots per inch (device pixel ratio 1) a pixel is 15 twips.
constexpr int kTwipsPerLogicalPixel = 15;

// Converts a length laid out in twips into logical pixels, as the window's layout does.
constexpr int twipsToPixels(int twips) {
    return twips / kTwipsPerLogicalPixel;
}

// The box's outer size, its sunken border included, and the client area inside the border.
constexpr int kOuterWidthTwips = 8475;
constexpr int kOuterHeightTwips = 6375;
constexpr int kBorder = 2;
constexpr int kClientWidth = twipsToPixels(kOuterWidthTwips) - 2 * kBorder;
constexpr int kClientHeight = twipsToPixels(kOuterHeightTwips) - 2 * kBorder;
static_assert(kClientWidth == 561 && kClientHeight == 421);

// What is drawn reaches the screen within one frame.
constexpr std::chrono::milliseconds kFrameTime{16};
// A present comes no sooner than this many times what the one before took after its start, so
// that presenting keeps to a fixed share of the time however slow a paint is.
constexpr int kPresentGapPerCost = 3;

} // namespace box

// What a canvas reports of its box: the outer size, border included, in twips, and the twips
// per device pixel, from which a moire run finds its centre. By default the window's box at
// 15 twips per pixel.
struct BoxGeometry {
    float outerWidth = float(box::kOuterWidthTwips);
    float outerHeight = float(box::kOuterHeightTwips);
    float twipsPerPixelX = float(box::kTwipsPerLogicalPixel);
    float twipsPerPixelY = float(box::kTwipsPerLogicalPixel);
};
