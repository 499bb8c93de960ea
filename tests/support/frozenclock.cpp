// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Preloaded into a process, stops its monotonic clock at kFrozenSeconds, so that the
// generator's reseeds give the same draws in every run: the browser build's trace is compared
// with fractal-trace's under the same frozen clock. Every other clock reads as before.
#include <dlfcn.h>
#include <time.h>

namespace {

constexpr time_t kFrozenSeconds = 5;

} // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* time) {
    if (clock == CLOCK_MONOTONIC) {
        time->tv_sec = kFrozenSeconds;
        time->tv_nsec = 0;
        return 0;
    }
    using ClockGetTime = int (*)(clockid_t, struct timespec*);
    static const auto next = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return next(clock, time);
}
