// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The memory behind a large picture.
#pragma once

#include <QImage>

// An RGB32 image of width x height pixels whose rows follow each other without padding. A
// picture larger than a huge page gets memory of its own, aligned to huge pages and offered
// to the kernel to back with them: the moire's passes write its pixels eight columns and rows
// apart, and on small pages nearly every one of those writes needs a translation of its own
// that no cache holds. A smaller picture lives in the toolkit's memory. Null when the memory
// cannot be had.
QImage NewPicture(int width, int height);
