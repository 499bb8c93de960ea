// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Working out a showing's pace from its operations.
#include "player/timeline.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Kind = CanvasOperation::Kind;

constexpr double kSlowStartsShare = 0.4;
constexpr double kTwoPi = 6.283185307179586;
// Where the scale of the speeding up is looked for, in seconds, and how closely.
constexpr double kLeastScale = 1e-9;
constexpr double kMostScale = 1e6;
constexpr int kBisections = 80;
constexpr double kNanosPerSecond = 1e9;

// The length of the segment that lies inside the box.
double visibleLength(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1, Canvas::kUserWidth - x1, y1, Canvas::kUserHeight - y1};
    double t0 = 0.0;
    double t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return 0.0;
            }
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
    }
    return t1 > t0 ? (t1 - t0) * std::hypot(dx, dy) : 0.0;
}

double visibleCircle(double x, double y, double r) {
    r = std::abs(r);
    const bool inside =
        x + r >= 0 && x - r <= Canvas::kUserWidth && y + r >= 0 && y - r <= Canvas::kUserHeight;
    return inside ? kTwoPi * r : 0.0;
}

// A stretch of operations within one colour step and one part, by the pen time at its ends.
struct Piece {
    int run;
    double from;
    double to;
};

// The pen's time in a part, from its start, once the pen speeds up after its slow start with
// the given scale; a scale of nothing keeps the steady speed throughout.
double warped(double tau, std::optional<double> scale, double slowStart) {
    if (!scale || tau <= slowStart) {
        return tau;
    }
    return slowStart + *scale * std::log1p((tau - slowStart) / *scale);
}

// The chains: each SetPoint begins one, which runs to the next SetPoint or clear. A chain that
// repeats the one just before it, in the same pen colour, draws nothing new.
struct Chains {
    std::vector<std::size_t> start;
    std::vector<std::size_t> end;
    std::vector<std::uint8_t> repeat;
};

Chains chainsOf(std::span<const CanvasOperation> ops) {
    const std::size_t n = ops.size();
    Chains chains;
    chains.repeat.assign(n, 0);
    std::optional<Color> pen;
    std::vector<std::optional<Color>> chainPen;
    int chain = -1;
    for (std::size_t i = 0; i < n; ++i) {
        if (ops[i].kind == Kind::SetPoint || ops[i].kind == Kind::Clear) {
            if (chain >= 0) {
                chains.end.push_back(i);
            }
            chain = -1;
        }
        if (ops[i].kind == Kind::SetPoint) {
            chain = int(chains.start.size());
            chains.start.push_back(i);
            chainPen.push_back(pen);
        }
        if (ops[i].kind == Kind::SetPenColor) {
            pen = ops[i].color;
        }
    }
    if (chain >= 0) {
        chains.end.push_back(n);
    }
    for (std::size_t c = 1; c < chains.start.size(); ++c) {
        const std::size_t a = chains.start[c - 1];
        const std::size_t b = chains.start[c];
        const std::size_t length = chains.end[c] - b;
        if (chains.end[c - 1] == b && chains.end[c - 1] - a == length &&
            chainPen[c - 1] == chainPen[c] &&
            std::equal(ops.begin() + std::ptrdiff_t(a), ops.begin() + std::ptrdiff_t(b),
                       ops.begin() + std::ptrdiff_t(b))) {
            std::fill(chains.repeat.begin() + std::ptrdiff_t(b),
                      chains.repeat.begin() + std::ptrdiff_t(chains.end[c]), 1);
        }
    }
    return chains;
}

// Where each operation stands in the figure's recursion, from the marks of its calls.
struct Calls {
    // For each operation, the call from the start-up it belongs to, and the stretch of one
    // call's own operations between the marks. What the start-up draws outside every call goes
    // with the call after it (or with the last call).
    std::vector<int> top;
    std::vector<int> own;
    // The depth of the call each operation belongs to, and where that call ends: the count of
    // operations once it has returned.
    std::vector<int> depth;
    std::vector<std::uint32_t> end;
    // Where the call that made that call ends, for a step out of it; the count of all
    // operations for a call from the start-up.
    std::vector<std::uint32_t> outerEnd;
    // How far that call turns from the call that made it, in degrees (0 for the start-up's).
    std::vector<int> turn;
    // How many calls each call from the start-up makes, itself included.
    std::vector<int> calls;
};

// Gives operations outside every call (marked -1) the value of the next one inside a call.
void joinTheNext(std::vector<int>& values) {
    int next = -1;
    for (std::size_t i = values.size(); i-- > 0;) {
        if (values[i] >= 0) {
            next = values[i];
        } else {
            values[i] = next;
        }
    }
    int last = 0;
    for (int& v : values) {
        last = v = v >= 0 ? v : last;
    }
}

