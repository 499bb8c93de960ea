// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The speeds a learner chooses from, the slowest first and instant last.
#pragma once

#include <array>
#include <string_view>

struct SpeedStep {
    // The name on the command line, and the text in the window, in UTF-8.
    const char* name;
    const char* text;
    // A factor on every pace; instant has none and shows everything as fast as it can.
    double factor;
};

inline constexpr std::array kSpeedSteps{
    SpeedStep{"slowest", "最慢", 0.25}, SpeedStep{"slow", "慢", 0.5},
    SpeedStep{"normal", "正常", 1.0},   SpeedStep{"fast", "快", 2.0},
    SpeedStep{"fastest", "最快", 4.0},  SpeedStep{"instant", "立即", 0.0},
};

inline constexpr int kSpeedStepCount = int(kSpeedSteps.size());
inline constexpr int kNormalSpeedStep = 2;
inline constexpr int kInstantSpeedStep = kSpeedStepCount - 1;

// The step with that name, or with that place counted from 1 ("1" is the slowest); -1 when
// there is none.
int FindSpeedStep(std::string_view name);
