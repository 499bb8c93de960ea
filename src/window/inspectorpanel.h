// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector in the learner's window: the code, the call stack and the call tree of what the
// box shows, in step with it.
#pragma once

#include "inspector/figureinspector.h"
#include "inspector/moireinspector.h"
#include "player/announcement.h"
#include "player/player.h"

#include <QWidget>

#include <cstddef>
#include <optional>

class CallTreeView;
class CodeView;
class QLabel;
class QTimer;
class StackView;

// It follows the player's scrubbing place: the latest pressed figure by its operations, or a
// paced moire run by its steps. Its models are built when refresh() first needs them, that is
// only while the learner's window is shown, and anew for each new drawing. A chosen call
// scrubs the box to its first stroke and asks, by callChosen(), that its sub-figure be lit.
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
    // What the views show now, in words: the current line, the innermost row, the current call.
    QString nowText() const;
    QList<QWidget*> tabOrder() const;

signals:
    void callChosen(std::size_t call);

private:
    void choose(std::size_t node);
    void showFigure(const Player::ScrubPlace& place);
    void showRun(const Player::ScrubPlace& place);
    void forget();
    void tellAssistiveTools();

    Player& player_;
    CodeView* code_;
    StackView* stack_;
    CallTreeView* tree_;
    QLabel* now_;
    QTimer* toldLater_;
    Announcement told_;
    // What the models were built for: the drawing, and the figure's operations they read.
    int drawing_ = -1;
    bool run_ = false;
    const void* operations_ = nullptr;
    std::size_t operationCount_ = 0;
    std::optional<FigureInspector> figure_;
    std::optional<MoireInspector> moire_;
    std::int64_t position_ = -1;
    QString innermost_;
    QString currentCall_;
};
