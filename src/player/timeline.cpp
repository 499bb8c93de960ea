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

// A stroke is as long as the longest so far within this share of it, and the stroke before
// it was shorter below this share: together they begin a new part of the figure.
constexpr double kAsLong = 0.999;
constexpr double kShorter = 0.9;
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

bool isShape(Kind kind) {
    switch (kind) {
    case Kind::LineTo:
    case Kind::DrawLine:
    case Kind::DrawLineColored:
    case Kind::DrawBox:
    case Kind::DrawCircle:
    case Kind::DrawCircleColored:
        return true;
    case Kind::Clear:
    case Kind::SetPenColor:
    case Kind::SetPoint:
        break;
    }
    return false;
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

} // namespace

Timeline Timeline::ofFigure(std::span<const CanvasOperation> ops, FigureUnit unit) {
    const std::size_t n = ops.size();
    Timeline t;
    t.unitKind_ = unit;
    t.end_.resize(n);
    t.stroke_.assign(n, 0);
    t.unit_.assign(n, 0);
    t.number_.assign(n, 0);

    // The chains: each SetPoint begins one, which runs to the next SetPoint or clear. A chain
    // that repeats the one just before it, in the same pen colour, draws nothing new.
    std::vector<std::size_t> chainStart;
    std::vector<std::size_t> chainEnd;
    std::vector<int> chainOf(n, -1);
    std::vector<std::uint8_t> repeat(n, 0);
    {
        std::optional<Color> pen;
        std::vector<std::optional<Color>> chainPen;
        int chain = -1;
        for (std::size_t i = 0; i < n; ++i) {
            if (ops[i].kind == Kind::SetPoint || ops[i].kind == Kind::Clear) {
                if (chain >= 0) {
                    chainEnd.push_back(i);
                }
                chain = -1;
            }
            if (ops[i].kind == Kind::SetPoint) {
                chain = int(chainStart.size());
                chainStart.push_back(i);
                chainPen.push_back(pen);
            }
            if (ops[i].kind == Kind::SetPenColor) {
                pen = ops[i].color;
            }
            chainOf[i] = chain;
        }
        if (chain >= 0) {
            chainEnd.push_back(n);
        }
        for (std::size_t c = 1; c < chainStart.size(); ++c) {
            const std::size_t a = chainStart[c - 1];
            const std::size_t b = chainStart[c];
            const std::size_t length = chainEnd[c] - b;
            if (chainEnd[c - 1] == b && chainEnd[c - 1] - a == length &&
                chainPen[c - 1] == chainPen[c] &&
                std::equal(ops.begin() + std::ptrdiff_t(a), ops.begin() + std::ptrdiff_t(b),
                           ops.begin() + std::ptrdiff_t(b))) {
                std::fill(repeat.begin() + std::ptrdiff_t(b),
                          repeat.begin() + std::ptrdiff_t(chainEnd[c]), 1);
            }
        }
    }

    // What each operation draws inside the box, and the pen's time for it.
    std::vector<double> length(n, 0.0);
    // The whole length, inside the box or not, which tells the figure's parts apart wherever it
    // is pressed.
    std::vector<double> whole(n, 0.0);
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
                whole[i] = std::hypot(double(op.a) - x, double(op.b) - y);
                x = op.a;
                y = op.b;
                break;
            case Kind::DrawLine:
            case Kind::DrawLineColored:
                length[i] = visibleLength(op.a, op.b, op.c, op.d);
                whole[i] = std::hypot(double(op.c) - op.a, double(op.d) - op.b);
                break;
            case Kind::DrawBox:
                length[i] =
                    visibleLength(op.a, op.b, op.c, op.b) + visibleLength(op.c, op.b, op.c, op.d) +
                    visibleLength(op.c, op.d, op.a, op.d) + visibleLength(op.a, op.d, op.a, op.b);
                whole[i] = 2.0 * (std::abs(double(op.c) - op.a) + std::abs(double(op.d) - op.b));
                break;
            case Kind::DrawCircle:
            case Kind::DrawCircleColored:
                length[i] = visibleCircle(op.a, op.b, op.c);
                whole[i] = kTwoPi * std::abs(double(op.c));
                break;
            case Kind::Clear:
            case Kind::SetPenColor:
                break;
            }
            // A stroke of no length inside the box shows nothing of its own: it goes with the
            // next one that does.
            const bool shape = isShape(op.kind);
            t.stroke_[i] = shape && !repeat[i] && length[i] > 0.0;
            if (!repeat[i] && (shape || op.kind == Kind::SetPoint)) {
                natural[i] = kFloorSeconds + length[i] / kPenUnitsPerSecond;
            }
        }
    }

    // The parts, each with its own slow start, and the pen's time within the part.
    std::vector<int> partOf(n, 0);
    std::vector<double> tau(n, 0.0);
    std::vector<double> partLength;
    {
        int part = -1;
        double longest = 0.0;
        double previous = 0.0;
        double inPart = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            if (isShape(ops[i].kind) && !repeat[i] && whole[i] > 0.0) {
                if (part < 0 || (whole[i] >= kAsLong * longest && previous < kShorter * longest &&
                                 inPart >= kSlowStartSeconds)) {
                    // What comes before the first stroke belongs to the first part.
                    if (part >= 0) {
                        partLength.push_back(inPart);
                        inPart = 0.0;
                    }
                    ++part;
                }
                longest = std::max(longest, whole[i]);
                previous = whole[i];
            }
            inPart += natural[i];
            partOf[i] = std::max(part, 0);
            tau[i] = inPart;
        }
        partLength.push_back(inPart);
    }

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
        for (std::size_t start : chainStart) {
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
        std::min(kSlowStartSeconds, kSlowStartsShare * kBudgetSeconds / double(partLength.size()));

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
        t.total_ = int(chainStart.size());
        t.segments_.assign(n, 0);
        std::vector<int> lines(chainStart.size(), 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (chainOf[i] >= 0 && ops[i].kind == Kind::LineTo) {
                ++lines[std::size_t(chainOf[i])];
            }
        }
        // A repeating pass belongs to the new pass that follows it.
        std::vector<int> level(chainStart.size(), 0);
        int next = int(std::count_if(chainStart.begin(), chainStart.end(),
                                     [&](std::size_t s) { return !repeat[s]; }));
        for (std::size_t c = chainStart.size(); c-- > 0;) {
            if (!repeat[chainStart[c]]) {
                --next;
            }
            level[c] = next;
        }
        // What comes before the first pass counts with it.
        int chain = chainStart.empty() ? -1 : 0;
        for (std::size_t i = 0; i < n; ++i) {
            chain = chainOf[i] >= 0 ? chainOf[i] : chain;
            if (chain >= 0) {
                t.number_[i] = chain + 1;
                t.segments_[i] = lines[std::size_t(chain)];
                t.unit_[i] = level[std::size_t(chain)];
            }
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
    case FigureUnit::Branch: {
        // A branch is drawn without lifting the pen: a SetPoint, a line that does not start
        // where the last one ended, or a new pen colour begins the next.
        int strokes = 0;
        int branch = 0;
        bool down = false;
        float endX = 0;
        float endY = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const CanvasOperation& op = ops[i];
            switch (op.kind) {
            case Kind::SetPoint:
                ++branch;
                down = true;
                endX = op.a;
                endY = op.b;
                break;
            case Kind::LineTo:
                branch += !down;
                down = true;
                endX = op.a;
                endY = op.b;
                break;
            case Kind::DrawLine:
            case Kind::DrawLineColored:
                branch += !down || op.a != endX || op.b != endY;
                down = true;
                endX = op.c;
                endY = op.d;
                break;
            case Kind::DrawBox:
            case Kind::DrawCircle:
            case Kind::DrawCircleColored:
                branch += !down;
                down = true;
                break;
            case Kind::Clear:
                down = false;
                break;
            case Kind::SetPenColor:
                down = down && (i == 0 || runOf[i] == runOf[i - 1]);
                break;
            }
            strokes += isShape(op.kind) && !repeat[i];
            t.number_[i] = strokes;
            t.unit_[i] = branch;
        }
        t.total_ = strokes;
        break;
    }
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
    const std::int32_t unit = unit_[i];
    while (i < size() && unit_[i] == unit) {
        ++i;
    }
    return i;
}

FigureProgress Timeline::progressAt(std::size_t shown) const {
    FigureProgress p;
    p.unit = unitKind_;
    p.total = total_;
    if (shown > 0 && shown <= size()) {
        p.number = number_[shown - 1];
        if (!segments_.empty()) {
            p.segments = segments_[shown - 1];
        }
    }
    return p;
}
