// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire pattern: two fans of lines, then 30 passes of colour rings set pixel by pixel.
#pragma once

#include "core/canvas.h"
#include "core/windowstate.h"

#include <algorithm>
#include <climits>
#include <concepts>
#include <cstdint>
#include <memory>

// The colour of the eight pixels at offsets (j, k) in pass n:
// ((n^2 ((j + 1)^2 + (k + 1)^2)) / 1024) mod 256 - 1, in 64-bit integers.
Int16 MoireColor(std::int64_t n, std::int64_t j, std::int64_t k);

// The rings' centre in device pixels: half the outer size divided by the twips per pixel.
struct MoireCentre {
    Int16 cx;
    Int16 cy;
};
MoireCentre MoireCentreOf(float outerWidth, float outerHeight, float twipsX, float twipsY);

// How many steps (groups of eight pixels, one pump each) a whole run around that centre takes.
std::int64_t MoireSteps(MoireCentre centre);

// One run of the pattern, as a value: it knows where it stands (its fans, or the pass, row and
// step it has come to) and is stepped by the front end's event loop. Each step() draws until the
// canvas asks it to give way, once per group of eight pixels at most, and returns there; the
// loop handles what is pending and steps it again. A run started while another gives way is
// stepped to its end before the one under it goes on, so runs nest as a stack of values. A run
// ends at the first test that finds Closing set, which follows every PumpEvents call.
class MoireRun {
public:
    // Counts itself in state.moireRuns for as long as it lives.
    explicit MoireRun(WindowState& state) : state_(state) { ++state_.moireRuns; }
    virtual ~MoireRun() { --state_.moireRuns; }
    MoireRun(const MoireRun&) = delete;
    MoireRun& operator=(const MoireRun&) = delete;

    // Draws until the run gives way (true) or ends (false). Once it has ended it does nothing
    // more and returns false. An overflow of a checked sum ends the run and is thrown.
    virtual bool step() = 0;
    bool ended() const { return ended_; }

protected:
    WindowState& state_;
    bool ended_ = false;
};

// A run on a canvas of a known type: for a final canvas class the compiler calls its pump and
// pixel operations directly, which is what keeps nine million pixels cheap.
template <typename CanvasType>
std::unique_ptr<MoireRun> StartMoireOn(WindowState& state, CanvasType& canvas);

// Sets the pixels of a run's steps from `from` up to `to` (counted over all its passes from 0,
// as MoireSteps counts them) around the centre, as the run sets them, without pumping: for
// computing again the picture that a run leaves at a given step.
void DrawMoireSteps(Canvas& canvas, MoireCentre centre, std::int64_t from, std::int64_t to);

// Runs one whole pattern to its end, going on at once wherever it gives way: for a caller
// without an event loop, whose canvas pumps through a hook or not at all.
void DrawMoire(WindowState& state, Canvas& canvas);
template <typename CanvasType> void DrawMoireOn(WindowState& state, CanvasType& canvas);

