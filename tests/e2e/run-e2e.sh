#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

# End-to-end test: runs fractal-figures on its own Xvfb, drives it with real X input and checks
# the pixels of screenshots. Usage: run-e2e.sh [BIN_DIR]; BIN_DIR defaults to $FRACTAL_BIN and
# must hold fractal-figures and fractal-trace. Exits 77 when the X tools are not installed.
# FRACTAL_E2E_DISPLAYS=FIRST-LAST chooses the range of display numbers to try (default 200-299);
# FRACTAL_E2E_KEEP=1 keeps the screenshots of a passing run; FRACTAL_E2E_RATIO sets the device
# pixel ratio of the dense-screen run (default 7). Against a sanitizer build it takes the options
# of the asan test preset unless ASAN_OPTIONS is set.
set -euo pipefail

readonly SKIP=77
readonly TITLE='分形图形演示'
readonly WINDOW_W=674 WINDOW_H=426

# Window-relative places of the controls: option button i at (OPT_X, OPT_Y0 + OPT_DY * i), the
# moire button, and the hint label with a margin for its glyphs.
readonly OPT_X=598 OPT_Y0=38 OPT_DY=28
readonly MOIRE_X=618 MOIRE_Y=244
readonly LABEL=12,8,118,28
# The learner's panel under the moire button: its pause, replay, stroke and pass buttons, the
# button of the learner's window, the slowest end of its speed slider, its status line and its
# progress line.
readonly PANEL=568,261,672,424
readonly PAUSE_X=594 PAUSE_Y=310 REPLAY_X=646 REPLAY_Y=310
readonly STROKE_X=594 STROKE_Y=331 UNIT_X=646 UNIT_Y=331
readonly LEARNER_X=620 LEARNER_Y=352
readonly SLOWEST_X=574 SLOWEST_Y=288
readonly STATUS=570,261,670,277 PROGRESS=570,364,670,423
# The client area of the drawing box inside its 2-pixel border.
readonly CLIENT=2,2,562,422

# Colours as the screen shows them (RRGGBB).
readonly C_COLOUR=C86432 LEAF=10D010 SHRUB=DC783C
readonly BRANCH=008001 STRAND=60F001 CIRCLE=B40000
readonly MOIRE_LAST=B80000 # the last pixel that the last pass sets, at the client's top-left

# Clicks of the impatient burst, each nesting a run of its own, and the dense screen.
readonly BURST=3000
readonly RATIO=${FRACTAL_E2E_RATIO:-7}

here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-${FRACTAL_BIN:-}}
if [ -z "$bin" ] || [ ! -x "$bin/fractal-figures" ] || [ ! -x "$bin/fractal-trace" ]; then
    echo "e2e: no fractal-figures and fractal-trace in '$bin'" >&2
    exit 1
fi

for tool in Xvfb xdotool import weston; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "e2e: SKIP: $tool is not installed (scripts/setup --test installs it)"
        exit "$SKIP"
    fi
done
python=
for candidate in /usr/bin/python3 python3; do
    if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import Xlib' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "e2e: SKIP: python3 with python3-xlib is not installed (scripts/setup --test installs it)"
    exit "$SKIP"
fi

# A sanitizer build needs its suppressions on a real X server: ctest passes the preset's
# options on, and a run by hand reads them from the preset.
if [ -z "${ASAN_OPTIONS:-}" ] && ldd "$bin/fractal-figures" 2>/dev/null | grep -q libasan; then
    eval "$("$python" - "$here/../.." <<'PRESET'
import json, shlex, sys
root = sys.argv[1]
with open(root + "/CMakePresets.json") as f:
    presets = json.load(f)["testPresets"]
asan = next(p for p in presets if p["name"] == "asan")
for name, value in asan["environment"].items():
    print(f"export {name}={shlex.quote(value.replace('${sourceDir}', root))}")
PRESET
    )"
    echo "e2e: a sanitizer build, with the asan test preset's options"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/fractal-e2e.XXXXXX")
xvfb_pid= weston_pid= app_pid= wid= failures=0 helper_pid=
extra_pids=()

