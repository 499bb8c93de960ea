// The drawing box: a sunken frame that shows the raster canvas and reports presses.
#pragma once

#include "rastercanvas.h"

#include <QFrame>

#include <chrono>

class QLabel;

class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    RasterCanvas& canvas() { return canvas_; }
    QLabel* hintLabel() const { return label_; }

    // Brings the canvas to the density of the screen the box is shown on.
    void syncDevicePixelRatio();

signals:
    // A press of any mouse button, in user units (800 x 600 across the client area).
    void pressed(float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pump();
    // Where the image's top-left corner lies in the box, in logical units.
    QPointF imageOrigin() const;

    RasterCanvas canvas_;
    QLabel* label_;
    std::chrono::steady_clock::time_point lastUpdate_{};
};
