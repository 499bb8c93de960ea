// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Running the child at density 2 and reading its rows.
#include "bench/doubledensity.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdio>

bool RunDoubleDensity(const char* self, const BenchOptions& options, Rows& rows) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The copied environment carries everything else over, QT_QPA_PLATFORM included, so the child
    // runs on the parent's platform.
    env.insert("QT_SCALE_FACTOR", "2");
    child.setProcessEnvironment(env);
    // Messages on stderr go straight to the parent's stderr, which keeps the captured stdout for
    // rows.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{"--child",
                          "--suffix",
                          "@2x",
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
    child.start(QString::fromLocal8Bit(self), arguments);
    // -1 waits without a limit, since a full run can outlast the default 30 seconds. A child that
    // cannot start also ends here, before any row is appended.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        return false;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        // Splitting leaves an empty piece after the last newline; it and any line without exactly
        // six fields are skipped without failing the run.
        if (fields.size() != 6) {
            continue;
        }
        // The field order must match PrintChildRows. The child's verdict is taken as sent, not
        // judged again from the rounded numbers.
        rows.append({fields[0].toStdString(), fields[1].toDouble(), fields[2].toDouble(),
                     fields[3].toDouble(), fields[4].toStdString(), fields[5] == "1"});
    }
    return true;
}

void PrintChildRows(const Rows& rows) {
    for (const Row& row : rows.all()) {
        std::printf("%s\t%.6f\t%.6f\t%.6f\t%s\t%d\n", row.name.c_str(), row.measured, row.baseline,
                    row.ratio, row.goal.c_str(), row.met ? 1 : 0);
    }
}
