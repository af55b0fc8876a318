#!/usr/bin/env python3
"""Reads what a program shows through its accessibility tree (AT-SPI), as a screen reader does, for a test
that drives the program with real X input.

Usage: atspi_screen.py --pid PID
Reads one command a line from stdin; `screen` answers with one line of JSON:
  {"window": {x, y, w, h} or null, "elements": [{role, name, description, x, y, w, h, enabled,
   checked (only for controls that can be checked), rows (only for lists)}, ...]}
Only showing nodes are listed (a list's rows that are scrolled away are not), in tree order, with screen
coordinates; a row's rectangle is cut to the part its list shows. Field contents are never read.
"""

import argparse
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

POPUPS = ("tool tip", "menu", "popup menu", "notification")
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


def describe(node, states, clip):
    role = node.get_role_name()
    element = {"role": role, "name": node.get_name() or "", "description": node.get_description() or ""}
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
    element = describe(node, states, clip)
    role = element["role"]
    if role in ("list", "table", "tree", "tree table"):
        # Only the list knows how much of a row the window shows.
        clip = extents(node)
        element["rows"] = node.get_child_count()
    elements.append(element)
    for i in range(node.get_child_count()):
        try:
            collect(node.get_child_at_index(i), elements, clip, depth + 1)
        except GLib.Error:  # a control that went away while we read it
            continue


def screen(pid):
    app = application(pid)
    if app is None:
        return {"window": None, "elements": []}
    # What the program shows now, not what an earlier answer left in this process.
    app.clear_cache()
    window = None
    elements = []
    for i in range(app.get_child_count()):
        try:
            top = app.get_child_at_index(i)
            if top is None:
                continue
            states = top.get_state_set()
            # The main window comes first; tooltips and menus are windows of their own.
            if window is None and top.get_role_name() not in POPUPS and states.contains(Atspi.StateType.SHOWING):
                window = extents(top)
            collect(top, elements)
        except GLib.Error:
            continue
    return {"window": window, "elements": elements}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    args = parser.parse_args()
    Atspi.init()
    for line in sys.stdin:
        if line.strip() != "screen":
            continue
        try:
            answer = screen(args.pid)
        except GLib.Error as error:  # the program is going away
            answer = {"window": None, "elements": [], "error": str(error)}
        sys.stdout.write(json.dumps(answer, ensure_ascii=False) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
