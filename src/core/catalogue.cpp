// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Looking texts up in the installed catalogue.
#include "core/catalogue.h"

#include <cstddef>

namespace {

// Passes a marked text to one process-wide lookup, or returns it as written while none is
// installed, and fills the numbered places in the result.
Catalogue::Lookup installedLookup = nullptr;

constexpr int kFirstDigit = '1';
constexpr int kLastDigit = '9';

} // namespace

void Catalogue::install(Lookup lookup) {
    installedLookup = lookup;
}

bool Catalogue::installed() {
    return installedLookup != nullptr;
}

std::string Catalogue::translate(const char* context, const char* source) {
    return installedLookup != nullptr ? installedLookup(context, source) : std::string(source);
}

std::string Catalogue::format(const char* context, const char* source,
                              std::initializer_list<std::string> arguments) {
    const std::string text = translate(context, source);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // "%2" gives index 1. A character below '1' wraps to a huge index, which the digit test
        // rejects.
        const std::size_t index = std::size_t(next - kFirstDigit);
        // A place without an argument, such as "%3" with two given, stays in the text as it
        // stands, as does a '%' at the end.
        if (text[i] == '%' && next >= kFirstDigit && next <= kLastDigit &&
            index < arguments.size()) {
            out += arguments.begin()[index];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}
