#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

# The window as a screen reader sees it: fractal-figures on its own Xvfb, in a D-Bus session of
# its own with the accessibility bus, read through AT-SPI by check-atspi.py. Usage:
# run-atspi.sh BIN_DIR. Exits 77, a skip, only where Xvfb, xdotool, D-Bus, the AT-SPI bus or
# python3-pyatspi is not installed.
set -euo pipefail

readonly SKIP=77
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:?usage: run-atspi.sh BIN_DIR}
[ -x "$bin/fractal-figures" ] || { echo "atspi: no fractal-figures in '$bin'" >&2; exit 1; }

skip() {
    echo "atspi: SKIP: $* (scripts/setup --test installs it)"
    exit "$SKIP"
}
for tool in Xvfb xdotool dbus-run-session; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the AT-SPI bus (at-spi2-core) is not installed"
# Debian's python3, which holds the bindings, whatever python3 comes first on PATH.
python=
for candidate in /usr/bin/python3 python3; do
    if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import pyatspi' 2>/dev/null
    then
        python=$candidate
        break
    fi
done
[ -n "$python" ] || skip "python3-pyatspi is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/fractal-atspi.XXXXXX")
xvfb=
cleanup() {
    local status=$?
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    if [ "$status" -eq 0 ]; then
        rm -rf "$work"
    else
        echo "atspi: logs kept in $work"
    fi
}
trap cleanup EXIT

# Xvfb chooses a free display number itself and writes it once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "atspi: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/display" ] || { echo "atspi: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# The session bus starts the accessibility bus when it is first asked for it; Qt's bridge is
# on although no screen reader has said so on the bus. The bus daemons' own chatter goes to
# the log.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS
dbus-run-session -- "$python" "$here/check-atspi.py" "$bin/fractal-figures" "$work" \
    2>"$work/bus.log"
