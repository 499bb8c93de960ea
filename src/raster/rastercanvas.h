// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The drawing surface on a QImage in device pixels, shared by the window and the trace tool.
#pragma once

#include "core/boxgeometry.h"
#include "core/canvas.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>

// No image of the size a density needs could be had: too large for the memory or for QImage.
class ImageAllocationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lines, boxes and circles are rasterised here rather than with QPainter, for three reasons:
// speed (a figure is tens of thousands of one-pixel shapes, several times cheaper written
// straight into the rows), an exact pixel rule that is the same at every density (the pixel
// nearest the ideal line at each step of its longer axis, both ends included), and small
// circles that come out as symmetric rings, where QPainter's aliased ellipses are lopsided.

class RasterCanvas final : public Canvas {
public:
    // The client area of the box in logical pixels, and its outer size with the border.
    static constexpr int kClientWidth = box::kClientWidth;
    static constexpr int kClientHeight = box::kClientHeight;
    static constexpr int kBorder = box::kBorder;

    // Throws ImageAllocationError when the image for that density cannot be had.
    explicit RasterCanvas(double devicePixelRatio = 1.0);
    ~RasterCanvas() override;

    // Re-creates the image for another screen density, keeping what was drawn, scaled. Throws
    // ImageAllocationError, leaving the canvas as it was, when the new image cannot be had.
    void setDevicePixelRatio(double devicePixelRatio);
    double devicePixelRatio() const { return devicePixelRatio_; }

    // What has been drawn so far, in device pixels.
    const QImage& image() const { return image_; }

    // The device pixel edge that lies `logical` pixels from the box's outer corner, rounded as
    // the toolkit's painter rounds the box's border and clip at a fractional density.
    static int deviceEdge(int logical, double devicePixelRatio);
    // The client area's first device pixel inside the box, horizontally and vertically: the
    // image covers exactly the device pixels from here to the inner edge of the far border.
    int deviceOrigin() const { return deviceEdge(kBorder, devicePixelRatio_); }

    // The event pump. PumpEvents answers most calls at once; every kPumpClockEvery-th call it
    // reads the clock, and once kPumpInterval has passed since the previous real pump ended
    // it runs a real pump: if a present is due, the schedule-present hook first (so that the
    // event processing paints the box), then the pump hook, which should let the toolkit
    // handle every pending event. The first call after drawing that did not pump (lines,
    // figures, a clear) always pumps for real, so that an event that waited for the drawing is
    // handled before the next pixel. Without a pump hook PumpEvents does nothing at all.
    void setPump(std::function<void()> pump) { pump_ = std::move(pump); }
    void setSchedulePresent(std::function<void()> schedule) {
        schedulePresent_ = std::move(schedule);
    }
    // Shows what was drawn at once; called after drawing operations when a present is due.
    void setPresent(std::function<void()> present) { present_ = std::move(present); }
    // The whole image has just been painted, whatever asked for it. The next drawing is the
    // first the screen has not seen: it is presented a frame after it is drawn, or sooner by
    // the update at the end of its handler, instead of at once.
    void shown() { shown_ = true; }

    // The one presentation throttle of the pump and of drawing: a present is due once a frame
    // has passed since the previous one ended, and never before kPresentGapPerCost times what
    // the previous one took, so that presenting keeps to a fixed share of the time however
    // slow a paint is.
    static constexpr std::chrono::milliseconds kFrame = box::kFrameTime;
    static constexpr int kPresentGapPerCost = 3;
    static constexpr std::chrono::milliseconds kPumpInterval{2};
    // Reading the clock costs more than an idle call, so only every so many calls look at it.
    static constexpr int kPumpClockEvery = 256;

