// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Looking up a speed by its name.
#include "player/speeds.h"

int FindSpeedStep(std::string_view name) {
    for (int i = 0; i < kSpeedStepCount; ++i) {
        if (name == kSpeedSteps[i].name) {
            return i;
        }
    }
    if (name.size() == 1 && name[0] >= '1' && name[0] < char('1' + kSpeedStepCount)) {
        return name[0] - '1';
    }
    return -1;
}
