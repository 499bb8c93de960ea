// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Line by line replay of the trace tool's script.
#include "trace/tracescript.h"

#include <cerrno>
#include <cstring>

namespace {

// What an editor may put before the first line of a UTF-8 text.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

enum class Read { Line, End, TooLong, Error };

// Reads one line without its newline, never holding more than the longest line allowed.
Read readLine(std::FILE* in, std::string& line) {
    line.clear();
    for (int c; (c = getc_unlocked(in)) != EOF;) {
        if (c == '\n') {
            return Read::Line;
        }
        if (line.size() == TracePlayer::kMaxLineLength) {
            return Read::TooLong;
        }
        line += char(c);
    }
    if (std::ferror(in)) {
        return Read::Error;
    }
    return line.empty() ? Read::End : Read::Line;
}

} // namespace

std::string SystemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

int PlayScript(std::FILE* in, TracePlayer& player, TraceLog& log,
               const std::function<void(const std::string&)>& report) {
    std::string line;
    std::string message;
    int status = 0;
    for (long number = 1;; ++number) {
        const Read read = readLine(in, line);
        if (read == Read::End) {
            break;
        }
        if (read == Read::Error) {
            const int error = errno;
            log.flush();
            report(SystemError("cannot read standard input", error));
            return trace_exit::kIoError;
        }
        if (read == Read::TooLong) {
            log.flush();
            report("line " + std::to_string(number) + ": longer than " +
                   std::to_string(TracePlayer::kMaxLineLength) + " bytes");
            return trace_exit::kUsageError;
        }
        // A script saved by an editor that marks UTF-8 begins with a byte-order mark.
        if (number == 1 && line.rfind(kByteOrderMark, 0) == 0) {
            line.erase(0, sizeof kByteOrderMark - 1);
        }
        const TracePlayer::Outcome outcome = player.play(line, message);
        if (outcome != TracePlayer::Outcome::Played) {
            log.flush();
        }
        if (log.writeError() != 0) {
            report(SystemError("cannot write standard output", log.writeError()));
            return trace_exit::kIoError;
        }
        if (outcome != TracePlayer::Outcome::Played) {
            report("line " + std::to_string(number) + ": " + message);
            if (outcome == TracePlayer::Outcome::Malformed) {
                return trace_exit::kUsageError;
            }
            status = trace_exit::kStopped;
        }
    }
    log.flush();
    if (log.writeError() != 0) {
        report(SystemError("cannot write standard output", log.writeError()));
        return trace_exit::kIoError;
    }
    return status;
}
