#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

"""The site's server on loopback: what it refuses at start, what it serves and what not, and
the connections it closes or holds back.

usage: check-serve.py SERVE_PY SCRIPTS_WEB"""

import http.client
import os
import socket
import subprocess
import sys
import tempfile
import unittest

SERVE = None
SCRIPTS_WEB = None
# Generous bounds for things that happen at once on any machine.
PATIENCE_SECONDS = 20


class Server:
    """serve.py on a free port of 127.0.0.1 (or the address bound), ended and its standard
    error kept on exit."""

    def __init__(self, site, *options, host="127.0.0.1"):
        bind = ["--bind", host] if host != "127.0.0.1" else []
        self.process = subprocess.Popen(
            [sys.executable, SERVE, site, "--port", "0", "--quiet", *bind, *options],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True)
        line = self.process.stdout.readline()
        shown = f"[{host}]" if ":" in host else host
        if not line.startswith(f"http://{shown}:"):
            self.process.kill()
            raise AssertionError(f"no address from the server: {line!r} "
                                 f"{self.process.stderr.read()}")
        self.host = host
        self.port = int(line.strip().rstrip("/").rsplit(":", 1)[1])
        self.err = ""

    def connect(self):
        return socket.create_connection((self.host, self.port), timeout=PATIENCE_SECONDS)

    def response(self, path):
        connection = http.client.HTTPConnection(self.host, self.port, timeout=PATIENCE_SECONDS)
        try:
            connection.request("GET", path)
            response = connection.getresponse()
            return response, response.read()
        finally:
            connection.close()

    def get(self, path):
        response, body = self.response(path)
        return response.status, body

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        _, self.err = self.process.communicate(timeout=PATIENCE_SECONDS)
        self.process.stdout.close()
        self.process.stderr.close()


class Site:
    """A site folder with a page, a link inside it and links that lead out of it."""

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        self.site = os.path.join(root, "site")
        os.mkdir(self.site)
        os.mkdir(os.path.join(self.site, "sub"))
        with open(os.path.join(self.site, "index.html"), "w") as f:
            f.write("<!doctype html><title>page</title>\n")
        with open(os.path.join(root, "secret.txt"), "w") as f:
            f.write("not the site's\n")
        os.symlink("index.html", os.path.join(self.site, "inside.html"))
        os.symlink(os.path.join(root, "secret.txt"), os.path.join(self.site, "out.txt"))
        os.symlink("/", os.path.join(self.site, "root"))
        os.symlink(root, os.path.join(self.site, "parent"))


def read_until_closed(sock):
    """What a connection sends until the server closes it."""
    data = b""
    while True:
        chunk = sock.recv(4096)
        if not chunk:
            return data
        data += chunk


