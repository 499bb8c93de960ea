// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the inspector's three views show of the player's drawing at its scrubbing place, in
// texts and numbers that a front end only lays out: the window's widgets and the page alike.
#pragma once

#include "inspector/codelisting.h"
#include "inspector/figureinspector.h"
#include "inspector/moireinspector.h"
#include "player/player.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// It follows the latest pressed figure by its operations, or a paced moire run by its steps,
// as the player's scrubbing place says. Its models are built when follow() first needs them
// and anew for each new drawing, so that nothing is spent while no view follows.
class InspectorState {
public:
    static constexpr std::size_t kNone = SIZE_MAX;

    // A call of the tree (a fan or a pass of a run) as the icicle lays it out: its span along
    // the width, in units of total() (strokes, or steps), and its row, 1 at the top.
    struct Node {
        std::int64_t from = 0;
        std::int64_t width = 0;
        int level = 1;
        std::size_t parent = kNone;
    };

    // What changed since the last follow().
    struct Changes {
        // A new drawing, or none: the listing, the header and the nodes.
        bool drawing = false;
        // The moment: the line, the stack, the current node and the text.
        bool place = false;
        // The node lit in the box.
        bool lit = false;
    };
    Changes follow(const Player& player);

    // Whether there is a drawing to show, and whether it is a run.
    bool showing() const { return figure_.has_value() || moire_.has_value(); }
    bool run() const { return moire_.has_value(); }
    int drawing() const { return drawing_; }

    // The code: the routines' rows, the current source line (0: none).
    const CodeListing& listing() const { return listing_; }
    int line() const { return line_; }
    // The stack: its columns' titles (the routine, its parameters as the code names them, then
    // the depth and the strokes for a figure), and one row of cells per open routine, outermost
    // first, the innermost last and marked.
    const std::vector<std::string>& header() const { return header_; }
    const std::vector<std::vector<std::string>>& stack() const { return stack_; }
    // The tree: every call (or part of the run) in the order it was entered, each after its
    // parent; the current one and the one lit in the box, kNone when none is.
    const std::vector<Node>& nodes() const { return nodes_; }
    std::int64_t total() const { return total_; }
    std::size_t current() const { return current_; }
    std::size_t lit() const { return lit_; }
    // All of it in words, for assistive tools: the line, the innermost row, the current call.
    const std::string& nowText() const { return now_; }

    // A node chosen in the tree: the player is scrubbed to its first stroke (a pass: its first
    // step; a fan: the run's passes' start). Returns the call whose sub-figure is to be lit,
    // kNone for none (a run's part, or a node of a drawing that is no more).
    std::size_t choose(Player& player, std::size_t node) const;

    // The node the arrow keys lead to from `from` (kNone: from nowhere, which leads to the
    // first node): the parent, the first child, the previous or the next sibling; kNone when
    // there is none that way.
    enum class Move { Up, Down, Left, Right };
    std::size_t moved(std::size_t from, Move move) const;

    // The innermost row is marked so.
    static constexpr const char* kInnermostMark = "▶ ";

private:
    void forget();
    void buildFigure(const Player& player, int drawing);
    void buildRun(const Player& player, int drawing);
    void placeFigure(std::size_t position);
    void placeRun(std::int64_t position);
    void writeNow();

    int drawing_ = -1;
    const void* operations_ = nullptr;
    std::size_t operationCount_ = 0;
    std::optional<FigureInspector> figure_;
    std::optional<MoireInspector> moire_;
    CodeListing listing_{nullptr};
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> stack_;
    std::vector<Node> nodes_;
    std::int64_t total_ = 0;
    std::int64_t position_ = -1;
    int line_ = 0;
    std::size_t current_ = kNone;
    std::size_t lit_ = kNone;
    std::string currentCall_;
    std::string now_;
};
