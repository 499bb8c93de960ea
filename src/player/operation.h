// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// One drawing operation of a canvas, held so that it can be drawn later or drawn again.
#pragma once

#include "core/canvas.h"

#include <cstdint>

struct CanvasOperation {
    enum class Kind : std::uint8_t {
        Clear,
        SetPenColor,
        SetPoint,
        LineTo,
        DrawLine,
        DrawLineColored,
        DrawBox,
        DrawCircle,
        DrawCircleColored
    };
    Kind kind;
    float a = 0, b = 0, c = 0, d = 0;
    Color color = 0;

    // Asks the canvas for this operation.
    void drawOn(Canvas& canvas) const;
    // Whether it is a stroke: a line, box or circle, which draws a shape of its own; a clear, a
    // pen colour or a move of the current point is not.
    bool isStroke() const;

    friend bool operator==(const CanvasOperation&, const CanvasOperation&) = default;
};
