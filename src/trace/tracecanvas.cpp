// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Logging of the drawing operations.
#include "trace/tracecanvas.h"

// Each drawing call, and PumpEvents too, is first written as one finished log line and then
// repeated on the forward canvas with the same arguments, so the line is logged even if the
// forwarded call throws. Questions about size and twips are answered from a geometry held here,
// not by asking the forward canvas. Neither the log nor the forward canvas is owned, so both must
// outlive this object.
TraceCanvas::TraceCanvas(TraceLog& log, Canvas* forward) : log_(log), forward_(forward) {
    if (forward_) {
        // Read once: a later change of the forward canvas's density does not reach this copy,
        // which only setGeometry replaces.
        geometry_ = {forward_->OuterWidth(), forward_->OuterHeight(), forward_->TwipsPerPixelX(),
                     forward_->TwipsPerPixelY()};
    }
}

void TraceCanvas::Clear() {
    log_.op("Clear").end();
    if (forward_) {
        forward_->Clear();
    }
}

void TraceCanvas::SetPenColor(Color c) {
    log_.op("SetPenColor").color(c).end();
    if (forward_) {
        forward_->SetPenColor(c);
    }
}

void TraceCanvas::SetPoint(float x, float y) {
    log_.op("SetPoint").number(x).number(y).end();
    if (forward_) {
        forward_->SetPoint(x, y);
    }
}

void TraceCanvas::LineTo(float x, float y) {
    log_.op("LineTo").number(x).number(y).end();
    if (forward_) {
        forward_->LineTo(x, y);
    }
}

void TraceCanvas::DrawLine(float x1, float y1, float x2, float y2) {
    log_.op("DrawLine").number(x1).number(y1).number(x2).number(y2).end();
    if (forward_) {
        forward_->DrawLine(x1, y1, x2, y2);
    }
}

void TraceCanvas::DrawLine(float x1, float y1, float x2, float y2, Color c) {
    // Both overloads log the same name; the fifth field, the colour, tells them apart.
    log_.op("DrawLine").number(x1).number(y1).number(x2).number(y2).color(c).end();
    if (forward_) {
        forward_->DrawLine(x1, y1, x2, y2, c);
    }
}

void TraceCanvas::DrawBox(float x1, float y1, float x2, float y2) {
    log_.op("DrawBox").number(x1).number(y1).number(x2).number(y2).end();
    if (forward_) {
        forward_->DrawBox(x1, y1, x2, y2);
    }
}

void TraceCanvas::DrawCircle(float x, float y, float r) {
    log_.op("DrawCircle").number(x).number(y).number(r).end();
    if (forward_) {
        forward_->DrawCircle(x, y, r);
    }
}

void TraceCanvas::DrawCircle(float x, float y, float r, Color c) {
    log_.op("DrawCircle").number(x).number(y).number(r).color(c).end();
    if (forward_) {
        forward_->DrawCircle(x, y, r, c);
    }
}

void TraceCanvas::SetPixel(int px, int py, Color c) {
    log_.op("SetPixel").integer(px).integer(py).color(c).end();
    if (forward_) {
        forward_->SetPixel(px, py, c);
    }
}

bool TraceCanvas::PumpEvents() {
    log_.op("PumpEvents").end();
    return forward_ && forward_->PumpEvents();
}

// Leaves no line in the log, unlike PumpEvents. With no forward canvas it answers true where
// PumpEvents answers false.
bool TraceCanvas::ResumeAfterPump() {
    return !forward_ || forward_->ResumeAfterPump();
}
