// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Runs the fractal-trace executable of this build on a script, for the tests of its output.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

struct TraceRun {
    int status = -1; // the exit status, or -1 if the tool did not start or end normally
    QByteArray output;
    QStringList lines;
    QString error;
};

// prepare, when given, sets up the process before it starts: where its channels go, or what
// its child does before it runs the tool.
inline TraceRun runTraceTool(const QByteArray& script, const QStringList& arguments = {},
                             const std::function<void(QProcess&)>& prepare = {}) {
    constexpr int kTimeoutMs = 120000;
    QProcess process;
    if (prepare) {
        prepare(process);
    }
    process.start(qEnvironmentVariable("FRACTAL_BIN") + "/fractal-trace", arguments);
    TraceRun run;
    if (!process.waitForStarted()) {
        run.error = "cannot start fractal-trace: " + process.errorString();
        return run;
    }
    if (!script.isEmpty()) {
        process.write(script);
    }
    process.closeWriteChannel();
    process.waitForFinished(kTimeoutMs);
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.lines = QString::fromUtf8(run.output).split('\n', Qt::SkipEmptyParts);
    run.error = QString::fromUtf8(process.readAllStandardError());
    return run;
}
