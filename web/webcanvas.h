// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's drawing surface: the box's client area as a plain buffer of 32-bit
// pixels in the byte order of the page's ImageData (red, green, blue, alpha), at the screen's
// density, and the event pump handed to the host page. This is the one place where the
// module meets the pixels.
#pragma once

#include "core/boxgeometry.h"
#include "core/canvas.h"

#include <cstdint>
#include <vector>

class WebCanvas final : public Canvas {
public:
    // How many PumpEvents calls the host hears of only one: a call costs a few nanoseconds,
    // a look at the host's event ring and clock several times more.
    static constexpr int kPumpEvery = 256;

    using Pump = void (*)();

    // A client area of width x height device pixels, the box's 561 x 421 CSS pixels at the
    // page's devicePixelRatio; every PumpEvents'th call reaches pump.
    WebCanvas(int width, int height, double devicePixelRatio, Pump pump);

    const std::uint32_t* pixels() const { return pixels_.data(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Whether anything was drawn since the last call.
    bool takeChanged() {
        const bool changed = changed_;
        changed_ = false;
        return changed;
    }

    void Clear() override;
    void SetPenColor(Color c) override { pen_ = c; }
    void SetPoint(float x, float y) override;
    void LineTo(float x, float y) override;
    void DrawLine(float x1, float y1, float x2, float y2) override;
    void DrawLine(float x1, float y1, float x2, float y2, Color c) override;
    void DrawBox(float x1, float y1, float x2, float y2) override;
    void DrawCircle(float x, float y, float r) override;
    void DrawCircle(float x, float y, float r, Color c) override;
    void SetPixel(int px, int py, Color c) override {
        if (unsigned(px) < unsigned(width_) && unsigned(py) < unsigned(height_)) {
            pixels_[std::size_t(py) * std::size_t(width_) + std::size_t(px)] = toPixel(c);
            changed_ = true;
        }
    }
    float OuterWidth() const override { return float(box::kOuterWidthTwips); }
    float OuterHeight() const override { return float(box::kOuterHeightTwips); }
    float TwipsPerPixelX() const override { return twipsPerPixel_; }
    float TwipsPerPixelY() const override { return twipsPerPixel_; }
    void PumpEvents() override {
        if (--pumpCountdown_ <= 0) {
            pumpCountdown_ = kPumpEvery;
            pump_();
        }
    }

    // Only the colour's low 24 bits count, 0x00BBGGRR; the pixel is opaque.
    static std::uint32_t toPixel(Color c) {
        return 0xFF000000u | (static_cast<std::uint32_t>(c) & 0x00FFFFFFu);
    }

private:
    int width_;
    int height_;
    float twipsPerPixel_;
    Pump pump_;
    std::vector<std::uint32_t> pixels_;
    Color pen_ = 0;
    float currentX_ = 0.0f;
    float currentY_ = 0.0f;
    int pumpCountdown_ = 0;
    bool changed_ = true;
};
