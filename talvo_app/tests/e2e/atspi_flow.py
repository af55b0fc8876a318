#!/usr/bin/env python3
"""Uses the running program the way a screen reader user does: only through its accessibility tree
(AT-SPI), never by coordinates. Signs up (which signs in), records a take with the record button's
press action and reads the take's row in the history list, then switches a setting by its press action.

Usage: atspi_flow.py --pid PID --account ACCOUNT.json --log LOG --spoken MARKER
While the take records, the test feeds the microphone and then creates MARKER; the take stops after that.
Exit status 0 when every step worked; otherwise the failed step is the last line of the log. The password
never goes to the log.
"""

import argparse
import json
import os
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 30.0


class Step(Exception):
    pass


def log(out, line):
    out.write(line + "\n")
    out.flush()


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while we asked
            continue
    return None


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def find(pid, roles, name, timeout=TIMEOUT):
    """The first showing node of one of the roles with exactly that name."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        app = application(pid)
        for node in walk(app):
            try:
                if node.getRoleName() in roles and node.name == name and showing(node):
                    return node
            except Exception:
                continue
        time.sleep(0.3)
    raise Step("not found: %s %r" % ("/".join(roles), name))


def gone(pid, roles, name, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            find(pid, roles, name, timeout=0.1)
        except Step:
            return
        time.sleep(0.3)
    raise Step("still there: %s %r" % ("/".join(roles), name))


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    raise Step("%r has no press action" % node.name)


class NameChanges:
    """The names that controls of the program announce as changed, as a screen reader hears them."""

    def __init__(self, pid):
        self.pid = pid
        self.heard = []
        pyatspi.Registry.registerEventListener(self._on_event, "object:property-change:accessible-name")

    def _on_event(self, event):
        try:
            if event.source.get_process_id() == self.pid:
                self.heard.append((event.source, event.source.name))
        except Exception:  # a control that went away meanwhile
            pass

    def wait_for(self, control, name, timeout=TIMEOUT):
        """Until `control` itself (not another control that took its place) announces `name`."""
        deadline = time.monotonic() + timeout
        while not any(source == control and heard == name for source, heard in self.heard):
            if time.monotonic() > deadline:
                raise Step("%r did not announce %r (heard: %r)" % (control.name, name, [n for _, n in self.heard]))
            GLib.MainContext.default().iteration(False)
            time.sleep(0.05)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._on_event, "object:property-change:accessible-name")


def type_into(node, text):
    node.queryEditableText().setTextContents(text)


BUTTON = ("push button",)
FIELD = ("text", "entry", "password text")
CHECK = ("check box", "toggle button")


def flow(pid, account, out, spoken):
    # Sign up, which signs in: every control found by its role and name.
    press(find(pid, BUTTON, "Neues Konto erstellen"))
    log(out, "pressed: Neues Konto erstellen")
    type_into(find(pid, FIELD, "Ihr Name"), account["name"])
    type_into(find(pid, FIELD, "Email"), account["email"])
    type_into(find(pid, FIELD, "Passwort"), account["password"])
    log(out, "filled in: Dein Name, Email, Passwort")
    press(find(pid, BUTTON, "Registrieren"))
    log(out, "pressed: Registrieren")

    # Signed in: the home with its record button.
    record = find(pid, BUTTON, "Aufnahme starten", timeout=60)
    log(out, "signed in: the record button is there")
    names = NameChanges(pid)
    press(record)
    # The same button now says what it does: a screen reader hears its new name.
    names.wait_for(record, "Aufnahme stoppen")
    log(out, "heard: the record button says Aufnahme stoppen")
    stop = find(pid, BUTTON, "Aufnahme stoppen")
    log(out, "recording: %s" % stop.name)
    deadline = time.monotonic() + TIMEOUT
    while not os.path.exists(spoken):
        if time.monotonic() > deadline:
            raise Step("the microphone was not fed")
        time.sleep(0.2)
    press(stop)
    names.wait_for(stop, "Aufnahme starten")
    log(out, "heard: the record button says Aufnahme starten")
    names.close()
    row = None
    deadline = time.monotonic() + 60
    while row is None and time.monotonic() < deadline:
        for node in walk(application(pid)):
            try:
                if node.getRoleName() in ("list item", "table cell") and node.name and showing(node):
                    row = node
                    break
            except Exception:
                continue
        time.sleep(0.3)
    if row is None:
        raise Step("no row in the history list")
    log(out, "history row: %s" % row.name)
    try:
        action = row.queryAction()
        log(out, "row actions: %s" % ", ".join(action.getName(i) for i in range(action.nActions)))
    except NotImplementedError:
        log(out, "row actions: none")

    # A setting switched by its press action, and its state read back.
    press(find(pid, BUTTON, "Einstellungen"))
    switch = find(pid, CHECK, "Immer im Vordergrund")
    before = switch.getState().contains(pyatspi.STATE_CHECKED)
    press(switch)
    deadline = time.monotonic() + TIMEOUT
    after = before
    while after == before and time.monotonic() < deadline:
        time.sleep(0.3)
        after = find(pid, CHECK, "Immer im Vordergrund").getState().contains(pyatspi.STATE_CHECKED)
    log(out, "switch Immer im Vordergrund: %s -> %s" % (before, after))
    if after == before:
        raise Step("the switch did not change")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--account", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--spoken", required=True)
    args = parser.parse_args()
    with open(args.account, encoding="utf-8") as f:
        account = json.load(f)
    with open(args.log, "w", encoding="utf-8") as out:
        deadline = time.monotonic() + TIMEOUT
        while application(args.pid) is None:
            if time.monotonic() > deadline:
                log(out, "FAILED: the program is not on the accessibility bus")
                return 1
            time.sleep(0.5)
        try:
            flow(args.pid, account, out, args.spoken)
        except Step as failed:
            log(out, "FAILED: %s" % failed)
            return 1
        log(out, "OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
