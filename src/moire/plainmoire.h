// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire pattern as its rules read, one pixel at a time, for reading beside the picture.
#pragma once

#include "core/canvas.h"
#include "moire/moire.h"

// Draws the same picture as a whole moire run on the canvas, without ever giving way to events:
// the two fans of lines, then 30 passes of rings around the centre of the box. A run draws
// exactly this; it only gives way to events before each step (group of eight pixels) and ends
// early when the window closes.
void DrawPlainMoire(Canvas& canvas);
// The fans: 801 lines across the box from its top edge to its bottom edge, then 601 from its
// left edge to its right edge, each in the colour of its place.
void DrawPlainFans(Canvas& canvas);
// Pass n of the rings: for every row j from 0 to cy and every step k from j to cx, the eight
// pixels at the offsets (j, k) and (k, j) from the centre, in every direction, in the colour of
// pass n at (j, k).
void DrawPlainPass(Canvas& canvas, MoireCentre centre, int n);
