// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The trace tool's reading of its script: every line played in turn, each failure as one
// message, and the tool's exit status. Shared by fractal-trace and its browser build.
#pragma once

#include "trace/tracelog.h"
#include "trace/traceplayer.h"

#include <cstdio>
#include <functional>
#include <string>

namespace trace_exit {

// The exit statuses, as fractal-trace --help lists them.
inline constexpr int kStopped = 1;
inline constexpr int kUsageError = 2;
inline constexpr int kIoError = 3;
inline constexpr int kNoMemory = 4;

} // namespace trace_exit

// "what: " and the system's text for the errno value error.
std::string SystemError(const std::string& what, int error);

// Plays every line of in through player, whose log writes the trace. A malformed or too long
// line ends the script, and so does a failure to read in or to write the trace. Returns 0,
// trace_exit::kStopped when an overflow stopped a drawing and later lines still played, or
// the status of the failure that ended the script; report receives one message per failure.
int PlayScript(std::FILE* in, TracePlayer& player, TraceLog& log,
               const std::function<void(const std::string&)>& report);
