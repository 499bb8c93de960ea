// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// When each operation of a showing reaches the screen, worked out from what the operations draw.
#pragma once

#include "dispatch/styles.h"
#include "player/callrecorder.h"
#include "player/operation.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// How far a showing has come, in its figure's own counting.
struct FigureProgress {
    FigureUnit unit = FigureUnit::Branch;
    // The pass, colour step or stroke reached, from 1 (0 before the first), and how many the
    // figure has.
    int number = 0;
    int total = 0;
    // For passes: how many lines the pass reached draws.
    int segments = 0;
    // Where the recursion stands, from the marks of the figure's calls (0 where there are
    // none): the call from the start-up reached and how many there are, and the depth of the
    // call that drew the operation reached.
    int part = 0;
    int parts = 0;
    int depth = 0;
    // How far that call turns from the call that made it, in degrees.
    int turn = 0;
    // For passes: the level reached (its passes make the same calls) and how many there are,
    // and the pass reached within its level and how many the level has.
    int level = 0;
    int levels = 0;
    int levelPass = 0;
    int levelPasses = 0;
    // The strokes shown, and how many the figure has.
    int strokes = 0;
    int totalStrokes = 0;
};

// A figure is shown as a pen would draw it: each stroke takes a small floor and then time for
// its length inside the box at a steady speed, so long strokes take longer than short ones. A
// pass that draws exactly what the pass before it drew takes no pen time, and a change of pen
// colour stays on the screen for a step of its own. The pen keeps its steady speed for the
// first moments of each part of the figure (each call from its start-up: a shrub, a tree, a
// side of the snowflake; a figure drawn in passes is one part), then speeds up steadily, so that a
// large figure still ends within the budget; a figure drawn in passes holds each new pass on the
// screen before the next one. Operations reach the screen at the end of their time, as the pen
// arrives.
//
// The figure's parts and units come from the marks of its calls: a part is a call from the
// start-up, with what the start-up draws before it; a unit is a level of the C figure (its
// passes that make the same calls), and on the other figures the call that draws the next
// stroke, whole: a side of the snowflake or a tree from the start, a side leaf or a sub-crown
// from within.
//
// Times are counted at speed 1 from the start of the showing; the showing divides them by its
// speed.
class Timeline {
public:
    using Duration = std::chrono::nanoseconds;

    // The pen, in user units (800 across the box) a second, and the least an operation takes.
    static constexpr double kPenUnitsPerSecond = 400.0;
    static constexpr double kFloorSeconds = 0.001;
    // How long the pen keeps its steady speed at the start of a part before it speeds up.
    static constexpr double kSlowStartSeconds = 0.45;
    // The longest a figure takes, holds and colour steps included, unless these alone take more.
    static constexpr double kBudgetSeconds = 5.5;
    // How long a figure drawn in passes holds a new pass before the next new one.
    static constexpr double kPassHoldSeconds = 0.25;
    // The least a colour stays before the next: one frame at a quarter of the speed.
    static constexpr double kColourStepSeconds = 0.00405;

    Timeline() = default;
    // The operations of a figure, from its clear on, with the marks of its calls, counted and
    // stepped in the given unit. Without marks the figure is one part and one unit.
    static Timeline ofCalls(std::span<const CanvasOperation> ops, std::span<const CallMark> marks,
                            FigureUnit unit);
    // count operations evenly over seconds, such as a moire run's fans: each is a stroke, and
    // all of them one unit.
    static Timeline even(std::size_t count, double seconds);

    std::size_t size() const { return end_.size(); }
    // When operation i reaches the screen.
    Duration end(std::size_t i) const { return Duration(end_[i]); }
    // When the last one does.
    Duration length() const { return end_.empty() ? Duration(0) : Duration(end_.back()); }

    // How many operations are shown once, from `shown`, the next stroke (a line, box or
    // circle that draws something new) is, with whatever comes before it; and once the unit
    // of that stroke is complete: its level, or the call that draws it, to its return (step
    // over). Without marks: its pass, colour step or the whole figure.
    std::size_t throughNextStroke(std::size_t shown) const;
    std::size_t throughNextUnit(std::size_t shown) const;
    // The same once the call that made the call drawing the next stroke has returned (step
    // out): from a call of the start-up, and on a figure drawn in passes or without marks, the
    // whole figure.
    std::size_t throughOuterCall(std::size_t shown) const;

    // Where the figure stands once `shown` operations are shown.
    FigureProgress progressAt(std::size_t shown) const;

private:
    std::vector<std::int64_t> end_;
    std::vector<std::uint8_t> stroke_;
    std::vector<std::int32_t> unit_;
    std::vector<std::int32_t> number_;
    std::vector<std::int32_t> segments_;
    std::vector<std::int32_t> part_;
    // Where the call that draws each operation ends, for a step over it; empty where the unit
    // is a level.
    std::vector<std::uint32_t> callEnd_;
    // Where the call that made that call ends, for a step out; empty where there is none.
    std::vector<std::uint32_t> outerEnd_;
    std::vector<std::int32_t> depth_;
    std::vector<std::int32_t> turn_;
    std::vector<std::int32_t> strokes_;
    // For passes: each pass's level and its place in the level, and each level's passes.
    std::vector<std::int32_t> passLevel_;
    std::vector<std::int32_t> passInLevel_;
    std::vector<std::int32_t> levelPasses_;
    int parts_ = 0;
    int totalStrokes_ = 0;
    FigureUnit unitKind_ = FigureUnit::Branch;
    int total_ = 0;
};