cleanup() {
    local status=$?
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    [ -n "$helper_pid" ] && kill "$helper_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    for pid in "${extra_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null
    if [ "$status" -eq 0 ] && [ -z "${FRACTAL_E2E_KEEP:-}" ]; then
        rm -rf "$work"
    else
        echo "e2e: screenshots and logs kept in $work"
    fi
}
trap cleanup EXIT

probe() { "$python" "$here/probe.py" "$@"; }

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect NAME VALUE OP LIMIT: one numeric check, printed either way.
expect() {
    local name=$1 value=$2 op=$3 limit=$4
    if [ "$value" "-$op" "$limit" ]; then
        echo "ok: $name ($value, -$op $limit)"
    else
        fail "$name: $value, expected -$op $limit"
    fi
}

# launch_xvfb SCREEN: starts an Xvfb with one screen of SCREEN (WIDTHxHEIGHTxDEPTH) on a free
# display number, and sets launched_pid and launched_display.
launch_xvfb() {
    local screen=$1
    local range=${FRACTAL_E2E_DISPLAYS:-200-299}
    local first=${range%-*} last=${range#*-}
    local size=$((last - first + 1)) offset=$((RANDOM % (last - first + 1))) i n
    for ((i = 0; i < size; i++)); do
        n=$((first + (offset + i) % size))
        if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
            continue
        fi
        # Xvfb writes the display number to the descriptor once it accepts clients.
        rm -f "$work/display"
        Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -displayfd 3 \
            3>"$work/display" >"$work/xvfb.log" 2>&1 &
        launched_pid=$!
        for _ in $(seq 100); do
            if [ -s "$work/display" ]; then
                launched_display=":$n"
                return 0
            fi
            kill -0 "$launched_pid" 2>/dev/null || break
            sleep 0.1
        done
        # Another server took the number first, or this one hung: try the next number.
        kill "$launched_pid" 2>/dev/null || true
        wait "$launched_pid" 2>/dev/null || true
        launched_pid=
    done
    echo "e2e: no Xvfb could be started on displays $range" >&2
    cat "$work/xvfb.log" >&2
    exit 1
}

# The screen of the main server: large enough for the window at the dense screen's ratio.
SCREEN_W=$(awk -v r="$RATIO" 'BEGIN { w = int(700 * r) + 1; print (w < 1024 ? 1024 : w) }')
SCREEN_H=$(awk -v r="$RATIO" 'BEGIN { h = int(460 * r) + 1; print (h < 768 ? 768 : h) }')
readonly SCREEN_W SCREEN_H

start_xvfb() {
    launch_xvfb "${SCREEN_W}x${SCREEN_H}x24"
    xvfb_pid=$launched_pid
    export DISPLAY=$launched_display
}

# other_xvfb SCREEN: an Xvfb of that screen besides the main one, for the program to be
# started on with DISPLAY=$launched_display; it is ended with the test.
other_xvfb() {
    launch_xvfb "$1"
    extra_pids+=("$launched_pid")
}

# position: the window's top-left corner on the screen, as X,Y.
position() {
    xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p'
}

# shot NAME: a screenshot of the window into $work/NAME.ppm.
shot() {
    import -window "$wid" -depth 8 "ppm:$work/$1.ppm"
}

# settle: waits until the program has handled every event so far and the screen has stopped
# changing. The ping is answered from the event loop, so it comes only after a figure that
# was drawing has been finished; the picture is then presented within a frame.
settle() {
    local previous=$work/settle-a.ppm current=$work/settle-b.ppm
    if ! probe ping "$wid" 30; then
        fail "the program did not answer a ping within 30 s"
        return 1
    fi
    import -window "$wid" -depth 8 "ppm:$previous"
    for _ in $(seq 40); do
        sleep 0.05
        import -window "$wid" -depth 8 "ppm:$current"
        if cmp -s "$previous" "$current"; then
            return 0
        fi
        mv "$current" "$previous"
    done
    fail "the window kept changing for 2 s"
}

# click X Y [BUTTON]: a real click at window-relative (X, Y).
click() {
    xdotool mousemove --window "$wid" "$1" "$2" click "${3:-1}"
}

# held COMMAND...: runs the command with the program stopped, so that every event it sends is
# waiting when the program goes on. A burst of clicks sent that way nests its runs as deep as
# they go on any machine: the first click starts a run, whose first real pump takes the next
# click, and so on, where clicks sent to a running program nest only while each run lasts
# longer than the gap between two clicks, which a fast machine's runs do not.
held() {
    local status=0
    kill -STOP "$app_pid"
    "$@" || status=$?
    kill -CONT "$app_pid"
    return "$status"
}

# device_of V RATIO: the window device pixel of logical window pixel V at that ratio.
device_of() {
    awk -v v="$1" -v r="$2" 'BEGIN { printf "%d", v * r + 0.5 }'
}

choose_style() {
    click "$OPT_X" $((OPT_Y0 + OPT_DY * $1))
    settle
}

# start_app NAME [--close FD] [VAR=VALUE]... [-- ARGUMENT...]: starts the program with those
# variables and arguments, its standard error in $work/NAME.err (with FD 0, 1 or 2 closed when
# asked), and waits for its window. There is no window manager: wait for the window to be
# mapped, never for it to be active.
start_app() {
    local name=$1 close=
    shift
    if [ "${1:-}" = --close ]; then
        close=$2
        shift 2
    fi
    local vars=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        vars+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    (
        case $close in
            0) exec 0<&- ;;
            1) exec 1>&- ;;
            2) exec 2>&- ;;
        esac
        exec env QT_QPA_PLATFORM=xcb "${vars[@]}" "$bin/fractal-figures" "$@"
    ) >"$work/$name.out" 2>"$work/$name.err" &
    app_pid=$!
    # Found by the process id it carries, which holds in any locale; in the C locale Qt writes
    # the title's UTF-8 bytes into WM_NAME as if they were Latin-1, where xdotool --name
    # cannot match them. The title itself is read from _NET_WM_NAME, as bytes.
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1) || true
    if [ -z "$wid" ]; then
        echo "FAIL: no visible window of the program within 30 s"
        cat "$work/$name.err"
        exit 1
    fi
    local title
    title=$(probe title "$wid") || true
    if [ "$title" != "$TITLE" ]; then
        echo "FAIL: the window is titled '$title', expected $TITLE"
        exit 1
    fi
}

# await_exit WHAT SECONDS: the program must end within that time, with status 0.
await_exit() {
    local what=$1 seconds=$2 status=0
    for _ in $(seq $((seconds * 20))); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            wait "$app_pid" || status=$?
            app_pid=
            expect "$what: exit status" "$status" eq 0
            return 0
        fi
        sleep 0.05
    done
    fail "$what: the program was still running $seconds s after the close request"
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

# render NAME: the client area as the trace tool draws the events on standard input.
render() {
    "$bin/fractal-trace" --png "$work/$1.png" >"$work/$1.trace"
}

start_xvfb
echo "e2e: Xvfb on $DISPLAY"

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
# Instant mode: the checks below look at finished drawings.
start_app app -- --instant
echo "ok: window $wid titled $TITLE"
[ "$(position)" = "$(((SCREEN_W - WINDOW_W) / 2)),$(((SCREEN_H - WINDOW_H) / 2))" ] &&
    echo "ok: the window is centred on the screen" ||
    fail "the window is at $(position) on a ${SCREEN_W}x$SCREEN_H screen, not centred"

# Size and fixedness: the client area is 674 x 426 and cannot be resized.
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "${WINDOW_W}x$WINDOW_H" ] && echo "ok: window size $geometry" ||
    fail "window size is $geometry, expected ${WINDOW_W}x$WINDOW_H"
hints=$(xprop -id "$wid" WM_NORMAL_HINTS 2>/dev/null || true)
if grep -q "minimum size: $WINDOW_W by $WINDOW_H" <<<"$hints" &&
    grep -q "maximum size: $WINDOW_W by $WINDOW_H" <<<"$hints"; then
    echo "ok: the window cannot be resized"
else
    fail "the size hints do not fix the window at ${WINDOW_W}x$WINDOW_H: $hints"
fi

settle
shot start
expect "start: the box is white outside the hint" \
    "$(probe count "$work/start.ppm" nonwhite --in "$CLIENT" --out "$LABEL")" eq 0
expect "start: the hint label is shown" "$(probe count "$work/start.ppm" nonwhite --in "$LABEL")" gt 50

# Presses on the box's sunken border, its sides and corners, are outside the client area and
# draw nothing, not even the C figure that any press inside draws.
for at in 0,0 1,200 300,1 563,200 300,423 564,424 0,424 564,0 1,1; do
    click "${at%,*}" "${at#*,}"
done
settle
shot border-presses
expect "border presses: pixels that differ from the start" \
    "$(probe differ "$work/start.ppm" "$work/border-presses.ppm")" eq 0

# The C figure: always in the same place, in user x 149..571 and y 337..568, wherever the press.
choose_style 0
click 60 80
settle
shot c-figure
c_region=$(probe rect 149 337 571 568 1)
expect "C figure: its colour inside its region" \
    "$(probe count "$work/c-figure.ppm" "$C_COLOUR" --in "$c_region")" gt 2000
expect "C figure: its colour outside its region" \
    "$(probe count "$work/c-figure.ppm" "$C_COLOUR" --out "$c_region")" eq 0
read -r ux uy _ _ <<<"$(probe user 60 80)"
printf 'press %s %s\n' "$ux" "$uy" | render c-figure
expect "C figure: pixels that differ from the trace tool's drawing" \
    "$(probe render "$work/c-figure.ppm" "$work/c-figure.png" --out "$LABEL")" eq 0
click 500 400 3
settle
shot c-figure-right
expect "C figure: pixels that differ after a right press elsewhere" \
    "$(probe differ "$work/c-figure.ppm" "$work/c-figure-right.ppm")" eq 0

# The leaf grows up from the press point: user x -130..143 and y -413..0 around it.
choose_style 1
shot leaf-chosen
expect "leaf: pixels of the box that differ after choosing the style" \
    "$(probe differ "$work/c-figure-right.ppm" "$work/leaf-chosen.ppm" --in "$CLIENT")" eq 0