    void Clear() override;
    void SetPenColor(Color c) override;
    void SetPoint(float x, float y) override;
    void LineTo(float x, float y) override;
    void DrawLine(float x1, float y1, float x2, float y2) override;
    void DrawLine(float x1, float y1, float x2, float y2, Color c) override;
    void DrawBox(float x1, float y1, float x2, float y2) override;
    void DrawCircle(float x, float y, float r) override;
    void DrawCircle(float x, float y, float r, Color c) override;
    void SetPixel(int px, int py, Color c) override;
    void SetMirroredPixels(int cx, int cy, int j, int k, Color c) override;
    float OuterWidth() const override;
    float OuterHeight() const override;
    float TwipsPerPixelX() const override;
    float TwipsPerPixelY() const override;
    void PumpEvents() override {
        if (--pumpCountdown_ <= 0) {
            pumpIfDue();
        }
    }

    // The moire's passes around the centre (cx, cy) on this canvas; see below.
    class MirrorSteps;
    MirrorSteps mirrorSteps(int cx, int cy);

    // The device pixel that a user point falls in.
    QPoint toPixel(float x, float y) const;
    // The screen colour of a 0x00BBGGRR value; only its low 24 bits count.
    static QRgb toRgb(Color c) {
        const auto v = static_cast<std::uint32_t>(c);
        return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
    }

private:
    using Clock = std::chrono::steady_clock;

    void pumpIfDue();
    void pump(Clock::time_point now);
    bool presentDue(Clock::time_point now) const;
    void presented(Clock::time_point start, Clock::time_point end, bool alone);
    // Drawing that did not pump: the next PumpEvents pumps for real.
    void drewWithoutPumping() {
        pumpNow_ = true;
        pumpCountdown_ = 0;
        ++drawings_;
    }
    void allocate(double devicePixelRatio, const QImage* previous);
    void refreshBits();
    void line(QPoint from, QPoint to, Color c);
    // Steps along the major axis u from u0 by du (|du| >= |dv|) and writes the pixels inside
    // 0..uLimit - 1 and 0..vLimit - 1; a step along u or v moves uPitch or vPitch pixels.
    void walk(int u0, int v0, std::int64_t du, std::int64_t dv, int uLimit, int vLimit,
              qsizetype uPitch, qsizetype vPitch, QRgb rgb);
    // Writes a pixel known to lie inside the image.
    void put(int px, int py, QRgb rgb) {
        reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] = rgb;
    }
    void circle(float x, float y, float r, Color c);
    void plot(int px, int py, QRgb rgb);
    void drawn();

    double devicePixelRatio_;
    QImage image_;
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    int width_ = 0;
    int height_ = 0;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;

    Color pen_ = 0;
    float currentX_ = 0.0f;
    float currentY_ = 0.0f;

    std::function<void()> pump_;
    std::function<void()> schedulePresent_;
    std::function<void()> present_;
    int pumpCountdown_ = 0;
    bool pumpNow_ = true;
    bool shown_ = false;
    unsigned drawCalls_ = 0;
    // Counts drawing and pumps, so that a pump can tell whether a handler drew inside it.
    unsigned long drawings_ = 0;
    Clock::time_point lastPump_{};
    Clock::time_point lastPresent_{};
    Clock::duration presentCost_{};
};

// Eight pixels one by one, each checked; the moire's passes use MirrorSteps instead.
inline void RasterCanvas::SetMirroredPixels(int cx, int cy, int j, int k, Color c) {
    const QRgb rgb = toRgb(c);
    plot(cx + j, cy + k, rgb);
    plot(cx + k, cy + j, rgb);
    plot(cx + k, cy - j, rgb);
    plot(cx + j, cy - k, rgb);
    plot(cx - j, cy - k, rgb);
    plot(cx - k, cy - j, rgb);
    plot(cx - k, cy + j, rgb);
    plot(cx - j, cy + k, rgb);
}

// The moire's passes call PumpEvents and set eight pixels a million times a run. The steps
// hold the pump's countdown, the row pointers and the image's limits in locals, so that a step
// costs little more than in a bare loop over the image, and fetch them again after every look
// at the clock: a handler that ran inside a pump may have copied, cleared or resized the image.
class RasterCanvas::MirrorSteps {
public:
    MirrorSteps(RasterCanvas& canvas, int cx, int cy) : canvas_(canvas), cx_(cx), cy_(cy) {
        refresh();
    }

