// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Where the pen of a figure being shown stands and which way it points.
#pragma once

#include "player/operation.h"

#include <span>

// In user units (800 x 600 across the box). The heading is a unit vector along the stroke the
// pen is about to draw, or along its last stroke when the next operation draws none from where
// it stands; (1, 0) before any stroke.
struct PenMarker {
    bool shown = false;
    float x = 0;
    float y = 0;
    float dx = 1;
    float dy = 0;

    friend bool operator==(const PenMarker&, const PenMarker&) = default;
};

// The pen after the operations drawn so far, with those still to come: where the last drawn
// operation left the current point (a point set, a line drawn to, a line's end, a box's second
// corner, a circle's centre), or, before any, where the first one to come begins. Not shown
// when neither has a point.
PenMarker PenAfter(std::span<const CanvasOperation> drawn, std::span<const CanvasOperation> next);
