// The drawing surface on a QImage in device pixels, shared by the window and the trace tool.
#pragma once

#include "core/canvas.h"

#include <QImage>

#include <chrono>
#include <cstdint>
#include <functional>

class RasterCanvas final : public Canvas {
public:
    // The client area of the box in logical pixels, and its outer size with the border.
    static constexpr int kClientWidth = 561;
    static constexpr int kClientHeight = 421;
    static constexpr int kBorder = 2;
    static constexpr float kTwipsPerLogicalPixel = 15.0f;

    explicit RasterCanvas(double devicePixelRatio = 1.0);
    ~RasterCanvas() override;

    // Re-creates the image for another screen density, keeping what was drawn, scaled.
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

    // Called by PumpEvents when a real pump is due (every two milliseconds or so): it should let
    // the toolkit handle pending events. Without one PumpEvents does nothing at all.
    void setPump(std::function<void()> pump) { pump_ = std::move(pump); }
    // Called after drawing operations, at most about every frame, to show them at once.
    void setPresent(std::function<void()> present) { present_ = std::move(present); }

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
    // Inline, like PumpEvents below: the moire calls them a million times a run.
    void SetMirroredPixels(int cx, int cy, int j, int k, Color c) override;
    float OuterWidth() const override;
    float OuterHeight() const override;
    float TwipsPerPixelX() const override;
    float TwipsPerPixelY() const override;
    // Most calls return at once; only every so many is the clock read (see pumpIfDue).
    void PumpEvents() override {
        if (pump_ && (pumpCalls_++ % kPumpClockEvery) == 0) {
            pumpIfDue();
        }
    }

    // The device pixel that a user point falls in.
    QPoint toPixel(float x, float y) const;
    // The screen colour of a 0x00BBGGRR value; only its low 24 bits count.
    static QRgb toRgb(Color c) {
        const auto v = static_cast<std::uint32_t>(c);
        return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
    }

private:
    using Clock = std::chrono::steady_clock;
    // Reading the clock costs more than an idle call, so only every so many calls look at it.
    static constexpr unsigned kPumpClockEvery = 32;

    void pumpIfDue();
    void allocate(const QImage* previous);
    void refreshBits();
    void line(QPoint from, QPoint to, Color c);
    template <typename Put>
    void walk(int u0, int v0, std::int64_t du, std::int64_t dv, int uLimit, int vLimit,
              Put&& putPixel);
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
    std::function<void()> present_;
    unsigned pumpCalls_ = 0;
    unsigned drawCalls_ = 0;
    Clock::time_point lastPump_{};
    Clock::time_point lastPresent_{};
};

// The moire pattern sets nine million pixels a run, eight at a time, with the row pointers and
// the limits held locally so that the stores cannot force reloads.
inline void RasterCanvas::SetMirroredPixels(int cx, int cy, int j, int k, Color c) {
    const QRgb rgb = toRgb(c);
    uchar* const bits = bits_;
    const qsizetype stride = bytesPerLine_;
    const unsigned width = unsigned(width_);
    const unsigned height = unsigned(height_);
    const auto set = [=](int x, int y) {
        if (unsigned(x) < width && unsigned(y) < height) {
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
        }
    };
    set(cx + j, cy + k);
    set(cx + k, cy + j);
    set(cx + k, cy - j);
    set(cx + j, cy - k);
    set(cx - j, cy - k);
    set(cx - k, cy - j);
    set(cx - k, cy + j);
    set(cx - j, cy + k);
}