    // One PumpEvents call. Both calls are forced inline: at -O2 the compiler would rather call
    // them, which costs the locals their registers.
    [[gnu::always_inline]] void pump() {
        if (--countdown_ <= 0) {
            canvas_.pumpIfDue();
            refresh();
        }
    }

    // How many of the next PumpEvents calls will only count down, and one such call.
    int quiet() const { return countdown_ - 1; }
    [[gnu::always_inline]] void countQuiet() { --countdown_; }

    // SetMirroredPixels(cx, cy, j, k, c). While the farthest of the eight points lies inside
    // the image, which is most of a run, none of them is checked; the steps of the passes
    // always have 0 <= j <= k.
    [[gnu::always_inline]] void set(int j, int k, Color c) const {
        if (unsigned(k) < inside_ && unsigned(j) <= unsigned(k)) {
            setInside(j, k, c);
        } else {
            edge(j, k, toRgb(c));
        }
    }

    // The last k for which set(j, k, c) with 0 <= j <= k needs no check, and that set.
    int lastInside() const { return int(inside_) - 1; }
    [[gnu::always_inline]] void setInside(int j, int k, Color c) const {
        const QRgb rgb = toRgb(c);
        // Offsets from the centre pixel: rows by whole lines, columns by pixels.
        QRgb* const centre = centre_;
        const qsizetype rowJ = j * stride_;
        const qsizetype rowK = k * stride_;
        centre[rowK + j] = rgb;
        centre[rowJ + k] = rgb;
        centre[-rowJ + k] = rgb;
        centre[-rowK + j] = rgb;
        centre[-rowK - j] = rgb;
        centre[-rowJ - k] = rgb;
        centre[rowJ - k] = rgb;
        centre[rowK - j] = rgb;
    }

private:
    // The steps that reach beyond an edge, each point checked.
    [[gnu::always_inline]] void edge(int j, int k, QRgb rgb) const {
        QRgb* const origin = origin_;
        const qsizetype stride = stride_;
        const unsigned width = width_;
        const unsigned height = height_;
        const int cx = cx_;
        const int cy = cy_;
        const auto plot = [=](int x, int y) {
            if (unsigned(x) < width && unsigned(y) < height) {
                origin[y * stride + x] = rgb;
            }
        };
        plot(cx + j, cy + k);
        plot(cx + k, cy + j);
        plot(cx + k, cy - j);
        plot(cx + j, cy - k);
        plot(cx - j, cy - k);
        plot(cx - k, cy - j);
        plot(cx - k, cy + j);
        plot(cx - j, cy + k);
    }

    void refresh() {
        countdown_ = canvas_.pumpCountdown_;
        origin_ = reinterpret_cast<QRgb*>(canvas_.bits_);
        stride_ = canvas_.bytesPerLine_ / qsizetype(sizeof(QRgb));
        width_ = unsigned(canvas_.width_);
        height_ = unsigned(canvas_.height_);
        // The steps with 0 <= k < inside_ have cx - k, cx + k, cy - k and cy + k all inside the
        // image; the centre pointer is formed only when the centre itself is inside.
        const int reach = std::min(std::min(cx_, cy_),
                                   std::min(canvas_.width_ - 1 - cx_, canvas_.height_ - 1 - cy_));
        inside_ = reach >= 0 ? unsigned(reach) + 1 : 0;
        centre_ = reach >= 0 ? origin_ + cy_ * stride_ + cx_ : nullptr;
    }

    RasterCanvas& canvas_;
    const int cx_;
    const int cy_;
    int countdown_ = 0;
    // The first pixel, the centre pixel and the image's line length in pixels.
    QRgb* origin_ = nullptr;
    QRgb* centre_ = nullptr;
    qsizetype stride_ = 0;
    unsigned width_ = 0;
    unsigned height_ = 0;
    unsigned inside_ = 0;
};

inline RasterCanvas::MirrorSteps RasterCanvas::mirrorSteps(int cx, int cy) {
    return MirrorSteps(*this, cx, cy);
}
