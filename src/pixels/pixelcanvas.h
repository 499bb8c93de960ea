// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The drawing surface on a plain buffer of device pixels, free of any toolkit.
#pragma once

#include "core/boxgeometry.h"
#include "core/canvas.h"
#include "pixels/changedpixels.h"
#include "pixels/mirrorsteps.h"
#include "pixels/pixelbuffer.h"
#include "pixels/pumpthrottle.h"
#include "pixels/rasteriser.h"

#include <cstdint>
#include <vector>

// User units map onto the whole buffer, which holds the box's client area at some density of
// the screen; the shapes are the rasteriser's, the event pump and the presents the throttle's.
// The window draws on it through a QImage that owns the pixels; any other front end can hand
// it a buffer of its own.
class PixelCanvas : public Canvas {
public:
    // The client area of the box in logical pixels, and the width of its border.
    static constexpr int kClientWidth = box::kClientWidth;
    static constexpr int kClientHeight = box::kClientHeight;
    static constexpr int kBorder = box::kBorder;

    // Draws on nothing until it is given a buffer.
    PixelCanvas() = default;

    // The pixels to draw on from now on, at a device pixel ratio (device pixels per logical
    // pixel), which sets the twips per pixel that a moire run reads.
    void setBuffer(const PixelBuffer& buffer, double devicePixelRatio);
    const PixelBuffer& buffer() const { return raster_.buffer(); }
    double devicePixelRatio() const { return devicePixelRatio_; }

    PumpThrottle& throttle() { return throttle_; }

    // What has been drawn since it was last presented. A present of part of the picture takes
    // the rectangles to show from takeChanged(); a paint of the whole picture, whatever asked
    // for it, is told through noteWholeImagePainted().
    ChangedPixels& changedPixels() { return changed_; }
    std::vector<PixelArea> takeChanged() { return changed_.take(buffer().width, buffer().height); }
    void noteWholeImagePainted() {
        changed_.clear();
        throttle_.noteWholeImagePainted();
    }

    // The device pixel that a user point falls in.
    PixelPoint pixelOf(float x, float y) const;

    // Everything a later drawing depends on: the pixels, unless left out, the pen colour and
    // the current point, so that a picture can be put back as it was.
    struct State {
        std::vector<std::uint32_t> pixels;
        int width = 0;
        int height = 0;
        Color pen = 0;
        float currentX = 0.0f;
        float currentY = 0.0f;
    };
    State state(bool withPixels = true) const;
    // Puts back a state taken from a buffer of the same size; its pixels, if it has them, are
    // then the whole picture. Returns false, changing nothing, for a state of another size.
    bool restore(const State& state);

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
        raster_.plot(px, py, PixelValue(c));
        changed_.all();
    }
    // Eight pixels one by one, each checked; the moire's passes use mirrorSteps() instead.
    void SetMirroredPixels(int cx, int cy, int j, int k, Color c) override {
        raster_.mirrored(cx, cy, j, k, PixelValue(c));
        changed_.mirrored(cx, cy, j, j, k);
    }
    float OuterWidth() const override { return float(box::kOuterWidthTwips); }
    float OuterHeight() const override { return float(box::kOuterHeightTwips); }
    float TwipsPerPixelX() const override;
    float TwipsPerPixelY() const override { return TwipsPerPixelX(); }
    bool PumpEvents() override { return throttle_.countDown() && pumpIfDue(); }
    // Ends the pump that gave way: a handler may have shared the picture with a copy.
    bool ResumeAfterPump() override {
        if (throttle_.endPump()) {
            refreshBuffer();
        }
        return true;
    }

    // The moire's passes around the centre (cx, cy) on this canvas.
    MirrorSteps mirrorSteps(int cx, int cy) { return MirrorSteps(*this, cx, cy); }
    // The look at the clock that every kPumpClockEvery-th PumpEvents call makes: true when the
    // caller is to give way.
    bool pumpIfDue();
    // The middle of a row of pixels that nobody sees, with `reach` of them either side, where
    // the moire's steps write the points of rows outside the picture. It stays valid until the
    // next call.
    std::uint32_t* spareRow(int reach);

protected:
    // Called after every real pump and before a clear: an owner whose pixels a handler may
    // have shared with a copy gives the canvas pixels of its own again through setBuffer.
    virtual void refreshBuffer() {}

private:
    Rasteriser raster_;
    PumpThrottle throttle_;
    ChangedPixels changed_;
    std::vector<std::uint32_t> spare_;
    double devicePixelRatio_ = 1.0;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;

    Color pen_ = 0;
    float currentX_ = 0.0f;
    float currentY_ = 0.0f;
};
