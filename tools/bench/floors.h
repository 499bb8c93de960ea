// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The two floors under the moire's passes: writing the picture thirty times over as fast as the
// processor stores whole vectors, and storing a step's eight pixels one by one in the steps'
// own order with no colour to compute.
#pragma once

#include <QImage>

// Clears the upper halves of the 256-bit registers where the processor has them. Qt's own vector
// loops may leave them in use, and the processor then makes every 128-bit instruction of the
// older encoding merge with them: the baselines, compiled for any x86-64, call this first so
// that they run at their own speed, as the program's 128-bit tiles do.
void ClearUpperRegisters();

// Fills the whole image thirty times, each time with another value, in the widest stores the
// processor has (256-bit where it has AVX2, 128-bit otherwise).
void FillFloor(QImage& image);

// The passes' stores without their colours: for every step of the 30 passes around (cx, cy),
// in their order, the pass's number at the step's eight points; the steps whose points all lie
// inside store them unchecked, the others clip each point.
void StoreOnly(QImage& image, int cx, int cy);
