// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the moire's steps fetch from their canvas.
#include "pixels/mirrorsteps.h"

#include "pixels/pixelcanvas.h"

MirrorSteps::View MirrorSteps::viewOf(PixelCanvas& canvas, int cx) {
    const PixelBuffer& buffer = canvas.buffer();
    // The rows' points reach cx to the left of the centre and width - 1 - cx to its right.
    const int reach = std::max({cx, buffer.width - 1 - cx, 0});
    return {canvas.throttle().countdown(), buffer, canvas.spareRow(reach), false};
}

MirrorSteps::View MirrorSteps::pumpAndView(PixelCanvas& canvas, int cx, int cy, int jMin, int jMax,
                                           int kMax) {
    noteSet(canvas, cx, cy, jMin, jMax, kMax);
    if (canvas.pumpIfDue()) {
        return {0, {}, nullptr, true};
    }
    return viewOf(canvas, cx);
}

void MirrorSteps::noteSet(PixelCanvas& canvas, int cx, int cy, int jMin, int jMax, int kMax) {
    canvas.changedPixels().mirrored(cx, cy, jMin, jMax, kMax);
}
