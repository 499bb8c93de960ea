// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The tight loop: the moire written by hand from its rules, straight into an image, the floor
// that the window's run is timed against.
#pragma once

#include <QImage>

// The two fans of lines: each line's pixels by the window's pixel rule (at each step along the
// longer axis, both ends included, the pixel nearest the ideal line, a half away from the
// start), clipped to the image, the colour formed as the image holds it.
void TightFans(QImage& image);

// Passes firstPass..lastPass of the rings around (cx, cy): the same colours at the same points
// in the same order, in 32-bit sums where the run's largest fits, the colour formed as the
// image holds it; the steps whose eight points all lie inside the image write them unchecked,
// the others clip each point.
void TightPasses(QImage& image, int cx, int cy, int firstPass = 1, int lastPass = 30);

// Both, as the button draws them.
void TightMoire(QImage& image, int cx, int cy);

// How many steps (groups of eight pixels) the passes around (cx, cy) make in a whole run.
long long TightSteps(int cx, int cy);
