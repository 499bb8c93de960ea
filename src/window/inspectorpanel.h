// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector in the learner's window: the code, the call stack and the call tree of what the
// box shows, in step with it.
#pragma once

#include "inspector/inspectorstate.h"
#include "player/announcement.h"
#include "player/player.h"

#include <QWidget>

#include <cstddef>

class CallTreeView;
class CodeView;
class QLabel;
class QTimer;
class StackView;

// It lays out what InspectorState says of the player's scrubbing place, whose models are built
// when refresh() first needs them, that is only while the learner's window is shown. A chosen
// call scrubs the box to its first stroke and asks, by callChosen(), that its sub-figure be
// lit.
class InspectorPanel : public QWidget {
    Q_OBJECT

public:
    explicit InspectorPanel(Player& player, QWidget* parent = nullptr);

    void refresh();

    CodeView* code() const { return code_; }
    StackView* stack() const { return stack_; }
    CallTreeView* tree() const { return tree_; }
    // The line assistive tools hear the current line, row and call from, at most once a second.
    QLabel* now() const { return now_; }
    const InspectorState& state() const { return state_; }
    QList<QWidget*> tabOrder() const;

signals:
    void callChosen(std::size_t call);

private:
    void choose(std::size_t node);
    void tellAssistiveTools();

    Player& player_;
    CodeView* code_;
    StackView* stack_;
    CallTreeView* tree_;
    QLabel* now_;
    QTimer* toldLater_;
    Announcement told_;
    InspectorState state_;
};
