// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The player bound to Qt: its frames, its waits and the repaints of the drawing box.
#pragma once

#include "player/player.h"

#include <QObject>
#include <QTimer>

class PictureBox;

// A precise frame timer calls the player's advance() while it asks for ticks, a second timer
// steps the moire runs from Qt's event loop whenever they want it (at once, after every event,
// or at a paced run's next frame), and what the player draws is repainted: the whole box after
// a figure's frame, and at each frame of a paced run, at once, what the frame changed: the
// bands its steps set, or the whole box. No handler ever runs inside a run's step.
class Showing : public QObject {
    Q_OBJECT

public:
    Showing(Player& player, PictureBox* box, QObject* parent = nullptr);

    // The player's mode, whose change installs the presents the mode wants.
    void setMode(Player::Mode mode) { player_.setMode(mode); }

private:
    // In watching mode a frame shows what the showing drew in it with one paint at its end,
    // and a paced run repaints only what its steps have set since the last paint; in instant
    // mode the canvas presents the whole box.
    void installPresents(Player::Mode mode);
    // Schedules a repaint of what a run drawn on the box directly has set; a paced run
    // presents by its frames instead.
    void updateTouchedPixels();
    // A paced run's frame: repaints what it changed, now.
    void present(bool whole);
    // Sets the runs' timer for when the player wants them stepped.
    void scheduleRuns();

    Player& player_;
    PictureBox* box_;
    QTimer frame_;
    QTimer runs_;
};
