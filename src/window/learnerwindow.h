// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's window (F2): what the main window's panel has no room for, step out and the
// timeline that rewinds, in a second window of the program that is not modal.
#pragma once

#include "player/player.h"

#include <QWidget>

class InspectorPanel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ScrubSlider;

// Its controls stand one under the other: step out and the presentation view, the timeline, and
// the inspector. It only shows what the player says and hands it what the learner asks for; it
// follows the player whenever refresh() is called, as the main window's panel does, while it is
// shown.
class LearnerWindow : public QWidget {
    Q_OBJECT

public:
    // A window of its own, owned by the main window, which closes it when it closes.
    LearnerWindow(Player& player, QWidget* owner);

    void refresh();

    QPushButton* stepOut() const { return stepOut_; }
    QPushButton* present() const { return present_; }
    InspectorPanel* inspector() const { return inspector_; }
    ScrubSlider* timeline() const { return timeline_; }
    QLabel* where() const { return where_; }
    // The window's column, for what is to come below the timeline.
    QVBoxLayout* column() const { return column_; }

signals:
    // The learner asked for the presentation view, or chose a call whose sub-figure the box is
    // to light.
    void presentRequested();
    void callChosen(std::size_t call);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scrubTo(int position);

    Player& player_;
    QVBoxLayout* column_;
    QPushButton* stepOut_;
    QPushButton* present_;
    ScrubSlider* timeline_;
    QLabel* where_;
    InspectorPanel* inspector_;
    // The drawing the timeline's range and ticks were taken from.
    int drawing_ = -1;
    std::size_t length_ = 0;
};
