// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Where the window's own controls lie, in twips, so that the desktop window and the page lay
// them out alike: the window's client area, the hint inside the drawing box, the frame of
// option buttons (as high as its buttons need, from the style table) and the moire button.
#pragma once

namespace form {

inline constexpr int kWidth = 10110;
inline constexpr int kHeight = 6390;

// The hint, from the top-left corner of the box's client area.
inline constexpr int kHintLeft = 180;
inline constexpr int kHintTop = 120;
inline constexpr int kHintWidth = 1515;
inline constexpr int kHintHeight = 255;

inline constexpr int kFrameLeft = 8520;
inline constexpr int kFrameTop = 60;
inline constexpr int kFrameWidth = 1575;

inline constexpr int kCommandLeft = 8760;
inline constexpr int kCommandTop = 3480;
inline constexpr int kCommandWidth = 1035;
inline constexpr int kCommandHeight = 375;

} // namespace form
