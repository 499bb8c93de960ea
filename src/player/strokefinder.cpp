// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The stroke finder.
#include "player/strokefinder.h"

#include "pixels/pixelbuffer.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

using Kind = CanvasOperation::Kind;

// The index holds an operation's number in a pixel's low 24 bits; all of them set, as the white
// of a clear leaves them, is no operation.
constexpr std::uint32_t kNumberBits = 0xFFFFFFu;
constexpr std::uint32_t kNoOperation = kNumberBits;
// Numbers run from 0, so a figure of this many operations ends at 0xFFFFFE and never reaches the
// value that stands for no operation.
constexpr std::size_t kMostOperations = kNoOperation;

// The pen colour whose pixel holds `number` in its low 24 bits (PixelValue swaps red and blue).
Color numberColour(std::uint32_t number) {
    constexpr std::uint32_t kByte = 0xFFu;
    constexpr int kRedShift = 16;
    // The low and third bytes trade places here so that the swap in PixelValue undoes it: 0x010203
    // becomes the colour 0x030201, whose pixel reads 0x010203 again.
    const std::uint32_t rgb =
        ((number & kByte) << kRedShift) | (number & (kByte << 8)) | ((number >> kRedShift) & kByte);
    return Color(rgb);
}

// A black pixel lights the mask.
constexpr Color kMaskColour = 0;

// Draws the operation's pixels in the canvas's pen colour, whatever colour it asks for itself.
void drawInPen(const CanvasOperation& op, Canvas& canvas) {
    switch (op.kind) {
    // Letting a pen change through would replace the operation number or mask colour that the
    // caller has set.
    case Kind::SetPenColor:
        break;
    case Kind::DrawLineColored:
        canvas.DrawLine(op.a, op.b, op.c, op.d);
        break;
    case Kind::DrawCircleColored:
        canvas.DrawCircle(op.a, op.b, op.c);
        break;
    // A clear comes through here too when the index is drawn, and wipes the numbers of the strokes
    // it hides.
    default:
        op.drawOn(canvas);
        break;
    }
}

} // namespace

// Replays the marks against the operations with a stack of open calls, so that callAt_ gives each
// operation its innermost call, or -1 outside any. The marks must come in the order of their
// positions.
void StrokeFinder::setFigure(std::span<const CanvasOperation> ops,
                             std::span<const CallMark> marks) {
    ops_ = ops;
    indexValid_ = false;
    calls_.clear();
    callAt_.assign(ops.size(), -1);
    std::vector<std::int32_t> open;
    std::size_t m = 0;
    const auto take = [&](const CallMark& mark) {
        if (mark.entered) {
            open.push_back(std::int32_t(calls_.size()));
            // The end is set to the figure's end for now, so a call whose leaving mark is never
            // taken reaches to the last operation.
            calls_.push_back({mark.at, std::uint32_t(ops.size()), mark.depth, mark.call});
        } else if (!open.empty()) {
            calls_[std::size_t(open.back())].to = mark.at;
            open.pop_back();
        }
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        // Marks at i are taken before operation i is assigned, which makes a call's range half
        // open: entered at 2 and left at 5, it holds operations 2, 3 and 4.
        for (; m < marks.size() && marks[m].at <= i; ++m) {
            take(marks[m]);
        }
        callAt_[i] = open.empty() ? -1 : open.back();
    }
}

void StrokeFinder::setBox(int width, int height) {
    if (width != width_ || height != height_) {
        width_ = std::max(width, 0);
        height_ = std::max(height, 0);
        indexValid_ = false;
    }
}

// Going forward draws only the new operations: from 100 to 120 it draws 20. Going back to 90
// starts again from the first, since later strokes have overwritten the numbers of earlier ones.
bool StrokeFinder::indexThrough(std::size_t shown) {
    shown = std::min(shown, ops_.size());
    if (ops_.size() > kMostOperations || width_ == 0 || height_ == 0) {
        return false;
    }
    if (!indexValid_ || shown < indexed_) {
        index_.assign(std::size_t(width_) * std::size_t(height_), kWhitePixel);
        // The canvas draws straight into index_, so it is given the buffer again after assign(),
        // which may have moved the storage.
        indexCanvas_.setBuffer({index_.data(), width_, width_, height_}, 1.0);
        indexed_ = 0;
        indexValid_ = true;
    }
    for (; indexed_ < shown; ++indexed_) {
        indexCanvas_.SetPenColor(numberColour(std::uint32_t(indexed_)));
        drawInPen(ops_[indexed_], indexCanvas_);
    }
    return true;
}

bool StrokeFinder::operationAt(int x, int y, std::size_t& op) const {
    // A negative coordinate turns into a huge unsigned one, so a single comparison rejects both
    // sides; find() relies on this for rings that reach over the edge.
    if (unsigned(x) >= unsigned(width_) || unsigned(y) >= unsigned(height_)) {
        return false;
    }
    const std::uint32_t number =
        index_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] & kNumberBits;
    if (number == kNoOperation || number >= indexed_) {
        return false;
    }
    op = number;
    return true;
}

