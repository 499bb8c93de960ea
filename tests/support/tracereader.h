// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Reads a trace line by line for tests that recompute what each operation must be.
#pragma once

#include <charconv>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown at the first line that differs from what the reader was told to expect.
class TraceMismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TraceReader {
public:
    explicit TraceReader(std::string text) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            lines_.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    bool atEnd() const { return next_ == lines_.size(); }
    std::size_t lineNumber() const { return next_ + 1; }

    // The next line, which must exist.
    const std::string& take() {
        if (atEnd()) {
            throw TraceMismatch("the trace ends early, at line " + std::to_string(next_ + 1));
        }
        return lines_[next_++];
    }

    // The next line must be exactly this.
    void expect(const std::string& line) {
        const std::string& got = take();
        if (got != line) {
            fail("'" + line + "'", got);
        }
    }

    // The next line must be the operation name with exactly these numbers, read back as
    // singles, followed by the colour field when one is given.
    void expectOp(const std::string& name, std::initializer_list<float> values,
                  const std::string& color = {}) {
        const std::string& got = take();
        std::vector<std::string> fields = split(got);
        std::string want = name;
        for (float v : values) {
            want += ' ' + std::to_string(v);
        }
        if (!color.empty()) {
            want += ' ' + color;
        }
        const std::size_t count = 1 + values.size() + (color.empty() ? 0 : 1);
        if (fields.size() != count || fields[0] != name ||
            (!color.empty() && fields.back() != color)) {
            fail(want, got);
        }
        std::size_t i = 1;
        for (float v : values) {
            if (parseFloat(fields[i++]) != v) {
                fail(want, got);
            }
        }
    }

    // The next line must be a draw; returns its value exactly as the generator gave it.
    float random() {
        const std::string& got = take();
        const std::vector<std::string> fields = split(got);
        if (fields.size() != 2 || fields[0] != "NextRandom") {
            fail("a NextRandom line", got);
        }
        const float value = parseFloat(fields[1]);
        if (!(value >= 0.0f && value < 1.0f)) {
            fail("a value in [0, 1)", got);
        }
        return value;
    }

private:
    static std::vector<std::string> split(const std::string& line) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (start <= line.size()) {
            std::size_t end = line.find(' ', start);
            if (end == std::string::npos) {
                end = line.size();
            }
            fields.push_back(line.substr(start, end - start));
            start = end + 1;
        }
        return fields;
    }

    float parseFloat(const std::string& text) const {
        float value = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
            throw TraceMismatch("line " + std::to_string(next_) + ": '" + text +
                                "' is not a number");
        }
        return value;
    }

    [[noreturn]] void fail(const std::string& want, const std::string& got) const {
        throw TraceMismatch("line " + std::to_string(next_) + ": expected " + want + ", got '" +
                            got + "'");
    }

    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// Runs a replay that reads the trace through its reader. Returns why it failed, or an empty
// string when every line it read matched and no line is left over.
template <class Replay> std::string replayMismatch(TraceReader& trace, Replay&& replay) {
    try {
        replay();
    } catch (const TraceMismatch& e) {
        return e.what();
    }
    if (!trace.atEnd()) {
        return "the trace goes on at line " + std::to_string(trace.lineNumber());
    }
    return {};
}
