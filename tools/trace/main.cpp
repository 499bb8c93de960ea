// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// fractal-trace: replays events from standard input and prints every drawing operation.
#include "raster/rastercanvas.h"
#include "trace/traceplayer.h"
#include "trace/tracescript.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

using trace_exit::kIoError;
using trace_exit::kNoMemory;
using trace_exit::kStopped;
using trace_exit::kUsageError;

// From a picture of 57 x 43 pixels to one of 4488 x 3368 (60 MB).
constexpr double kMinScale = 0.1;
constexpr double kMaxScale = 8;

constexpr char kHelp[] = R"(usage: fractal-trace [--png FILE [--scale S]] < events

Replays events from standard input through the window's own logic and prints
every drawing operation on standard output, one a line.

Events, one a line; '#' starts a comment:
  style N         choose the figure, N from 0 to 4
  press X Y       press the drawing box at X, Y in user units (800 x 600)
  moire           click the moire button
  box W H TX TY   the box's outer size and twips per pixel for later moire
                  runs (default 8475 6375 15 15; with --scale, 15 / S twips
                  per pixel, so that the rings fill the picture)
Numbers are decimals such as 400, -1.5, +2 or 3e-2.

Options:
  --png FILE      also draw into a picture, written to FILE as a PNG once
                  every line has been played
  --scale S       the picture's density, from 0.1 to 8 (default 1: 561 x 421
                  pixels); needs --png
  --help          show this text

Limits: a line holds at most 4096 bytes; a box may ask for at most 100000000
moire steps (the default box at scale 8 takes 72 million).

Exit status:
  0  every line was played and everything was written
  1  every line was played, but an overflow stopped a drawing
  2  a wrong argument, or a malformed or too long line; nothing after it is
     played and no picture is written
  3  standard input could not be read, or the trace or the picture could not
     be written
  4  not enough memory
)";

void report(const std::string& message) {
    std::fprintf(stderr, "fractal-trace: %s\n", message.c_str());
}

int usage(const std::string& message) {
    report(message + " (see fractal-trace --help)");
    return kUsageError;
}

// A closed standard descriptor is taken by the next file opened, which would then receive
// what was meant for it; /dev/null holds its place instead. Returns whether fd was open.
bool holdStandardDescriptor(int fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
        return true;
    }
    const int held = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (held != -1 && held != fd) {
        dup2(held, fd);
        close(held);
    }
    return false;
}

bool parseScale(const char* text, double& scale) {
    const char* end = text + std::strlen(text);
    const char* begin = *text == '+' ? text + 1 : text;
    const auto r = std::from_chars(begin, end, scale);
    return r.ec == std::errc() && r.ptr == end && scale >= kMinScale && scale <= kMaxScale;
}

// A picture's file can be written only into a directory, and never over one; the rest of
// what can go wrong shows only when it is written.
bool checkPngPath(const QString& path, std::string& message) {
    const QFileInfo info(path);
    const bool ok = info.exists() ? !info.isDir() : QFileInfo(info.absolutePath()).isDir();
    if (!ok) {
        message = SystemError(("cannot write " + path.toStdString()).c_str(),
                              info.exists() ? EISDIR : ENOENT);
    }
    return ok;
}

// Writes data into a file that exists and is not replaced, such as a device or a pipe.
bool writeInPlace(const QString& path, const QByteArray& data, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(data) != data.size()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// Writes the picture as a PNG. A regular file is replaced whole, so that a full disk leaves
// the old file, or none, rather than a truncated picture; a device or a pipe, or a file in a
// directory that takes no new files, is written in place.
bool writePng(const QImage& image, const QString& path, QString& error) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        error = writer.errorString();
        return false;
    }
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        return writeInPlace(path, data, error);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return info.exists() && writeInPlace(path, data, error);
    }
    if (file.write(data) != data.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

int run(int argc, char* argv[]) {
    const bool stdinOpen = holdStandardDescriptor(STDIN_FILENO);
    const bool stdoutOpen = holdStandardDescriptor(STDOUT_FILENO);
    holdStandardDescriptor(STDERR_FILENO);

    const char* pngPath = nullptr;
    const char* scaleText = nullptr;
    double scale = 1.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            if (!stdoutOpen || std::fputs(kHelp, stdout) < 0 || std::fflush(stdout) != 0) {
                report(SystemError("cannot write standard output", stdoutOpen ? errno : EBADF));
                return kIoError;
            }
            return 0;
        }
        if (arg == "--png") {
            if (pngPath) {
                return usage("--png given twice");
            }
            if (i + 1 == argc || *argv[i + 1] == '\0') {
                return usage("--png needs a file name");
            }
            pngPath = argv[++i];
        } else if (arg == "--scale") {
            if (scaleText) {
                return usage("--scale given twice");
            }
            if (i + 1 == argc) {
                return usage("--scale needs a number from 0.1 to 8");
            }
            scaleText = argv[++i];
            if (!parseScale(scaleText, scale)) {
                return usage("--scale needs a number from 0.1 to 8, not " +
                             TracePlayer::quote(scaleText));
            }
        } else {
            return usage("unknown argument " + TracePlayer::quote(arg));
        }
    }
    if (scaleText && !pngPath) {
        return usage("--scale needs --png: it is the density of the picture");
    }
    if (!stdinOpen) {
        // Read from the /dev/null that holds its place, it would pass for an empty script.
        report(SystemError("cannot read standard input", EBADF));
        return kIoError;
    }
    if (!stdoutOpen) {
        report(SystemError("cannot write standard output", EBADF));
        return kIoError;
    }

    std::unique_ptr<RasterCanvas> raster;
    if (pngPath) {
        std::string message;
        if (!checkPngPath(QString::fromLocal8Bit(pngPath), message)) {
            report(message);
            return kIoError;
        }
        try {
            raster = std::make_unique<RasterCanvas>(scale);
        } catch (const ImageAllocationError& e) {
            report(e.what());
            return kNoMemory;
        }
    }

    TraceLog log(stdout);
    TracePlayer player(log, raster.get());
    const int status = PlayScript(stdin, player, log, report);
    if (status != 0 && status != kStopped) {
        return status;
    }

    QString error;
    if (raster && !writePng(raster->image(), QString::fromLocal8Bit(pngPath), error)) {
        report("cannot write " + std::string(pngPath) + ": " + error.toStdString());
        return kIoError;
    }
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        report("not enough memory");
        return kNoMemory;
    }
}