class TestServe(unittest.TestCase):
    def setUp(self):
        self.files = Site()

    def tearDown(self):
        self.files.dir.cleanup()

    def test_refuses_at_start_in_one_line(self):
        site = self.files.site
        cases = [
            ([os.path.join(site, "missing")], "does not exist"),
            ([os.path.join(site, "index.html")], "is not a folder"),
            ([site, "--port", "65536"], "not a port"),
            ([site, "--port", "-1"], "not a port"),
            ([site, "--port", "eighty"], "not a port"),
            ([site, "--idle-seconds", "0"], "not a positive number"),
            ([site, "--max-connections", "1.5"], "not a whole number"),
            ([site, "--bind", "classroom"], "not an address"),
            ([site, "--bind", "127.0.0.300"], "not an address"),
            ([], "required"),
        ]
        for args, reason in cases:
            with self.subTest(args=args):
                result = subprocess.run([sys.executable, SERVE, *args], capture_output=True,
                                        text=True, stdin=subprocess.DEVNULL,
                                        timeout=PATIENCE_SECONDS)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith("serve: "), lines[0])
                self.assertIn(reason, lines[0])

    def test_the_script_checks_its_arguments_before_it_sets_up(self):
        for args in (["--port", "65536"], ["--port", "x"], ["--port"], ["--bind"],
                     ["--bind", "classroom"], ["--host"]):
            with self.subTest(args=args):
                result = subprocess.run(["bash", SCRIPTS_WEB, *args], capture_output=True,
                                        text=True, stdin=subprocess.DEVNULL,
                                        timeout=PATIENCE_SECONDS)
                self.assertEqual(result.returncode, 2)
                # One line, and nothing from the set-up or the build.
                self.assertEqual(result.stdout, "")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertTrue(result.stderr.startswith("usage: scripts/web"))

    def test_serves_the_site_and_nothing_outside_it(self):
        cases = [
            ("/index.html", 200),
            ("/inside.html", 200),
            ("/sub/", 200),
            ("/out.txt", 404),
            ("/root/etc/hostname", 404),
            ("/root/", 404),
            ("/parent/secret.txt", 404),
            ("/../secret.txt", 404),
            ("/%2e%2e/secret.txt", 404),
            ("/index%00.html", 400),
            ("/%00", 400),
        ]
        with Server(self.files.site) as server:
            for path, status in cases:
                with self.subTest(path=path):
                    got, body = server.get(path)
                    self.assertEqual(got, status)
                    self.assertNotIn(b"not the site's", body)
        self.assertNotIn("Traceback", server.err)

    def test_listens_on_the_address_it_is_given(self):
        # Loopback addresses only: 127.0.0.2 is this machine too, but not 127.0.0.1.
        hosts = ["127.0.0.2"]
        if socket.has_ipv6:
            try:
                with socket.socket(socket.AF_INET6) as probe:
                    probe.bind(("::1", 0))
                hosts.append("::1")
            except OSError:
                pass
        for host in hosts:
            with self.subTest(host=host), Server(self.files.site, host=host) as server:
                response, _ = server.response("/index.html")
                self.assertEqual(response.status, 200)
                # Framed by an isolated page of another site, the page must say it may be.
                self.assertEqual(response.getheader("Cross-Origin-Resource-Policy"),
                                 "cross-origin")
                self.assertEqual(response.getheader("Cross-Origin-Embedder-Policy"),
                                 "require-corp")
                if host == "127.0.0.2":
                    with self.assertRaises(OSError):
                        socket.create_connection(("127.0.0.1", server.port), timeout=2).close()
            self.assertNotIn("Traceback", server.err)

    def test_answers_every_request_on_a_kept_alive_connection(self):
        with Server(self.files.site) as server:
            connection = http.client.HTTPConnection("127.0.0.1", server.port,
                                                    timeout=PATIENCE_SECONDS)
            for _ in range(3):
                connection.request("GET", "/index.html")
                response = connection.getresponse()
                self.assertEqual(response.status, 200)
                self.assertIn(b"page", response.read())
            connection.close()

    def test_closes_an_idle_connection(self):
        with Server(self.files.site, "--idle-seconds", "0.2") as server:
            with server.connect() as idle:
                # The server ends the connection by itself; the test's own timeout is only a
                # bound for a server that never does.
                self.assertEqual(read_until_closed(idle), b"")
            # One that started a request and then went quiet is closed as well.
            with server.connect() as half:
                half.sendall(b"GET /index.html HTTP/1.1\r\n")
                self.assertEqual(read_until_closed(half), b"")
            self.assertEqual(server.get("/index.html")[0], 200)

    def test_serves_a_bounded_number_of_connections_at_once(self):
        with Server(self.files.site, "--max-connections", "2",
                    "--idle-seconds", str(PATIENCE_SECONDS * 3)) as server:
            first = server.connect()
            second = server.connect()
            # Both are served: each answers a request, and then waits for the next.
            for sock in (first, second):
                sock.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n")
                self.assertTrue(sock.recv(4096).startswith(b"HTTP/1.1 200"))
            third = server.connect()
            third.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            third.settimeout(0.5)
            with self.assertRaises(socket.timeout):
                third.recv(4096)
            # Once one of the two goes, the third is served.
            first.close()
            third.settimeout(PATIENCE_SECONDS)
            self.assertTrue(read_until_closed(third).startswith(b"HTTP/1.1 200"))
            second.close()
            third.close()


if __name__ == "__main__":
    SERVE = sys.argv.pop(1)
    SCRIPTS_WEB = sys.argv.pop(1)
    unittest.main(verbosity=2)
