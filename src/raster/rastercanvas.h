// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The pixel canvas on a QImage of device pixels, shared by the window and the trace tool.
#pragma once

#include "pixels/pixelcanvas.h"

#include <QImage>
#include <QPoint>

#include <stdexcept>

// No image of the size a density needs could be had: too large for the memory or for QImage.
class ImageAllocationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The image holds the box's client area at the screen's density; the canvas draws into its
// rows and hands the image, as it stands, to whoever shows or saves it.
class RasterCanvas final : public PixelCanvas {
public:
    // Throws ImageAllocationError when the image for that density cannot be had.
    explicit RasterCanvas(double devicePixelRatio = 1.0);
    ~RasterCanvas() override;

    // Re-creates the image for another screen density, keeping what was drawn, scaled. Throws
    // ImageAllocationError, leaving the canvas as it was, when the new image cannot be had.
    void setDevicePixelRatio(double devicePixelRatio);

    // What has been drawn so far, in device pixels.
    const QImage& image() const { return image_; }

    // The device pixel edge that lies `logical` pixels from the box's outer corner, rounded as
    // the toolkit's painter rounds the box's border and clip at a fractional density.
    static int deviceEdge(int logical, double devicePixelRatio);
    // The client area's first device pixel inside the box, horizontally and vertically: the
    // image covers exactly the device pixels from here to the inner edge of the far border.
    int deviceOrigin() const { return deviceEdge(kBorder, devicePixelRatio()); }

    // The device pixel that a user point falls in.
    QPoint toPixel(float x, float y) const {
        const PixelPoint p = pixelOf(x, y);
        return {p.x, p.y};
    }
    // The screen colour of a 0x00BBGGRR value; only its low 24 bits count.
    static QRgb toRgb(Color c) { return PixelValue(c); }

private:
    void refreshBuffer() override;
    void allocate(double devicePixelRatio, const QImage* previous);
    // Gives the pixel canvas the image's rows.
    void handOverPixels(double devicePixelRatio);

    QImage image_;
};
