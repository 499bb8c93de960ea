#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

# The program, the trace tool and the bench answer a wrong argument alike: status 2, nothing on
# standard output, and one line on standard error that names the argument and points to --help,
# whose text goes to standard output with status 0. Usage: check-usage.sh BIN_DIR.
set -euo pipefail

bin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/fractal-usage.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# check TOOL ARGUMENT LINE: TOOL ARGUMENT must end with status 2 and print LINE alone.
check() {
    local tool=$1 argument=$2 line=$3 status=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
        "$bin/$tool" "$argument" </dev/null >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "$tool $argument: status $status, expected 2"
    [ ! -s "$work/out" ] || fail "$tool $argument: wrote to standard output: $(head -c 200 "$work/out")"
    [ "$(cat "$work/err")" = "$line" ] && [ "$(wc -l <"$work/err")" -eq 1 ] ||
        fail "$tool $argument: standard error is '$(cat "$work/err")', expected '$line'"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
        "$bin/$tool" --help </dev/null >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] && grep -qi '^usage: ' "$work/out" && [ ! -s "$work/err" ] ||
        fail "$tool --help: status $status, standard error '$(cat "$work/err")'"
    echo "checked: $tool $argument"
}

check fractal-figures --bogus "fractal-figures: Unknown option 'bogus' (see fractal-figures --help)"
check fractal-figures --language=fr "fractal-figures: Unknown language 'fr' (see fractal-figures --help)"
check fractal-trace --bogus "fractal-trace: unknown argument '--bogus' (see fractal-trace --help)"
check fractal-bench --bogus "fractal-bench: wrong argument '--bogus' (see fractal-bench --help)"

if [ "$failures" -gt 0 ]; then
    echo "usage: $failures check(s) failed"
    exit 1
fi
echo "usage: all checks passed"
