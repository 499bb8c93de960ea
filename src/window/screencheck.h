// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Whether the window can be shown on a screen, asked before it is made.
#pragma once

#include <string>

// The fewest bits per pixel on which the toolkit paints a window: Qt's X11 backing store has
// no image format for the 8-bit visuals, and its widget styles then crash painting nothing.
inline constexpr int kLeastScreenDepth = 15;
// The largest width or height of a window in device pixels: X11's coordinates are 16-bit,
// and Qt's X11 backend cuts a larger window down, so that the drawing box could not be shown.
inline constexpr int kLargestWindow = 32767;

// Empty when the window can be shown on a screen of that depth and device pixel ratio with
// that much memory (in bytes); else the one line that says why not. The pictures the window
// needs at a ratio are the drawing box's and the window's own backing store, each four bytes
// a device pixel: at a ratio of 100 they would take 21 GB.
std::string screenRefusal(int depth, double devicePixelRatio, double memory);

// The memory this process may have: the machine's, or less where a resource limit says so.
double usableMemory();
