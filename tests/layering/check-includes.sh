#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

# Checks that every quoted include in src/, tools/ and web/ names its layer ("layer/file.h")
# and points to the file's own layer or one below it. The layers, bottom first: core; figures
# and moire side by side; dispatch; pixels; player; inspector; raster; trace; window. A tool
# may include the layers of its table row and its own files, as "<tool>/file.h"; the browser
# edition's bindings in web/ only the layers without Qt.
set -euo pipefail
cd "$1"

# The layers each folder may include, besides itself.
declare -A allowed=(
    [core]=""
    [figures]="core"
    [moire]="core"
    [dispatch]="core figures moire"
    [pixels]="core"
    [player]="core figures moire dispatch pixels"
    [inspector]="core figures moire dispatch pixels player"
    [raster]="core pixels"
    [trace]="core figures moire dispatch"
    [window]="core figures moire dispatch pixels player inspector raster"
    [tools/trace]="core figures moire dispatch pixels raster trace"
    [tools/bench]="core figures moire dispatch pixels player inspector raster window"
    [tools/passes]="core moire pixels"
    [web]="core figures moire dispatch pixels player inspector trace"
)

status=0
while IFS= read -r -d '' file; do
    case "$file" in
        src/*) layer=${file#src/}; layer=${layer%%/*}; own=$layer ;;
        tools/*) layer=$(dirname "$file"); own=${layer#tools/} ;;
        web/*) layer=web; own=web ;;
    esac
    [ -n "${allowed[$layer]+set}" ] || { echo "FAIL: $file is in no known layer ($layer)"; status=1; continue; }
    while IFS= read -r target; do
        case "$target" in
            */*) to=${target%%/*} ;;
            *)
                echo "FAIL: $file includes \"$target\" without its layer (write \"$own/$target\")"
                status=1
                continue
                ;;
        esac
        if [ "$to" != "$own" ] && [[ " ${allowed[$layer]} " != *" $to "* ]]; then
            echo "FAIL: $file includes \"$target\", a layer above or beside it"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src tools web \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

[ "$status" -eq 0 ] && echo "PASS: every include names its layer and points down the layers"
exit "$status"
