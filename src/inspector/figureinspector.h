// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the inspector shows of a figure at a position: its code with the current line, the open
// calls with their parameters, and every call as a tree.
#pragma once

#include "inspector/calltree.h"
#include "inspector/sourcecode.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// One open call on the stack, or the start-up under them all.
struct StackRow {
    // The routine, or the start-up.
    const CodeFunction* function = nullptr;
    // The call in the tree, CallTree::kNone for the start-up.
    std::size_t call = CallTree::kNone;
    // As the marks count it: 1 for a call from the start-up, 0 for the start-up itself.
    int depth = 0;
    // The routine's parameters as it holds them, in the order of function->parameters; none for
    // the start-up, whose parameters no mark gives.
    std::vector<int> values;
    // The strokes its sub-figure has drawn so far (the start-up: all shown).
    int strokes = 0;
    // The source line it stands on: the innermost row at the operation reached, every other row
    // at the call it is making.
    int line = 0;
};

// A figure's code, calls and stack from one showing's operations and call marks (which must
// outlive it). Building it costs one pass over them (CallTree); a stack or a line costs a
// search and a walk over the open calls and the steps of one routine.
class FigureInspector {
public:
    FigureInspector(std::span<const CanvasOperation> ops, std::span<const CallMark> marks);

    const CallTree& tree() const { return tree_; }
    // The figure's source file, its start-up and its recursive routine; null when the marks name
    // no routine that the shown sources have.
    const SourceFile* file() const { return file_; }
    const CodeFunction* startUp() const { return startUp_; }
    const CodeFunction* routine() const { return routine_; }

    // The open calls at a position, outermost first, under the start-up (the first row); none at
    // position 0. The last row is the innermost, which drew the operation reached. A position
    // past the figure's last operation stands at its last, here and in lineAt().
    std::vector<StackRow> stackAt(std::size_t position) const;
    // The source line of the operation reached at a position, 0 at position 0 or when unknown.
    int lineAt(std::size_t position) const;
    // The source line of the canvas call that asked for operation `index`; 0 for one that the
    // figure's code did not ask for (the press's clear) or past the last.
    int lineOfOperation(std::size_t index) const;
    // A call as it reads in the code: its routine and its parameters' values, such as
    // "DrawLeaf(400, 300, 120, 270)".
    std::string callText(std::size_t call) const;

private:
    // The routine's parameters' values in the order of its code.
    std::vector<int> valuesOf(const FigureCall& call) const;

    CallTree tree_;
    const SourceFile* file_ = nullptr;
    const CodeFunction* startUp_ = nullptr;
    const CodeFunction* routine_ = nullptr;
};
