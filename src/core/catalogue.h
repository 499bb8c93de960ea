// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The program's texts are written in Chinese and marked for translation. Without a catalogue
// every text is shown as written; a front end asked for another language installs one.
#pragma once

#include <initializer_list>
#include <string>

// Marks a text of a layer without Qt for translation in the given context. Qt's lupdate finds
// the marks by this name; the macro itself leaves the text as it is, and the front end looks it
// up where it shows it. Defined as Qt defines it, so that a file that includes Qt too is fine.
// Every Chinese text in the code is marked so: the translations' test names any that is not.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

class Catalogue {
public:
    // Gives a marked text's translation in UTF-8, or the text itself where there is none.
    using Lookup = std::string (*)(const char* context, const char* source);

    // Installs the lookup for every later translate(); null shows the texts as written. A front
    // end installs it once, before it makes its window.
    static void install(Lookup lookup);
    static bool installed();

    // The marked text source of the context, translated.
    static std::string translate(const char* context, const char* source);
    // The marked text translated, with "%1", "%2", ... replaced by the arguments in order, in
    // one pass, as Qt's QString::arg() does: a translation may put them in any order.
    static std::string format(const char* context, const char* source,
                              std::initializer_list<std::string> arguments);
};
