// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The pen marker.
#include "player/penmarker.h"

#include <cmath>
#include <optional>

namespace {

using Kind = CanvasOperation::Kind;

struct Place {
    float x;
    float y;
};

// Where an operation leaves the current point, if it moves it.
std::optional<Place> endOf(const CanvasOperation& op) {
    switch (op.kind) {
    case Kind::SetPoint:
    case Kind::LineTo:
    case Kind::DrawCircle:
    case Kind::DrawCircleColored:
        return Place{op.a, op.b};
    case Kind::DrawLine:
    case Kind::DrawLineColored:
    case Kind::DrawBox:
        return Place{op.c, op.d};
    case Kind::Clear:
    case Kind::SetPenColor:
        return std::nullopt;
    }
    return std::nullopt;
}

// Where an operation begins drawing, if it draws from a point of its own rather than the
// current one: its first point, for all but a line drawn on from the current point.
std::optional<Place> startOf(const CanvasOperation& op) {
    if (op.kind == Kind::LineTo || !endOf(op)) {
        return std::nullopt;
    }
    return Place{op.a, op.b};
}

// The unit vector from one place to another; none when they are the same.
std::optional<Place> direction(Place from, Place to) {
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0)) {
        return std::nullopt;
    }
    return Place{float(dx / length), float(dy / length)};
}

// The direction of the stroke that an operation draws, given where the pen stood before it.
std::optional<Place> strokeOf(const CanvasOperation& op, std::optional<Place> before) {
    switch (op.kind) {
    case Kind::LineTo:
        return before ? direction(*before, Place{op.a, op.b}) : std::nullopt;
    case Kind::DrawLine:
    case Kind::DrawLineColored:
        return direction(Place{op.a, op.b}, Place{op.c, op.d});
    default:
        return std::nullopt;
    }
}

} // namespace

PenMarker PenAfter(std::span<const CanvasOperation> drawn, std::span<const CanvasOperation> next) {
    // The last drawn operation that moved the pen, looking back from the end.
    std::size_t at = drawn.size();
    std::optional<Place> here;
    while (at > 0 && !here) {
        here = endOf(drawn[--at]);
    }
    PenMarker pen;
    if (!here) {
        // Nothing drawn has placed the pen: it waits where the first operation to come begins.
        for (const CanvasOperation& op : next) {
            if (const std::optional<Place> start = startOf(op)) {
                pen.shown = true;
                pen.x = start->x;
                pen.y = start->y;
                return pen;
            }
        }
        return pen;
    }
    pen.shown = true;
    pen.x = here->x;
    pen.y = here->y;
    // Which way it points: along the next stroke, if that is drawn from here.
    for (const CanvasOperation& op : next) {
        if (op.kind == Kind::SetPenColor) {
            continue;
        }
        if (op.kind == Kind::LineTo) {
            if (const std::optional<Place> way = strokeOf(op, here)) {
                pen.dx = way->x;
                pen.dy = way->y;
                return pen;
            }
        }
        break;
    }
    // Else along the last stroke drawn: the one that left the pen here, if it was a stroke.
    std::optional<Place> before;
    for (std::size_t i = at; i > 0 && !before;) {
        before = endOf(drawn[--i]);
    }
    if (const std::optional<Place> way = strokeOf(drawn[at], before)) {
        pen.dx = way->x;
        pen.dy = way->y;
    }
    return pen;
}
