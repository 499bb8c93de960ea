#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

# Installs the build into a scratch prefix and builds its Debian package, then checks that both
# hold every file, that the desktop entry and AppStream metainfo validate and agree, that the
# manual page renders whole in a UTF-8 locale and without one and names every option, that
# man-db's copies of the page go with the package, that the changelog and the metainfo carry the
# project's version, that the icons are the program's own leaf, that lintian has nothing to say
# at error or warning level nor any hardening remark at any level, that the program is built
# without floating-point contraction, that the source tree is REUSE compliant, that the package
# depends on Qt 6, libwayland-client and the Chinese font, that the packaged program starts, and that the package
# built twice in two other folders is the same to the byte.
# Usage: check-package.sh BUILD_DIR VERSION CMAKE CPACK. A tool that a check needs and that is
# missing fails the test by name: no check is skipped.
set -euo pipefail

readonly APP_ID=org.example.FractalFigures
readonly ICON_SIZES=(48 64 128 256)
readonly DEPENDS=(libqt6core6 libqt6gui6 libqt6widgets6 libwayland-client0 fonts-wqy-microhei)

if [ $# -ne 4 ]; then
    echo "usage: $0 BUILD_DIR VERSION CMAKE CPACK" >&2
    exit 2
fi
build=$1 version=$2 cmake=$3 cpack=$4
source=$(cd "$(dirname "$0")/../.." && pwd)

missing=()
for tool in desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps dpkg-parsechangelog \
    lintian reuse git man groff preconv compare file readelf ar cmp; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "packaging: FAIL: not installed: ${missing[*]} (scripts/setup --test installs them)"
    exit 1
fi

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
    "share/icons/hicolor/scalable/apps/$APP_ID.svg"
    share/man/man1/fractal-figures.1.gz
    share/doc/fractal-figures/copyright
    share/doc/fractal-figures/changelog.gz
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
# The one pedantic remark allowed: the id keeps its capitals until the project has a domain.
if out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1); then
    remarks=$(grep -E '^[EWIP]: ' <<<"$out" | grep -v ': cid-contains-uppercase-letter ' || true)
    [ -z "$remarks" ] || fail "appstreamcli validate --pedantic: $remarks"
    echo "checked: appstreamcli validate --pedantic --no-net"
else
    fail "appstreamcli validate --pedantic: $out"
fi

# A key of a group: the main entry, or the desktop action that starts the program instantly.
entry() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$desktop"; }
action() { sed -n "/^\[Desktop Action instant\]/,/^\[/s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = "Fractal Figures" ] || fail "desktop Name is '$(entry Name)'"
# Chinese desktops in every region find the program by its Chinese name.
for locale in zh zh_CN zh_TW; do
    name=$(entry "Name\\[$locale\\]")
    case $locale in zh_TW) want=分形圖形演示 ;; *) want=分形图形演示 ;; esac
    [ "$name" = "$want" ] || fail "desktop Name[$locale] is '$name', expected $want"
    [ -n "$(action "Name\\[$locale\\]")" ] || fail "the instant action has no Name[$locale]"
    for key in Comment GenericName Keywords; do
        # Keywords are listed for each region only.
        [ "$locale/$key" = zh/Keywords ] || [ -n "$(entry "$key\\[$locale\\]")" ] ||
            fail "the desktop entry has no $key[$locale]"
    done
done
# The metainfo speaks to both Chinese regions, and the project's release has its notes.
for lang in zh-CN zh-TW; do
    for element in name summary p; do
        grep -q "<$element xml:lang=\"$lang\">" "$metainfo" ||
            fail "the metainfo has no $element in $lang"
    done
done
sed -n "/<release version=\"$version\"/,/<\/release>/p" "$metainfo" | grep -q '<description>' ||
    fail "the metainfo's release $version has no notes"
[ "$(entry Exec)" = fractal-figures ] || fail "desktop Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$APP_ID" ] || fail "desktop Icon is '$(entry Icon)'"
[ "$(entry Actions)" = "instant;" ] || fail "desktop Actions is '$(entry Actions)'"
[ "$(action Exec)" = "fractal-figures --instant" ] || fail "instant action runs '$(action Exec)'"
grep -q "<id>$APP_ID</id>" "$metainfo" || fail "metainfo id is not $APP_ID"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch $APP_ID.desktop"
grep -q "<binary>fractal-figures</binary>" "$metainfo" || fail "metainfo does not provide fractal-figures"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "metainfo has no release $version, the project's version"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "metainfo has no project_license MIT"
for control in pointing keyboard; do
    grep -q "<control>$control</control>" "$metainfo" || fail "metainfo does not support the $control control"
done
echo "checked: desktop entry and metainfo agree"

