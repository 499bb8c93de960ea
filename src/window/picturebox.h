// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The drawing box: a sunken frame that shows the raster canvas and reports presses.
#pragma once

#include "raster/rastercanvas.h"

#include <QFrame>

class QLabel;

class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    RasterCanvas& canvas() { return canvas_; }
    QLabel* hintLabel() const { return label_; }

    // Brings the canvas to the density of the screen the box is shown on; when the image for
    // that density cannot be had, says so on stderr and keeps the old one.
    void syncDevicePixelRatio();

    // Presents what the canvas draws as instant drawing wants: a figure by repainting the whole
    // box, a moire run's pumps by scheduling a repaint of the parts it has changed since the
    // last present.
    void installWholeBoxPresents();
    // Schedules a repaint of the part of the box that shows these device pixels of the canvas.
    void updatePixels(const QRect& devicePixels) { update(shownRect(devicePixels)); }
    // The part of the box, in logical units, that shows these device pixels of the canvas.
    QRect shownRect(const QRect& devicePixels) const;
    // Where the point (x, y) of user units lies in the box, in logical units.
    QPointF pointOf(float x, float y) const;
    // A press on a device pixel of the canvas, as a press of the pointer there makes it: it
    // draws (pressed()) when the pixel lies in the client area, and nothing on the border or
    // beyond.
    void pressPixel(QPoint pixel);

signals:
    // A press of any mouse button, in user units (800 x 600 across the client area): the
    // top-left corner of the device pixel under the pointer.
    void pressed(float x, float y);
    // The canvas is about to be made anew at another density.
    void densityChanging();
    // The pointer moved over the box: the device pixel of the canvas it is over, which lies
    // outside the canvas's image (of `size` device pixels) on the border; and it left the box.
    void pointerMoved(QPoint pixel, QSize size);
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Where the image's top-left corner lies in the box, in logical units.
    QPointF imageOrigin() const;
    // Where a mouse event's pointer lies in the box, in logical units, with the fraction of a
    // logical pixel that the event's own position has lost.
    QPointF exactPosition(const QMouseEvent& event) const;
    // The device pixel of the canvas that a point of the box, in logical units, lies in; it
    // lies outside the canvas's image on the border and beyond.
    QPoint devicePixelAt(QPointF position) const;

    RasterCanvas canvas_;
    QLabel* label_;
};
