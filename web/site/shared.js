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
// After the ring, the learner's panel as the worker last wrote it: a sequence word that is odd
// while the worker writes, which controls can be used (kCanPause...), the speed step, and the
// status and progress lines in UTF-8 with their lengths. The page reads it once a frame and
// keeps what it read only if the sequence was even and the same before and after.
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
    kDeepest: 10, // the most moire runs that went on at once
    kHandledInRuns: 11, // events handled to their end while a moire run still went on
    kHeaderWords: 12,

    kSlots: 4096,
    kRecordWords: 6,

    // The panel's words, counted from panelAt(), and the room for each of its lines.
    kPanelSequence: 0,
    kPanelFlags: 1,
    kPanelSpeed: 2,
    kPanelStatusLength: 3,
    kPanelProgressLength: 4,
    kPanelWords: 6, // one spare, so that the block stays a whole number of doubles
    kPanelLineBytes: 1024,
    kCanPause: 1,
    kPaused: 2,
    kCanStep: 4,
    kCanReplay: 8,

    // The kinds of event.
    kPress: 1,
    kStyle: 2,
    kMoire: 3,
    kCopyRequest: 4,
    kPlayer: 5,
    kResize: 6,

    // The player's events, the index of a kPlayer record (web/webshowing.h); kSpeed's step
    // is its first word.
    kToggleMode: 0,
    kPause: 1,
    kStepStroke: 2,
    kStepUnit: 3,
    kReplay: 4,
    kSlower: 5,
    kFaster: 6,
    kSpeed: 7,

    controlBytes() {
        return 4 * this.panelAt() + 4 * this.kPanelWords + 2 * this.kPanelLineBytes;
    },
    // Where the panel starts, in words, and where its two lines start, in bytes.
    panelAt() {
        return this.kHeaderWords + this.kSlots * this.kRecordWords;
    },
    statusAt() {
        return 4 * (this.panelAt() + this.kPanelWords);
    },
    progressAt() {
        return this.statusAt() + this.kPanelLineBytes;
    },
    // Where record number n starts, in words.
    recordAt(n) {
        return this.kHeaderWords + (n % this.kSlots) * this.kRecordWords;
    },
});
