// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A signed 16-bit integer whose sums, differences and products are range-checked.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The one error type of the numeric rules: an integer result outside its range, or a
// floating value that cannot become an integer (NaN, infinity, out of range).
class OverflowError : public std::range_error {
public:
    explicit OverflowError(const std::string& what) : std::range_error(what) {}
};

class Int16 {
public:
    static constexpr int kMin = -32768;
    static constexpr int kMax = 32767;

    constexpr Int16() = default;
    // Implicit so that literals mix with Int16 values (angle - 30); out of range throws.
    constexpr Int16(int v) : value_(checked(v, "conversion")) {}

    constexpr int value() const { return value_; }
    constexpr double toDouble() const { return value_; }

    friend constexpr Int16 operator+(Int16 a, Int16 b) {
        return fromWide(a.value_ + b.value_, "sum");
    }
    friend constexpr Int16 operator-(Int16 a, Int16 b) {
        return fromWide(a.value_ - b.value_, "difference");
    }
    friend constexpr Int16 operator*(Int16 a, Int16 b) {
        return fromWide(a.value_ * b.value_, "product");
    }
    // The remainder keeps the sign of the dividend, as the program's mod does.
    friend constexpr Int16 operator%(Int16 a, Int16 b) {
        if (b.value_ == 0) {
            throw OverflowError("Int16 remainder by zero");
        }
        return fromWide(a.value_ % b.value_, "remainder");
    }
    constexpr Int16 operator-() const { return fromWide(-value_, "negation"); }

    constexpr Int16& operator+=(Int16 b) { return *this = *this + b; }
    constexpr Int16& operator-=(Int16 b) { return *this = *this - b; }

    friend constexpr bool operator==(Int16 a, Int16 b) { return a.value_ == b.value_; }
    friend constexpr auto operator<=>(Int16 a, Int16 b) { return a.value_ <=> b.value_; }

private:
    static constexpr std::int16_t checked(long long v, const char* what) {
        if (v < kMin || v > kMax) {
            throw OverflowError(std::string("Int16 overflow in ") + what + ": " +
                                std::to_string(v));
        }
        return static_cast<std::int16_t>(v);
    }
    static constexpr Int16 fromWide(long long v, const char* what) {
        Int16 r;
        r.value_ = checked(v, what);
        return r;
    }

    std::int16_t value_ = 0;
};
