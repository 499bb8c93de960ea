// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Keeping a figure's call marks beside its operations, so that a showing can follow the
// figure's own recursion.
#pragma once

#include "figures/figures.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// One entry or return of a figure's call, where it came among the figure's operations.
struct CallMark {
    // How many of the figure's operations came before it.
    std::uint32_t at;
    // The call's depth, 1 for a call from the start-up.
    std::int32_t depth;
    bool entered;
    FigureCall call;
};

// Records every mark with the count of operations that `position` gives at that moment.
class CallRecorder final : public CallListener {
public:
    explicit CallRecorder(std::function<std::size_t()> position) : position_(std::move(position)) {}

    void Entered(const FigureCall& call, int depth) override { mark(call, depth, true); }
    void Returned(const FigureCall& call, int depth) override { mark(call, depth, false); }

    // Hands over what was recorded, and starts over.
    std::vector<CallMark> take() { return std::move(marks_); }

private:
    void mark(const FigureCall& call, int depth, bool entered) {
        marks_.push_back({std::uint32_t(position_()), depth, entered, call});
    }

    std::function<std::size_t()> position_;
    std::vector<CallMark> marks_;
};
