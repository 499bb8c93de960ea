// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The pen of the figure being shown, drawn over the drawing box and never into its picture.
#pragma once

#include "player/penmarker.h"

#include <QPointF>
#include <QRect>
#include <QWidget>

#include <functional>

class PictureBox;

class PenOverlay : public QWidget {
    Q_OBJECT

public:
    // Covers the box, lets every press through to it, and shows nothing until told to.
    explicit PenOverlay(PictureBox* box);
    // Covers `host`, which shows the box's picture elsewhere: the pen's tip goes where `place`
    // puts a point of user units in the host, the marker `scale` times its size in the box.
    PenOverlay(QWidget* host, std::function<QPointF(float, float)> place, double scale);

    // Shows the pen where the marker says, or hides it.
    void follow(const PenMarker& pen);
    const PenMarker& pen() const { return pen_; }
    // A new size for the marker, where the host shows the picture at another size.
    void setScale(double scale);
    // The part of the box the marker covers now; empty while hidden.
    QRect markerRect() const { return marker_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect rectFor(const PenMarker& pen) const;

    QWidget* host_;
    std::function<QPointF(float, float)> place_;
    double scale_;
    PenMarker pen_;
    QRect marker_;
};
