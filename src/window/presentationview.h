// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The presentation view for projectors: the drawing box alone, full screen, its picture
// magnified by a whole factor, with the learner's controls large along the right edge.
#pragma once

#include "player/controls.h"
#include "player/player.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>

class PenOverlay;
class PictureBox;
class PresentationPanel;
class QLabel;
class QScreen;

// A window of its own, since a window manager refuses full screen to the main window's fixed
// size. It shows a copy of the box's picture, each picture pixel a k x k block of device
// pixels, and repaints what the box repaints; a press on the magnified picture is the box's
// press on the picture pixel under it. Its keys and controls ask for what the window's do
// (requested()), and Esc asks to leave.
class PresentationView : public QWidget {
    Q_OBJECT

public:
    // The room the panel takes along the right edge, in logical pixels.
    static constexpr int kPanelWidth = 360;

    PresentationView(PictureBox* box, Player& player, QWidget* parent);

    // Covers that screen, full screen, in front of every other window.
    void present(QScreen* screen);

    // The whole factor the picture is shown at, and where it lies in the view's device pixels.
    int factor() const { return factor_; }
    QRect pictureDeviceRect() const;
    PresentationPanel* panel() const { return panel_; }
    PenOverlay* penOverlay() const { return pen_; }
    QLabel* hintLabel() const { return hint_; }
    // The picture's pixels that the call pointed at lights, magnified with the picture; empty
    // while nothing is lit.
    QRect litPixels() const { return litPixels_; }

    // Shows the player's controls, progress and pen as they stand.
    void refresh();

signals:
    // The learner asked for what a key or a control does; Control::Present is the way back.
    void requested(Control control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Chooses the factor for the view's size and the picture's, and places the picture, its
    // hint, its pen and the panel.
    void layOut();
    // The part of the view, in logical units, that shows these pixels of the picture.
    QRect shownRect(const QRect& picturePixels) const;
    // Where a point of user units lies in the view, in logical units.
    QPointF pointOf(float x, float y) const;
    void addShortcut(const char* key, Control control);
    // The picture's pixel under a place of the view's, or (-1, -1) beside the picture.
    QPoint picturePixelAt(QPointF scenePosition) const;
    // Takes the call lit by pointing, in the box or here, and repaints where it changes.
    void followLit();

    PictureBox* box_;
    Player& player_;
    PresentationPanel* panel_;
    QLabel* hint_;
    PenOverlay* pen_;
    int factor_ = 1;
    // The picture's top-left corner in the view's device pixels, and the picture's size when
    // the view was laid out.
    QPoint origin_;
    QSize laidOutFor_;
    // The lit call's pixels in the highlight colour, over litPixels_ of the picture.
    QImage lit_;
    QRect litPixels_;
    std::uint64_t litRevision_ = 0;
    bool litFollowed_ = false;
};
