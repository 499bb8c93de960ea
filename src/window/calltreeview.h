// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector's call tree as an icicle: depth downward, each call as wide as what it draws.
#pragma once

#include "inspector/inspectorstate.h"

#include <QImage>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <vector>

// Nodes are given in the order their calls were entered, each after its parent. The picture is
// drawn into an image when the nodes, the size or a mark change; paintEvent only copies it.
// Three marks: the current call (filled, the calls open round it paler), the call lit in the box
// (outlined), and the call the keyboard stands on (dashed). The arrow keys move that one, up to the
// parent, down to the first child, left and right to the siblings; each move, like a click, chooses
// it.
class CallTreeView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t kNone = SIZE_MAX;

    using Node = InspectorState::Node;

    explicit CallTreeView(QWidget* parent = nullptr);

    // The tree is the state's: its nodes and how the arrow keys move among them. Called again
    // whenever its nodes have changed; the marks are then cleared.
    void setState(const InspectorState* state);
    const std::vector<Node>& nodes() const;
    void setCurrent(std::size_t node);
    void setLit(std::size_t node);
    std::size_t current() const { return current_; }
    std::size_t lit() const { return lit_; }
    std::size_t selected() const { return selected_; }

    // The node drawn at a point of the widget, kNone where there is none.
    std::size_t nodeAt(QPoint point) const;
    // Where a node is drawn.
    QRect rectOf(std::size_t node) const;

    QSize sizeHint() const override;

signals:
    // A click or an arrow key chose a node.
    void chosen(std::size_t node);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(std::size_t node);
    void drawBase();
    void drawMarks();

    const InspectorState* state_ = nullptr;
    std::int64_t total_ = 1;
    int levels_ = 0;
    std::size_t current_ = kNone;
    std::size_t lit_ = kNone;
    std::size_t selected_ = kNone;
    QImage base_;
    QImage shown_;
};
