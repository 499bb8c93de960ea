// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The image behind the pixel canvas, at the screen's density.
#include "raster/rastercanvas.h"

#include "raster/picturememory.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The device pixel edge `logical` pixels from the box's outer corner, as a double so that an
// absurd density is caught before it reaches an int.
double edgeAt(int logical, double ratio) {
    return std::floor(logical * ratio + 0.5);
}

std::string describe(double width, double height) {
    char text[96];
    std::snprintf(text, sizeof text, "%.15g x %.15g", width, height);
    return text;
}

} // namespace

RasterCanvas::RasterCanvas(double devicePixelRatio) {
    allocate(devicePixelRatio, nullptr);
}

RasterCanvas::~RasterCanvas() = default;

void RasterCanvas::setDevicePixelRatio(double devicePixelRatio) {
    if (devicePixelRatio <= 0 || devicePixelRatio == this->devicePixelRatio()) {
        return;
    }
    const QImage previous = image_;
    allocate(devicePixelRatio, &previous);
}

int RasterCanvas::deviceEdge(int logical, double devicePixelRatio) {
    return int(edgeAt(logical, devicePixelRatio));
}

void RasterCanvas::allocate(double devicePixelRatio, const QImage* previous) {
    // Between the border's inner edges on the device grid: at a fractional density the client
    // area is not a whole number of device pixels, and a pixel under the border is never seen.
    // Nothing changes until the new image exists: a canvas whose sizes outlived its pixels
    // would write through a null pointer.
    const double origin = edgeAt(kBorder, devicePixelRatio);
    const double width = edgeAt(kBorder + kClientWidth, devicePixelRatio) - origin;
    const double height = edgeAt(kBorder + kClientHeight, devicePixelRatio) - origin;
    if (!(width >= 1 && width <= INT_MAX && height >= 1 && height <= INT_MAX)) {
        throw ImageAllocationError("no picture of " + describe(width, height) +
                                   " pixels can be made");
    }
    QImage image = NewPicture(int(width), int(height));
    if (image.isNull()) {
        throw ImageAllocationError("not enough memory for a picture of " + describe(width, height) +
                                   " pixels");
    }
    image.fill(Qt::white);
    if (previous && !previous->isNull()) {
        QImage old = *previous;
        old.setDevicePixelRatio(1.0);
        QPainter p(&image);
        p.drawImage(QRect(0, 0, image.width(), image.height()), old);
    }
    // Tagged with its density, the image is copied to a screen of that density pixel for
    // pixel, without scaling.
    image.setDevicePixelRatio(devicePixelRatio);
    image_ = std::move(image);
    handOverPixels(devicePixelRatio);
}

void RasterCanvas::refreshBuffer() {
    // A handler that ran inside a pump may have copied the image; writing through stale
    // row pointers would then change the copy as well.
    handOverPixels(devicePixelRatio());
}

void RasterCanvas::handOverPixels(double devicePixelRatio) {
    if (!image_.isDetached()) {
        // A copy shares the pixels: the canvas goes on in memory of its own kind, holding what
        // was drawn, and leaves the shared pixels to the copy.
        QImage own = NewPicture(image_.width(), image_.height());
        if (!own.isNull()) {
            const qsizetype line = qsizetype(image_.width()) * qsizetype(sizeof(QRgb));
            for (int y = 0; y < image_.height(); ++y) {
                std::memcpy(own.scanLine(y), image_.constScanLine(y), std::size_t(line));
            }
            own.setDevicePixelRatio(image_.devicePixelRatio());
            image_ = std::move(own);
        }
    }
    // Asking for the bits detaches the image from any copy that is still left.
    setBuffer({reinterpret_cast<std::uint32_t*>(image_.bits()),
               image_.bytesPerLine() / qsizetype(sizeof(QRgb)), image_.width(), image_.height()},
              devicePixelRatio);
}
