// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the page and the module's worker both need to know of the events they exchange: the
// kinds of event, the player's events, the learner's panel's flags, and the record an event
// takes in the module's memory: kind, index, two words (a press's x and y as singles in user
// units, or a new density's client area in device pixels) and a double (the new density).
"use strict";

const FractalShared = Object.freeze({
    kRecordWords: 6,

    // The learner's panel: which controls can be used, and whether the showing is paused.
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
});
