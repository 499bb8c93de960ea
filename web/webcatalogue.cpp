// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Looking texts up in the built-in catalogues.
#include "web/webcatalogue.h"

#include "core/catalogue.h"

#include <cstring>

std::string EnglishText(const char* context, const char* source) {
    for (std::size_t i = 0; i < kEnglishCatalogueSize; ++i) {
        const CatalogueEntry& entry = kEnglishCatalogue[i];
        // Both strings must match, so the same source text can carry a different translation in
        // each context; the first matching entry wins.
        if (std::strcmp(entry.source, source) == 0 && std::strcmp(entry.context, context) == 0) {
            return entry.translation;
        }
    }
    return source;
}

bool UseLanguage(const std::string& name) {
    const bool english = name == "en";
    // Done before the name is judged: "fr" also displaces an English catalogue installed earlier
    // and then returns false, while "" does the same and returns true.
    Catalogue::install(english ? &EnglishText : nullptr);
    return english || name.empty();
}
