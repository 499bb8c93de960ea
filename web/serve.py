#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

"""Serves the browser edition's site, on this machine or to a classroom's network.

usage: serve.py SITE_DIR [--port N] [--bind ADDR]

It listens on 127.0.0.1 unless --bind names another address of this machine (0.0.0.0 or ::
for all of them); then every machine that can reach the address can load the site. The page
needs no header of its own; every response says Cross-Origin-Opener-Policy: same-origin and
Cross-Origin-Embedder-Policy: require-corp, which make it cross-origin isolated where the
browser trusts the origin, and Cross-Origin-Resource-Policy: cross-origin, so that it may also
be framed by a cross-origin isolated page of another site. The module is sent as application/wasm, which streaming compilation requires. Prints the
address once it listens; port 0 takes a free one.

Only the files inside SITE_DIR are served: a symbolic link that leads out of it is not
followed. A connection that sends nothing for a while is closed, and at most a bounded number
of connections are served at once; the others wait in the system's listen queue."""

import argparse
import functools
import http.server
import ipaddress
import os
import socket
import sys
import threading

# A connection that sends no request for this long is closed.
IDLE_SECONDS = 10
# At most this many connections are served at once, each by a thread of its own.
MAX_CONNECTIONS = 64


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # The headers and the body go out in separate writes: with Nagle's algorithm the body of
    # every second response on a kept-alive connection waited for the browser's delayed
    # acknowledgement of the headers.
    disable_nagle_algorithm = True
    timeout = IDLE_SECONDS

    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".html": "text/html; charset=utf-8",
        ".css": "text/css; charset=utf-8",
        ".js": "text/javascript; charset=utf-8",
        ".wasm": "application/wasm",
        ".png": "image/png",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        # An isolated page of another site frames only what says it may be.
        self.send_header("Cross-Origin-Resource-Policy", "cross-origin")
        self.send_header("X-Content-Type-Options", "nosniff")
        # A rebuilt site is seen at the next load.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        # A path the file system cannot take (a NUL byte among them) is the client's error,
        # and a file reached through a link that leads out of the site is not the site's.
        try:
            real = os.path.realpath(self.translate_path(self.path))
            root = os.path.realpath(self.directory)
            if real != root and not real.startswith(root + os.sep):
                self.send_error(404, "File not found")
                return None
            return super().send_head()
        except ValueError:
            self.send_error(400, "Bad path")
            return None

    def log_message(self, format, *args):
        if "--quiet" not in sys.argv:
            super().log_message(format, *args)


class SiteServer(http.server.ThreadingHTTPServer):
    # The system's own limit for the queue of connections not yet accepted.
    request_queue_size = socket.SOMAXCONN

    def __init__(self, address, handler, max_connections):
        super().__init__(address, handler)
        self.slots = threading.BoundedSemaphore(max_connections)

    def process_request(self, request, client_address):
        # Once every slot is taken, accepting waits for one to come free: the connections
        # after it wait in the listen queue instead of each taking a thread.
        self.slots.acquire()
        try:
            super().process_request(request, client_address)
        except BaseException:
            self.slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()


class SiteServer6(SiteServer):
    address_family = socket.AF_INET6


def port_number(text):
    try:
        port = int(text)
    except ValueError:
        port = -1
    if not 0 <= port <= 65535:
        raise argparse.ArgumentTypeError(f"not a port (0 to 65535): {text}")
    return port


def address(text):
    try:
        return ipaddress.ip_address(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not an address of this machine: {text}")


def url(host, port):
    return f"http://[{host}]:{port}/" if host.version == 6 else f"http://{host}:{port}/"


def positive_number(text):
    try:
        value = float(text)
    except ValueError:
        value = 0
    if not value > 0:
        raise argparse.ArgumentTypeError(f"not a positive number: {text}")
    return value


def positive_whole_number(text):
    value = positive_number(text)
    if value != int(value):
        raise argparse.ArgumentTypeError(f"not a whole number: {text}")
    return int(value)


class Parser(argparse.ArgumentParser):
    def error(self, message):
        # One line, as every other refusal of the server's.
        self.exit(2, f"serve: {message} (serve.py --help says more)\n")


def main():
    parser = Parser(description="Serves the browser edition's site.")
    parser.add_argument("site", help="the folder of the built site")
    parser.add_argument("--port", type=port_number, default=8080, help="0 takes a free port")
    parser.add_argument("--bind", type=address, default=ipaddress.ip_address("127.0.0.1"),
                        help="the address to listen on (default 127.0.0.1, this machine only)")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    parser.add_argument("--exit-with-stdin", action="store_true",
                        help="stop when standard input ends, as it does when the program that "
                             "started the server ends, however it ends")
    parser.add_argument("--idle-seconds", type=positive_number, default=IDLE_SECONDS,
                        help=f"close a connection idle this long (default {IDLE_SECONDS})")
    parser.add_argument("--max-connections", type=positive_whole_number,
                        default=MAX_CONNECTIONS,
                        help=f"serve at most this many at once (default {MAX_CONNECTIONS})")
    args = parser.parse_args()
    if not os.path.isdir(args.site):
        what = "is not a folder" if os.path.exists(args.site) else "does not exist"
        print(f"serve: the site {args.site} {what}", file=sys.stderr)
        return 2
    handler = functools.partial(SiteHandler, directory=args.site)
    SiteHandler.timeout = args.idle_seconds
    kind = SiteServer6 if args.bind.version == 6 else SiteServer
    try:
        server = kind((str(args.bind), args.port), handler, args.max_connections)
    except OSError as error:
        print(f"serve: cannot listen on {url(args.bind, args.port)}: {error.strerror}",
              file=sys.stderr)
        return 1
    print(url(args.bind, server.server_address[1]), flush=True)
    if not args.bind.is_loopback:
        print("serve: the site can be loaded by every machine that reaches this address",
              file=sys.stderr)
    if args.exit_with_stdin:
        threading.Thread(target=lambda: (sys.stdin.read(), server.shutdown()), daemon=True).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
