// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Parsing and replay of the event script.
#include "trace/traceplayer.h"

#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "trace/floattext.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// Replays a script one line at a time: play() drops the comment, splits the rest into words,
// checks the values and calls the matching event handler. The form state, canvas and random source
// live on between calls, so each event acts on what earlier ones left. A line that fails its
// checks returns Malformed before it changes any of them, while a handler that leaves a message
// gives Stopped. The parsing helpers write the message themselves, quoting the offending word
// through quote().
constexpr std::size_t kQuotedBytes = 24;
// Exponents beyond this are all alike: far outside the range of a single.
constexpr std::int64_t kExponentCap = 1'000'000'000;

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string w; in >> w;) {
        result.push_back(w);
    }
    return result;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

enum class Number { Ok, NotANumber, TooLarge };

// A decimal as people write it: a sign, digits with or without a point, an exponent. Values
// too small for a single round to zero of the same sign, as a conversion to single does.
Number parseFloat(std::string_view text, float& value) {
    // The scan checks the syntax and gathers what is needed to judge an out-of-range result;
    // FloatFromText does the conversion. The text must not be empty, which words() ensures.
    std::size_t i = 0;
    const std::size_t n = text.size();
    const bool negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // FloatFromText takes a leading '-' but no '+', so only the plus is skipped.
    const std::size_t body = text[0] == '+' ? 1 : 0;
    // The decimal exponent of the first significant digit, for telling overflow from
    // underflow; digits counts every mantissa digit.
    std::int64_t integerDigits = 0;
    std::int64_t leadingFractionZeros = 0;
    bool significant = false;
    std::size_t digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits) {
        significant = significant || text[i] != '0';
        // Leading zeros do not count: "0012" gives 2.
        integerDigits += significant;
    }
    if (i < n && text[i] == '.') {
        for (++i; i < n && isDigit(text[i]); ++i, ++digits) {
            if (!significant) {
                significant = text[i] != '0';
                // Counts only zeros ahead of the first significant digit: "0.001" gives 2, "5.001"
                // gives 0.
                leadingFractionZeros += !significant;
            }
        }
    }
    // Also refuses "inf" and "nan", which the conversion itself might accept.
    if (digits == 0) {
        return Number::NotANumber;
    }
    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < n && text[i] == '-';
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (i == n || !isDigit(text[i])) {
            return Number::NotANumber;
        }
        for (; i < n && isDigit(text[i]); ++i) {
            // Capping at every digit keeps the product within 64 bits however long the exponent
            // is.
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    if (i != n) {
        return Number::NotANumber;
    }
    const std::errc read = FloatFromText(text.data() + body, text.data() + n, value);
    if (read == std::errc()) {
        return Number::Ok;
    }
    if (read != std::errc::result_out_of_range) {
        return Number::NotANumber;
    }
    // Out of range covers both ends, so the first significant digit's place decides. "123e40"
    // gives 40 + 3 - 1 = 42, too large; "0.001e-50" gives -50 - 2 - 1 = -53, which becomes zero.
    const std::int64_t magnitude =
        integerDigits > 0 ? exponent + integerDigits - 1 : exponent - leadingFractionZeros - 1;
    if (magnitude < 0) {
        value = negative ? -0.0f : 0.0f;
        return Number::Ok;
    }
    return Number::TooLarge;
}

bool parseInt(std::string_view text, int& value) {
    // from_chars knows no '+'. It is dropped only before a digit, so that "+-5" stays an error.
    if (text.size() > 1 && text[0] == '+' && isDigit(text[1])) {
        text.remove_prefix(1);
    }
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "3.5" and "3x" fail, as does a number too large for an int.
    return r.ec == std::errc() && r.ptr == end;
}

// Reads count decimals from w[1..count]; on failure says which value and why.
bool parseFloats(const std::vector<std::string>& w, float* values, std::size_t count,
                 std::string& message) {
    // w[i + 1] is read unchecked, so expectFields must have passed first; play() gets that order
    // from the short circuit of ||. Values ahead of a bad one have already been stored.
    for (std::size_t i = 0; i < count; ++i) {
        switch (parseFloat(w[i + 1], values[i])) {
        case Number::Ok:
            break;
        case Number::NotANumber:
            message = w[0] + ": " + TracePlayer::quote(w[i + 1]) + " is not a decimal number";
            return false;
        case Number::TooLarge:
            message = w[0] + ": " + TracePlayer::quote(w[i + 1]) +
                      " is too large for a single (at most 3.4028235e38)";
            return false;
        }
    }
    return true;
}

