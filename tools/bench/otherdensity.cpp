// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Running a child at another density and reading its rows.
#include "bench/otherdensity.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdio>

// Runs the benchmark again as a child process under another scale factor and carries its rows back
// as text. RunAtDensity hands the child its options as arguments, waits for it to end, then reads
// its standard output line by line. The lines are in the form PrintChildRows writes, so the two
// ends meet through ChildLine and ParseChildLine. Rows are appended just as they were read, so
// their names must already end in the suffix that the child was given.
std::string DensitySuffix(double ratio) {
    return "@" + QString::number(ratio).toStdString() + "x";
}

bool RunAtDensity(const char* self, const BenchOptions& options, double ratio, bool moireOnly,
                  Rows& rows) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", QString::number(ratio));
    child.setProcessEnvironment(env);
    // Standard output stays on the pipe for the rows, while the child's error output goes straight
    // to the parent's.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{"--child",
                          "--suffix",
                          QString::fromStdString(DensitySuffix(ratio)),
                          "--runs",
                          QString::number(options.runs),
                          "--trials",
                          QString::number(options.trials),
                          "--presses",
                          QString::number(options.presses),
                          "--watch-speed",
                          QString::number(options.watchSpeed)};
    if (!options.watch) {
        arguments << "--no-watch";
    }
    if (moireOnly) {
        arguments << "--moire-only";
    }
    if (!options.moirePath.empty()) {
        arguments << "--moire-path" << QString::fromStdString(options.moirePath);
    }
    child.start(QString::fromLocal8Bit(self), arguments);
    // The -1 waits without a time limit. A child that could not start fails here too, and no row
    // has been appended yet.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        return false;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        Row row;
        // Lines that are no row are passed over, as is the empty piece after the last line break.
        if (ParseChildLine(line.toStdString(), row)) {
            rows.append(row);
        }
    }
    return true;
}

void PrintChildRows(const Rows& rows) {
    for (const Row& row : rows.all()) {
        std::printf("%s\n", ChildLine(row).c_str());
    }
}
