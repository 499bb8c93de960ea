// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The text log of drawing operations and random draws, one operation a line.
#pragma once

#include "core/numeric.h"

#include <cstdio>
#include <string>

class TraceLog {
public:
    // Lines go to out when given (buffered), else they collect in text().
    explicit TraceLog(std::FILE* out = nullptr);
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // Starts a line with the operation's name; the fields follow, then end().
    TraceLog& op(const char* name);
    // A single in the shortest form that reads back as the same single.
    TraceLog& number(float value);
    TraceLog& integer(int value);
    // A word of its own, such as a routine's name.
    TraceLog& word(const char* text);
    // 0x and eight upper-case hex digits of the 32-bit value.
    TraceLog& color(Color value);
    void end();

    void flush();
    // The errno of the first failed write to the output file, or 0 if none has failed. After
    // a failure the lines are dropped instead of written.
    int writeError() const { return writeError_; }
    // Everything logged since the last call, when there is no output file.
    std::string takeText();

private:
    std::FILE* out_;
    std::string buffer_;
    int writeError_ = 0;
};
