#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

# Checks that every quoted include in src/, tools/ and web/ points to the file's own layer or
# one below it. The layers, bottom first: core, figures and moire (side by side), dispatch,
# raster, trace, window; the tools may include any of them; the browser edition's bindings in
# web/ only the layers without Qt.
set -euo pipefail
cd "$1"

# The layers each folder may include, besides itself.
declare -A allowed=(
    [core]=""
    [figures]="core"
    [moire]="core"
    [dispatch]="core figures moire"
    [raster]="core"
    [trace]="core figures moire dispatch"
    [window]="core figures moire dispatch raster"
    [tools/trace]="core figures moire dispatch raster trace"
    [tools/bench]="core figures moire dispatch raster window"
    [web]="core figures moire dispatch trace"
)

status=0
while IFS= read -r -d '' file; do
    case "$file" in
        src/*) layer=${file#src/}; layer=${layer%%/*} ;;
        tools/*) layer=$(dirname "$file") ;;
        web/*) layer=web ;;
    esac
    [ -n "${allowed[$layer]+set}" ] || { echo "FAIL: $file is in no known layer ($layer)"; status=1; continue; }
    while IFS= read -r target; do
        case "$target" in
            */*) to=${target%%/*} ;;
            *) to=$layer ;; # a header beside the file
        esac
        if [ "$to" != "$layer" ] && [[ " ${allowed[$layer]} " != *" $to "* ]]; then
            echo "FAIL: $file includes \"$target\", a layer above or beside it"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src tools web \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

[ "$status" -eq 0 ] && echo "PASS: every include points down the layers"
exit "$status"