FoundStroke StrokeFinder::find(int x, int y, std::size_t shown) {
    FoundStroke found;
    if (unsigned(x) >= unsigned(width_) || unsigned(y) >= unsigned(height_) ||
        !indexThrough(shown)) {
        return found;
    }
    // From here the count is limited to the operations there are.
    shown = indexed_;
    // The pixel itself, else the nearest ring of pixels round it that holds any stroke, and in
    // that ring the latest.
    for (int reach = 0; reach <= kReach && !found.found; ++reach) {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                // Keeps just the rim of the square, as the inside was searched at smaller reaches:
                // at reach 2, 16 of the 25 pixels are looked at.
                if (std::max(std::abs(dx), std::abs(dy)) != reach) {
                    continue;
                }
                std::size_t op = 0;
                if (operationAt(x + dx, y + dy, op) && (!found.found || op > found.operation)) {
                    found.found = true;
                    found.operation = op;
                }
            }
        }
    }
    if (!found.found) {
        return found;
    }
    const std::int32_t call = callAt_[found.operation];
    found.inCall = call >= 0;
    std::size_t end = ops_.size();
    if (found.inCall) {
        found.call = std::size_t(call);
        found.from = calls_[found.call].from;
        end = calls_[found.call].to;
    }
    // For a call over operations 10 to 49 with 30 shown, the range stops at 30 and is not
    // complete; totalStrokes counts strokes through 49, strokes only those before 30.
    found.to = std::min(end, shown);
    found.complete = end <= shown;
    for (std::size_t i = found.from; i < end; ++i) {
        const bool stroke = ops_[i].isStroke();
        found.totalStrokes += stroke;
        found.strokes += stroke && i < shown;
    }
    return found;
}

// Counts as find() does, but from the call's number alone, so it needs neither the index nor a
// box. A call that has not begun within the shown operations is not found.
FoundStroke StrokeFinder::findCall(std::size_t call, std::size_t shown) const {
    FoundStroke found;
    shown = std::min(shown, ops_.size());
    if (call >= calls_.size() || calls_[call].from >= shown) {
        return found;
    }
    found.found = true;
    found.inCall = true;
    found.call = call;
    found.from = calls_[call].from;
    const std::size_t end = calls_[call].to;
    found.to = std::min(end, shown);
    found.operation = found.to - 1;
    found.complete = end <= shown;
    for (std::size_t i = found.from; i < end; ++i) {
        const bool stroke = ops_[i].isStroke();
        found.totalStrokes += stroke;
        found.strokes += stroke && i < shown;
    }
    return found;
}

// Redraws the stroke's range in black on a white mask of the box's size, then cuts out the
// smallest rectangle that holds the black pixels.
CallOverlay StrokeFinder::overlayOf(const FoundStroke& stroke) {
    CallOverlay overlay;
    overlay.width = width_;
    overlay.height = height_;
    if (!stroke.found || width_ == 0 || height_ == 0) {
        return overlay;
    }
    mask_.assign(std::size_t(width_) * std::size_t(height_), kWhitePixel);
    maskCanvas_.setBuffer({mask_.data(), width_, width_, height_}, 1.0);
    maskCanvas_.SetPenColor(kMaskColour);
    const std::size_t to = std::min(stroke.to, ops_.size());
    // A line drawn on from the current point starts where the operations before the call left
    // it, which the mask's canvas never saw.
    std::optional<CanvasOperation> current;
    // Searches backwards and stops at the nearest operation that set the point; a range starting
    // at 0 has nothing to search.
    for (std::size_t i = stroke.from; i-- > 0 && !current;) {
        if (ops_[i].kind == Kind::SetPoint || ops_[i].kind == Kind::LineTo) {
            current = ops_[i];
        }
    }
    for (std::size_t i = stroke.from; i < to; ++i) {
        const CanvasOperation& op = ops_[i];
        // A clear inside the call leaves only what comes after it.
        if (op.kind == Kind::Clear) {
            std::fill(mask_.begin(), mask_.end(), kWhitePixel);
            continue;
        }
        if (op.kind == Kind::LineTo && current) {
            // Drawn as a separate line from the tracked point, so the point has to be brought up
            // to date below for the next line to join on.
            maskCanvas_.DrawLine(current->a, current->b, op.a, op.b);
        } else {
            drawInPen(op, maskCanvas_);
        }
        if (op.kind == Kind::SetPoint || op.kind == Kind::LineTo) {
            current = op;
        }
    }
    const std::uint32_t litPixel = PixelValue(kMaskColour);
    // Starts inside out, so the first lit pixel sets all four sides; if none is lit, x1 stays
    // below x0.
    PixelRect box{width_, height_, -1, -1};
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = mask_.data() + std::size_t(y) * std::size_t(width_);
        for (int x = 0; x < width_; ++x) {
            if (row[x] == litPixel) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x),
                       std::max(box.y1, y)};
            }
        }
    }
    if (box.x1 < box.x0) {
        return overlay;
    }
    overlay.bounds = box;
    // Both edges belong to the box: columns 3 to 5 make a width of 3.
    const int w = box.x1 - box.x0 + 1;
    overlay.lit.assign(std::size_t(w) * std::size_t(box.y1 - box.y0 + 1), 0);
    for (int y = box.y0; y <= box.y1; ++y) {
        const std::uint32_t* row = mask_.data() + std::size_t(y) * std::size_t(width_);
        for (int x = box.x0; x <= box.x1; ++x) {
            // Positions in lit count from the box's corner, row by row, w to a row.
            overlay.lit[std::size_t(y - box.y0) * std::size_t(w) + std::size_t(x - box.x0)] =
                row[x] == litPixel;
        }
    }
    return overlay;
}
