// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the moire's steps fetch from their canvas.
#include "pixels/mirrorsteps.h"

#include "pixels/pixelcanvas.h"

MirrorSteps::View MirrorSteps::viewOf(PixelCanvas& canvas) {
    return {canvas.throttle().countdown(), canvas.buffer()};
}

MirrorSteps::View MirrorSteps::pumpAndView(PixelCanvas& canvas) {
    canvas.pumpIfDue();
    return viewOf(canvas);
}