Calls callsOf(std::size_t n, std::span<const CallMark> marks) {
    Calls c;
    c.top.assign(n, -1);
    c.own.assign(n, -1);
    c.depth.assign(n, -1);
    int top = -1;
    int own = -1;
    int depth = 0;
    // The calls open, innermost last, and where each call entered so far ends.
    std::vector<int> open;
    std::vector<std::uint32_t> ends;
    std::vector<int> angles;
    std::vector<int> turns;
    std::vector<int> parents;
    std::vector<int> innermost(n, -1);
    std::size_t m = 0;
    const auto take = [&](const CallMark& mark) {
        if (mark.entered && mark.depth == 1) {
            ++top;
            c.calls.push_back(0);
        }
        if (mark.entered && top >= 0) {
            ++c.calls[std::size_t(top)];
        }
        if (mark.entered) {
            const int angle = mark.call.angle.value();
            turns.push_back(open.empty() ? 0 : angle - angles[std::size_t(open.back())]);
            parents.push_back(open.empty() ? -1 : open.back());
            angles.push_back(angle);
            open.push_back(int(ends.size()));
            ends.push_back(std::uint32_t(n));
        } else if (!open.empty()) {
            ends[std::size_t(open.back())] = mark.at;
            open.pop_back();
        }
        depth = mark.entered ? mark.depth : mark.depth - 1;
        ++own;
    };
    for (std::size_t i = 0; i < n; ++i) {
        for (; m < marks.size() && marks[m].at <= i; ++m) {
            take(marks[m]);
        }
        if (depth > 0) {
            c.top[i] = top;
            c.own[i] = own;
            c.depth[i] = depth;
            innermost[i] = open.empty() ? -1 : open.back();
        }
    }
    for (; m < marks.size(); ++m) {
        take(marks[m]);
    }
    joinTheNext(c.top);
    joinTheNext(c.own);
    joinTheNext(c.depth);
    joinTheNext(innermost);
    c.end.assign(n, std::uint32_t(n));
    c.outerEnd.assign(n, std::uint32_t(n));
    c.turn.assign(n, 0);
    for (std::size_t i = 0; i < n && !ends.empty(); ++i) {
        const auto call = std::size_t(innermost[i]);
        c.end[i] = ends[call];
        c.turn[i] = turns[call];
        if (parents[call] >= 0) {
            c.outerEnd[i] = ends[std::size_t(parents[call])];
        }
    }
    return c;
}

} // namespace

