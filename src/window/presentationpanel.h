// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's controls and the progress line in the presentation view, large enough to be
// read on a projector's wall: they show what the player says and ask for what the learner
// wants, as the window's panel does.
#pragma once

#include "player/controls.h"
#include "player/player.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

class PresentationPanel : public QWidget {
    Q_OBJECT

public:
    // The texts' size, in logical pixels: twice the window's.
    static constexpr int kTextPixels = 24;

    PresentationPanel(Player& player, QWidget* parent);

    // Shows the player's controls, status and progress as they stand.
    void refresh();

    QLabel* status() const { return status_; }
    QSlider* speed() const { return speed_; }
    // The buttons of the pause, the replay, the two steps and the way back (Control::Present).
    QPushButton* button(Control control) const;
    QLabel* progress() const { return progress_; }

signals:
    // The learner asked for what a control or its key does.
    void requested(Control control);

private:
    QPushButton* addButton(Control control, const QString& text);

    Player& player_;
    QLabel* status_;
    QSlider* speed_;
    QPushButton* pause_;
    QPushButton* replay_;
    QPushButton* stepStroke_;
    QPushButton* stepUnit_;
    QPushButton* back_;
    QLabel* progress_;
};
