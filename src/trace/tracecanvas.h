// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A canvas that logs every operation and passes it on to another canvas, if any.
#pragma once

#include "core/boxgeometry.h"
#include "core/canvas.h"
#include "trace/tracelog.h"

class TraceCanvas : public Canvas {
public:
    // The box starts as the forward canvas's, so that a moire fills a picture of any density
    // as it fills the window; without one it is the window's box at 15 twips per pixel.
    TraceCanvas(TraceLog& log, Canvas* forward = nullptr);

    // The outer size and twips per pixel that later moire runs read.
    void setGeometry(const BoxGeometry& geometry) { geometry_ = geometry; }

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
    float OuterWidth() const override { return geometry_.outerWidth; }
    float OuterHeight() const override { return geometry_.outerHeight; }
    float TwipsPerPixelX() const override { return geometry_.twipsPerPixelX; }
    float TwipsPerPixelY() const override { return geometry_.twipsPerPixelY; }
    bool PumpEvents() override;
    bool ResumeAfterPump() override;

private:
    TraceLog& log_;
    Canvas* forward_;
    BoxGeometry geometry_;
};
