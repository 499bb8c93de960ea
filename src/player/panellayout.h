// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Where the learner's panel and its controls lie, in twips, so that every front end lays them
// out alike: below the moire button, in the width of the style frame, down to the window's
// bottom edge.
#pragma once

namespace panel {

inline constexpr int kLeft = 8520;
inline constexpr int kTop = 3915;
inline constexpr int kWidth = 1575;
inline constexpr int kHeight = 2460;

// The controls' places inside the panel.
inline constexpr int kInset = 30;
inline constexpr int kFullWidth = kWidth - 2 * kInset;
inline constexpr int kStatusTop = 0;
inline constexpr int kLineHeight = 255;
inline constexpr int kSpeedTop = 270;
inline constexpr int kSpeedHeight = 300;
inline constexpr int kButtonWidth = 735;
inline constexpr int kButtonHeight = 285;
inline constexpr int kSecondColumn = kInset + kButtonWidth + 45;
inline constexpr int kFirstRow = 600;
inline constexpr int kSecondRow = 915;
// The third row holds one button across both columns: the learner's window.
inline constexpr int kThirdRow = 1230;
inline constexpr int kProgressTop = 1545;
inline constexpr int kProgressHeight = 900;

} // namespace panel
