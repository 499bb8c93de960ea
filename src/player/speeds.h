// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The speeds a learner chooses from, the slowest first and instant last.
#pragma once

#include "core/catalogue.h"

#include <array>
#include <string_view>

struct SpeedStep {
    // The name on the command line, and the text in the window, in UTF-8, marked in the
    // context "Speeds".
    const char* name;
    const char* text;
    // A factor on every pace; instant has none and shows everything as fast as it can.
    double factor;
};

inline constexpr std::array kSpeedSteps{
    SpeedStep{"slowest", QT_TRANSLATE_NOOP("Speeds", "最慢"), 0.25},
    SpeedStep{"slow", QT_TRANSLATE_NOOP("Speeds", "慢"), 0.5},
    SpeedStep{"normal", QT_TRANSLATE_NOOP("Speeds", "正常"), 1.0},
    SpeedStep{"fast", QT_TRANSLATE_NOOP("Speeds", "快"), 2.0},
    SpeedStep{"fastest", QT_TRANSLATE_NOOP("Speeds", "最快"), 4.0},
    SpeedStep{"instant", QT_TRANSLATE_NOOP("Speeds", "立即"), 0.0},
};

inline constexpr int kSpeedStepCount = int(kSpeedSteps.size());
inline constexpr int kNormalSpeedStep = 2;
inline constexpr int kInstantSpeedStep = kSpeedStepCount - 1;

// The step with that name, or with that place counted from 1 ("1" is the slowest); -1 when
// there is none.
int FindSpeedStep(std::string_view name);
