// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The layout of the memory that the page and the module's worker share, loaded by both.
//
// The event ring: two counters, then kSlots records of four 32-bit words (kind, index, x, y;
// x and y are singles in user units). Only the page writes the head (events posted) and only
// the worker the tail (events taken); a record is written before the head passes it.
//
// The frame: a header of 32-bit words, then the box's pixels, four bytes each (red, green,
// blue, alpha), row by row. Whoever holds the lock word may touch the pixels: the worker
// while it presents, the page while it copies them out.
"use strict";

const FractalShared = Object.freeze({
    kSlots: 4096,
    kRecordWords: 4,
    kHead: 0,
    kTail: 1,
    kRingHeaderWords: 2,

    kLock: 0,
    kSequence: 1, // presents so far
    kCopy: 2, // the copy request that the latest present answers, or 0
    kHandled: 3, // events handled to their end
    kRuns: 4, // moire runs going on
    kFrameHeaderWords: 8,

    kPress: 1,
    kStyle: 2,
    kMoire: 3,
    kCopyRequest: 4,

    ringBytes() {
        return 4 * (this.kRingHeaderWords + this.kSlots * this.kRecordWords);
    },
    frameBytes(width, height) {
        return 4 * this.kFrameHeaderWords + 4 * width * height;
    },
});
