// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Singles to text and back, as std::to_chars and std::from_chars do, for standard libraries
// that lack their floating-point forms (the browser build's): the trace must read and print
// the same everywhere.
#pragma once

#include <system_error>

// The shortest text that reads back as value, in fixed or scientific form, whichever is
// shorter (fixed on a tie), as std::to_chars(first, last, value) writes it. first must have
// room for kFloatTextSize characters; returns the end of what was written.
inline constexpr int kFloatTextSize = 32;
char* FloatToText(char* first, float value);

// Reads the decimal in [first, last) into value, as std::from_chars(first, last, value) does
// for text that is only an optional '-', digits with an optional point, and an optional
// exponent: std::errc() for a value, std::errc::result_out_of_range (value untouched) when it
// rounds to an infinity, or to zero from a digit that is not zero.
std::errc FloatFromText(const char* first, const char* last, float& value);

// The same done without the standard library's floating-point forms: what FloatToText and
// FloatFromText use where those are missing, exposed so that tests compare them with them.
char* PortableFloatToText(char* first, float value);
std::errc PortableFloatFromText(const char* first, const char* last, float& value);
