// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Loading a built-in catalogue into Qt's translation and the layers without Qt.
#include "window/language.h"

#include "core/catalogue.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace {

// The compiled catalogues, in the program's resources as fractal-figures_<name>.qm.
constexpr const char* kCatalogueFolder = ":/translations";
constexpr const char* kCatalogueStem = "fractal-figures_";

// The translator in use, or null while the texts are shown as written. It is kept here because
// installing one does not hand Qt its ownership: it has to live for as long as it is installed.
std::unique_ptr<QTranslator>& installedTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

std::string qtLookup(const char* context, const char* source) {
    return QCoreApplication::translate(context, source).toStdString();
}

} // namespace

QStringList Language::names() {
    return {QStringLiteral("en")};
}

bool Language::isKnown(const QString& name) {
    return names().contains(name);
}

bool Language::use(const QString& name) {
    // The earlier language goes first, so that an unknown name or a failed load ends in the
    // written texts and not in the previous catalogue.
    useWritten();
    if (!isKnown(name)) {
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromLatin1(kCatalogueStem) + name,
                          QString::fromLatin1(kCatalogueFolder)) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    installedTranslator() = std::move(translator);
    Catalogue::install(&qtLookup);
    return true;
}

void Language::useWritten() {
    Catalogue::install(nullptr);
    if (installedTranslator() != nullptr) {
        // Qt lets go of the translator before reset() destroys it; the pointer is then null again,
        // which makes a second call harmless.
        QCoreApplication::removeTranslator(installedTranslator().get());
        installedTranslator().reset();
    }
}
