// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The trace tool's text output built for the browser's engine: replays events from standard
// input through the same player as fractal-trace and prints every drawing operation, so that
// the two builds can be compared line for line. It draws no picture.
#include "trace/traceplayer.h"
#include "trace/tracescript.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

// Its messages read as fractal-trace's, which they must equal.
void report(const std::string& message) {
    std::fprintf(stderr, "fractal-trace: %s\n", message.c_str());
}

int run(int argc, char* argv[]) {
    if (argc > 1) {
        report("unknown argument " + TracePlayer::quote(argv[1]) +
               " (this build takes none: the script comes on standard input)");
        return trace_exit::kUsageError;
    }
    TraceLog log(stdout);
    TracePlayer player(log);
    return PlayScript(stdin, player, log, report);
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        report("not enough memory");
        return trace_exit::kNoMemory;
    }
}
