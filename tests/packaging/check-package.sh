#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds its Debian package, then checks that both
# hold every file, that the desktop entry and AppStream metainfo validate and agree, that the
# package depends on Qt 6 and the Chinese font, and that the packaged program starts.
# Usage: check-package.sh BUILD_DIR VERSION CMAKE CPACK. Exits 77 when a Debian tool is missing.
set -euo pipefail

readonly SKIP=77
readonly APP_ID=org.example.FractalFigures
readonly ICON_SIZES=(48 64 128 256)
readonly DEPENDS=(libqt6core6 libqt6gui6 libqt6widgets6 fonts-wqy-microhei)

if [ $# -ne 4 ]; then
    echo "usage: $0 BUILD_DIR VERSION CMAKE CPACK" >&2
    exit 2
fi
build=$1 version=$2 cmake=$3 cpack=$4

for tool in desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "packaging: SKIP: $tool is not installed (scripts/setup --test installs it)"
        exit "$SKIP"
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/fractal-packaging.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The files under the prefix, as the install and the package must both have them.
expected=(
    bin/fractal-figures
    "share/applications/$APP_ID.desktop"
    "share/metainfo/$APP_ID.metainfo.xml"
)
for size in "${ICON_SIZES[@]}"; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$APP_ID.png")
done

# png_size FILE: width and height from the PNG header.
png_size() {
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    echo "${w}x$h"
}

# check_tree ROOT WHAT: every expected file is under ROOT, nothing else is, and the files are sound.
check_tree() {
    local root=$1 what=$2 file size
    for file in "${expected[@]}"; do
        [ -f "$root/$file" ] || fail "$what: $file is missing"
    done
    local extra
    extra=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort |
        comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
    [ -z "$extra" ] || fail "$what: files that should not be there: $extra"
    [ -x "$root/bin/fractal-figures" ] || fail "$what: bin/fractal-figures is not executable"
    for size in "${ICON_SIZES[@]}"; do
        file=$root/share/icons/hicolor/${size}x$size/apps/$APP_ID.png
        [ -f "$file" ] || continue
        [ "$(png_size "$file")" = "${size}x$size" ] ||
            fail "$what: the ${size}x$size icon is $(png_size "$file")"
    done
    echo "checked: $what"
}

# 1. cmake --install into a scratch prefix.
prefix=$work/install/usr
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
check_tree "$prefix" "cmake --install"

# 2. The desktop entry and the metainfo validate without a remark, and agree with each other
# and with the installed files.
desktop=$prefix/share/applications/$APP_ID.desktop
metainfo=$prefix/share/metainfo/$APP_ID.metainfo.xml
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
    echo "checked: desktop-file-validate"
else
    fail "desktop-file-validate: $out"
fi
if out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
    echo "checked: appstreamcli validate --no-net"
else
    fail "appstreamcli validate: $out"
fi

entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = "Fractal Figures" ] || fail "desktop Name is '$(entry Name)'"
[ "$(entry 'Name\[zh_CN\]')" = "分形图形演示" ] || fail "desktop Name[zh_CN] is '$(entry 'Name\[zh_CN\]')'"
[ "$(entry Exec)" = fractal-figures ] || fail "desktop Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$APP_ID" ] || fail "desktop Icon is '$(entry Icon)'"
grep -q "<id>$APP_ID</id>" "$metainfo" || fail "metainfo id is not $APP_ID"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch $APP_ID.desktop"
grep -q "<binary>fractal-figures</binary>" "$metainfo" || fail "metainfo does not provide fractal-figures"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "metainfo has no release $version, the project's version"
echo "checked: desktop entry and metainfo agree"

# 3. cpack -G DEB, and the package's control fields.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack -G DEB failed"; exit 1; }
debs=("$work"/deb/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made ${#debs[@]} packages: ${debs[*]}"
    exit 1
fi
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = fractal-figures ] || fail "package name is $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for package in "${DEPENDS[@]}"; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "the package does not depend on $package: $depends"
done
echo "checked: package $(basename "$deb"), Depends: $depends"

# 4. dpkg -x into a scratch root: the same files under /usr, and a program that starts.
dpkg -x "$deb" "$work/root"
check_tree "$work/root/usr" "dpkg -x"
missing=$(ldd "$work/root/usr/bin/fractal-figures" | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries not found: $missing"
status=0
QT_QPA_PLATFORM=offscreen timeout 2 "$work/root/usr/bin/fractal-figures" >"$work/run.log" 2>&1 ||
    status=$?
# Still running when the timeout ends it: it started and waited for events.
[ "$status" -eq 124 ] && echo "checked: the packaged program starts" ||
    { cat "$work/run.log"; fail "the packaged program ended with status $status within 2 s"; }

if [ "$failures" -gt 0 ]; then
    echo "packaging: $failures check(s) failed"
    exit 1
fi
echo "packaging: all checks passed"