# 3. The manual page renders without a warning, with a NAME line that whatis can read, and
# names every option and shortcut of the program. The options are taken from the program's own
# --help when it has one.
page=$prefix/share/man/man1/fractal-figures.1.gz
if out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>"$work/man.err") &&
    [ ! -s "$work/man.err" ]; then
    grep -q '^ *fractal-figures - ' <<<"$out" || fail "the manual page has no NAME line 'fractal-figures - ...'"
    words=(--instant --help --version Ctrl+C Ctrl+I Tab)
    status=0
    help=$(QT_QPA_PLATFORM=offscreen timeout 2 "$prefix/bin/fractal-figures" --help 2>/dev/null) ||
        status=$?
    if [ "$status" -eq 0 ]; then
        mapfile -t -O ${#words[@]} words < <(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
    else
        echo "note: fractal-figures --help ended with status $status; the page is checked for the known options"
    fi
    for word in "${words[@]}"; do
        grep -qF -- "$word" <<<"$out" || fail "the manual page does not mention $word"
    done
    echo "checked: man -l renders the manual page, which names ${words[*]}"
else
    fail "man -l: $(cat "$work/man.err")"
fi
# Without a locale man formats for ASCII, which has no Chinese glyphs: the page gives the
# window's texts in English there, in ASCII alone and without a warning, and with their Chinese,
# pinyin and English in a UTF-8 locale. groff at every warning says the same for both devices.
if ascii=$(env -u LANGUAGE LANG= LC_ALL= MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err") &&
    [ ! -s "$work/man.err" ]; then
    LC_ALL=C grep -q '[^ -~]' <<<"$ascii" &&
        fail "the manual page without a locale holds more than ASCII: $(LC_ALL=C grep -m 3 '[^ -~]' <<<"$ascii")"
    for label in '"pause"' '"moire pattern"' '"C figure"'; do
        grep -qF -- "$label" <<<"$ascii" || fail "the manual page without a locale does not name $label"
    done
    grep -q '分形图形演示 (fēnxíng' <<<"$out" ||
        fail "the manual page in a UTF-8 locale does not give the window's title with its pinyin"
    echo "checked: man -l without a locale renders the whole manual page in ASCII"
else
    fail "man -l without a locale: $(cat "$work/man.err")"
fi
for device in ascii utf8; do
    zcat "$page" | preconv -e UTF-8 | groff -ww -man -T"$device" >/dev/null 2>"$work/groff.err"
    [ ! -s "$work/groff.err" ] || fail "groff -ww -man -T$device: $(head -n 5 "$work/groff.err")"
done
echo "checked: groff -ww -man -Tascii and -Tutf8 give no warning"

# 4. The changelog is a Debian changelog whose newest entry is the project's version, and the
# copyright file is machine-readable and carries the licence text of LICENSE.
zcat "$prefix/share/doc/fractal-figures/changelog.gz" >"$work/changelog"
# dpkg-parsechangelog only warns about a malformed entry, so a warning fails the check too.
newest=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>"$work/changelog.err") &&
    [ ! -s "$work/changelog.err" ] || fail "the changelog does not parse: $(cat "$work/changelog.err")"
[ "$newest" = "$version" ] || fail "the changelog's newest entry is '$newest', the project is $version"
copyright=$prefix/share/doc/fractal-figures/copyright
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in the machine-readable format"
# The stand-alone licence paragraph is the one that begins with its License line.
licence=$(awk -v RS= '/^License: MIT\n/' "$copyright" | sed -e '1d' -e 's/^ //' -e 's/^\.$//')
[ "$licence" = "$(tail -n +5 "$source/LICENSE")" ] ||
    fail "the copyright file's MIT text differs from LICENSE"
grep -q '^License: CC0-1.0$' "$copyright" || fail "the copyright file has no CC0-1.0 licence for the metainfo"
echo "checked: changelog $newest and copyright"

# 5. The icons are the program's leaf: drawing them again gives the same pictures.
if "$source/packaging/make-icons" "$build/bin" "$work/icons" >"$work/icons.log" 2>&1; then
    cmp -s "$work/icons/$APP_ID.svg" "$source/packaging/icons/$APP_ID.svg" ||
        fail "packaging/icons/$APP_ID.svg is not the leaf that make-icons draws"
    for size in "${ICON_SIZES[@]}"; do
        differ=$(compare -metric AE "$work/icons/$APP_ID-$size.png" \
            "$source/packaging/icons/$APP_ID-$size.png" null: 2>&1) || true
        [ "$differ" = 0 ] || fail "the ${size}x$size icon differs from the leaf in $differ pixels"
    done
    echo "checked: the icons are the leaf that make-icons draws"
else
    fail "make-icons: $(cat "$work/icons.log")"
fi

# 6. The source tree is REUSE compliant; only a git work tree says which files are the project's
# (without one, reuse would judge every file of the build folders too).
if ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    fail "reuse lint cannot run: $source is not a git work tree"
elif out=$(reuse --root "$source" lint 2>&1); then
    echo "checked: reuse lint"
else
    fail "reuse lint: $out"
fi

# 7. cpack -G DEB, and the package's control fields.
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

# 8. lintian has nothing to say at error or warning level, and no hardening remark at any
# level down to the pedantic and informational ones. No tag is suppressed.
status=0
out=$(lintian --pedantic --display-info --fail-on error,warning --tag-display-limit 0 "$deb" \
    2>&1) || status=$?
remarks=$(grep -E '^[EW]: |hardening' <<<"$out" || true)
if [ "$status" -ne 0 ] || [ -n "$remarks" ]; then
    fail "lintian (status $status): $out"
else
    echo "checked: lintian --pedantic --display-info: no error, warning or hardening tag"
    grep -E '^[IP]: ' <<<"$out" | sed 's/^/note: lintian: /' || true
fi

# The hardening flags leave floating-point contraction off: every compilation unit of the
# program, as its debug information records the compiler's flags, was built with
# -ffp-contract=off as the last word on contraction, and with the stack protector.
producers=$(readelf -p .debug_str "$build/bin/fractal-figures" | sed -n 's/^ *\[ *[0-9a-f]*\]  //p' |
    grep '^GNU C' || true)
if [ -z "$producers" ]; then
    fail "$build/bin/fractal-figures records no compiler flags"
else
    while read -r producer; do
        contraction=$(grep -oE -- '-ffp-contract=[a-z]+' <<<"$producer" | tail -n 1)
        [ "$contraction" = -ffp-contract=off ] && grep -q -- '-fstack-protector-strong' <<<"$producer" ||
            fail "a part of the program was built with: $producer"
    done <<<"$producers"
    echo "checked: the program is built with -ffp-contract=off and -fstack-protector-strong"
fi

# The maintainer scripts remove man-db's formatted copies of the page, in every locale's cache,
# when the package is installed and when it goes, and leave every other page's copies.
for step in "postinst configure" "postrm remove" "postrm purge"; do
    cache=$work/maintainer/var/cache/man
    rm -rf "$work/maintainer"
    mkdir -p "$cache/cat1" "$cache/zh_CN/cat1"
    touch "$cache/cat1/fractal-figures.1.gz" "$cache/zh_CN/cat1/fractal-figures.1.gz" \
        "$cache/cat1/ls.1.gz"
    dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - "./${step% *}" >"$work/script"
    DPKG_ROOT=$work/maintainer sh "$work/script" "${step#* }" ||
        fail "$step ended with status $?"
    left=$(cd "$cache" && find . -type f | sort | tr '\n' ' ')
    [ "$left" = "./cat1/ls.1.gz " ] || fail "after $step the cache holds: $left"
done
echo "checked: the maintainer scripts remove the page's formatted copies and nothing else"

# 9. dpkg -x into a scratch root: the same files under /usr, and a program that starts.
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

# 10. Reproducible: the package built twice more, from the same sources in two other folders of
# different depths and at other times, is the same to the byte.
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
repro=()
for dir in "$work/repro/one" "$work/repro/two/a/little/deeper"; do
    mkdir -p "$dir"
    if "$cmake" -S "$source" -B "$dir" -G "$generator" -DCMAKE_BUILD_TYPE="$build_type" \
        -DBUILD_TESTING=OFF >"$dir.log" 2>&1 &&
        "$cmake" --build "$dir" --target fractal-figures package-docs >>"$dir.log" 2>&1 &&
        "$cpack" -G DEB --config "$dir/CPackConfig.cmake" -B "$dir/deb" >>"$dir.log" 2>&1; then
        repro+=("$dir"/deb/*.deb)
    else
        tail -n 20 "$dir.log"
        fail "the package could not be built again in $dir"
    fi
done
if [ ${#repro[@]} -eq 2 ]; then
    if cmp -s "${repro[0]}" "${repro[1]}"; then
        echo "checked: the package built in two other folders is the same to the byte ($(sha256sum <"${repro[0]}" | cut -c1-16))"
    else
        for i in 0 1; do
            mkdir -p "$work/unpacked$i"
            (cd "$work/unpacked$i" && ar x "${repro[$i]}" && mkdir data &&
                tar -xf data.tar.* -C data && tar -tvf data.tar.* >data.list)
        done
        differing=$(diff -rq "$work/unpacked0" "$work/unpacked1" 2>&1 | head -n 10 || true)
        fail "the package differs when built in another folder: $differing"
    fi
fi

if [ "$failures" -gt 0 ]; then
    echo "packaging: $failures check(s) failed"
    exit 1
fi
echo "packaging: all checks passed"
