// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The catalogues of translations built into the browser edition, written at build time by
// web/catalogue.py from the same .ts files as the window's, and the language that the page
// asks for.
#pragma once

#include <cstddef>
#include <string>

struct CatalogueEntry {
    const char* context;
    const char* source;
    const char* translation;
};

// The English catalogue, every finished translation of translations/fractal-figures_en.ts.
extern const CatalogueEntry kEnglishCatalogue[];
extern const std::size_t kEnglishCatalogueSize;

// The English text of a marked text, or the text itself where the catalogue has none.
std::string EnglishText(const char* context, const char* source);

// Installs the catalogue of the named language for the texts of the layers without Qt: "en",
// or "" for the texts as written. False, and the texts as written, for any other name.
bool UseLanguage(const std::string& name);
