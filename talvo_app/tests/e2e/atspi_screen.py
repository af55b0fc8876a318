#!/usr/bin/env python3
"""Reads what a program shows through its accessibility tree (AT-SPI), as a screen reader does, for a test
that drives the program with real X input.

Usage: atspi_screen.py --pid PID [--wait-for NAME]
With --wait-for: waits (at most 120 s) until a control named NAME shows and prints "x y w h", its screen
rectangle. Otherwise reads one command a line from stdin; `screen` answers with one line of JSON:
  {"window": {x, y, w, h} or null, "elements": [{role, name, x, y, w, h, enabled, checked (only for
   controls that can be checked), rows (only for lists), multiLine (only for multi-line text)}, ...]}
or, when the tree could not be read whole (the program is busy or going away), "incomplete": true.
Only showing nodes with a name (and fields, buttons and lists without one) are listed (a list's rows that
are scrolled away are not), in tree order, with screen coordinates; a row's rectangle is cut to the part
its list shows. Field contents are never read.
"""

import argparse
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

POPUPS = ("tool tip", "menu", "popup menu", "notification")
LISTS = ("list", "table", "tree", "tree table")
# Roles whose inside tells nothing more: not asked for children.
LEAVES = ("label", "text", "entry", "password text")
# Listed even without a name: a field may have none, a list always tells its rows.
CONTAINERS_TO_LIST = LISTS + ("text", "entry", "password text", "push button", "check box", "radio button")
# Deeper than any screen of the program; stops a tree that refers back to itself.
MAX_DEPTH = 60


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        try:
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:  # an application that went away while we asked
            continue
    return None


def extents(node):
    rect = node.get_extents(Atspi.CoordType.SCREEN)
    return {"x": rect.x, "y": rect.y, "w": rect.width, "h": rect.height}


def intersected(a, b):
    x = max(a["x"], b["x"])
    y = max(a["y"], b["y"])
    right = min(a["x"] + a["w"], b["x"] + b["w"])
    bottom = min(a["y"] + a["h"], b["y"] + b["h"])
    return {"x": x, "y": y, "w": max(0, right - x), "h": max(0, bottom - y)}


class Changed(Exception):
    """The tree changed or did not answer while it was read: the reading starts again."""


def describe(node, role, name, states, clip):
    element = {"role": role, "name": name}
    element.update(intersected(extents(node), clip) if clip else extents(node))
    element["enabled"] = states.contains(Atspi.StateType.ENABLED) or states.contains(Atspi.StateType.SENSITIVE)
    if states.contains(Atspi.StateType.CHECKABLE) or role in ("check box", "radio button", "toggle button"):
        element["checked"] = states.contains(Atspi.StateType.CHECKED)
    if states.contains(Atspi.StateType.MULTI_LINE):
        element["multiLine"] = True
    return element


def collect(node, elements, clip=None, depth=0):
    if node is None or depth > MAX_DEPTH:
        return
    states = node.get_state_set()
    if not (states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)):
        return
    role = node.get_role_name()
    name = node.get_name() or ""
    # Unnamed containers only hold the controls: they are passed through without more questions, which
    # keeps a reading of a whole screen short.
    if name or role in CONTAINERS_TO_LIST:
        element = describe(node, role, name, states, clip)
        if role in LISTS:
            # Only the list knows how much of a row the window shows.
            clip = extents(node)
            element["rows"] = node.get_child_count()
        elements.append(element)
    if role in LEAVES:
        return
    for i in range(node.get_child_count()):
        collect(node.get_child_at_index(i), elements, clip, depth + 1)


def read_screen(pid):
    app = application(pid)
    if app is None:
        return {"window": None, "elements": []}
    # What the program shows now, not what an earlier answer left in this process.
    app.clear_cache()
    window = None
    elements = []
    for i in range(app.get_child_count()):
        top = app.get_child_at_index(i)
        if top is None:
            continue
        states = top.get_state_set()
        # The main window comes first; tooltips and menus are windows of their own.
        if window is None and top.get_role_name() not in POPUPS and states.contains(Atspi.StateType.SHOWING):
            window = extents(top)
        collect(top, elements)
    return {"window": window, "elements": elements}


def screen(pid):
    """A whole reading: one that failed half-way (a control went away meanwhile) is done again, never
    answered in part (a missing control would pass for one that is gone)."""
    for _ in range(5):
        try:
            return read_screen(pid)
        except GLib.Error:
            time.sleep(0.05)
    raise Changed()


def wait_for(pid, name):
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        try:
            for element in screen(pid)["elements"]:
                if element["name"] == name and element["w"] > 0 and element["h"] > 0:
                    print(element["x"], element["y"], element["w"], element["h"], flush=True)
                    return 0
        except Changed:  # not on the bus yet, or busy
            pass
        time.sleep(0.005)
    return 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--wait-for")
    args = parser.parse_args()
    Atspi.init()
    # A busy program answers late, not never: a short timeout would cut readings off half-way.
    Atspi.set_timeout(10000, 15000)
    if args.wait_for:
        return wait_for(args.pid, args.wait_for)
    for line in sys.stdin:
        if line.strip() != "screen":
            continue
        try:
            answer = screen(args.pid)
        except Changed:
            answer = {"window": None, "elements": [], "incomplete": True}
        sys.stdout.write(json.dumps(answer, ensure_ascii=False) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    sys.exit(main())
