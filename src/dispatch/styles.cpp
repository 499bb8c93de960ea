// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Looking up a style by its tag.
#include "dispatch/styles.h"

const Style* FindStyle(const std::string& tag) {
    for (const Style& style : kStyles) {
        if (tag == style.tag) {
            return &style;
        }
    }
    return nullptr;
}