bool expectFields(const std::vector<std::string>& w, std::size_t count, std::string& error) {
    // w[0] is the command itself, hence the one extra word.
    if (w.size() != count + 1) {
        error = "'" + w[0] + "' takes " + std::to_string(count) + " value" +
                (count == 1 ? "" : "s") + ", got " + std::to_string(w.size() - 1);
        return false;
    }
    return true;
}

} // namespace

TracePlayer::TracePlayer(TraceLog& log, Canvas* forward)
    : canvas_(log, forward), calls_(log), random_(log, generator_) {
    // Sets up the form state before the first event can use it.
    FormLoad(state_);
}

std::string TracePlayer::quote(std::string_view token) {
    std::size_t shown = std::min(token.size(), kQuotedBytes);
    // Never cut a UTF-8 character in two.
    while (shown > 0 && shown < token.size() && (token[shown] & 0xC0) == 0x80) {
        // token[shown] is the first byte left out; while it is a continuation byte the cut moves
        // back. With 23 ASCII bytes and then a two-byte character, 24 becomes 23 and the whole
        // character is dropped.
        --shown;
    }
    std::string out = "'";
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (c == 0) {
            out += "\\0";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else if (c == '\\') {
            // Doubled, so that a backslash in the script cannot be mistaken for one of the escapes
            // written here.
            out += "\\\\";
        } else if (token.substr(i, 3) == "\xEF\xBB\xBF") {
            // A byte-order mark, which would otherwise show as nothing at all.
            out += "\\uFEFF";
            // Together with the loop's own step this passes all three bytes of the mark.
            i += 2;
        } else {
            out += char(c);
        }
    }
    if (shown < token.size()) {
        out += "...";
    }
    return out + "'";
}

TracePlayer::Outcome TracePlayer::play(const std::string& rawLine, std::string& message) {
    // Without a '#', find gives npos and the whole line is kept. A '#' inside a word cuts there
    // too: "press 10#5" becomes "press 10".
    const std::string line = rawLine.substr(0, rawLine.find('#'));
    const std::vector<std::string> w = words(line);
    if (w.empty()) {
        return Outcome::Played;
    }
    const std::string& command = w[0];
    if (command == "style") {
        int index = 0;
        if (!expectFields(w, 1, message)) {
            return Outcome::Malformed;
        }
        // The range test comes after parseInt, since index holds the script's number only when
        // that succeeds.
        if (!parseInt(w[1], index) || index < 0 || index >= kStyleCount) {
            message = "style must be a whole number from 0 to " + std::to_string(kStyleCount - 1) +
                      ", not " + quote(w[1]);
            return Outcome::Malformed;
        }
        OptStyleClick(state_, index);
        return Outcome::Played;
    }
    if (command == "press") {
        float at[2];
        if (!expectFields(w, 2, message) || !parseFloats(w, at, 2, message)) {
            return Outcome::Malformed;
        }
        Picture1MouseDown(state_, canvas_, random_, at[0], at[1], &message,
                          loggingCalls_ ? &calls_ : nullptr);
        // The handler reports through message, so an empty one is what counts as success.
        return message.empty() ? Outcome::Played : Outcome::Stopped;
    }
    if (command == "moire") {
        if (!expectFields(w, 0, message)) {
            return Outcome::Malformed;
        }
        Command1Click(state_, canvas_, &message);
        return message.empty() ? Outcome::Played : Outcome::Stopped;
    }
    if (command == "box") {
        float v[4];
        if (!expectFields(w, 4, message) || !parseFloats(w, v, 4, message)) {
            return Outcome::Malformed;
        }
        for (int i = 0; i < 4; ++i) {
            // Catches zeros that parseFloat made from values too small for a single, such as
            // "1e-60".
            if (!(v[i] > 0)) {
                message = "box needs four positive numbers, not " + quote(w[i + 1]);
                return Outcome::Malformed;
            }
        }
        try {
            // The steps are worked out before the geometry is set, so a refused box leaves the
            // previous one in force.
            const std::int64_t steps = MoireSteps(MoireCentreOf(v[0], v[1], v[2], v[3]));
            if (steps > kMaxMoireSteps) {
                message = "box: its moire would take " + std::to_string(steps) +
                          " steps; at most " + std::to_string(kMaxMoireSteps) + " are allowed";
                return Outcome::Malformed;
            }
        } catch (const OverflowError&) {
            // A centre beyond the 16-bit range stops the next moire at once, as in the window.
        }
        // Also reached after an OverflowError: such a box is accepted here, and the event still
        // counts as played.
        canvas_.setGeometry({v[0], v[1], v[2], v[3]});
        return Outcome::Played;
    }
    message = "unknown event " + quote(command) + " (expected style, press, moire or box)";
    return Outcome::Malformed;
}