press_x=282 press_y=352
click "$press_x" "$press_y"
settle
shot leaf
read -r ux uy x0 y0 <<<"$(probe user "$press_x" "$press_y")"
leaf_region=$(probe rect $((x0 - 130)) $((y0 - 413)) $((x0 + 143)) "$y0" 1)
expect "leaf: its colour inside its region" \
    "$(probe count "$work/leaf.ppm" "$LEAF" --in "$leaf_region")" gt 1000
expect "leaf: its colour outside its region" \
    "$(probe count "$work/leaf.ppm" "$LEAF" --out "$leaf_region")" eq 0
expect "leaf: the first rib piece, straight up from the press" \
    "$(probe count "$work/leaf.ppm" "$LEAF" --in "$(probe rect "$x0" $((y0 - 119)) "$x0" $((y0 - 1)) 1)")" ge 80
expect "leaf: the C figure is cleared" "$(probe count "$work/leaf.ppm" "$C_COLOUR")" eq 0
printf 'style 1\npress %s %s\n' "$ux" "$uy" | render leaf
expect "leaf: pixels that differ from the trace tool's drawing" \
    "$(probe render "$work/leaf.ppm" "$work/leaf.png" --out "$LABEL")" eq 0

# Six random shrubs whose bases lie in user x 100..499 and y 300..449; the generator is
# reseeded from the clock, so a second press draws other shrubs.
choose_style 2
click 500 60
settle
shot shrub
expect "shrub: its colour" "$(probe count "$work/shrub.ppm" "$SHRUB" --in "$CLIENT")" gt 100
expect "shrub: its colour where the bases lie" \
    "$(probe count "$work/shrub.ppm" "$SHRUB" --in "$(probe rect 100 300 499 449)")" ge 6
expect "shrub: its colour outside the box" \
    "$(probe count "$work/shrub.ppm" "$SHRUB" --out "$CLIENT")" eq 0
expect "shrub: the leaf is cleared" "$(probe count "$work/shrub.ppm" "$LEAF")" eq 0
click 500 60
settle
shot shrub-again
expect "shrub: pixels that differ between two presses" \
    "$(probe differ "$work/shrub.ppm" "$work/shrub-again.ppm" --in "$CLIENT")" gt 100

# Two tall trees: one at the press with strands, one 50 units left and up with circles. Their
# middle chains do not depend on the random numbers.
choose_style 3
press_x=282 press_y=283
click "$press_x" "$press_y"
settle
shot tree
read -r ux uy x0 y0 <<<"$(probe user "$press_x" "$press_y")"
trunk=$(probe rect "$ux" "$uy" "$ux" "$(awk "BEGIN { print $uy + 120 }")" 1)
expect "tree: the first trunk hangs down from the press" \
    "$(probe count "$work/tree.ppm" "$BRANCH" --in "$trunk")" ge 60
# The strand at the end of the first middle chain hangs straight down from (x0 + 54, y0 - 167)
# at least 50 units; the second crown may draw over it, but never in white.
strand=$(probe rect $((x0 + 54)) $((y0 - 166)) $((x0 + 54)) $((y0 - 118)))
strand_pixels=$(probe count "$work/tree.ppm" any --in "$strand")
expect "tree: pixels on the strand of the first middle chain" "$strand_pixels" ge 30
expect "tree: drawn pixels on that strand" \
    "$(probe count "$work/tree.ppm" nonwhite --in "$strand")" eq "$strand_pixels"
expect "tree: the circle at the end of the second middle chain" \
    "$(probe count "$work/tree.ppm" "$CIRCLE" --in "$(probe rect $((x0 + 2)) $((y0 - 219)) $((x0 + 6)) $((y0 - 215)) 1)")" ge 2
# Every branch end lies within 182 units of its crown's start; strands hang 69 further down.
branch_region=$(probe rect $((x0 - 232)) $((y0 - 232)) $((x0 + 182)) $((y0 + 182)) 1)
strand_region=$(probe rect $((x0 - 186)) $((y0 - 182)) $((x0 + 186)) $((y0 + 251)) 1)
circle_region=$(probe rect $((x0 - 234)) $((y0 - 234)) $((x0 + 134)) $((y0 + 134)) 1)
expect "tree: branches outside their region" \
    "$(probe count "$work/tree.ppm" "$BRANCH" --out "$branch_region")" eq 0
expect "tree: strands outside their region" \
    "$(probe count "$work/tree.ppm" "$STRAND" --out "$strand_region")" eq 0
expect "tree: circles outside their region" \
    "$(probe count "$work/tree.ppm" "$CIRCLE" --out "$circle_region")" eq 0
expect "tree: branches" "$(probe count "$work/tree.ppm" "$BRANCH")" gt 1000
expect "tree: strands" "$(probe count "$work/tree.ppm" "$STRAND")" gt 1000
expect "tree: circles" "$(probe count "$work/tree.ppm" "$CIRCLE")" gt 1000
expect "tree: the shrubs are cleared" "$(probe count "$work/tree.ppm" "$SHRUB")" eq 0

# The snowflake: a colour-cycling triangle with one vertex at the press. Its first point takes
# the pen colour that the trees left, which the trace tool reproduces with a tree press first.
# Chosen with the keyboard: the arrow keys follow the tab order 0, 1, 2, 4, 3, so three Downs
# from the C figure reach the snowflake. The drawing below shows which style was chosen.
choose_style 0
xdotool key --delay 50 Down Down Down
settle
press_x=282 press_y=352
click "$press_x" "$press_y"
settle
shot snowflake
read -r ux uy x0 y0 <<<"$(probe user "$press_x" "$press_y")"
expect "snowflake: coloured pixels at the press" \
    "$(probe count "$work/snowflake.ppm" tinted --in $((press_x - 2)),$((press_y - 2)),$((press_x + 2)),$((press_y + 2)))" ge 2
expect "snowflake: distinct colours" \
    "$(probe colours "$work/snowflake.ppm" --in "$CLIENT" --out "$LABEL")" gt 100
printf 'style 4\npress %s %s\n' "$ux" "$uy" | render snowflake-alone
read -r bx0 by0 bx1 by1 <<<"$(probe bbox <"$work/snowflake-alone.trace")"
expect "snowflake: drawn pixels outside the figure's extent" \
    "$(probe count "$work/snowflake.ppm" nonwhite --in "$CLIENT" --out "$LABEL" \
        --out "$(probe rect "$bx0" "$by0" "$bx1" "$by1" 1)")" eq 0
printf 'style 3\npress %s %s\nstyle 4\npress %s %s\n' "$ux" "$uy" "$ux" "$uy" | render snowflake
expect "snowflake: pixels that differ from the trace tool's drawing" \
    "$(probe render "$work/snowflake.ppm" "$work/snowflake.png" --out "$LABEL")" eq 0

# The moire pattern: two fans of lines, then thirty ring passes over the whole client area.
click "$MOIRE_X" "$MOIRE_Y"
finished=
for _ in $(seq 600); do
    shot moire-progress
    if [ "$(probe pixel "$work/moire-progress.ppm" 2 2)" = "$MOIRE_LAST" ]; then
        finished=yes
        break
    fi
    sleep 0.1
