#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

"""Plays every case of a table of event scripts through the native fractal-trace and through
its browser build under node, both with a frozen monotonic clock, and checks that standard
output is the same line for line, and standard error and the exit status are the same.

usage: check-trace.py NATIVE_TRACE WEB_TRACE_JS FROZEN_CLOCK_SO CASES"""

import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def cases(path):
    """The table's (name, script bytes) pairs, with its escapes turned into bytes."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    table = []
    for block in re.split(r"^== ", text, flags=re.M)[1:]:
        name, _, script = block.partition("\n")
        # A case ends at the blank line before the next one; the last keeps its bytes as written.
        if script.endswith("\n\n"):
            script = script[:-1]
        data = script.encode("utf-8")
        data = re.sub(rb"\\x([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]), data)
        data = data.replace(b"\\t", b"\t").replace(b"\\r", b"\r").replace(b"\\0", b"\0")
        table.append((name.strip(), data))
    return table


def run(command, env, script, keep=None):
    """Runs command with script on standard input: the digest and line count of its output
    (kept in the file keep when given), its standard error and its exit status."""
    digest = hashlib.sha256()
    lines = 0
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stderr:
        stdin.write(script)
        stdin.seek(0)
        out = open(keep, "wb") if keep else None
        process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE, stderr=stderr,
                                   env=env)
        while chunk := process.stdout.read(1 << 20):
            digest.update(chunk)
            lines += chunk.count(b"\n")
            if out:
                out.write(chunk)
        status = process.wait()
        if out:
            out.close()
        stderr.seek(0)
        return digest.hexdigest(), lines, stderr.read().decode("utf-8", "replace"), status


def first_difference(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        for number, (la, lb) in enumerate(zip(fa, fb), 1):
            if la != lb:
                return f"line {number}: native {la!r}, web {lb!r}"
    return "one output is a prefix of the other"


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    native, web, frozen, table = sys.argv[1:]
    node = shutil.which("node")
    if not node:
        print("SKIP: node is not installed")
        return SKIP
    if not os.path.exists(web):
        print(f"FAIL: {web} is missing: build it with cmake --preset web && "
              "cmake --build --preset web")
        return 1
    here = os.path.dirname(os.path.abspath(__file__))
    native_command = [native]
    native_env = dict(os.environ, LD_PRELOAD=frozen)
    web_command = [node, "--require", os.path.join(here, "frozenclock.cjs"),
                   "--no-experimental-fetch", web]
    web_env = dict(os.environ)
    failures = 0
    passed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        jobs = [(name, script, pool.submit(run, native_command, native_env, script),
                 pool.submit(run, web_command, web_env, script)) for name, script in cases(table)]
        for name, script, native_job, web_job in jobs:
            n, w = native_job.result(), web_job.result()
            if n == w:
                passed += 1
                print(f"PASS: {name}: {n[1]} lines, status {n[3]}")
                continue
            failures += 1
            print(f"FAIL: {name}")
            if n[0] != w[0] or n[1] != w[1]:
                with tempfile.TemporaryDirectory() as d:
                    a, b = os.path.join(d, "native"), os.path.join(d, "web")
                    run(native_command, native_env, script, a)
                    run(web_command, web_env, script, b)
                    print(f"  output differs at {first_difference(a, b)}")
            if n[2] != w[2]:
                print(f"  standard error: native {n[2]!r}, web {w[2]!r}")
            if n[3] != w[3]:
                print(f"  exit status: native {n[3]}, web {w[3]}")
    # A native run with a live clock must tell shrubs apart, or the frozen clock proves nothing.
    shrubs = b"style 2\npress 1 1\n"
    if run(native_command, dict(os.environ), shrubs)[0] == run(native_command, native_env,
                                                                shrubs)[0]:
        failures += 1
        print("FAIL: the frozen clock does not change the shrubs' draws")
    print(f"{passed} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
