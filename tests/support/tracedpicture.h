// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The picture the trace tool draws for a script, for tests that compare the window's with it.
#pragma once

#include "support/tracetool.h"

#include <QImage>
#include <QTemporaryDir>

// At a device pixel ratio (the tool's --scale), in the window's RGB32 format; a null image,
// with the reason in *error, when the tool fails.
inline QImage tracedPicture(const QByteArray& script, double scale, QString* error = nullptr) {
    QTemporaryDir dir;
    const QString path = dir.filePath("traced.png");
    // The trace itself, ten million lines a moire run, is not wanted.
    const TraceRun run = runTraceTool(
        script, {"--png", path, "--scale", QString::number(scale, 'g', 17)},
        [](QProcess& process) { process.setStandardOutputFile(QProcess::nullDevice()); });
    QImage image;
    if (run.status == 0 && image.load(path)) {
        return image.convertToFormat(QImage::Format_RGB32);
    }
    if (error) {
        *error = QString::number(run.status) + ": " + run.error;
    }
    return {};
}

// At device pixel ratio 1.
inline QImage tracedPicture(const QByteArray& script, QString* error = nullptr) {
    return tracedPicture(script, 1.0, error);
}
