// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Queueing and later drawing of canvas operations.
#include "player/deferredcanvas.h"

#include <algorithm>

std::size_t DeferredCanvas::drawQueued(std::size_t count) {
    const std::size_t n = std::min(count, pending());
    for (std::size_t i = 0; i < n; ++i) {
        // The index moves on first, so that the queue stays consistent whatever the target does.
        ops_[next_++].drawOn(target_);
    }
    return n;
}

void DeferredCanvas::forgetDrawn() {
    ops_.erase(ops_.begin(), ops_.begin() + std::ptrdiff_t(next_));
    next_ = 0;
}
