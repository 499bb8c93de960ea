// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Holding Qt's messages while the application object opens the window system.
#include "window/displayopening.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;
const char* heldProgram = "";

// The first line of a message, without the spaces Qt leaves around it.
QByteArray firstLine(const QString& text) {
    return text.section(u'\n', 0, 0).trimmed().toLocal8Bit();
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::lock_guard lock(heldMutex);
    if (type == QtFatalMsg) {
        // Qt's first warning says why (no display at that address, no such plugin); its fatal
        // message only that no platform could be opened.
        QByteArray reason;
        for (const HeldMessage& message : held) {
            if (message.type != QtDebugMsg && message.type != QtInfoMsg) {
                reason = firstLine(message.text);
                break;
            }
        }
        if (reason.isEmpty()) {
            reason = firstLine(text);
        }
        std::fprintf(stderr, "%s: cannot open a display: %s\n", heldProgram, reason.constData());
        std::fflush(stderr);
        // Inside the application object's constructor nothing may be torn down.
        std::_Exit(DisplayOpening::kNoDisplayStatus);
    }
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

DisplayOpening::DisplayOpening(const char* program) {
    heldProgram = program;
    previous_ = qInstallMessageHandler(holdMessage);
}

DisplayOpening::~DisplayOpening() {
    qInstallMessageHandler(previous_);
    std::vector<HeldMessage> messages;
    {
        std::lock_guard lock(heldMutex);
        messages.swap(held);
    }
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        previous_(m.type, context, m.text);
    }
}
