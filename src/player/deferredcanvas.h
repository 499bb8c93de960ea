// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A canvas that can hold back its drawing operations and hand them on to another canvas later.
#pragma once

#include "core/canvas.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// While deferring, every drawing operation is queued instead of drawn; the queue is then
// drawn on the target oldest first, a few operations at a time or all at once. Pixels are
// never queued: they are drawn at once, after whatever is still queued, so the order of
// everything drawn is always the order it was asked for. The size, twips and the event pump
// are the target's; after each pump of the target an optional hook runs, which may hold the
// caller back to a pace.
class DeferredCanvas final : public Canvas {
public:
    explicit DeferredCanvas(Canvas& target) : target_(target) {}

    Canvas& target() { return target_; }

    // Whether later operations are queued (true) or drawn on the target at once.
    void setDeferring(bool deferring) { deferring_ = deferring; }
    bool deferring() const { return deferring_; }

    void setAfterPump(std::function<void()> hook) { afterPump_ = std::move(hook); }

    // Operations queued and not yet drawn.
    std::size_t pending() const { return ops_.size() - next_; }
    // Draws up to count queued operations on the target; returns how many it drew.
    std::size_t drawQueued(std::size_t count);
    // Draws everything still queued.
    void drawAllQueued() { drawQueued(pending()); }

    void Clear() override { add({Kind::Clear}); }
    void SetPenColor(Color c) override { add({Kind::SetPenColor, 0, 0, 0, 0, c}); }
    void SetPoint(float x, float y) override { add({Kind::SetPoint, x, y}); }
    void LineTo(float x, float y) override { add({Kind::LineTo, x, y}); }
    void DrawLine(float x1, float y1, float x2, float y2) override {
        add({Kind::DrawLine, x1, y1, x2, y2});
    }
    void DrawLine(float x1, float y1, float x2, float y2, Color c) override {
        add({Kind::DrawLineColored, x1, y1, x2, y2, c});
    }
    void DrawBox(float x1, float y1, float x2, float y2) override {
        add({Kind::DrawBox, x1, y1, x2, y2});
    }
    void DrawCircle(float x, float y, float r) override { add({Kind::DrawCircle, x, y, r}); }
    void DrawCircle(float x, float y, float r, Color c) override {
        add({Kind::DrawCircleColored, x, y, r, 0, c});
    }
    void SetPixel(int px, int py, Color c) override {
        drawAllQueued();
        target_.SetPixel(px, py, c);
        touch(px, px, py, py);
    }
    void SetMirroredPixels(int cx, int cy, int j, int k, Color c) override {
        drawAllQueued();
        target_.SetMirroredPixels(cx, cy, j, k, c);
        touchMirrored(cx, cy, j, k);
    }

    // A rectangle of device pixels, both corners included.
    struct PixelRect {
        int x0, y0, x1, y1;
    };
    // The pixels set since the last call, as a few rectangles that cover them, so that only
    // those need to be repainted; then starts over.
    std::vector<PixelRect> takeTouchedPixels();
    float OuterWidth() const override { return target_.OuterWidth(); }
    float OuterHeight() const override { return target_.OuterHeight(); }
    float TwipsPerPixelX() const override { return target_.TwipsPerPixelX(); }
    float TwipsPerPixelY() const override { return target_.TwipsPerPixelY(); }
    void PumpEvents() override {
        target_.PumpEvents();
        if (afterPump_) {
            afterPump_();
        }
    }

private:
    enum class Kind : std::uint8_t {
        Clear,
        SetPenColor,
        SetPoint,
        LineTo,
        DrawLine,
        DrawLineColored,
        DrawBox,
        DrawCircle,
        DrawCircleColored
    };
    struct Operation {
        Kind kind;
        float a = 0, b = 0, c = 0, d = 0;
        Color color = 0;
    };

    // Queues the operation, and draws the queue at once unless deferring.
    void add(const Operation& op) {
        ops_.push_back(op);
        if (!deferring_) {
            drawAllQueued();
        }
    }
    void draw(const Operation& op);
    void touch(int x0, int x1, int y0, int y1);
    void touchMirrored(int cx, int cy, int j, int k);

    Canvas& target_;
    bool deferring_ = false;
    std::vector<Operation> ops_;
    std::size_t next_ = 0;
    std::function<void()> afterPump_;

    // The pixels set since they were last taken: single pixels as one box, and the moire's
    // reflections of (j, k) about one centre by the ranges of j and k, which stay narrow
    // between two paints.
    bool touched_ = false;
    PixelRect box_{};
    bool mirrored_ = false;
    int centreX_ = 0, centreY_ = 0, jMin_ = 0, jMax_ = 0, kMin_ = 0, kMax_ = 0;
};
