// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The sub-figure of the call pointed at, lit over the drawing box and never in its picture.
#pragma once

#include "player/strokefinder.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>

class PictureBox;

// The overlay's pixels over its bounding rectangle, lit ones in the highlight colour and the
// others transparent, at one image pixel a device pixel of the box; null when it is empty.
QImage HighlightImage(const CallOverlay& overlay);

class HighlightOverlay : public QWidget {
    Q_OBJECT

public:
    // Covers the box, lets every press and move through to it, and shows nothing until told to.
    explicit HighlightOverlay(PictureBox* box);

    // Lights the overlay's pixels, or nothing when it is empty; `revision` tells when it is
    // the same as the one shown already.
    void follow(const CallOverlay& overlay, std::uint64_t revision);
    // The overlay's pixels in the highlight colour, transparent elsewhere, at the box's
    // density; null while nothing is lit.
    const QImage& image() const { return image_; }
    // The part of the box the lit pixels cover; empty while nothing is lit.
    QRect litRect() const { return lit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureBox* box_;
    std::uint64_t revision_ = 0;
    bool followed_ = false;
    QImage image_;
    // Where the image's top-left corner lies in the box, in logical units.
    QPointF origin_;
    QRect lit_;
};
