// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// How large the presentation view shows the box's picture: the largest whole factor that fits.
#pragma once

// A size in device pixels.
struct DeviceSize {
    int width = 0;
    int height = 0;
};

// The largest whole factor k by which a picture of `picture` device pixels, each shown as a
// k x k block, fits on a screen of `screen` device pixels beside a panel that takes
// `panelWidth` device pixels along the screen's right edge. It is never less than 1: a screen
// too small for the picture at its own size still shows it at that size, cut off where the
// screen ends.
int MagnificationFactor(DeviceSize screen, DeviceSize picture, int panelWidth);
