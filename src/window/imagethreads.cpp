// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The toolkit's image threads.
#include "window/imagethreads.h"

#include <QThreadPool>

void useOneImageThread() {
    // One, not none: work handed to a pool without threads would never run.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}
