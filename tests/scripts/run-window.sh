#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

# The README's run command: without a display it says so and fails; on an X server it
# starts the program built by this tree (without installing or rebuilding) and its window
# appears with the right title and size.
set -euo pipefail
top=$1
cd "$top"

fail() { echo "FAIL: $*" >&2; exit 1; }

# No display: one clear line on stderr, a non-zero status, and no program started.
set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM FRACTAL_RUN_BUILT=1 scripts/run 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -ne 0 ] || fail "scripts/run without a display exited 0"
[ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "expected one line, got: $message"
case "$message" in *display*) ;; *) fail "message does not name the display: $message" ;; esac

for tool in Xvfb xdotool xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing; scripts/setup --test installs it"
done

work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"

FRACTAL_RUN_BUILT=1 scripts/run >"$work/run.log" 2>&1 &
program=$!
# Found by its process id (scripts/run ends by exec), which holds in any locale; the title is
# read back from _NET_WM_NAME in a UTF-8 locale, so that xprop shows it as it is.
window=$(timeout 120 xdotool search --sync --onlyvisible --pid "$program" | head -n 1) ||
    fail "no window appeared; scripts/run said: $(tail -n 5 "$work/run.log")"
title=$(LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_NAME)
[ "$title" = '_NET_WM_NAME(UTF8_STRING) = "分形图形演示"' ] || fail "the window's title is $title"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "674x426" ] || fail "window is $geometry, expected 674x426"
kill -0 "$program" || fail "the program is no longer running"
echo "PASS: scripts/run opened a $geometry window on $DISPLAY"

# The title in English only with --language en; an English locale leaves it Chinese.
titled() {
    local expected=$1 window
    shift
    "$@" >"$work/run.log" 2>&1 &
    local started=$!
    window=$(timeout 120 xdotool search --sync --onlyvisible --pid "$started" | head -n 1) ||
        fail "no window appeared for $*; it said: $(tail -n 5 "$work/run.log")"
    title=$(LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_NAME)
    kill "$started"
    wait "$started" 2>/dev/null || true
    [ "$title" = "_NET_WM_NAME(UTF8_STRING) = \"$expected\"" ] || fail "$*: the title is $title"
}
kill "$program"
wait "$program" 2>/dev/null || true
program=""
titled "分形图形演示" env LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 LANGUAGE=en FRACTAL_RUN_BUILT=1 scripts/run
titled "Fractal figures" env FRACTAL_RUN_BUILT=1 scripts/run --language en
echo "PASS: the title is English with --language en only, not under an English locale"
