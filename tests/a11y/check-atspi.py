#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

"""The window's accessibility tree and events under AT-SPI, as a screen reader reads them.

usage: check-atspi.py FRACTAL_FIGURES WORK_DIR, inside a D-Bus session on an X display, with
Qt's bridge on (run-atspi.sh). Starts the program at the normal speed and checks the names,
roles and values of the window and the learner's panel in each state: at the start, with the
slider at every speed, while a leaf is shown, paused and playing again, and once it has been
shown; and that name-changed events arrive for the pause button and for the progress line,
the latter at most once a second.
"""

import subprocess
import sys
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TITLE = "分形图形演示"
SPEEDS = ["最慢", "慢", "正常", "快", "最快", "立即"]
NORMAL = 2
# What the progress line is called while nothing is being drawn.
PROGRESS_IDLE = "画到哪里"
# The assistive tools hear a line's changes at most once this many seconds; the events may
# arrive late, so their gaps are checked with half a second of room: a flood comes a frame apart.
ANNOUNCE_INTERVAL = 1.0
ARRIVAL_ROOM = 0.5

failures = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what, flush=True)
    if not condition:
        failures.append(what)


def pump(seconds):
    """Runs the bindings' main loop, which delivers the events, for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(test, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = test()
        if value:
            return value
        pump(0.05)
    return test()


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def find(node, role, name=None, parent_role=None):
    """The first node of that role (and name, and parent's role) below node, depth first."""
    for child in children(node):
        if child is None:
            continue
        if child.get_role_name() == role and (name is None or child.get_name() == name) and (
                parent_role is None or node.get_role_name() == parent_role):
            return child
        found = find(child, role, name, parent_role)
        if found:
            return found
    return None


def application():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_name() == "fractal-figures" and app.get_child_count():
            return app
    return None


def enabled(node):
    return node.get_state_set().contains(Atspi.StateType.ENABLED)


class Events:
    """The name-changed events, as (arrival time, the node's role, the new name)."""

    def __init__(self):
        self.seen = []
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register("object:property-change:accessible-name")

    def heard(self, event):
        name = event.any_data if isinstance(event.any_data, str) else event.source.get_name()
        self.seen.append((time.monotonic(), event.source.get_role_name(), name))

    def of(self, role, since=0.0):
        return [(t, name) for t, r, name in self.seen if r == role and t >= since]


def main(program, work):
    log = open(f"{work}/program.log", "w")
    app_process = subprocess.Popen([program, "--speed", "normal"], stdout=log, stderr=log)
    try:
        run(app_process)
    finally:
        app_process.terminate()
        app_process.wait(timeout=30)


def run(app_process):
    events = Events()
    app = wait_for(application, 60)
    check(app is not None, "the program is on the accessibility bus")
    if app is None:
        return
    frame = wait_for(lambda: find(app, "frame", TITLE))
    check(frame is not None, f"the window is a frame named {TITLE}")
    if frame is None:
        return
    panel_buttons = {name: find(frame, "push button", name) for name in ["暂停", "重放", "一笔"]}
    pause = panel_buttons["暂停"]
    slider = find(frame, "slider", "速度")
    check(pause is not None and slider is not None, "the pause button and the speed slider")
    labels = [n for n in children(slider.get_parent()) if n.get_role_name() == "label"]
    status, progress = labels[0], labels[1]

    # At the start: the normal speed, nothing shown, nothing to pause.
    # The value is the step's number; its speed's name is the slider's text, as Qt's bridge
    # gives the Value interface no text of its own.
    check((slider.get_minimum_value(), slider.get_maximum_value(), slider.get_current_value())
          == (0, len(SPEEDS) - 1, NORMAL), "the slider goes from 0 to 5 and stands at 2")
    check(Atspi.Text.get_text(slider, 0, -1) == "正常", "the slider's value reads 正常")
    check(wait_for(lambda: status.get_name() == "速度：正常", 5),
          f"the status line is named by its text: {status.get_name()!r}")
    check(progress.get_name() == PROGRESS_IDLE, f"the empty progress line: {progress.get_name()!r}")
    check(pause.get_name() == "暂停" and not enabled(pause), "the pause button 暂停, unusable")

    # Every speed, set as a screen reader's user sets it, through the value.
    for step, text in enumerate(SPEEDS):
        slider.set_current_value(step)
        told = wait_for(lambda: status.get_name() == f"速度：{text}", 5)
        check(slider.get_current_value() == step and
              Atspi.Text.get_text(slider, 0, -1) == text and told,
              f"the slider at {step} reads {text}, the status line {status.get_name()!r}")
    slider.set_current_value(NORMAL)
    wait_for(lambda: status.get_name() == "速度：正常", 5)

    # A leaf pressed into the box is shown over some five seconds.
    leaf = find(frame, "radio button", "树叶")
    leaf.do_action(0)
    wait_for(lambda: leaf.get_state_set().contains(Atspi.StateType.CHECKED), 5)
    box = find(frame, "canvas").get_extents(Atspi.CoordType.SCREEN)
    pressed = time.monotonic()
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                    str(box.y + box.height * 4 // 5), "click", "1"], check=True)
    showing = wait_for(lambda: progress.get_name().startswith("树叶\n"), 10)
    check(showing, f"while a leaf is shown the progress line says so: {progress.get_name()!r}")
    check(wait_for(lambda: enabled(pause), 5), "the pause button can be used while a leaf is shown")
    pump(1.5)

    # Paused: the button is called what it shows, and says so in an event.
    paused_at = time.monotonic()
    pause.do_action(0)
    check(wait_for(lambda: pause.get_name() == "继续", 5), "paused, the button is named 继续")
    check(wait_for(lambda: ("push button", "继续") in [(r, n) for t, r, n in events.seen
                                                      if t >= paused_at], 5),
          "a name-changed event of the pause button says 继续")
    check(wait_for(lambda: status.get_name() == "速度：正常，暂停", 5),
          f"the status line says paused: {status.get_name()!r}")
    # The line's last change before the pause arrives within a second; then it holds.
    pump(ANNOUNCE_INTERVAL + 0.5)
    held = progress.get_name()
    pump(1.5)
    check(progress.get_name() == held and "笔" in held,
          f"paused, the progress line holds: {held!r}, then {progress.get_name()!r}")

    resumed_at = time.monotonic()
    pause.do_action(0)
    check(wait_for(lambda: pause.get_name() == "暂停", 5), "playing again, the button is 暂停")
    check(wait_for(lambda: ("push button", "暂停") in [(r, n) for t, r, n in events.seen
                                                      if t >= resumed_at], 5),
          "a name-changed event of the pause button says 暂停")

    # Once the leaf has been shown, the line is empty again and says what it is for.
    ended = wait_for(lambda: progress.get_name() == PROGRESS_IDLE, 60)
    check(ended, f"after the leaf the progress line is {progress.get_name()!r}")
    check(not enabled(pause), "after the leaf the pause button cannot be used")
    pump(0.5)
    told = events.of("label", pressed)
    progress_told = [(t, name) for t, name in told if name.startswith("树叶") or name == PROGRESS_IDLE]
    check(len(progress_told) >= 3, f"the progress line's changes arrived: "
          f"{[name for t, name in progress_told]}")
    check(progress_told and progress_told[-1][1] == PROGRESS_IDLE,
          "the last event of the progress line says it is empty")
    gaps = [b[0] - a[0] for a, b in zip(progress_told, progress_told[1:])]
    # A pause holds the line, so the events of a showing of some five seconds are few.
    check(all(gap >= ANNOUNCE_INTERVAL - ARRIVAL_ROOM for gap in gaps),
          f"at most one progress event a second: gaps {[round(g, 2) for g in gaps]}")
    check(app_process.poll() is None, "the program is still running")


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2])
    except Exception:
        traceback.print_exc(file=sys.stdout)
        failures.append("an exception")
    if failures:
        print(f"atspi: {len(failures)} checks failed")
        sys.exit(1)
    print("atspi: PASS")
