// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Shortest round-trip text of a single, and the reading of a decimal into one.
#include "trace/floattext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A single's digits hold 9 significant decimal digits at most.
constexpr int kMaxDigits = 9;

struct Decimal {
    std::string digits; // no leading or trailing zero
    int exponent = 0;   // of the first digit
};

// The decimal of text written by %e, without trailing zeros.
Decimal parseScientific(const char* text) {
    Decimal d;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.digits += *p;
        }
    }
    d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    return d;
}

std::string scientificText(const Decimal& d) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1) {
        text += '.';
        text += d.digits.substr(1);
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return text + exponent;
}

bool readsBackAs(const std::string& text, float value) {
    return std::strtof(text.c_str(), nullptr) == value;
}

// The fewest significant digits that read back as the positive, finite value: the nearest
// decimal of that many digits, or where the value is a power of two whose lower neighbour is
// closer than its upper one, the decimal one unit beyond it on the other side.
Decimal shortestDigits(float value) {
    for (int count = 1;; ++count) {
        char text[kFloatTextSize];
        std::snprintf(text, sizeof text, "%.*e", count - 1, double(value));
        if (readsBackAs(text, value) || count == kMaxDigits) {
            return parseScientific(text);
        }
        // The same count digits moved one unit of their last place, across the value.
        const Decimal nearest = parseScientific(text);
        std::string digits = nearest.digits;
        digits.resize(std::size_t(count), '0');
        const bool below = std::strtod(text, nullptr) < double(value);
        const long long unit = std::atoll(digits.c_str()) + (below ? 1 : -1);
        std::snprintf(text, sizeof text, "%llde%d", unit, nearest.exponent - count + 1);
        if (unit > 0 && readsBackAs(text, value)) {
            std::snprintf(text, sizeof text, "%.*e", count - 1, std::strtod(text, nullptr));
            return parseScientific(text);
        }
    }
}

} // namespace

char* PortableFloatToText(char* first, float value) {
    if (std::signbit(value)) {
        *first++ = '-';
        value = -value;
    }
    std::string text;
    if (std::isnan(value)) {
        text = "nan";
    } else if (std::isinf(value)) {
        text = "inf";
    } else if (value == 0) {
        text = "0";
    } else {
        const Decimal d = shortestDigits(value);
        const int count = int(d.digits.size());
        std::string fixed;
        if (d.exponent >= count - 1) {
            // A whole number is written with all its digits, exactly.
            char whole[64];
            std::snprintf(whole, sizeof whole, "%.0f", double(value));
            fixed = whole;
        } else if (d.exponent >= 0) {
            fixed = d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
        } else {
            fixed = "0." + std::string(-d.exponent - 1, '0') + d.digits;
        }
        const std::string scientific = scientificText(d);
        text = fixed.size() <= scientific.size() ? fixed : scientific;
    }
    std::memcpy(first, text.data(), text.size());
    return first + text.size();
}

std::errc PortableFloatFromText(const char* first, const char* last, float& value) {
    const std::string text(first, last);
    char* end = nullptr;
    const float read = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || text.empty()) {
        return std::errc::invalid_argument;
    }
    const char* mantissaEnd = std::strpbrk(text.c_str(), "eE");
    const bool nonzeroDigit = text.find_first_of("123456789") <
                              std::size_t(mantissaEnd ? mantissaEnd - text.c_str() : text.size());
    if (std::isinf(read) || (read == 0 && nonzeroDigit)) {
        return std::errc::result_out_of_range;
    }
    value = read;
    return std::errc();
}

#if defined(__cpp_lib_to_chars)

char* FloatToText(char* first, float value) {
    return std::to_chars(first, first + kFloatTextSize, value).ptr;
}

std::errc FloatFromText(const char* first, const char* last, float& value) {
    const auto r = std::from_chars(first, last, value);
    return r.ptr == last || r.ec != std::errc() ? r.ec : std::errc::invalid_argument;
}

#else

char* FloatToText(char* first, float value) {
    return PortableFloatToText(first, value);
}

std::errc FloatFromText(const char* first, const char* last, float& value) {
    return PortableFloatFromText(first, last, value);
}

#endif
