// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The pen of the figure being shown, drawn over the drawing box and never into its picture.
#pragma once

#include "player/penmarker.h"

#include <QRect>
#include <QWidget>

class PictureBox;

class PenOverlay : public QWidget {
    Q_OBJECT

public:
    // Covers the box, lets every press through to it, and shows nothing until told to.
    explicit PenOverlay(PictureBox* box);

    // Shows the pen where the marker says, or hides it.
    void follow(const PenMarker& pen);
    const PenMarker& pen() const { return pen_; }
    // The part of the box the marker covers now; empty while hidden.
    QRect markerRect() const { return marker_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect rectFor(const PenMarker& pen) const;

    PictureBox* box_;
    PenMarker pen_;
    QRect marker_;
};
