// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Drawing a held operation.
#include "player/operation.h"

// Replays a held operation as the matching call on whatever canvas it is given, and sorts the
// kinds into strokes and the rest. Neither switch has a default, so a kind added to the enum needs
// a case in both: without one, drawOn() draws nothing and isStroke() answers false.
void CanvasOperation::drawOn(Canvas& canvas) const {
    switch (kind) {
    case Kind::Clear:
        canvas.Clear();
        break;
    case Kind::SetPenColor:
        canvas.SetPenColor(color);
        break;
    case Kind::SetPoint:
        canvas.SetPoint(a, b);
        break;
    case Kind::LineTo:
        canvas.LineTo(a, b);
        break;
    // The first point is a, b and the second c, d, the order in which the pen marker reads them
    // too.
    case Kind::DrawLine:
        canvas.DrawLine(a, b, c, d);
        break;
    case Kind::DrawLineColored:
        canvas.DrawLine(a, b, c, d, color);
        break;
    case Kind::DrawBox:
        canvas.DrawBox(a, b, c, d);
        break;
    case Kind::DrawCircle:
        canvas.DrawCircle(a, b, c);
        break;
    case Kind::DrawCircleColored:
        canvas.DrawCircle(a, b, c, color);
        break;
    }
}

bool CanvasOperation::isStroke() const {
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
