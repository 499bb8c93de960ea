// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the page and the module say to each other: the kinds of event, the player's events, the
// learner's panel's flags and the words of an event's record. The module's bindings use the
// values, and the page's build writes the same names and values into the site's shared script,
// so that the page's scripts keep none of them by hand.
#pragma once

#include <array>

namespace page {

// The kinds of event the page posts.
enum Kind : int {
    kPress = 1,
    kStyle = 2,
    kMoire = 3,
    kCopyRequest = 4,
    kPlayer = 5,
    kResize = 6,
    // The pointer over the box at a device pixel of its picture (the two words), or gone from
    // it.
    kPoint = 7,
    kPointerLeft = 8,
    // The inspector's tree: a call chosen by its index, or an arrow key (a Move, the index)
    // from the call in the first word (-1: from none).
    kInspect = 9,
    kInspectMove = 10,
};

// The player's events, the index of a kPlayer event: the learner's controls and keys.
enum PlayerEvent : int {
    // Ctrl+I: watching to instant and back.
    kToggleMode = 0,
    kPause = 1,
    kStepStroke = 2,
    kStepUnit = 3,
    kReplay = 4,
    kSlower = 5,
    kFaster = 6,
    // The speed slider: the step comes with the event, in its first word.
    kSpeed = 7,
    kStepOut = 8,
    // The timeline: to a moment, in the first word; one stroke or one call, forward when the
    // first word is 1.
    kScrubTo = 9,
    kScrubStroke = 10,
    kScrubCall = 11,
};

// Which of the learner's controls can be used, and whether the showing is paused.
enum PanelFlag : int {
    kCanPause = 1,
    kPaused = 2,
    kCanStep = 4,
    kCanReplay = 8,
};

// An event in the module's memory: kind, index, two words (a press's x and y as singles in
// user units, or a new density's client area in device pixels) and a double (the new density).
inline constexpr int kRecordWords = 6;

struct Named {
    const char* name;
    int value;
};

// Every value above under the name the page's scripts know it by.
inline constexpr std::array kNamed{
    Named{"kPress", kPress},
    Named{"kStyle", kStyle},
    Named{"kMoire", kMoire},
    Named{"kCopyRequest", kCopyRequest},
    Named{"kPlayer", kPlayer},
    Named{"kResize", kResize},
    Named{"kToggleMode", kToggleMode},
    Named{"kPause", kPause},
    Named{"kStepStroke", kStepStroke},
    Named{"kStepUnit", kStepUnit},
    Named{"kReplay", kReplay},
    Named{"kSlower", kSlower},
    Named{"kFaster", kFaster},
    Named{"kSpeed", kSpeed},
    Named{"kStepOut", kStepOut},
    Named{"kCanPause", kCanPause},
    Named{"kPaused", kPaused},
    Named{"kCanStep", kCanStep},
    Named{"kCanReplay", kCanReplay},
    Named{"kRecordWords", kRecordWords},
    Named{"kPoint", kPoint},
    Named{"kPointerLeft", kPointerLeft},
    Named{"kScrubTo", kScrubTo},
    Named{"kScrubStroke", kScrubStroke},
    Named{"kScrubCall", kScrubCall},
    Named{"kInspect", kInspect},
    Named{"kInspectMove", kInspectMove},
};

} // namespace page
