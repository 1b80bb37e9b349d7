#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

"""Walks the running Kleingeldhof window through the accessibility bus (AT-SPI), as a screen
reader sees it: every control's role, name, text and label against a table, a description on
each; then counts once and opens and closes the list through the controls' own actions.

    accessibility_walk.py [TIMEOUT_SECONDS]
"""

import re
import sys
import time

import pyatspi

TIMEOUT = float(sys.argv[1]) if len(sys.argv) > 1 else 30.0

# name: (role, text of a field or None, name of the caption it is labelled by or None)
VALUE_TEXTS = ["1", "2", "5", "10", "20", "50", "100", "200", "500", "1000", "2000", "5000"]
EXPECTED = {
    ("label", "Münzen/Scheine:"): (None, None),
    ("label", "Betrag"): (None, None),
    ("label", "Anzahl"): (None, None),
    ("label", "Dauer"): (None, None),
    ("text", "Betrag"): ("100", "Betrag"),
    ("text", "Anzahl"): ("", "Anzahl"),
    ("push button", "OK"): (None, None),
    ("push button", "ESC"): (None, None),
    ("check box", "Auflisten"): (None, None),
    ("list", "Liste der Arten"): (None, None),
    ("push button", "Info"): (None, None),
}
for slot, text in enumerate(VALUE_TEXTS, start=1):
    EXPECTED[("text", f"Münze/Schein {slot}")] = (text, "Münzen/Scheine:" if slot == 12 else None)

CONTROL_ROLES = {"label", "text", "push button", "check box", "list"}
failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}", file=sys.stderr)


def wait_for(what, condition):
    """Polls condition until it holds or the time is up; returns whether it held."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        try:
            if condition():
                return True
        except Exception:  # the tree may be in the middle of a change
            pass
        time.sleep(0.1)
    fail(f"timed out waiting for {what}")
    return False


def find_window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Kleingeldhof":
            for child in app:
                if child is not None and child.name == "Kleingeldhof":
                    return child
    return None


def controls(node):
    """Every control below node, in the tree's order; a list's rows are not controls."""
    found = []
    for child in node:
        if child is None:
            continue
        if child.getRoleName() in CONTROL_ROLES:
            found.append(child)
        if child.getRole() != pyatspi.ROLE_LIST:
            found.extend(controls(child))
    return found


def text_of(node):
    node.clearCache()
    text = node.queryText()
    return text.getText(0, text.characterCount)


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return None


def has_state(node, state):
    node.clearCache()
    return node.getState().contains(state)


def do_action(node, name):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        fail(f"'{node.name}' offers no action {name} (it offers {names})")
        return
    action.doAction(names.index(name))


window = None
if wait_for("the Kleingeldhof window on the accessibility bus", lambda: find_window() is not None):
    window = find_window()
if window is None:
    sys.exit(1)
if not window.description:
    fail("the window has no description")

found = {}
for control in controls(window):
    key = (control.getRoleName(), control.name)
    if key in found:
        fail(f"two controls are called {key}")
    found[key] = control
for key in sorted(set(EXPECTED) - set(found)):
    fail(f"no control {key}")
for key in sorted(set(found) - set(EXPECTED)):
    fail(f"a control that is not in the table: {key}")

for key, (text, caption) in sorted(EXPECTED.items()):
    control = found.get(key)
    if control is None:
        continue
    if key[0] != "label" and not control.description:
        fail(f"{key} has no description")
    if text is not None and text_of(control) != text:
        fail(f"{key} shows '{text_of(control)}', expected '{text}'")
    if labelled_by(control) != caption:
        fail(f"{key} is labelled by {labelled_by(control)!r}, expected {caption!r}")

esc = found.get(("push button", "ESC"))
if esc is not None and "bricht" not in esc.description.lower():
    fail(f"ESC's description does not say that it cancels: '{esc.description}'")

# A count with the list open, as a screen reader user runs it: through the controls' actions.
check_box = found.get(("check box", "Auflisten"))
ok = found.get(("push button", "OK"))
result = found.get(("text", "Anzahl"))
ways = found.get(("list", "Liste der Arten"))
elapsed = found.get(("label", "Dauer"))
if None in (check_box, ok, result, ways, elapsed):
    fail("the controls needed for a count are missing")
else:
    if has_state(ways, pyatspi.STATE_SHOWING):
        fail("the list shows before Auflisten is checked")
    do_action(check_box, "Toggle")
    wait_for("Auflisten checked", lambda: has_state(check_box, pyatspi.STATE_CHECKED))
    wait_for("the list to show", lambda: has_state(ways, pyatspi.STATE_SHOWING))
    do_action(ok, "Press")
    wait_for("Anzahl to show 4563", lambda: text_of(result) == "4563")
    wait_for("the elapsed time's name", lambda: re.fullmatch(r"Dauer: \d+ ms", elapsed.name) is not None)
    wait_for("4563 rows in the list", lambda: ways.childCount == 4563)
    first_row = ways.getChildAtIndex(0)
    if first_row is None or first_row.name.rstrip() != "1: 100x1":
        fail(f"the list's first row reads {first_row.name if first_row else None!r}, expected '1: 100x1 '")
    # A second count empties the list and fills it again while a screen reader holds its rows.
    do_action(ok, "Press")
    wait_for("4563 rows in the list again", lambda: ways.childCount == 4563 and text_of(result) == "4563")
    first_row = ways.getChildAtIndex(0)
    if first_row is None or first_row.name.rstrip() != "1: 100x1":
        fail(f"after a second count the list's first row reads {first_row.name if first_row else None!r}")
    do_action(check_box, "Toggle")
    wait_for("the list to hide", lambda: not has_state(ways, pyatspi.STATE_SHOWING))

if failures:
    print(f"{len(failures)} accessibility check(s) failed", file=sys.stderr)
    sys.exit(1)
print(f"accessibility: {len(found)} controls named as in the table; counted, listed 4563 ways, list closed")
