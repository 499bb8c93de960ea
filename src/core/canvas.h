// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The drawing surface that every figure and the moire pattern draw on.
#pragma once

#include "core/numeric.h"

// User units are 800 across and 600 down, y growing downward, handed over as singles.
// The pen colour and the current point live in the canvas and carry over between drawings.
class Canvas {
public:
    static constexpr float kUserWidth = 800.0f;
    static constexpr float kUserHeight = 600.0f;

    virtual ~Canvas() = default;

    // Repaints the whole box white at once.
    virtual void Clear() = 0;
    // The colour of every later operation that is not given one.
    virtual void SetPenColor(Color c) = 0;
    // Plots (x, y) in the pen colour and makes it the current point.
    virtual void SetPoint(float x, float y) = 0;
    // A line in the pen colour from the current point to (x, y), which becomes current.
    virtual void LineTo(float x, float y) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2) = 0;
    // The same in colour c; the pen colour is left as it is.
    virtual void DrawLine(float x1, float y1, float x2, float y2, Color c) = 0;
    // The outline of the axis-parallel rectangle with opposite corners (x1, y1), (x2, y2).
    virtual void DrawBox(float x1, float y1, float x2, float y2) = 0;
    // A circle outline; the radius is measured in units of the x axis.
    virtual void DrawCircle(float x, float y, float r) = 0;
    virtual void DrawCircle(float x, float y, float r, Color c) = 0;
    // One device pixel of the client area, counted from its top-left corner; pixels
    // outside the client area are ignored.
    virtual void SetPixel(int px, int py, Color c) = 0;
    // The eight reflections of the offset (j, k) about (cx, cy) in one colour, in this order:
    // (cx+j, cy+k), (cx+k, cy+j), (cx+k, cy-j), (cx+j, cy-k), (cx-j, cy-k), (cx-k, cy-j),
    // (cx-k, cy+j), (cx-j, cy+k); by default one by one through SetPixel.
    virtual void SetMirroredPixels(int cx, int cy, int j, int k, Color c) {
        SetPixel(cx + j, cy + k, c);
        SetPixel(cx + k, cy + j, c);
        SetPixel(cx + k, cy - j, c);
        SetPixel(cx + j, cy - k, c);
        SetPixel(cx - j, cy - k, c);
        SetPixel(cx - k, cy - j, c);
        SetPixel(cx - k, cy + j, c);
        SetPixel(cx - j, cy + k, c);
    }

    // The box's outer size, border included, in twips (1/1440 inch).
    virtual float OuterWidth() const = 0;
    virtual float OuterHeight() const = 0;
    // Twips per device pixel, horizontally and vertically.
    virtual float TwipsPerPixelX() const = 0;
    virtual float TwipsPerPixelY() const = 0;

    // A run gives way to events here, once a step. True when the caller should return to the
    // front end's event loop now: the loop handles what is pending and then steps the run
    // again, which first calls ResumeAfterPump(). No handler ever runs inside the call itself.
    virtual bool PumpEvents() = 0;
    // The front end handled what was pending since PumpEvents asked to give way: true when the
    // run may go on now; false when it should give way again at once (it is held to a pace).
    virtual bool ResumeAfterPump() { return true; }
};
