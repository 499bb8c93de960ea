// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Holding the standard descriptors open.
#include "core/standardstreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Returns whether fd was open; a closed one is opened on /dev/null.
bool hold(int fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
        return true;
    }
    // The lowest free descriptor is fd itself when the ones below it are open, as they are
    // when the descriptors are held in order.
    const int held = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (held != -1 && held != fd) {
        dup2(held, fd);
        close(held);
    }
    return false;
}

} // namespace

StandardStreams holdStandardStreams() {
    StandardStreams streams;
    streams.input = hold(STDIN_FILENO);
    streams.output = hold(STDOUT_FILENO);
    streams.error = hold(STDERR_FILENO);
    return streams;
}
