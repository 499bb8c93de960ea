// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A drawing box of device pixels for tests without a toolkit: the pixel canvas over a buffer of
// its own, with every moire step's pump handed to the test, as a toolkit would run a handler
// in it.
#pragma once

#include "core/boxgeometry.h"
#include "pixels/pixelcanvas.h"

#include <cstdint>
#include <functional>
#include <vector>

// Not a pixel canvas itself, so that a moire run on it takes one PumpEvents call a step.
class PixelBox : public Canvas {
public:
    // A client area of width x height device pixels inside the usual two-pixel border, at 15
    // twips per pixel, so that a moire run on it fills it.
    PixelBox(int width, int height) : PixelBox(width, height, 1.0) {}
    // A client area of width x height logical pixels at a device pixel ratio: its pixels are
    // the device pixels of that area, at 15 twips per logical pixel.
    PixelBox(int width, int height, double ratio)
        : width_(int(width * ratio)), pixels_(std::size_t(width_) * std::size_t(height * ratio)) {
        canvas_.setBuffer({pixels_.data(), width_, width_, int(height * ratio)}, ratio);
        geometry_.outerWidth = float((width + 2 * box::kBorder) * box::kTwipsPerLogicalPixel);
        geometry_.outerHeight = float((height + 2 * box::kBorder) * box::kTwipsPerLogicalPixel);
        geometry_.twipsPerPixelX = float(box::kTwipsPerLogicalPixel / ratio);
        geometry_.twipsPerPixelY = float(box::kTwipsPerLogicalPixel / ratio);
        canvas_.Clear();
    }

    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    // The pixel canvas the box draws on, as a front end hands its own to the player.
    PixelCanvas& pixelCanvas() { return canvas_; }
    // Every PumpEvents call so far, and what each one does besides counting.
    long long pumps = 0;
    std::function<void()> onPump;
    // Once not negative, only so many more drawing operations are drawn, as a trace cut short
    // there would draw them; the rest are left out.
    long long drawLeft = -1;

    void Clear() override {
        if (draws()) {
            canvas_.Clear();
        }
    }
    void SetPenColor(Color c) override {
        if (draws()) {
            canvas_.SetPenColor(c);
        }
    }
    void SetPoint(float x, float y) override {
        if (draws()) {
            canvas_.SetPoint(x, y);
        }
    }
    void LineTo(float x, float y) override {
        if (draws()) {
            canvas_.LineTo(x, y);
        }
    }
    void DrawLine(float x1, float y1, float x2, float y2) override {
        if (draws()) {
            canvas_.DrawLine(x1, y1, x2, y2);
        }
    }
    void DrawLine(float x1, float y1, float x2, float y2, Color c) override {
        if (draws()) {
            canvas_.DrawLine(x1, y1, x2, y2, c);
        }
    }
    void DrawBox(float x1, float y1, float x2, float y2) override {
        if (draws()) {
            canvas_.DrawBox(x1, y1, x2, y2);
        }
    }
    void DrawCircle(float x, float y, float r) override {
        if (draws()) {
            canvas_.DrawCircle(x, y, r);
        }
    }
    void DrawCircle(float x, float y, float r, Color c) override {
        if (draws()) {
            canvas_.DrawCircle(x, y, r, c);
        }
    }
    void SetPixel(int px, int py, Color c) override { canvas_.SetPixel(px, py, c); }
    void SetMirroredPixels(int cx, int cy, int j, int k, Color c) override {
        canvas_.SetMirroredPixels(cx, cy, j, k, c);
    }
    float OuterWidth() const override { return geometry_.outerWidth; }
    float OuterHeight() const override { return geometry_.outerHeight; }
    float TwipsPerPixelX() const override { return geometry_.twipsPerPixelX; }
    float TwipsPerPixelY() const override { return geometry_.twipsPerPixelY; }
    bool PumpEvents() override {
        ++pumps;
        if (onPump) {
            onPump();
        }
        return false;
    }

private:
    bool draws() {
        if (drawLeft == 0) {
            return false;
        }
        if (drawLeft > 0) {
            --drawLeft;
        }
        return true;
    }

    int width_;
    std::vector<std::uint32_t> pixels_;
    PixelCanvas canvas_;
    BoxGeometry geometry_;
};
