// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Every call of a figure's recursion, from its operations and the marks of its calls.
#pragma once

#include "player/callrecorder.h"
#include "player/operation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The calls as a tree, in the order they were entered (each call before the calls it makes).
// Positions count the operations shown, 0 to the figure's size: at position n the operations
// 0..n-1 are shown, and the operation reached is n-1. A stroke is an operation that draws a
// line, a box or a circle; a call's strokes are those of its sub-figure, its own and those of
// the calls it makes.
//
// In an icicle view, call i spans the strokes from strokesBefore(entered(i)) on, strokes(i)
// wide, under its caller and over the calls it makes.
//
// It keeps 20 bytes a call and 4 an operation besides the spans it was built from, which must
// outlive it; it is built in one pass over them.
class CallTree {
public:
    static constexpr std::size_t kNone = SIZE_MAX;

    CallTree() = default;
    CallTree(std::span<const CanvasOperation> ops, std::span<const CallMark> marks);

    // How many calls, and how many operations, there are.
    std::size_t size() const { return calls_.size(); }
    std::size_t operations() const { return ops_.size(); }

    const FigureCall& call(std::size_t i) const { return marks_[calls_[i].mark].call; }
    // 1 for a call from the start-up, as the marks count it.
    int depth(std::size_t i) const { return marks_[calls_[i].mark].depth; }
    // The call that made it, kNone for a call from the start-up.
    std::size_t parent(std::size_t i) const {
        return calls_[i].parent == kNoParent ? kNone : calls_[i].parent;
    }
    // The calls it makes in their order: the first (kNone if none), and the one after a call
    // made by the same caller (kNone after the last).
    std::size_t firstChild(std::size_t i) const;
    std::size_t nextSibling(std::size_t i) const;
    // The calls from the start-up, in order.
    std::vector<std::size_t> roots() const;
    // The operations of its sub-figure: from `entered` (the operations before its entry) up to
    // `returned` (those before its return).
    std::size_t entered(std::size_t i) const { return calls_[i].entered; }
    std::size_t returned(std::size_t i) const { return calls_[i].returned; }
    int strokes(std::size_t i) const {
        return strokesBefore(returned(i)) - strokesBefore(entered(i));
    }
    // The position just after its first stroke, where the picture first shows it; its entry
    // when it draws none.
    std::size_t firstStrokePosition(std::size_t i) const;

    // The strokes among the first `position` operations (all of them past the last).
    int strokesBefore(std::size_t position) const {
        return strokesBefore_[std::min(position, ops_.size())];
    }
    const CanvasOperation& operation(std::size_t index) const { return ops_[index]; }

    // The innermost call open as operation position - 1 was drawn, which drew it (so the call
    // that drew operation i, such as a stroke under the pointer, is currentCall(i + 1)); kNone at
    // position 0 and for an operation of the start-up. A position past the last operation
    // stands at the last.
    std::size_t currentCall(std::size_t position) const;
    // The calls open then, outermost first.
    std::vector<std::size_t> openCalls(std::size_t position) const;
    // How many calls there are at each depth, from depth 1.
    std::vector<int> callsPerDepth() const;

private:
    static constexpr std::uint32_t kNoParent = UINT32_MAX;
    struct Node {
        std::uint32_t mark;
        std::uint32_t parent;
        std::uint32_t end;
        std::uint32_t entered;
        std::uint32_t returned;
    };
    static_assert(sizeof(Node) == 20);

    std::span<const CanvasOperation> ops_;
    std::span<const CallMark> marks_;
    std::vector<Node> calls_;
    // Index i: the strokes among operations 0..i-1.
    std::vector<std::int32_t> strokesBefore_{0};
};
