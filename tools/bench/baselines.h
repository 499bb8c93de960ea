// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What a competent engineer would write without the program's machinery: the QPainter
// baseline that the figures are timed against (the moire's is the tight loop).
#pragma once

#include "core/canvas.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <vector>

class QLabel;
class RasterCanvas;

// One drawing operation in device pixels, as the raster canvas would draw it.
struct PainterOp {
    enum Kind { Fill, Point, Line, Box, Ellipse } kind;
    QPoint a;
    QPoint b;
    QPointF centre;
    double radius = 0;
    QRgb rgb = 0;
};

// Records what a press draws as QPainter operations, in the device coordinates of a raster
// canvas of the same size.
class PainterRecorder : public Canvas {
public:
    PainterRecorder(const RasterCanvas& geometry, std::vector<PainterOp>& ops);

    void Clear() override;
    void SetPenColor(Color c) override { pen_ = c; }
    void SetPoint(float x, float y) override;
    void LineTo(float x, float y) override;
    void DrawLine(float x1, float y1, float x2, float y2) override {
        DrawLine(x1, y1, x2, y2, pen_);
    }
    void DrawLine(float x1, float y1, float x2, float y2, Color c) override;
    void DrawBox(float x1, float y1, float x2, float y2) override;
    void DrawCircle(float x, float y, float r) override { DrawCircle(x, y, r, pen_); }
    void DrawCircle(float x, float y, float r, Color c) override;
    void SetPixel(int px, int py, Color c) override;
    float OuterWidth() const override;
    float OuterHeight() const override;
    float TwipsPerPixelX() const override;
    float TwipsPerPixelY() const override;
    bool PumpEvents() override { return false; }

private:
    void line(QPoint from, QPoint to, Color c);

    const RasterCanvas& geometry_;
    std::vector<PainterOp>& ops_;
    double scale_;
    Color pen_ = 0;
    float currentX_ = 0;
    float currentY_ = 0;
};

// The recorded operations straight onto a QPainter, changing the pen only when the colour
// changes.
void ReplayOnPainter(const std::vector<PainterOp>& ops, QImage& image);

// Shows a replayed image the way the drawing box shows its canvas, in a window of its own,
// with the box's hint over it: the same text, font and transparent background, at the same
// place over the picture (the hint's place in the box less where the box's client area begins).
class ReplayView : public QWidget {
public:
    ReplayView(const QImage& image, const QLabel& hint, QPoint clientOrigin);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const QImage& image_;
};
