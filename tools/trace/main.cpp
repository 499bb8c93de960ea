// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// fractal-trace: replays events from standard input and prints every drawing operation.
#include "core/standardstreams.h"
#include "dispatch/styles.h"
#include "raster/rastercanvas.h"
#include "trace/traceplayer.h"
#include "trace/tracescript.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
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

constexpr char kHelp[] = R"(usage: fractal-trace [--calls] [--png FILE [--scale S]] < events

Replays events from standard input through the window's own logic and prints
every drawing operation on standard output, one a line.

Events, one a line; '#' starts a comment:
  style N         choose the figure, N from 0 to {last style}
  press X Y       press the drawing box at X, Y in user units (800 x 600)
  moire           click the moire button
  box W H TX TY   the box's outer size and twips per pixel for later moire
                  runs (default 8475 6375 15 15; with --scale, 15 / S twips
                  per pixel, so that the rings fill the picture)
Numbers are decimals such as 400, -1.5, +2 or 3e-2.

Options:
  --calls         also print the figures' call marks between the operations:
                  "Call D R X Y LENGTH ANGLE" as routine R is entered at depth
                  D (1 for a call from the start-up), "Return D R X Y LENGTH
                  ANGLE" as it returns, with the routine's own parameters;
                  the tall tree's calls end with their mode. The operations
                  and their order are the same as without it
  --png FILE      also draw into a picture, written to FILE as a PNG once
                  every line has been played; FILE is replaced whole, never
                  truncated, and may not be where standard output goes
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
     be written (also when standard output is a closed pipe)
  4  not enough memory
)";

// The help, with the last style's number from the style table.
std::string helpText() {
    std::string text = kHelp;
    const std::string mark = "{last style}";
    text.replace(text.find(mark), mark.size(), std::to_string(kStyleCount - 1));
    return text;
}

void report(const std::string& message) {
    std::fprintf(stderr, "fractal-trace: %s\n", message.c_str());
}

int usage(const std::string& message) {
    report(message + " (see fractal-trace --help)");
    return kUsageError;
}

bool parseScale(const char* text, double& scale) {
    const char* end = text + std::strlen(text);
    const char* begin = *text == '+' ? text + 1 : text;
    const auto r = std::from_chars(begin, end, scale);
    return r.ec == std::errc() && r.ptr == end && scale >= kMinScale && scale <= kMaxScale;
}

// The picture's file name is used as the bytes given, whatever their encoding: a name that
// is not UTF-8 names the file it names, and no other.

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether path is the file standard output writes to: the picture would replace the trace, or
// be mixed into it. Both going to /dev/null loses nothing.
bool isStandardOutput(const char* path) {
    struct stat file {};
    struct stat out {};
    struct stat null {};
    if (stat(path, &file) != 0 || fstat(STDOUT_FILENO, &out) != 0 || !sameFile(file, out)) {
        return false;
    }
    return !(S_ISCHR(file.st_mode) && stat("/dev/null", &null) == 0 && sameFile(file, null));
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the picture goes. A regular file, or none yet, is replaced whole by a new file made
// beside it (beside the file a symbolic link points to, so that the link stays); a device or
// a pipe is written in place.
struct PictureTarget {
    bool inPlace = false;
    // The name as given, for messages, and the file it comes to.
    std::string named;
    std::string path;
    bool exists = false;
    mode_t mode = 0;
};

bool findTarget(const char* path, PictureTarget& target, std::string& message) {
    const std::string named = path;
    struct stat st {};
    if (stat(path, &st) != 0) {
        if (errno != ENOENT) {
            message = SystemError("cannot write " + named, errno);
            return false;
        }
        // A new file: its folder must exist.
        struct stat folder {};
        const std::string folderName = folderOf(named);
        const int error = stat(folderName.c_str(), &folder) != 0 ? errno
                          : S_ISDIR(folder.st_mode)              ? 0
                                                                 : ENOTDIR;
        if (error != 0) {
            message = SystemError("cannot write " + named, error);
            return false;
        }
        target.named = target.path = named;
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        message = SystemError("cannot write " + named, EISDIR);
        return false;
    }
    target.exists = true;
    target.mode = st.st_mode & 0777;
    target.inPlace = !S_ISREG(st.st_mode);
    target.named = target.path = named;
    if (!target.inPlace) {
        if (char* resolved = realpath(path, nullptr)) {
            target.path = resolved;
            std::free(resolved);
        }
    }
    return true;
}

// Makes the new file that will replace the target, named so that it is hidden beside it,
// with the mode the target has, or that a new file gets. Returns its descriptor, or -1 with
// errno set.
int makeReplacement(const PictureTarget& target, std::string& name) {
    name = folderOf(target.path) + "/.fractal-trace-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd == -1) {
        return -1;
    }
    mode_t mode = target.mode;
    if (!target.exists) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    return fd;
}

