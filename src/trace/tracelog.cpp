// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Formatting of the trace lines.
#include "trace/tracelog.h"

#include "trace/floattext.h"

#include <cerrno>
#include <charconv>
#include <cstdint>

namespace {

// Lines are put together in one buffer: op() adds the name, each field method a space and its
// value, and end() the newline. With an output file, end() flushes once 65536 bytes have gathered;
// without one the buffer grows until takeText() empties it.
constexpr std::size_t kFlushAt = 1 << 16;

} // namespace

TraceLog::TraceLog(std::FILE* out) : out_(out) {}

// Writes the tail that never reached kFlushAt. A failure here can no longer be read from
// writeError(), so flush first where it matters.
TraceLog::~TraceLog() {
    flush();
}

TraceLog& TraceLog::op(const char* name) {
    buffer_ += name;
    return *this;
}

TraceLog& TraceLog::number(float value) {
    char text[kFloatTextSize];
    char* end = FloatToText(text, value);
    buffer_ += ' ';
    buffer_.append(text, end);
    return *this;
}

TraceLog& TraceLog::integer(int value) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    buffer_ += ' ';
    buffer_.append(text, result.ptr);
    return *this;
}

TraceLog& TraceLog::word(const char* text) {
    buffer_ += ' ';
    buffer_ += text;
    return *this;
}

TraceLog& TraceLog::color(Color value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto bits = static_cast<std::uint32_t>(value);
    char text[11] = {' ', '0', 'x'};
    for (int i = 0; i < 8; ++i) {
        // The top four bits come first: i = 0 shifts by 28, i = 7 by 0.
        text[3 + i] = kHex[(bits >> (28 - 4 * i)) & 0xF];
    }
    buffer_.append(text, sizeof text);
    return *this;
}

void TraceLog::end() {
    buffer_ += '\n';
    if (out_ && buffer_.size() >= kFlushAt) {
        flush();
    }
}

void TraceLog::flush() {
    if (!out_ || buffer_.empty()) {
        return;
    }
    if (writeError_ == 0) {
        errno = 0;
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size() ||
            std::fflush(out_) != 0) {
            // A failed write need not set errno; EIO then keeps the error from reading as 0.
            writeError_ = errno ? errno : EIO;
        }
    }
    buffer_.clear();
}

std::string TraceLog::takeText() {
    std::string text;
    text.swap(buffer_);
    return text;
}