namespace moire_detail {

constexpr int kPasses = 30;
constexpr int kColorDivisor = 1024;
constexpr int kColorWrap = 256;

inline Color ringColor(std::int64_t a, std::int64_t b) {
    return static_cast<Color>((a * a + b * b) / kColorDivisor % kColorWrap - 1);
}

// The same colour for the running values of a run, which are never negative: in unsigned
// arithmetic the division and the remainder are a shift and a mask.
template <typename Sum> Color stepColor(Sum a, Sum b) {
    return static_cast<Color>((a * a + b * b) / Sum(kColorDivisor) % Sum(kColorWrap)) - 1;
}

// Whether the largest sum of a run, 900 ((cx + 1)^2 + (cy + 1)^2) in its last step, fits in
// the 32-bit range; then no sum of the run can leave it.
constexpr bool sumsFitIn32Bits(int cx, int cy) {
    const std::int64_t x = cx + 1;
    const std::int64_t y = cy + 1;
    return std::int64_t(kPasses) * kPasses * (x * x + y * y) <= INT32_MAX;
}

// The two fans of lines through the middle of the box, without giving way to events.
void drawFans(Canvas& canvas);

// The eight pixels of a step with every coordinate formed as a checked 16-bit sum, for
// screens so dense that a sum could leave the range: the run then stops at that step.
void setCheckedPixels(Canvas& canvas, Int16 cx, Int16 cy, Int16 j, Int16 k, Color c);

// The steps of a run on any canvas: one PumpEvents call, true when the run is to give way, and
// the eight pixels of (j, k).
template <typename CanvasType> class CanvasSteps {
public:
    CanvasSteps(CanvasType& canvas, int cx, int cy) : canvas_(canvas), cx_(cx), cy_(cy) {}
    bool pump() { return canvas_.PumpEvents(); }
    void set(int j, int k, Color c) { canvas_.SetMirroredPixels(cx_, cy_, j, k, c); }

private:
    CanvasType& canvas_;
    int cx_;
    int cy_;
};

// The same with every coordinate formed as a checked sum.
class CheckedSteps {
public:
    CheckedSteps(Canvas& canvas, Int16 cx, Int16 cy) : canvas_(canvas), cx_(cx), cy_(cy) {}
    bool pump() { return canvas_.PumpEvents(); }
    void set(int j, int k, Color c) { setCheckedPixels(canvas_, cx_, cy_, j, k, c); }

private:
    Canvas& canvas_;
    Int16 cx_;
    Int16 cy_;
};

// A canvas may offer steps of its own, `mirrorSteps(cx, cy)`, with the same pump() and
// set(j, k, c) and the same effect, made cheaper by what it knows about itself.
template <typename CanvasType>
concept HasMirrorSteps = requires(CanvasType& canvas) {
    canvas.mirrorSteps(0, 0);
};

// Steps may also say how many of the next pump() calls will do nothing but count down,
// `quiet()`, and take so many such calls, `countQuiet(calls)`; and split the steps k..last of row
// j, 0 <= j <= k, into stretches, `stretches(j, k, last, body)`: for each stretch in order it calls
// body(writer, end), whose writer.set(j, k, c) has the effect of set(j, k, c) for every k of
// the stretch up to end, and it stops at the first body that returns false, returning false.
template <typename Steps>
concept HasQuietSteps = requires(Steps& steps) {
    { steps.quiet() } -> std::convertible_to<int>;
    steps.countQuiet(1);
    {
        steps.stretches(0, 0, 0, [](const auto&, int) { return true; })
        } -> std::same_as<bool>;
};

// Quiet steps may also take the steps of a block of rows of one pass in tiles, rows by
// `blockRows()` and columns by `blockColumns()`, when every one of their pump calls is quiet.
template <typename Steps>
concept HasTiledSteps = HasQuietSteps<Steps> && requires(Steps& steps) {
    { steps.blockRows() } -> std::convertible_to<int>;
    { steps.blockColumns() } -> std::convertible_to<int>;
};

// Tiled steps may also warm the caches ahead, `warm(j0, j1, k0, k1)`, for the steps (j, k) with
// j0 <= j <= j1 and k0 <= k <= k1; a hint that changes no pixel.
template <typename Steps>
concept HasWarmSteps = HasTiledSteps<Steps> && requires(const Steps& steps) {
    steps.warm(0, 0, 0, 0);
};

// Tiled steps may also write a tile of one pass as vectors, `vectorTile(j0, j1, k0, k1, n)`,
// with the effect of set(j, k, c) for each of its steps and no pump call, when
// `vectorLanes()` is not 0; their blocks of rows are best a multiple of it.
template <typename Steps>
concept HasVectorSteps = HasTiledSteps<Steps> && requires(Steps& steps) {
    { steps.vectorLanes() } -> std::convertible_to<int>;
    { steps.vectorTile(0, 0, 0, 0, 1u) } -> std::same_as<bool>;
};

// Steps k..last of row j whose pumps only count down, in the steps' stretches: each still
// pumps, tests Closing and sets its eight pixels, in that order. The loop works on copies of
// its values, which no pixel written through a pointer can alias, and calls nothing, so the
// compiler keeps the whole step in registers. Returns false at a test that finds Closing set.
template <typename Sum, typename Steps>
[[gnu::always_inline]] inline bool quietSteps(const WindowState& state, Steps& steps, int j, int& k,
                                              int last, Sum a, Sum& b, Sum step) {
    return steps.stretches(j, k, last, [&](const auto writer, const int end) {
        const int row = j;
        const Sum n = step;
        const Sum first = a;
        Sum second = b;
        int at = k;
        bool open = true;
        for (; at <= end; ++at) {
            if (state.Closing == -1) {
                open = false;
                break;
            }
            writer.set(row, at, stepColor(first, second));
            second += n;
        }
        // The calls of the steps taken, and of the one that found Closing set.
        steps.countQuiet(at - k + (open ? 0 : 1));
        k = at;
        b = second;
        return open;
    });
}

// How a row of a pass ended: all its steps taken, at a test that found Closing set, or at a
// pump that gives way, before the pixels of its step.
enum class RowEnd { Done, Closed, GivesWay };

// Row j of a pass in its own order, from step k on; k is left at the step whose pump gave way.
template <typename Sum, typename Steps>
[[gnu::always_inline]] inline RowEnd stepRow(const WindowState& state, Steps& steps, int j, int& k,
                                             int cx, Sum step) {
    const Sum a = step * Sum(j + 1);
    Sum b = step * Sum(k + 1);
    if constexpr (HasQuietSteps<Steps>) {
        // Between two pumps that may be real, the quiet steps.
        while (k <= cx) {
            const int last = std::min(cx, k + std::max(steps.quiet(), 0) - 1);
            if (k <= last && !quietSteps(state, steps, j, k, last, a, b, step)) {
                return RowEnd::Closed;
            }
            if (k > cx) {
                break;
            }
            if (steps.pump()) {
                return RowEnd::GivesWay;
            }
            if (state.Closing == -1) {
                return RowEnd::Closed;
            }
            steps.set(j, k, stepColor(a, b));
            b += step;
            ++k;
        }
    } else {
        for (; k <= cx; ++k) {
            if (steps.pump()) {
                return RowEnd::GivesWay;
            }
            if (state.Closing == -1) {
                return RowEnd::Closed;
            }
            steps.set(j, k, stepColor(a, b));
            b += step;
        }
    }
    return RowEnd::Done;
}

// How many rows from j on the steps take as one block of tiles: as many as they ask for, up
// to the last row of the pass, whose steps' pump calls are all quiet; fewer than two means
// none.
template <typename Steps> int tiledRows(const Steps& steps, int j, int cx, int cy) {
    const int most = std::min(steps.blockRows(), cy - j + 1);
    std::int64_t calls = 0;
    int rows = 0;
    for (; rows < most; ++rows) {
        calls += std::max(0, cx - (j + rows) + 1);
        if (calls > steps.quiet()) {
            break;
        }
    }
    return rows;
}

// How many steps (j, k) with j <= k a tile of rows j0..j1 and columns k0..k1 has.
inline int tileSteps(int j0, int j1, int k0, int k1) {
    int steps = 0;
    for (int j = j0; j <= j1 && j <= k1; ++j) {
        steps += k1 - std::max(j, k0) + 1;
    }
    return steps;
}

// Rows j0..j1 of a pass, all their pump calls quiet, in tiles: for each run of columns, the
// rows' steps in it, row by row. Every step still pumps, tests Closing and sets its eight
// pixels. No two steps of one pass set the same pixel: (j, k) with 0 <= j <= k sets exactly
// the pixels whose distances from the centre are j and k, in either order. So once the block
// is done the picture is the one the steps' own order leaves, and no handler, paint or close
// runs in between, since all of them come only with a real pump. Returns false at a test that
// finds Closing set.
template <typename Sum, typename Steps>
bool tiledBlock(const WindowState& state, Steps& steps, int j0, int j1, int cx, Sum step) {
    const int columns = std::max(steps.blockColumns(), 1);
    // Each row of a tile warms its share of the next tile's columns.
    const int share = (columns + (j1 - j0)) / (j1 - j0 + 1);
    for (int k0 = j0; k0 <= cx; k0 = k0 > cx - columns ? cx + 1 : k0 + columns) {
        const int k1 = k0 > cx - columns ? cx : k0 + columns - 1;
        if constexpr (HasVectorSteps<Steps>) {
            if (steps.vectorLanes() > 0) {
                // The whole tile at once: no pump of it is real, so Closing, which only a
                // handler sets, stays as its first step finds it.
                if (state.Closing == -1) {
                    steps.countQuiet(1);
                    return false;
                }
                if constexpr (HasWarmSteps<Steps>) {
                    steps.warm(j0, j1, k1 + 1, std::min(k1 + columns, cx));
                }
                if (steps.vectorTile(j0, j1, k0, k1, static_cast<std::uint32_t>(step))) {
                    steps.countQuiet(tileSteps(j0, j1, k0, k1));
                    continue;
                }
            }
        }
        for (int j = j0; j <= j1 && j <= k1; ++j) {
            if constexpr (HasWarmSteps<Steps>) {
                const int from = k1 + 1 + (j - j0) * share;
                steps.warm(j0, j1, from, std::min({from + share - 1, k1 + columns, cx}));
            }
            int k = std::max(j, k0);
            Sum b = step * Sum(k + 1);
            if (!quietSteps(state, steps, j, k, k1, step * Sum(j + 1), b, step)) {
                return false;
            }
        }
    }
    return true;
}

// Where a run's passes stand: the pass, the row and the step of the row that comes next, or
// whose pump gave way.
struct MoirePlace {
    int n = 1;
    int j = 0;
    int k = 0;
    bool givenWay = false;
};

// The 30 passes around (cx, cy) in Sum arithmetic, from where `at` stands. Returns true where a
// pump gives way, with `at` at its step; false once the passes are done or at the first test that
// finds Closing set. A run that gave way goes on with that test and the step's pixels. The steps
// are taken by value so that the compiler can keep them in registers.
template <typename Sum, typename Steps>
bool drawPasses(const WindowState& state, Steps steps, int cx, int cy, MoirePlace& at) {
    if (at.givenWay) {
        at.givenWay = false;
        if (state.Closing == -1) {
            return false;
        }
        const Sum step = Sum(at.n);
        steps.set(at.j, at.k, stepColor(step * Sum(at.j + 1), step * Sum(at.k + 1)));
        ++at.k;
    }
    for (; at.n <= kPasses; ++at.n, at.j = 0, at.k = 0) {
        const Sum step = Sum(at.n);
        while (at.j <= cy) {
            if constexpr (HasTiledSteps<Steps>) {
                // Only a row not yet begun starts a block.
                if (const int rows =
                        at.k == at.j && steps.blockRows() > 1 ? tiledRows(steps, at.j, cx, cy) : 0;
                    rows > 1) {
                    if (!tiledBlock(state, steps, at.j, at.j + rows - 1, cx, step)) {
                        return false;
                    }
                    at.j += rows;
                    at.k = at.j;
                    continue;
                }
            }
            switch (stepRow(state, steps, at.j, at.k, cx, step)) {
            case RowEnd::Done:
                break;
            case RowEnd::Closed:
                return false;
            case RowEnd::GivesWay:
                at.givenWay = true;
                return true;
            }
            ++at.j;
            at.k = at.j;
        }
    }
    return false;
}

template <typename Sum, typename CanvasType>
bool drawPassesOn(const WindowState& state, CanvasType& canvas, int cx, int cy, MoirePlace& at) {
    if constexpr (HasMirrorSteps<CanvasType>) {
        return drawPasses<Sum>(state, canvas.mirrorSteps(cx, cy), cx, cy, at);
    } else {
        return drawPasses<Sum>(state, CanvasSteps<CanvasType>(canvas, cx, cy), cx, cy, at);
    }
}

// The run on a canvas of type CanvasType.
template <typename CanvasType> class MoireRunOn final : public MoireRun {
public:
    MoireRunOn(WindowState& state, CanvasType& canvas) : MoireRun(state), canvas_(canvas) {}

    bool step() override {
        if (ended_) {
            return false;
        }
        try {
            if (!begun_) {
                begun_ = true;
                begin();
            } else if (!canvas_.ResumeAfterPump()) {
                // Held to a pace: the run gives way again before its next pixel.
                return true;
            }
            ended_ = !passes();
        } catch (...) {
            // An overflow ends the run where it stands.
            ended_ = true;
            throw;
        }
        return !ended_;
    }

private:
    enum class Sums { Checked, Narrow, Wide };

    void begin() {
        drawFans(canvas_);
        const MoireCentre centre =
            MoireCentreOf(canvas_.OuterWidth(), canvas_.OuterHeight(), canvas_.TwipsPerPixelX(),
                          canvas_.TwipsPerPixelY());
        centre_ = centre;
        // The colour sums are formed in 32 bits when the largest of the run fits, and in 64
        // bits on screens so dense that it does not; both give the same colours. The largest
        // coordinate sums are cx + cx, cx + cy and cy + cy: when they fit in 16 bits no checked
        // sum can fail and the coordinates are formed as plain integers; otherwise every sum is
        // checked as it is formed, so that an overflow stops the run at the pixel it belongs
        // to. The differences never leave the range.
        const int x0 = centre.cx.value();
        const int y0 = centre.cy.value();
        sums_ = 2 * std::max(x0, y0) > Int16::kMax ? Sums::Checked
                : sumsFitIn32Bits(x0, y0)          ? Sums::Narrow
                                                   : Sums::Wide;
    }

    bool passes() {
        const int cx = centre_.cx.value();
        const int cy = centre_.cy.value();
        switch (sums_) {
        case Sums::Checked:
            return drawPasses<std::uint64_t>(state_, CheckedSteps(canvas_, centre_.cx, centre_.cy),
                                             cx, cy, at_);
        case Sums::Narrow:
            return drawPassesOn<std::uint32_t>(state_, canvas_, cx, cy, at_);
        case Sums::Wide:
            return drawPassesOn<std::uint64_t>(state_, canvas_, cx, cy, at_);
        }
        return false;
    }

    CanvasType& canvas_;
    bool begun_ = false;
    MoireCentre centre_{Int16(0), Int16(0)};
    Sums sums_ = Sums::Narrow;
    MoirePlace at_;
};

} // namespace moire_detail

template <typename CanvasType>
std::unique_ptr<MoireRun> StartMoireOn(WindowState& state, CanvasType& canvas) {
    return std::make_unique<moire_detail::MoireRunOn<CanvasType>>(state, canvas);
}

template <typename CanvasType> void DrawMoireOn(WindowState& state, CanvasType& canvas) {
    const std::unique_ptr<MoireRun> run = StartMoireOn(state, canvas);
    while (run->step()) {
    }
}