Timeline Timeline::ofCalls(std::span<const CanvasOperation> ops, std::span<const CallMark> marks,
                           FigureUnit unit) {
    const std::size_t n = ops.size();
    Timeline t;
    t.unitKind_ = unit;
    t.end_.resize(n);
    t.stroke_.assign(n, 0);
    t.unit_.assign(n, 0);
    t.number_.assign(n, 0);

    const Chains chains = chainsOf(ops);
    const std::vector<std::uint8_t>& repeat = chains.repeat;
    const Calls calls = callsOf(n, marks);

    // What each operation draws inside the box, and the pen's time for it.
    std::vector<double> length(n, 0.0);
    std::vector<double> natural(n, 0.0);
    {
        double x = 0.0;
        double y = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const CanvasOperation& op = ops[i];
            switch (op.kind) {
            case Kind::SetPoint:
                x = op.a;
                y = op.b;
                break;
            case Kind::LineTo:
                length[i] = visibleLength(x, y, op.a, op.b);
                x = op.a;
                y = op.b;
                break;
            case Kind::DrawLine:
            case Kind::DrawLineColored:
                length[i] = visibleLength(op.a, op.b, op.c, op.d);
                break;
            case Kind::DrawBox:
                length[i] =
                    visibleLength(op.a, op.b, op.c, op.b) + visibleLength(op.c, op.b, op.c, op.d) +
                    visibleLength(op.c, op.d, op.a, op.d) + visibleLength(op.a, op.d, op.a, op.b);
                break;
            case Kind::DrawCircle:
            case Kind::DrawCircleColored:
                length[i] = visibleCircle(op.a, op.b, op.c);
                break;
            case Kind::Clear:
            case Kind::SetPenColor:
                break;
            }
            // A stroke of no length inside the box shows nothing of its own: it goes with the
            // next one that does.
            const bool shape = op.isStroke();
            t.stroke_[i] = shape && !repeat[i] && length[i] > 0.0;
            if (!repeat[i] && (shape || op.kind == Kind::SetPoint)) {
                natural[i] = kFloorSeconds + length[i] / kPenUnitsPerSecond;
            }
        }
    }

    // The parts, each with its own slow start, and the pen's time within the part. A figure
    // drawn in passes is one part: each new pass is held instead.
    std::vector<int> partOf(n, 0);
    std::vector<double> tau(n, 0.0);
    std::vector<double> partLength;
    {
        double inPart = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0 && unit != FigureUnit::Pass && calls.top[i] != calls.top[i - 1]) {
                partLength.push_back(inPart);
                inPart = 0.0;
            }
            inPart += natural[i];
            partOf[i] = int(partLength.size());
            tau[i] = inPart;
        }
        partLength.push_back(inPart);
    }
    // Parts that take no pen time (passes that only repeat the one before) need no slow start.
    const auto drawingParts = std::max<std::ptrdiff_t>(
        1, std::count_if(partLength.begin(), partLength.end(), [](double t) { return t > 0.0; }));

    // The colour steps: a pen colour other than the one before begins one.
    std::vector<int> runOf(n, 0);
    int runs = 0;
    {
        std::optional<Color> pen;
        for (std::size_t i = 0; i < n; ++i) {
            if (ops[i].kind == Kind::SetPenColor && pen != ops[i].color) {
                pen = ops[i].color;
                ++runs;
            }
            runOf[i] = runs;
        }
    }

    // In a figure drawn in passes each new pass is held before the next new one; the passes
    // between them that only repeat it share the hold, so that their count is seen going by.
    std::vector<double> hold(n, 0.0);
    if (unit == FigureUnit::Pass) {
        std::vector<std::size_t> waiting;
        const auto share = [&] {
            for (std::size_t start : waiting) {
                hold[start] += kPassHoldSeconds / double(waiting.size());
            }
            waiting.clear();
        };
        bool first = true;
        for (std::size_t start : chains.start) {
            if (!repeat[start] && first) {
                first = false;
                continue;
            }
            waiting.push_back(start);
            if (!repeat[start]) {
                share();
            }
        }
        share();
    }
    double holds = 0.0;
    for (double h : hold) {
        holds += h;
    }

    // The slow starts of many parts together take at most a share of the budget.
    const double slowStart =
        std::min(kSlowStartSeconds, kSlowStartsShare * kBudgetSeconds / double(drawingParts));

    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < n; ++i) {
        const double from = tau[i] - natural[i];
        if (i == 0 || runOf[i] != runOf[i - 1] || partOf[i] != partOf[i - 1]) {
            pieces.push_back({runOf[i], from, tau[i]});
        } else {
            pieces.back().to = tau[i];
        }
    }
    // The whole time with a given speeding up: the parts, what colour steps add to reach their
    // least, and the holds.
    std::vector<double> runTime(std::size_t(runs) + 1, 0.0);
    const auto total = [&](std::optional<double> scale) {
        double sum = holds;
        for (double inPart : partLength) {
            sum += warped(inPart, scale, slowStart);
        }
        std::fill(runTime.begin(), runTime.end(), 0.0);
        for (const Piece& p : pieces) {
            runTime[std::size_t(p.run)] +=
                warped(p.to, scale, slowStart) - warped(p.from, scale, slowStart);
        }
        for (std::size_t r = 1; r + 1 < runTime.size(); ++r) {
            sum += std::max(0.0, kColourStepSeconds - runTime[r]);
        }
        return sum;
    };
    std::optional<double> scale;
    if (total(scale) > kBudgetSeconds) {
        double lo = kLeastScale;
        double hi = kMostScale;
        if (total(lo) < kBudgetSeconds) {
            for (int k = 0; k < kBisections; ++k) {
                const double mid = std::sqrt(lo * hi);
                (total(mid) > kBudgetSeconds ? hi : lo) = mid;
            }
        }
        scale = lo;
    }
    total(scale);

    double now = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        now += warped(tau[i], scale, slowStart) - warped(tau[i] - natural[i], scale, slowStart) +
               hold[i];
        // A colour that came too soon after the one before is held back until that one has
        // had its step.
        if (runOf[i] > 1 && runOf[i] != runOf[i - 1]) {
            now += std::max(0.0, kColourStepSeconds - runTime[std::size_t(runOf[i] - 1)]);
        }
        t.end_[i] = std::llround(now * kNanosPerSecond);
    }

    // The counting and the units of stepping.
    switch (unit) {
    case FigureUnit::Pass: {
        // A pass is a call from the start-up; a level, the passes after one another that make
        // the same calls, and so draw the same curve.
        const std::size_t passes = calls.calls.size();
        t.total_ = int(passes);
        t.segments_.assign(n, 0);
        std::vector<int> lines(passes, 0);
        std::vector<int> level(passes, 0);
        for (std::size_t p = 1; p < passes; ++p) {
            level[p] = level[p - 1] + (calls.calls[p] != calls.calls[p - 1]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (passes > 0 && ops[i].kind == Kind::LineTo) {
                ++lines[std::size_t(calls.top[i])];
            }
        }
        for (std::size_t i = 0; i < n && passes > 0; ++i) {
            const auto pass = std::size_t(calls.top[i]);
            t.number_[i] = int(pass) + 1;
            t.segments_[i] = lines[pass];
            t.unit_[i] = level[pass];
        }
        for (std::size_t p = 0; p < passes; ++p) {
            if (p == 0 || level[p] != level[p - 1]) {
                t.levelPasses_.push_back(0);
            }
            t.passLevel_.push_back(level[p]);
            t.passInLevel_.push_back(++t.levelPasses_.back());
        }
        break;
    }
    case FigureUnit::ColourStep:
        t.total_ = runs;
        for (std::size_t i = 0; i < n; ++i) {
            t.number_[i] = runOf[i];
            t.unit_[i] = std::max(runOf[i], 1);
        }
        break;
    case FigureUnit::Branch:
        for (std::size_t i = 0; i < n; ++i) {
            t.unit_[i] = calls.own[i];
        }
        break;
    }
    // Where the recursion stands, and the strokes: each line, box or circle that draws
    // something new.
    if (unit != FigureUnit::Pass && !marks.empty()) {
        t.callEnd_ = calls.end;
        t.outerEnd_ = calls.outerEnd;
    }
    t.parts_ = int(calls.calls.size());
    t.part_ = calls.top;
    t.depth_ = marks.empty() ? std::vector<int>(n, 0) : calls.depth;
    t.turn_ = calls.turn;
    t.strokes_.assign(n, 0);
    int strokes = 0;
    for (std::size_t i = 0; i < n; ++i) {
        strokes += ops[i].isStroke() && !repeat[i];
        t.strokes_[i] = strokes;
    }
    t.totalStrokes_ = strokes;
    if (unit == FigureUnit::Branch) {
        t.number_ = t.strokes_;
        t.total_ = strokes;
    }
    return t;
}