done
[ -n "$finished" ] && echo "ok: the moire pattern reached its last pixel" ||
    fail "the moire pattern did not reach its last pixel within 60 s"
settle
shot moire
expect "moire: pixels that differ from the last pass" \
    "$(probe moire "$work/moire.ppm" --out "$LABEL")" eq 0

# Closing during the pattern: two clicks start a run and a second one inside it, and the close
# request that follows them is handled inside the second run. The program must end at once.
held probe click-close "$wid" "$MOIRE_X" "$MOIRE_Y" 2
exited=
for _ in $(seq 20); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        exited=yes
        break
    fi
    sleep 0.05
done
if [ -n "$exited" ]; then
    status=0
    wait "$app_pid" || status=$?
    app_pid=
    expect "close during the moire pattern: exit status" "$status" eq 0
else
    fail "the program was still running 1 s after the close request"
fi

# An impatient burst of clicks on the moire button, then a close: every click nests a run of its
# own, with no bound but memory, nothing is refused or reported, and the close ends every run.
start_app burst -- --instant
held probe click-close "$wid" "$MOIRE_X" "$MOIRE_Y" "$BURST"
await_exit "close after $BURST clicks on the moire button" 30
expect "burst: lines the program wrote to standard error" \
    "$(grep -c '^fractal-figures:' "$work/burst.err" || true)" eq 0

