// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Every call of a figure's recursion.
#include "inspector/calltree.h"

#include <algorithm>

CallTree::CallTree(std::span<const CanvasOperation> ops, std::span<const CallMark> marks)
    : ops_(ops), marks_(marks) {
    strokesBefore_.reserve(ops.size() + 1);
    for (const CanvasOperation& op : ops) {
        strokesBefore_.push_back(strokesBefore_.back() + (op.isStroke() ? 1 : 0));
    }
    std::vector<std::uint32_t> open;
    calls_.reserve(marks.size() / 2);
    for (std::size_t m = 0; m < marks.size(); ++m) {
        const CallMark& mark = marks[m];
        if (mark.entered) {
            const std::uint32_t parent = open.empty() ? kNoParent : open.back();
            open.push_back(std::uint32_t(calls_.size()));
            calls_.push_back({std::uint32_t(m), parent, 0, mark.at, mark.at});
        } else if (!open.empty()) {
            Node& node = calls_[open.back()];
            node.returned = mark.at;
            node.end = std::uint32_t(calls_.size());
            open.pop_back();
        }
    }
    // Marks cut short (an overflow ends a figure with every call returned, so only marks that
    // were never complete) leave calls open to the end.
    for (const std::uint32_t i : open) {
        calls_[i].returned = std::uint32_t(ops.size());
        calls_[i].end = std::uint32_t(calls_.size());
    }
}

std::size_t CallTree::firstChild(std::size_t i) const {
    return calls_[i].end > i + 1 ? i + 1 : kNone;
}

std::size_t CallTree::nextSibling(std::size_t i) const {
    const std::size_t next = calls_[i].end;
    const std::size_t parent = calls_[i].parent;
    if (next >= calls_.size()) {
        return kNone;
    }
    return calls_[next].parent == parent ? next : kNone;
}

std::vector<std::size_t> CallTree::roots() const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < calls_.size(); i = calls_[i].end) {
        found.push_back(i);
    }
    return found;
}

std::size_t CallTree::firstStrokePosition(std::size_t i) const {
    const std::size_t from = entered(i);
    if (strokes(i) == 0) {
        return from;
    }
    // The first position whose count of strokes is more than at the entry.
    const auto first = std::upper_bound(strokesBefore_.begin() + std::ptrdiff_t(from),
                                        strokesBefore_.end(), strokesBefore_[from]);
    return std::size_t(first - strokesBefore_.begin());
}

std::size_t CallTree::currentCall(std::size_t position) const {
    position = std::min(position, ops_.size());
    if (position == 0 || calls_.empty()) {
        return kNone;
    }
    const std::uint32_t op = std::uint32_t(position - 1);
    // The latest call entered before the operation, or the innermost of its callers that had
    // not yet returned.
    const auto after =
        std::upper_bound(calls_.begin(), calls_.end(), op,
                         [](std::uint32_t at, const Node& n) { return at < n.entered; });
    if (after == calls_.begin()) {
        return kNone;
    }
    std::size_t i = std::size_t(after - calls_.begin()) - 1;
    while (i != kNone && calls_[i].returned <= op) {
        i = parent(i);
    }
    return i;
}

std::vector<std::size_t> CallTree::openCalls(std::size_t position) const {
    std::vector<std::size_t> open;
    for (std::size_t i = currentCall(position); i != kNone; i = parent(i)) {
        open.push_back(i);
    }
    std::reverse(open.begin(), open.end());
    return open;
}

std::vector<int> CallTree::callsPerDepth() const {
    std::vector<int> counts;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        const std::size_t d = std::size_t(depth(i));
        counts.resize(std::max(counts.size(), d));
        ++counts[d - 1];
    }
    return counts;
}
