// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A canvas that can hold back its drawing operations and hand them on to another canvas later.
#pragma once

#include "core/canvas.h"
#include "player/operation.h"
#include "player/touchedpixels.h"

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

// While deferring, every drawing operation is queued instead of drawn; the queue is then
// drawn on the target oldest first, a few operations at a time or all at once. Pixels are
// never queued: they are drawn at once, after whatever is still queued, so the order of
// everything drawn is always the order it was asked for. The size, twips and the event pump
// are the target's; after each pump of the target (once its events are handled, when it gave
// way for them) an optional hook runs, which may have the caller give way to keep to a pace. The
// operations of the latest showing stay in the queue once drawn, so that they can be shown again.
class DeferredCanvas final : public Canvas {
public:
    // One queued drawing operation.
    using Operation = CanvasOperation;

    explicit DeferredCanvas(Canvas& target) : target_(target) {}

    Canvas& target() { return target_; }
    const Canvas& target() const { return target_; }

    // Whether later operations are queued (true) or drawn on the target at once.
    void setDeferring(bool deferring) { deferring_ = deferring; }
    bool deferring() const { return deferring_; }

    // After a pump of the target that did not give way: true when the run is to give way.
    void setAfterPump(std::function<bool()> hook) { afterPump_ = std::move(hook); }
    // The target gave way for its events; and the run goes on after giving way, whatever made
    // it: true when it may go on now. Which run gave way for what is the hooks' to remember.
    void setTargetGaveWay(std::function<void()> hook) { targetGaveWay_ = std::move(hook); }
    void setResume(std::function<bool()> hook) { resume_ = std::move(hook); }

    // Operations queued and not yet drawn.
    std::size_t pending() const { return ops_.size() - next_; }
    // Draws up to count queued operations on the target; returns how many it drew.
    std::size_t drawQueued(std::size_t count);
    // Draws everything still queued.
    void drawAllQueued() { drawQueued(pending()); }
    // The operations drawn from the queue since the current showing began, oldest first.
    std::span<const Operation> drawnOperations() const { return {ops_.data(), next_}; }
    // The operations queued and not yet drawn, oldest first.
    std::span<const Operation> pendingOperations() const {
        return {ops_.data() + next_, pending()};
    }
    // While recording, every operation asked for is also kept in a list of its own, whether
    // it is queued or drawn at once.
    void startRecording() {
        recorded_.clear();
        recording_ = true;
    }
    // How many operations the recording has kept so far.
    std::size_t recordedCount() const { return recorded_.size(); }
    // Ends the recording and hands over what it kept.
    std::vector<Operation> stopRecording() {
        recording_ = false;
        return std::move(recorded_);
    }
    // A new showing begins with what is still queued: the operations already drawn are let go.
    void forgetDrawn();

    void Clear() override { add({Operation::Kind::Clear}); }
    void SetPenColor(Color c) override {
        pen_ = c;
        add({Operation::Kind::SetPenColor, 0, 0, 0, 0, c});
    }
    // The pen colour the latest SetPenColor asked for, queued or drawn: the target's once the
    // queue is drawn, as long as everything that sets the pen comes through the queue.
    Color penColor() const { return pen_; }
    // Sets the target's pen at once, with nothing queued to come before it.
    void setPenNow(Color c) {
        drawAllQueued();
        pen_ = c;
        target_.SetPenColor(c);
    }
    void SetPoint(float x, float y) override { add({Operation::Kind::SetPoint, x, y}); }
    void LineTo(float x, float y) override { add({Operation::Kind::LineTo, x, y}); }
    void DrawLine(float x1, float y1, float x2, float y2) override {
        add({Operation::Kind::DrawLine, x1, y1, x2, y2});
    }
    void DrawLine(float x1, float y1, float x2, float y2, Color c) override {
        add({Operation::Kind::DrawLineColored, x1, y1, x2, y2, c});
    }
    void DrawBox(float x1, float y1, float x2, float y2) override {
        add({Operation::Kind::DrawBox, x1, y1, x2, y2});
    }
    void DrawCircle(float x, float y, float r) override {
        add({Operation::Kind::DrawCircle, x, y, r});
    }
    void DrawCircle(float x, float y, float r, Color c) override {
        add({Operation::Kind::DrawCircleColored, x, y, r, 0, c});
    }
    void SetPixel(int px, int py, Color c) override {
        drawAllQueued();
        target_.SetPixel(px, py, c);
        touched_.touch(px, px, py, py);
    }
    void SetMirroredPixels(int cx, int cy, int j, int k, Color c) override {
        drawAllQueued();
        target_.SetMirroredPixels(cx, cy, j, k, c);
        touched_.touchMirrored(cx, cy, j, k);
    }

    // The pixels set since the last call, as a few rectangles that cover them, so that only
    // those need to be repainted; then starts over.
    std::vector<PixelRect> takeTouchedPixels() { return touched_.take(); }

    float OuterWidth() const override { return target_.OuterWidth(); }
    float OuterHeight() const override { return target_.OuterHeight(); }
    float TwipsPerPixelX() const override { return target_.TwipsPerPixelX(); }
    float TwipsPerPixelY() const override { return target_.TwipsPerPixelY(); }
    bool PumpEvents() override {
        if (target_.PumpEvents()) {
            if (targetGaveWay_) {
                targetGaveWay_();
            }
            return true;
        }
        return afterPump_ && afterPump_();
    }
    bool ResumeAfterPump() override {
        target_.ResumeAfterPump();
        return !resume_ || resume_();
    }

private:
    // Queues the operation, and draws the queue at once unless deferring.
    void add(const Operation& op) {
        if (recording_) {
            recorded_.push_back(op);
        }
        ops_.push_back(op);
        if (!deferring_) {
            drawAllQueued();
            forgetDrawn();
        }
    }

    Canvas& target_;
    bool deferring_ = false;
    std::vector<Operation> ops_;
    std::size_t next_ = 0;
    std::function<bool()> afterPump_;
    std::function<void()> targetGaveWay_;
    std::function<bool()> resume_;
    TouchedPixels touched_;
    Color pen_ = 0;
    bool recording_ = false;
    std::vector<Operation> recorded_;
};
