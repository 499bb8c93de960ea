// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's controls and the progress line, in the window's free space under the moire
// button: they only show what the player says and hand it what the learner asks for.
#pragma once

#include "player/announcement.h"
#include "player/controls.h"
#include "player/panellayout.h"
#include "player/player.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QSlider;
class QTimer;

class LearnerPanel : public QWidget {
    Q_OBJECT

public:
    // Where the panel lies in the window, in twips: below the moire button, in the width of the
    // style frame, down to the window's bottom edge.
    static constexpr int kLeftTwips = panel::kLeft;
    static constexpr int kTopTwips = panel::kTop;
    static constexpr int kWidthTwips = panel::kWidth;
    static constexpr int kHeightTwips = panel::kHeight;

    LearnerPanel(Player& player, QWidget* parent);

    // Shows the player's controls, status and progress as they stand. The status and progress
    // lines' accessible names follow their texts at most once a second each (Announcement),
    // so that a screen reader hears a showing's progress without being flooded by it.
    void refresh();

    QLabel* status() const { return status_; }
    QSlider* speed() const { return speed_; }
    QPushButton* button(Control control) const;
    QLabel* progress() const { return progress_; }
    // The focusable controls in tab order.
    QList<QWidget*> tabOrder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The learner asked for a replay, which draws, or for the help.
    void replayRequested();
    void helpRequested();
    // The learner asked for the learner's window.
    void learnerWindowRequested();
    // The panel has shown the player's state anew: whatever else follows it may follow now.
    void refreshed();

private:
    QPushButton* addButton(Control control, const char* objectName, int left, int top);
    void addShortcut(Control control, const std::function<void()>& action);
    // Gives the lines the accessible names that their announcements tell by now, and wakes
    // again when a held one is due.
    void tellAssistiveTools();

    Player& player_;
    QLabel* status_;
    QSlider* speed_;
    QPushButton* pause_;
    QPushButton* stepStroke_;
    QPushButton* stepUnit_;
    QPushButton* replay_;
    QPushButton* learnerWindow_;
    QLabel* progress_;
    Announcement statusTold_;
    Announcement progressTold_;
    QTimer* toldLater_;
};