Timeline Timeline::even(std::size_t count, double seconds) {
    Timeline t;
    t.end_.resize(count);
    t.stroke_.assign(count, 1);
    t.unit_.assign(count, 0);
    t.number_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        t.end_[i] = std::llround(double(i + 1) * seconds / double(count) * kNanosPerSecond);
        t.number_[i] = int(i + 1);
    }
    t.total_ = int(count);
    t.strokes_ = t.number_;
    t.totalStrokes_ = t.total_;
    return t;
}

std::size_t Timeline::throughNextStroke(std::size_t shown) const {
    for (std::size_t i = shown; i < size(); ++i) {
        if (stroke_[i]) {
            return i + 1;
        }
    }
    return size();
}

std::size_t Timeline::throughNextUnit(std::size_t shown) const {
    std::size_t i = shown;
    while (i < size() && !stroke_[i]) {
        ++i;
    }
    if (i == size()) {
        return size();
    }
    if (!callEnd_.empty()) {
        return std::max<std::size_t>(i + 1, callEnd_[i]);
    }
    const std::int32_t unit = unit_[i];
    while (i < size() && unit_[i] == unit) {
        ++i;
    }
    return i;
}

std::size_t Timeline::throughOuterCall(std::size_t shown) const {
    std::size_t i = shown;
    while (i < size() && !stroke_[i]) {
        ++i;
    }
    if (i == size() || outerEnd_.empty()) {
        return size();
    }
    return std::max<std::size_t>(i + 1, outerEnd_[i]);
}

FigureProgress Timeline::progressAt(std::size_t shown) const {
    FigureProgress p;
    p.unit = unitKind_;
    p.total = total_;
    p.parts = parts_;
    p.totalStrokes = totalStrokes_;
    p.levels = int(levelPasses_.size());
    // Before anything is shown, the figure stands at the start of its first call.
    const std::size_t at = std::min(shown, size());
    if (at > 0) {
        p.number = number_[at - 1];
        p.strokes = strokes_[at - 1];
        if (!segments_.empty()) {
            p.segments = segments_[at - 1];
        }
    }
    if (parts_ > 0 && size() > 0) {
        const std::size_t i = at > 0 ? at - 1 : 0;
        p.part = part_[i] + 1;
        p.depth = depth_[i];
        p.turn = turn_[i];
        if (!passLevel_.empty()) {
            const auto pass = std::size_t(part_[i]);
            p.level = passLevel_[pass] + 1;
            p.levelPass = passInLevel_[pass];
            p.levelPasses = levelPasses_[std::size_t(passLevel_[pass])];
        }
    }
    return p;
}