// Whether a replacement can be made at all, asked before the events are played, so that a
// folder that takes no new file is found before a long run rather than after it.
bool canReplace(const PictureTarget& target, std::string& message) {
    if (target.inPlace) {
        return true;
    }
    std::string name;
    const int fd = makeReplacement(target, name);
    if (fd == -1) {
        // An existing picture is never written over in place, where a full disk would leave
        // part of it: it stays as it was.
        message = SystemError("cannot write " + target.named +
                                  (target.exists ? ": cannot make a new file beside it to "
                                                   "replace it whole"
                                                 : ""),
                              errno);
        return false;
    }
    unlink(name.c_str());
    close(fd);
    return true;
}

bool writeAll(int fd, const QByteArray& data) {
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = write(fd, at, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

// Writes the picture's bytes. A replacement reaches the disk before it takes the target's
// name, so that a full disk, or a crash, leaves the old picture or none, never part of one.
bool writePicture(const PictureTarget& target, const QByteArray& data, std::string& message) {
    const std::string what = "cannot write " + target.named;
    if (target.inPlace) {
        const int fd = open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        const bool ok = fd != -1 && writeAll(fd, data);
        const int error = errno;
        if (fd != -1 && close(fd) != 0 && ok) {
            message = SystemError(what, errno);
            return false;
        }
        if (!ok) {
            message = SystemError(what, error);
        }
        return ok;
    }
    std::string name;
    const int fd = makeReplacement(target, name);
    if (fd == -1) {
        message = SystemError(what, errno);
        return false;
    }
    bool ok = writeAll(fd, data) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(name.c_str(), target.path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(name.c_str());
        message = SystemError(what, error);
    }
    return ok;
}

// While it lives, standard error goes to /dev/null and Qt's messages are dropped: libpng
// reports running out of memory with warnings through Qt and a line of its own straight to
// standard error, and Qt's plugin loader with lines of its own, where the tool's one line says
// it instead.
class QuietStandardError {
public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ != -1 && null != -1) {
            std::fflush(stderr);
            dup2(null, STDERR_FILENO);
        }
        if (null != -1) {
            close(null);
        }
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    ~QuietStandardError() {
        qInstallMessageHandler(previous_);
        if (saved_ != -1) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
    QtMessageHandler previous_ = nullptr;
};

enum class Encoding { Done, NoEncoder, NoMemory };

// Encodes the picture as a PNG in memory. The image is a valid one and the buffer grows as
// far as the memory allows, so once there is an encoder the only way it can fail is for want
// of memory: libpng's own allocations, or the buffer's.
Encoding encodePng(const QImage& image, QByteArray& data) {
    // Looking for an encoder loads Qt's image plugins, which say so when they find no memory.
    const QuietStandardError quiet;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.canWrite()) {
        return Encoding::NoEncoder;
    }
    try {
        return writer.write(image) ? Encoding::Done : Encoding::NoMemory;
    } catch (const std::bad_alloc&) {
        // The buffer could not grow.
        return Encoding::NoMemory;
    }
}

int run(int argc, char* argv[]) {
    const StandardStreams streams = holdStandardStreams();
    // A closed pipe on standard output is a write error like any other, with its line and
    // status, rather than a silent end by SIGPIPE (which a shell may or may not leave on).
    std::signal(SIGPIPE, SIG_IGN);

    const char* pngPath = nullptr;
    const char* scaleText = nullptr;
    double scale = 1.0;
    bool calls = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            if (!streams.output || std::fputs(helpText().c_str(), stdout) < 0 ||
                std::fflush(stdout) != 0) {
                report(SystemError("cannot write standard output", streams.output ? errno : EBADF));
                return kIoError;
            }
            return 0;
        }
        if (arg == "--calls") {
            if (calls) {
                return usage("--calls given twice");
            }
            calls = true;
        } else if (arg == "--png") {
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
    if (pngPath && isStandardOutput(pngPath)) {
        return usage("--png " + std::string(pngPath) + " is standard output, where the trace goes");
    }
    if (!streams.input) {
        // Read from the /dev/null that holds its place, it would pass for an empty script.
        report(SystemError("cannot read standard input", EBADF));
        return kIoError;
    }
    if (!streams.output) {
        report(SystemError("cannot write standard output", EBADF));
        return kIoError;
    }

    PictureTarget target;
    std::unique_ptr<RasterCanvas> raster;
    if (pngPath) {
        std::string message;
        if (!findTarget(pngPath, target, message) || !canReplace(target, message)) {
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
    player.setLoggingCalls(calls);
    const int status = PlayScript(stdin, player, log, report);
    if (status != 0 && status != kStopped) {
        return status;
    }

    if (raster) {
        QByteArray data;
        const Encoding encoding = encodePng(raster->image(), data);
        if (encoding == Encoding::NoEncoder) {
            report("cannot write " + target.named + ": this Qt has no PNG encoder");
            return kIoError;
        }
        if (encoding == Encoding::NoMemory) {
            report("not enough memory to encode the picture as a PNG");
            return kNoMemory;
        }
        raster.reset();
        std::string message;
        if (!writePicture(target, data, message)) {
            report(message);
            return kIoError;
        }
    }
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Without building a string, which may need the memory that is missing.
        std::fputs("fractal-trace: not enough memory\n", stderr);
        return kNoMemory;
    }
}
