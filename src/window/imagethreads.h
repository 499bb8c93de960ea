// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// How many threads the toolkit may use for the images that paint the drawing box.
#pragma once

// Lets the toolkit copy images with the thread that paints only. Qt's raster engine hands
// large image copies to its global thread pool; for the drawing box, whose paints are at most
// a few megabytes and often a few narrow bands, handing the work over and waiting for it costs
// more than it saves (measured: a paced moire at device pixel ratio 2 used 0.12 of a core with
// the pool, 0.08 without, and a whole repaint of the box took about as long either way). Call
// it once, after the application object is made.
void useOneImageThread();
