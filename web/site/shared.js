// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The layout of the memory that the page and the module's worker share, loaded by both.
//
// The control block, made by the page: a header of 32-bit words, then the event ring of
// kSlots records of kRecordWords words: kind, index, two words (a press's x and y as singles
// in user units, or a new density's client area in device pixels) and a double (the new
// density). Only the page writes the head (events posted) and only the worker the tail (events
// taken); a record is written before the head passes it.
//
// The frame, made by the worker for each size of the box and sent to the page: the box's
// pixels, four bytes each (red, green, blue, alpha), row by row. Whoever holds the lock word may
// touch the pixels and the words about them (sequence, taken, generation, present time): the
// worker while it presents, the page while it copies them out.
"use strict";

const FractalShared = Object.freeze({
    kHead: 0,
    kTail: 1,
    kLock: 2,
    kSequence: 3, // presents so far
    kTaken: 4, // the events taken by the time of the latest present
    kGeneration: 5, // the frame the latest present went to
    kHandled: 6, // events handled to their end
    kRuns: 7, // moire runs going on
    kPresentTime: 4, // when the latest present was made, a double of milliseconds since the
                     // epoch at words 8 and 9
    kHeaderWords: 10,

    kSlots: 4096,
    kRecordWords: 6,

    // The kinds of event.
    kPress: 1,
    kStyle: 2,
    kMoire: 3,
    kCopyRequest: 4,
    kPlayer: 5,
    kResize: 6,

    // The player's events, the index of a kPlayer record.
    kToggleMode: 0,

    controlBytes() {
        return 4 * (this.kHeaderWords + this.kSlots * this.kRecordWords);
    },
    // Where record number n starts, in words.
    recordAt(n) {
        return this.kHeaderWords + (n % this.kSlots) * this.kRecordWords;
    },
});
