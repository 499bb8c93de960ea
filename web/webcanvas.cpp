// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's canvas. Lines, boxes and circles are left to the rasteriser over a
// plain pixel buffer that the desktop window shares; until it is moved out of the Qt layer
// they keep only the pen and the current point, and the box shows the moire's pixels.
#include "web/webcanvas.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

} // namespace

WebCanvas::WebCanvas(int width, int height, double devicePixelRatio, Pump pump)
    : width_(width), height_(height),
      twipsPerPixel_(float(box::kTwipsPerLogicalPixel / devicePixelRatio)), pump_(pump),
      pixels_(std::size_t(width) * std::size_t(height), kWhite) {}

void WebCanvas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), kWhite);
    changed_ = true;
}

void WebCanvas::SetPoint(float x, float y) {
    currentX_ = x;
    currentY_ = y;
}

void WebCanvas::LineTo(float x, float y) {
    currentX_ = x;
    currentY_ = y;
}

void WebCanvas::DrawLine(float, float, float, float) {}

void WebCanvas::DrawLine(float, float, float, float, Color) {}

void WebCanvas::DrawBox(float, float, float, float) {}

void WebCanvas::DrawCircle(float, float, float) {}

void WebCanvas::DrawCircle(float, float, float, Color) {}