# A dense screen: the whole pattern in its device pixels, to the last pixel of the last pass.
start_app dense QT_SCALE_FACTOR="$RATIO" -- --instant
read -r corner_x corner_y corner_colour <<<"$(probe moire-corner "$RATIO")"
settle
click "$(device_of "$MOIRE_X" "$RATIO")" "$(device_of "$MOIRE_Y" "$RATIO")"
finished=
started=$SECONDS
while [ $((SECONDS - started)) -lt 60 ]; do
    pixel=$(import -window "$wid" -crop "1x1+$corner_x+$corner_y" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p')
    if [ "$pixel" = "$corner_colour" ]; then
        finished=yes
        break
    fi
    sleep 0.2
done
[ -n "$finished" ] && echo "ok: at device pixel ratio $RATIO the moire reached its last pixel" ||
    fail "at device pixel ratio $RATIO the moire did not reach its last pixel within 60 s"
probe close "$wid"
await_exit "close after the moire at device pixel ratio $RATIO" 10

# Presses at device pixel ratios 2 and 1.5, where a logical pixel holds several device pixels
# that the toolkit's rounded logical position cannot tell apart: each press draws the leaf of the
# device pixel under the pointer, as the trace tool draws it at that scale, on odd pixels and on
# the picture's first and last column and row; a press on the border beyond them draws nothing.
# The figures start at whole user units, which span more than one device pixel at ratio 2: the
# odd pixels there are alone in their units, so that a press a pixel off draws another leaf.
for ratio in 2 1.5; do
    case $ratio in
        2) odd=(303,403 299,205) ;;
        1.5) odd=(301,401 303,201) ;;
    esac
    start_app "press-$ratio" QT_SCALE_FACTOR="$ratio" -- --instant
    read -r origin client_w client_h <<<"$(probe client "$ratio")"
    label=$(probe scaled "$ratio" "$LABEL")
    settle
    click "$(device_of "$OPT_X" "$ratio")" "$(device_of $((OPT_Y0 + OPT_DY)) "$ratio")"
    settle
    mx=${odd[0]%,*} my=${odd[0]#*,}
    for at in "${odd[@]}" "$((client_w - 1)),$my" "$mx,$((client_h - 1))" \
        "$((client_w - 1)),$((client_h - 1))" "0,$((client_h - 1))"; do
        px=$((origin + ${at%,*})) py=$((origin + ${at#*,}))
        name=press-$ratio-$px-$py
        click "$px" "$py"
        settle
        shot "$name"
        read -r ux uy _ _ <<<"$(probe user "$px" "$py" --ratio "$ratio")"
        printf 'style 1\npress %s %s\n' "$ux" "$uy" |
            "$bin/fractal-trace" --png "$work/$name.png" --scale "$ratio" >/dev/null
        expect "at $ratio: a leaf pressed on client pixel $at: pixels that differ from the trace tool's" \
            "$(probe render "$work/$name.ppm" "$work/$name.png" --ratio "$ratio" --out "$label")" eq 0
    done
    for at in "$client_w,$my" "$mx,$client_h" "-1,$my" "$mx,-1" "$client_w,$client_h"; do
        click $((origin + ${at%,*})) $((origin + ${at#*,}))
    done
    settle
    shot "press-$ratio-border"
    expect "at $ratio: pixels that differ after presses on the border round the picture" \
        "$(probe differ "$work/$name.ppm" "$work/press-$ratio-border.ppm")" eq 0
    probe close "$wid"
    await_exit "close after the presses at $ratio" 10
done

# The desktop's font, KDE's 10 points or a large 14, read from kdeglobals as Qt reads a KDE
# desktop's settings: the window's texts stay whole in their places, the same at both sizes.
# The colours of the same file show that the desktop's settings reach the program, in the
# window's background beside the moire button, where no option button of the frame reaches.
readonly DESKTOP_BACKGROUND=C8DCF0
# Window-relative rectangles of the texts: the five option buttons, the button, the hint, the
# frame's title line and the learner's status line.
readonly TEXTS=(588,28,652,48 588,56,640,76 588,84,648,104 588,112,656,132 588,140,640,160
    584,232,652,256 16,12,116,28 568,4,672,20 "$STATUS")
for points in 10 14; do
    mkdir -p "$work/kde$points"
    cat >"$work/kde$points/kdeglobals" <<KDE
[General]
font=Sans Serif,$points,-1,5,50,0,0,0,0,0

[Colors:Window]
BackgroundNormal=200,220,240
ForegroundNormal=0,0,0

[Colors:Button]
BackgroundNormal=200,220,240
ForegroundNormal=0,0,0

[Colors:View]
BackgroundNormal=255,255,255
ForegroundNormal=0,0,0

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=255,255,255
KDE
    start_app "font$points" XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 \
        XDG_CONFIG_HOME="$work/kde$points" -- --instant
    settle
    shot "font$points"
    expect "$points pt desktop font: the desktop's background reaches the window" \
        "$(probe count "$work/font$points.ppm" "$DESKTOP_BACKGROUND" --in 568,232,582,256)" eq 375
    probe close "$wid"
    await_exit "close at a $points pt desktop font" 10
done
expect "desktop fonts: pixels that differ between 10 and 14 pt" \
    "$(probe differ "$work/font10.ppm" "$work/font14.ppm")" eq 0
for text in "${TEXTS[@]}"; do
    read -r first last <<<"$(probe ink "$work/font14.ppm" "$text")"
    right=${text%,*}
    right=${right##*,}
    if [ "$first" = none ]; then
        fail "14 pt desktop font: no text in $text"
    else
        expect "14 pt desktop font: the text in $text ends inside it" "$last" lt "$right"
    fi
done

# Watching mode, as the program starts by default: the C figure is seen refining over a few
# seconds and ends as the instant one; a moire run lasts long enough to press a leaf into it and
# start a second run inside it, and a close then ends both at once.
start_app watch
settle
click 300 200
sleep 0.3
shot watch-c-early
sleep 0.9
shot watch-c-later
early=$(probe count "$work/watch-c-early.ppm" "$C_COLOUR" --in "$CLIENT")
later=$(probe count "$work/watch-c-later.ppm" "$C_COLOUR" --in "$CLIENT")
final=$(probe count "$work/c-figure.ppm" "$C_COLOUR" --in "$CLIENT")
expect "watching: the C figure has begun after 0.3 s" "$early" gt 0
expect "watching: more of it 0.9 s later" "$later" gt "$early"
expect "watching: not all of it after 1.2 s" "$later" lt "$final"
expect "watching: the progress line says what is drawn" \
    "$(probe count "$work/watch-c-later.ppm" dark --in "$PROGRESS")" gt 50
sleep 5
settle
shot watch-c-done
expect "watching: the C figure ends as the instant one" \
    "$(probe differ "$work/watch-c-done.ppm" "$work/c-figure.ppm" --in "$CLIENT")" eq 0
expect "watching: the progress line is empty once it is drawn" \
    "$(probe count "$work/watch-c-done.ppm" dark --in "$PROGRESS")" eq 0

# The learner's controls with real clicks and keys: a pause holds the picture, a stroke and a
# pass are shown one at a time, the speed goes to the slowest and back, a replay draws the
# figure again from its start, F1 opens the help and Ctrl+I draws at once.
click 300 200
sleep 1.0
click "$PAUSE_X" "$PAUSE_Y"
sleep 0.2
shot learn-paused
sleep 0.6
shot learn-still
expect "learner: a pause holds every pixel of the box" \
    "$(probe differ "$work/learn-paused.ppm" "$work/learn-still.ppm")" eq 0
expect "learner: the paused C figure is not finished" \
    "$(probe count "$work/learn-paused.ppm" "$C_COLOUR" --in "$CLIENT")" lt "$final"
xdotool key --window "$wid" s
sleep 0.2
shot learn-stroke
stroke=$(probe differ "$work/learn-still.ppm" "$work/learn-stroke.ppm" --in "$CLIENT")
expect "learner: S draws one stroke" "$stroke" gt 0
click "$UNIT_X" "$UNIT_Y"
sleep 0.2
shot learn-unit
expect "learner: the pass button draws the rest of the pass, more than a stroke" \
    "$(probe differ "$work/learn-stroke.ppm" "$work/learn-unit.ppm" --in "$CLIENT")" gt "$stroke"
sleep 0.5
shot learn-unit-still
expect "learner: the pause holds after a step" \
    "$(probe differ "$work/learn-unit.ppm" "$work/learn-unit-still.ppm")" eq 0
click "$SLOWEST_X" "$SLOWEST_Y"
sleep 0.2
shot learn-slowest
expect "learner: the speed slider shows the slowest speed" \
    "$(probe differ "$work/learn-unit-still.ppm" "$work/learn-slowest.ppm" --in "$STATUS")" gt 0
xdotool key --window "$wid" p
sleep 2.5
shot learn-resumed
expect "learner: P resumes the showing" \
    "$(probe differ "$work/learn-unit-still.ppm" "$work/learn-resumed.ppm" --in "$CLIENT")" gt 0
for _ in 1 2 3 4; do
    xdotool key --window "$wid" plus
done
sleep 3
settle
shot learn-fastest
expect "learner: at the fastest speed the figure ends as the instant one" \
    "$(probe differ "$work/learn-fastest.ppm" "$work/c-figure.ppm" --in "$CLIENT")" eq 0
xdotool key --window "$wid" minus minus
click "$REPLAY_X" "$REPLAY_Y"
sleep 0.4
shot learn-replay
expect "learner: the replay draws the figure again from its start" \
    "$(probe count "$work/learn-replay.ppm" "$C_COLOUR" --in "$CLIENT")" lt "$final"
expect "learner: ... beginning with its first pass" \
    "$(probe count "$work/learn-replay.ppm" "$C_COLOUR" --in "$CLIENT")" gt 0
# The panel's button opens the learner's window, a window of its own; a close request closes it.
click "$LEARNER_X" "$LEARNER_Y"
learner_window=
for _ in $(seq 50); do
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
        if [ "$w" != "$wid" ] && [ "$(probe title "$w" || true)" = '学习窗口' ]; then
            learner_window=$w
        fi
    done
    [ -n "$learner_window" ] && break
    sleep 0.1
done
if [ -n "$learner_window" ]; then
    echo "ok: the panel's button opens the learner's window"
    probe close "$learner_window"
else
    fail "the panel's button opened no learner's window"
fi
# Away from the controls, whose tooltips are windows too.
xdotool mousemove --window "$wid" 620 205
xdotool key --window "$wid" F1
help_window=
for _ in $(seq 50); do
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
        if [ "$w" != "$wid" ] && [ "$(probe title "$w" || true)" = '帮助' ]; then
            help_window=$w
        fi
    done
    [ -n "$help_window" ] && break
    sleep 0.1
done
[ -n "$help_window" ] && echo "ok: F1 opens the help" || fail "F1 opened no help window"
if [ -n "$help_window" ]; then
    probe close "$help_window"
    for _ in $(seq 50); do
        xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$help_window" || break
        sleep 0.1
    done
fi
xdotool key --window "$wid" ctrl+i
settle
click 300 200
settle
shot learn-instant
expect "learner: after Ctrl+I a press is drawn at once" \
    "$(probe differ "$work/learn-instant.ppm" "$work/c-figure.ppm" --in "$CLIENT")" eq 0
xdotool key --window "$wid" ctrl+i
settle
choose_style 1
click "$MOIRE_X" "$MOIRE_Y"
sleep 2.5
shot watch-moire
expect "watching: the moire is still being drawn after 2.5 s" \
    "$(probe differ "$work/watch-moire.ppm" "$work/watch-c-done.ppm" --in "$CLIENT")" gt 1000
expect "watching: the program runs on during the pattern" "$(kill -0 "$app_pid" && echo 1 || echo 0)" eq 1
click 300 300
sleep 1.0
shot watch-leaf
expect "watching: a leaf pressed into the run is being drawn" \
    "$(probe count "$work/watch-leaf.ppm" "$LEAF" --in "$CLIENT")" gt 100
click "$MOIRE_X" "$MOIRE_Y"
sleep 1.5
probe close "$wid"
await_exit "close during a paced moire with a second run inside it" 2

# A close while a figure is still being shown closes at once.
start_app watch-close
settle
click 300 200
sleep 0.2
probe close "$wid"
await_exit "close during the showing of a C figure" 1

# A screen scaled below 100%. The toolkit cannot paint below a device pixel ratio of 1, so the
# program says so in one line and draws at 1: the whole window as at 100%, a leaf shown at its
# pace and a paced moire to its last pixel, each as the trace tool draws them at scale 1.
start_app low QT_SCALE_FACTOR=0.5
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "${WINDOW_W}x$WINDOW_H" ] && echo "ok: at 0.5 the window is drawn at 1" ||
    fail "at 0.5 the window is $geometry, expected ${WINDOW_W}x$WINDOW_H"
expect "at 0.5: the line that says so" \
    "$(grep -c '^fractal-figures: the toolkit cannot paint at a device pixel ratio of 0.5, below 1; the window is drawn at 1$' "$work/low.err" || true)" eq 1
settle
shot low-start
expect "at 0.5: pixels of the window that differ from the start at 1" \
    "$(probe differ "$work/low-start.ppm" "$work/start.ppm" --out "$PANEL")" eq 0
choose_style 1
press_x=282 press_y=352
click "$press_x" "$press_y"
# Shown at its pace; the screen may rest between strokes, so settling is not enough.
sleep 6
settle
shot low-leaf
read -r ux uy _ _ <<<"$(probe user "$press_x" "$press_y")"
printf 'style 1\npress %s %s\n' "$ux" "$uy" | render low-leaf
expect "at 0.5: leaf pixels that differ from the trace tool's drawing" \
    "$(probe render "$work/low-leaf.ppm" "$work/low-leaf.png" --out "$LABEL")" eq 0
click "$MOIRE_X" "$MOIRE_Y"
finished=
started=$SECONDS
while [ $((SECONDS - started)) -lt 60 ]; do
    shot low-progress
    if [ "$(probe pixel "$work/low-progress.ppm" 2 2)" = "$MOIRE_LAST" ]; then
        finished=yes
        break
    fi
    sleep 0.2
done
[ -n "$finished" ] && echo "ok: at 0.5 the paced moire reached its last pixel" ||
    fail "at 0.5 the paced moire did not reach its last pixel within 60 s"
settle
shot low-moire
expect "at 0.5: moire pixels that differ from the last pass" \
    "$(probe moire "$work/low-moire.ppm" --out "$LABEL")" eq 0
probe close "$wid"
await_exit "close after the moire at 0.5" 2
# Closed standard streams: the program starts with 0, 1 or 2 closed, and no file it opens may
# take the closed descriptor. When the X connection took descriptor 2, a line written to
# standard error went into the X socket, and the program then waited for the X server for ever:
# presses drew nothing and a close was ignored.
for fd in 0 1 2; do
    start_app "closed-$fd" --close "$fd" -- --instant
    held xdotool mousemove --window "$wid" "$MOIRE_X" "$MOIRE_Y" click --repeat 100 --delay 1 1
    probe ping "$wid" 30 || fail "descriptor $fd closed: no answer to a ping after the burst"
    # The runs that the burst nested go on over a figure pressed into them, redrawing their
    # rings, until the outermost has ended: press again until the figure stays.
    drawn=0
    for _ in $(seq 10); do
        click 300 200
        probe ping "$wid" 30 || break
        sleep 0.3
        shot "closed-$fd"
        drawn=$(probe count "$work/closed-$fd.ppm" "$C_COLOUR" --in "$CLIENT")
        [ "$drawn" -gt 2000 ] && break
        sleep 1
    done
    expect "descriptor $fd closed: a press draws the C figure after a burst of moire clicks" \
        "$drawn" gt 2000
    if [ "$fd" != 2 ]; then
        expect "descriptor $fd closed: lines the program wrote to standard error" \
            "$(grep -c '^fractal-figures:' "$work/closed-$fd.err" || true)" eq 0
    fi
    probe close "$wid"
    await_exit "descriptor $fd closed: close" 5
done

# Small screens: the window is centred where it fits, else at the top-left corner, where the
# drawing box and the style selector can be reached (it used to go to -17,27 and -177,-113).
# Part of the window lies off these screens, so the screenshots are of the whole screen.
main_display=$DISPLAY
for screen in 640x480 320x200; do
    other_xvfb "${screen}x24"
    DISPLAY=$launched_display
    start_app "screen-$screen" -- --instant
    [ "$(position)" = 0,0 ] && echo "ok: on a $screen screen the window is at 0,0" ||
        fail "on a $screen screen the window is at $(position), expected 0,0"
    click 100 100
    probe ping "$wid" 30 || fail "on a $screen screen: no answer to a ping"
    if [ "$screen" = 640x480 ]; then
        # The box is wholly on this screen, and the window's corner is the screen's.
        sleep 0.3
        import -window root -depth 8 "ppm:$work/screen-$screen.ppm"
        expect "on a $screen screen: a press draws the C figure" \
            "$(probe count "$work/screen-$screen.ppm" "$C_COLOUR" --in "$CLIENT")" gt 2000
    fi
    probe close "$wid"
    await_exit "on a $screen screen: close" 5
done
DISPLAY=$main_display

# The presentation view on a projector's 1920 x 1080 screen: F11 shows the box alone, full
# screen, at twice its size from (195, 119); a press on it draws where it is pressed, also while
# the window is unmapped behind the view, as a minimised window is, and paints nothing itself;
# Esc leaves the window at its size and place. With no window manager, keys go to the window
# under the pointer.
other_xvfb 1920x1080x24
projector_pid=$launched_pid
DISPLAY=$launched_display
start_app present -- --instant
choose_style 1
window_place=$(position)
xdotool mousemove --window "$wid" 300 200 key F11
view=
for _ in $(seq 100); do
    view=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$wid" | head -n 1) &&
        [ -n "$view" ] && break
    sleep 0.1
done
if [ -z "$view" ]; then
    fail "F11: no presentation view within 10 s"
else
    view_geometry=$(xdotool getwindowgeometry "$view" | sed -n 's/.*Geometry: //p')
    expect "F11: the view covers the screen" "$([ "$view_geometry" = 1920x1080 ] && echo 1 || echo 0)" eq 1
    # Left and right halves of the magnified picture; a leaf pressed at box x 100 lies in the
    # left one, at 450 in the right one.
    readonly LEFT_HALF=195,119,755,960 RIGHT_HALF=756,119,1316,960
    xdotool mousemove $((195 + 200)) $((119 + 800)) click 1
    probe ping "$wid" 30 || fail "the view: no answer to a ping"
    sleep 0.3
    import -window root -depth 8 "ppm:$work/present-left.ppm"
    expect "the view: a press on its left half draws a leaf there" \
        "$(probe count "$work/present-left.ppm" "$LEAF" --in "$LEFT_HALF")" gt 2000
    expect "the view: and nothing in its right half" \
        "$(probe count "$work/present-left.ppm" "$LEAF" --in "$RIGHT_HALF")" eq 0
    xdotool windowunmap --sync "$wid"
    xdotool mousemove $((195 + 900)) $((119 + 800)) click 1
    probe ping "$view" 30 || fail "the view over an unmapped window: no answer to a ping"
    sleep 0.3
    import -window root -depth 8 "ppm:$work/present-right.ppm"
    expect "the view over an unmapped window: the new leaf is shown" \
        "$(probe count "$work/present-right.ppm" "$LEAF" --in "$RIGHT_HALF")" gt 2000
    expect "the view over an unmapped window: the old one is gone" \
        "$(probe count "$work/present-right.ppm" "$LEAF" --in "$LEFT_HALF")" eq 0
    xdotool windowmap --sync "$wid"
    xdotool key Escape
    for _ in $(seq 50); do
        [ "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)" -eq 1 ] && break
        sleep 0.1
    done
    expect "Esc: the program's windows shown" \
        "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)" eq 1
    geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
    expect "Esc: the window at its size and place" \
        "$([ "$geometry" = "${WINDOW_W}x$WINDOW_H" ] && [ "$(position)" = "$window_place" ] &&
            echo 1 || echo 0)" eq 1
fi
probe close "$wid"
await_exit "the presentation view: close" 5
kill "$projector_pid" 2>/dev/null || true
DISPLAY=$main_display

# Screens the window cannot be shown on are refused at start, with one line and status 1: an
# 8-bit screen, on which Qt paints no window and its style crashed, and a scale factor whose
# pictures would take 21 GB (the window used to fill 9 GB within seconds).
other_xvfb 1024x768x8
eight_bit=$launched_display
refuse() {
    local what=$1 pattern=$2 status=0
    shift 2
    env QT_QPA_PLATFORM=xcb "$@" timeout 30 "$bin/fractal-figures" --instant \
        >"$work/refused.out" 2>"$work/refused.err" || status=$?
    expect "$what: exit status" "$status" eq 1
    expect "$what: lines on standard error" "$(wc -l <"$work/refused.err")" eq 1
    grep -q "^fractal-figures: cannot start: .*$pattern" "$work/refused.err" &&
        echo "ok: $what: $(cat "$work/refused.err")" ||
        fail "$what: $(cat "$work/refused.err")"
}
refuse "an 8-bit screen" "8 bits per pixel" DISPLAY="$eight_bit"
refuse "scale factor 100" "device pixel ratio of 100 " QT_SCALE_FACTOR=100

# A clipboard manager that never answers: at exit Qt hands the copied picture over to it and
# waits up to 5 s for an answer, with no way to shorten the wait. The window goes at once.
"$python" "$here/probe.py" mute-clipboard-manager 60 &
helper_pid=$!
sleep 0.5
start_app clipboard -- --instant
click 300 200
settle || true
xdotool key --window "$wid" ctrl+c
settle || true
probe close "$wid"
gone=
for _ in $(seq 20); do
    if ! xdotool search --onlyvisible --name "^$TITLE\$" >/dev/null 2>&1; then
        gone=yes
        break
    fi
    sleep 0.05
done
[ -n "$gone" ] && echo "ok: with a mute clipboard manager the window goes within 1 s" ||
    fail "with a mute clipboard manager the window was still shown 1 s after the close"
await_exit "close with a mute clipboard manager" 10
kill "$helper_pid" 2>/dev/null || true
wait "$helper_pid" 2>/dev/null || true
helper_pid=

# Wayland: the program under Debian's weston, which leaves the windows' decorations to the
# clients and whose Xwayland module runs an X server beside it. Weston runs nested in this X
# server (its headless backend has no input device, so nothing could press in the window or
# close it): a pointer moved over weston's window reaches the program as Wayland input. Weston
# follows the pointer's moves rather than its place, so every move first runs into the output's
# top-left corner, where weston's pointer stops, and goes on from there.
readonly WESTON_W=900 WESTON_H=640 WESTON_BACKGROUND=204060
wayland_pointer() {
    xdotool mousemove --window "$weston_wid" $((WESTON_W - 1)) $((WESTON_H - 1))
    sleep 0.05
    xdotool mousemove --window "$weston_wid" 0 0
    sleep 0.05
    xdotool mousemove --window "$weston_wid" "$1" "$2"
    sleep 0.2
}
# Screenshots are taken with the pointer parked in the output's bottom-right corner, which the
# pixel checks leave out.
readonly PARKED=$((WESTON_W - 40)),$((WESTON_H - 40)),$((WESTON_W - 1)),$((WESTON_H - 1))
wayland_shot() {
    wayland_pointer $((WESTON_W - 2)) $((WESTON_H - 2))
    sleep 0.3
    import -window "$weston_wid" -depth 8 "ppm:$work/$1.ppm"
}
# wayland_window NAME: waits until weston shows the drawing box's white client area whole, in
# $work/NAME.ppm; sets the box's top-left corner bx0, by0.
wayland_window() {
    box=none
    for _ in $(seq 60); do
        wayland_shot "$1"
        box=$(probe extent "$work/$1.ppm" FFFFFF --out "$PARKED")
        [ "$box" != none ] && [ "$(probe count "$work/$1.ppm" FFFFFF)" -gt 200000 ] && break
        sleep 0.25
    done
    [ "$box" != none ] || return 1
    read -r bx0 by0 _ _ <<<"$box"
}
# stop_app: ends the program if a failed check left it running, and waits until weston's
# animation of its closing window has ended, so that the next window is measured alone.
stop_app() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=
    fi
    for _ in $(seq 40); do
        wayland_shot closed
        [ "$(probe count "$work/closed.ppm" FFFFFF --out "$PARKED")" -lt 1000 ] && return 0
        sleep 0.25
    done
    fail "weston still showed the closed window after 10 s"
}
# xwayland_window: the program's window on the Xwayland display within 30 s, into wid.
xwayland_window() {
    wid=$(DISPLAY=$xwayland timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" |
        head -n 1) || true
    [ -n "$wid" ]
}
socket=fractal-e2e-$$
cat >"$work/weston.ini" <<INI
[core]
idle-time=0

[shell]
background-color=0xff$WESTON_BACKGROUND
panel-position=none
INI
weston --backend=x11-backend.so --use-pixman --xwayland --socket="$socket" --width=$WESTON_W \
    --height=$WESTON_H --config="$work/weston.ini" >"$work/weston.log" 2>&1 &
weston_pid=$!
weston_wid=$(timeout 20 xdotool search --sync --onlyvisible --class '^Weston Compositor$' | head -n 1) ||
    true
xwayland=
for _ in $(seq 100); do
    xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ -n "$xwayland" ] && break
    sleep 0.1
done
if [ -z "$weston_wid" ] || [ ! -S "$XDG_RUNTIME_DIR/$socket" ] || [ -z "$xwayland" ]; then
    fail "weston with Xwayland did not start: $(tail -n 5 "$work/weston.log")"
else
    echo "e2e: weston on $socket, its Xwayland on $xwayland"
    # Against the sanitizer build every address check holds here too, but not the leak check:
    # Qt's Wayland plugin leaves libwayland's objects behind at exit, and it is unloaded before
    # the check runs, so that its allocations cannot be named in a suppression.
    leaks=()
    [ -n "${ASAN_OPTIONS:-}" ] && leaks=(ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0")

    # Without an X server to go to, the program stays a native Wayland client, under Qt's own
    # decoration, whose maximise button does nothing.
    env -u DISPLAY -u QT_QPA_PLATFORM "${leaks[@]}" WAYLAND_DISPLAY="$socket" \
        "$bin/fractal-figures" --instant >"$work/wayland.out" 2>"$work/wayland.err" &
    app_pid=$!
    if ! wayland_window wayland-start; then
        fail "Wayland: the window was not shown within 15 s"
    else
        # The drawing box's top-left corner is the first white pixel, that of the light lower
        # line of its sunken border; its width and height are read along a line and a column
        # that cross nothing else white (the option buttons' indicators are white too).
        read -r _ _ bx1 _ <<<"$(probe extent "$work/wayland-start.ppm" FFFFFF \
            --in "$bx0,$((by0 + 300)),$((WESTON_W - 1)),$((by0 + 300))")"
        read -r _ _ _ by1 <<<"$(probe extent "$work/wayland-start.ppm" FFFFFF \
            --in "$((bx0 + 200)),$by0,$((bx0 + 200)),$((WESTON_H - 1))")"
        expect "Wayland: the drawing box is 565 wide" $((bx1 - bx0 + 1)) eq 565
        expect "Wayland: the drawing box is 425 high" $((by1 - by0 + 1)) eq 425
        # The window, from the box's corner on, is 674 x 426; Qt's decoration lies around it,
        # as wide on the left, the right and the bottom.
        left=$bx0 top=$by0
        read -r wx0 wy0 wx1 wy1 <<<"$(probe extent "$work/wayland-start.ppm" "!$WESTON_BACKGROUND" \
            --out "$PARKED")"
        edge=$((left - wx0))
        expect "Wayland: the window is 674 wide" $((wx1 - edge - left + 1)) eq "$WINDOW_W"
        expect "Wayland: the window is 426 high" $((wy1 - edge - top + 1)) eq "$WINDOW_H"
        expect "Wayland: the decoration's border" "$edge" le 10
        expect "Wayland: the decoration's title bar" $((top - wy0)) gt 10
        # A press draws the C figure, as on X11.
        wayland_pointer $((left + 300)) $((top + 200))
        xdotool click 1
        wayland_shot wayland-c-figure
        expect "Wayland: a press draws the C figure" \
            "$(probe count "$work/wayland-c-figure.ppm" "$C_COLOUR")" gt 2000
        # Qt's decoration has a maximise button; the window stays as it is.
        wayland_pointer $((wx1 - edge - 38)) $((top - 14))
        xdotool click 1
        wayland_shot wayland-maximise
        expect "Wayland: pixels that differ after a click on the maximise button" \
            "$(probe differ "$work/wayland-c-figure.ppm" "$work/wayland-maximise.ppm")" eq 0
        # The decoration's close button closes the window.
        wayland_pointer $((wx1 - edge - 14)) $((top - 14))
        xdotool click 1
        await_exit "Wayland: close by the decoration's close button" 10
    fi
    stop_app
    expect "Wayland: lines the program wrote to standard error" \
        "$(grep -c . "$work/wayland.err" || true)" eq 0

    # With Xwayland there and no platform asked for, the program starts as an X11 client: a
    # compositor that leaves the decorations to the client would get Qt's, with its maximise
    # button, where weston's X11 window manager leaves that button out for a fixed window.
    env -u QT_QPA_PLATFORM DISPLAY="$xwayland" WAYLAND_DISPLAY="$socket" \
        "$bin/fractal-figures" --instant >"$work/xwayland.out" 2>"$work/xwayland.err" &
    app_pid=$!
    if ! xwayland_window; then
        fail "Xwayland: no window of the program on $xwayland within 30 s"
    else
        echo "ok: under weston with Xwayland the program is an X11 client, window $wid"
        hints=$(DISPLAY=$xwayland xprop -id "$wid" WM_NORMAL_HINTS 2>/dev/null || true)
        if grep -q "minimum size: $WINDOW_W by $WINDOW_H" <<<"$hints" &&
            grep -q "maximum size: $WINDOW_W by $WINDOW_H" <<<"$hints"; then
            echo "ok: Xwayland: the window cannot be resized"
        else
            fail "Xwayland: the size hints do not fix the window at ${WINDOW_W}x$WINDOW_H: $hints"
        fi
        # The Motif hints' third field is the decorations asked for; 0x40 is the maximise button.
        motif=$(DISPLAY=$xwayland xprop -id "$wid" _MOTIF_WM_HINTS 2>/dev/null |
            sed -n 's/.* = \(.*\)/\1/p' | tr -d ' ')
        decorations=$(cut -d, -f3 <<<"$motif")
        if [ -n "$decorations" ] && [ $((decorations & 0x40)) -eq 0 ] && [ $((decorations & 0x1)) -eq 0 ]; then
            echo "ok: Xwayland: the window asks for no maximise button ($motif)"
        else
            fail "Xwayland: the window's Motif hints do not leave out the maximise button: '$motif'"
        fi
        # Weston shows it, and its close request closes it.
        if wayland_window xwayland-start; then
            echo "ok: Xwayland: weston shows the window"
        else
            fail "Xwayland: weston did not show the window within 15 s"
        fi
        DISPLAY=$xwayland probe close "$wid"
        await_exit "Xwayland: close" 10
    fi
    stop_app
    expect "Xwayland: lines the program wrote to standard error" \
        "$(grep -c . "$work/xwayland.err" || true)" eq 0

    # QT_QPA_PLATFORM still wins: asked for Wayland, it stays a Wayland client beside Xwayland.
    env "${leaks[@]}" QT_QPA_PLATFORM=wayland DISPLAY="$xwayland" WAYLAND_DISPLAY="$socket" \
        "$bin/fractal-figures" --instant >"$work/asked.out" 2>"$work/asked.err" &
    app_pid=$!
    if ! wayland_window asked-start; then
        fail "QT_QPA_PLATFORM=wayland: the window was not shown within 15 s"
    else
        expect "QT_QPA_PLATFORM=wayland: the program's windows on $xwayland" \
            "$(DISPLAY=$xwayland xdotool search --pid "$app_pid" 2>/dev/null | wc -l)" eq 0
        read -r wx0 wy0 _ _ <<<"$(probe extent "$work/asked-start.ppm" "!$WESTON_BACKGROUND" \
            --out "$PARKED")"
        expect "QT_QPA_PLATFORM=wayland: Qt's decoration's title bar" $((by0 - wy0)) gt 10
    fi
    stop_app
fi

# The X server goes away under a running program: Qt ends it with status 1 and one line, and
# (against a sanitizer build) nothing that the libraries still held is reported as a leak.
other_xvfb 1024x768x24
DISPLAY=$launched_display
start_app server-death -- --instant
kill "$launched_pid"
status=
for _ in $(seq 200); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        status=0
        wait "$app_pid" || status=$?
        app_pid=
        break
    fi
    sleep 0.05
done
DISPLAY=$main_display
if [ -n "$status" ]; then
    expect "the X server gone: exit status" "$status" eq 1
    expect "the X server gone: sanitizer reports" \
        "$(grep -c 'Sanitizer' "$work/server-death.err" || true)" eq 0
else
    fail "the program was still running 10 s after its X server went away"
fi

if [ "$failures" -gt 0 ]; then
    echo "e2e: $failures check(s) failed; the program said:"
    cat "$work"/*.err
    exit 1
fi
echo "e2e: all checks passed"
