// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Putting the box's picture back as it was at an earlier or later moment of its latest drawing.
#pragma once

#include "moire/moire.h"
#include "pixels/pixelcanvas.h"
#include "player/operation.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The picture of a figure after its first n operations is drawn from the nearest keyframe at
// or before n, a copy of the pixels taken the first time the figure was drawn up to there;
// keyframes lie every keyframeEvery() operations, at least kLeastKeyframeEvery apart and no
// more of them than kKeyframeBudgetBytes hold, so that a jump redraws at most that many
// operations and the keyframes of a figure take at most the budget (at ratio 1 a keyframe
// takes 0.9 MB, at ratio 2 3.8 MB). The picture of a moire run after a number of its steps is
// computed again from the picture the run began on: its fans, then the pass before the one
// reached, which covers every pixel the next pass sets, then that pass up to the step.
//
// The picture as it really stands is kept while another moment is shown, and put back by
// leave(): the drawings go on from there as if nothing had been shown in between.
class Scrubber {
public:
    static constexpr std::size_t kLeastKeyframeEvery = 4096;
    static constexpr std::size_t kKeyframeBudgetBytes = std::size_t(16) << 20;

    // The pixel canvas behind the box; without it nothing can be shown.
    void setPicture(PixelCanvas* picture);
    PixelCanvas* picture() const { return picture_; }

    // A new figure is about to be drawn, from the pen and current point the box has now; its
    // operations, which the caller keeps unchanged until the next call, are given once drawn.
    void figureBegins();
    void setFigure(std::span<const CanvasOperation> ops) { ops_ = ops; }
    // A moire run is about to draw on the picture as it stands now.
    void runBegins();
    // The box's picture was made anew (another density): what was kept of it is let go.
    void pictureChanged();

    // Whether another moment is shown; enter() keeps the picture as it stands, once.
    bool shown() const { return shown_; }
    bool enter();
    // Puts the picture back as it stands, if another moment is shown.
    void leave();

    // Shows the figure after its first n operations, or the run after n of its steps.
    void showFigureAt(std::size_t n);
    void showRunAt(MoireCentre centre, std::int64_t steps);

    // Whether the picture the latest paced run began on is kept, at the picture's size.
    bool runBaseFits() const;

    // The operations between keyframes, and what the keyframes of the figure take so far.
    std::size_t keyframeEvery() const;
    std::size_t keyframeBytes() const;

private:
    PixelCanvas* picture_ = nullptr;
    std::span<const CanvasOperation> ops_;
    // The figure's start (pen and point only: it begins with a clear), then keyframes[i] after
    // (i + 1) * keyframeEvery() operations, as far as they have been taken.
    PixelCanvas::State start_;
    std::vector<PixelCanvas::State> keyframes_;
    // The picture a paced run began on, and the picture as it really stands.
    PixelCanvas::State runBase_;
    PixelCanvas::State real_;
    bool shown_ = false;
};
