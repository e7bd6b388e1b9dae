#!/usr/bin/python3
"""Drives the real termulo through the accessibility layer (AT-SPI), as a screen reader user
would: every control is found by its accessible name. Typed keys go through the X server.

Run by run_e2e.sh, which provides the X server and the D-Bus session.
Usage: termulo_e2e.py PATH_TO_TERMULO
"""

import contextlib
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

# Seconds to wait for any one thing to appear on the screen or in the accessibility tree.
WAIT = 30
LINE = "def a = 3; a*2+1"
HISTORY = "Abfolge berechneter Ausdrücke und deren Ergebnisse"


def wait_for(what, probe, timeout=WAIT):
    """Calls probe until it gives something true; the registry and the program answer late."""
    deadline = time.monotonic() + timeout
    problem = None
    while time.monotonic() < deadline:
        try:
            found = probe()
            if found:
                return found
        except Exception as error:  # noqa: BLE001 - the bus may not be up yet
            problem = error
        time.sleep(0.2)
    raise AssertionError(f"gave up waiting for {what}" + (f": {problem}" if problem else ""))


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(root, depth=0):
    if root is None or depth > 40:
        return
    yield root
    for index in range(root.childCount):
        yield from descendants(root.getChildAtIndex(index), depth + 1)


def find(root, name, role=None):
    for node in descendants(root):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def labelled(root, label, role):
    """The control of the given role whose label is `label`."""
    for node in descendants(root):
        if node.getRole() != role:
            continue
        for relation in node.getRelationSet():
            if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                continue
            if any(relation.getTarget(i).name == label for i in range(relation.getNTargets())):
                return node
    return None


def text(node):
    return node.queryText().getText(0, -1)


def act(node, action):
    actions = node.queryAction()
    names = [actions.getName(i).lower() for i in range(actions.nActions)]
    actions.doAction(names.index(action))


def press(node):
    act(node, "press")


def keys(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=WAIT)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


@contextlib.contextmanager
def started(command):
    """The program started with its output kept aside, which a failed test shows; a program the
    test leaves running is killed."""
    log = tempfile.TemporaryFile()
    program = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
    try:
        yield program
    except BaseException:
        log.seek(0)
        sys.stderr.write(log.read().decode(errors="replace"))
        raise
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def run(termulo):
    with started([termulo]) as program:
        app = wait_for("termulo in the accessibility registry", lambda: application(program.pid))
        main = wait_for("the main window", lambda: find(app, "Zu berechnenden Ausdruck eingeben"))
        field = main

        # Type a line and calculate it with the button.
        field.queryComponent().grabFocus()
        wait_for("the focus in the expression field",
                 lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
        keys("type", "--delay", "20", LINE)
        wait_for(f"the typed line, not {text(field)!r}", lambda: text(field) == LINE)
        press(wait_for("the calculate button", lambda: find(app, "Ausdruck berechnen",
                                                             pyatspi.ROLE_PUSH_BUTTON)))
        result = find(app, "Berechnungsergebnis")
        wait_for("the result 7", lambda: text(result) == "7")
        history = text(find(app, HISTORY))
        check(history.replace("\r", "") == f"\n{LINE}\n\t7", f"history shows {history!r}")

        # Open the variable list, pick a, its first entry, with the keyboard and read its value.
        variables = labelled(app, "Variablen:", pyatspi.ROLE_COMBO_BOX)
        check(variables is not None, "no list labelled Variablen:")
        act(variables, "showmenu")
        wait_for("the open variable list",
                 lambda: variables.getState().contains(pyatspi.STATE_EXPANDED))
        entries = [node.name for node in descendants(variables)
                   if node.getRole() == pyatspi.ROLE_LIST_ITEM]
        check(entries == ["a", "e", "pi"], f"the variable list holds {entries}")
        keys("key", "Home", "Return")
        value = find(app, "Wert")
        wait_for(f"the value 3 of a, not {text(value)!r}", lambda: text(value) == "3")

        # Open the load dialog, see that it speaks German, and cancel it.
        press(find(app, "Zustand laden", pyatspi.ROLE_PUSH_BUTTON))
        title = "Zu lesende Datendatei auswählen"
        dialog = wait_for("the load dialog", lambda: find(app, title))
        cancel = wait_for("its button Abbrechen", lambda: find(dialog, "Abbrechen",
                                                               pyatspi.ROLE_PUSH_BUTTON))
        check(find(dialog, "Suchen in:") is not None, "no label Suchen in:")
        check(find(dialog, "Dateiname:") is not None, "no label Dateiname:")
        press(cancel)
        wait_for("the load dialog to close", lambda: find(app, title) is None)
        check(text(field) == LINE, "cancelling the load changed the expression")

        # Escape ends the program at once. Without a window manager no window has the keyboard
        # after the load dialog has gone: a click into the expression field gives it back.
        x, y, width, height = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        keys("mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1")
        wait_for("the focus back in the expression field",
                 lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
        keys("key", "Escape")
        status = program.wait(timeout=WAIT)
        check(status == 0, f"termulo ended with status {status}")
    print("termulo end-to-end test passed")


STATE = ("[Allgemein]\r\nVersion = 0.52\r\n\r\n[Variablen]\r\npi = c:3.141592653589793\r\n"
         "e = c:2.718281828459000\r\nzins = 1.500000000000000\r\n\r\n[Makros]\r\n"
         "#brutto = zins*2\r\n")


def run_with_file(termulo):
    """termulo PATH, as a file manager opens a .tul file: the state is there at once."""
    path = os.path.join(os.getcwd(), "Zustand äöü.tul")
    with open(path, "w", encoding="utf-8", newline="") as state:
        state.write(STATE)
    with started([termulo, path]) as program:
        app = wait_for("termulo in the accessibility registry", lambda: application(program.pid))
        wait_for("the main window", lambda: find(app, "Zu berechnenden Ausdruck eingeben"))
        variables = labelled(app, "Variablen:", pyatspi.ROLE_COMBO_BOX)
        macros = labelled(app, "Funktionsmakros:", pyatspi.ROLE_COMBO_BOX)
        check(variables is not None and macros is not None, "no lists of variables and macros")

        def entries(combo):
            return [node.name for node in descendants(combo)
                    if node.getRole() == pyatspi.ROLE_LIST_ITEM]

        wait_for(f"the loaded variable zins, not {entries(variables)}",
                 lambda: entries(variables) == ["e", "pi", "zins"])
        check(entries(macros) == ["#brutto"], f"the macro list holds {entries(macros)}")
        check(find(app, "Termulo", pyatspi.ROLE_ALERT) is None, "a message box at start")
        program.terminate()
        program.wait(timeout=WAIT)
    print("termulo PATH end-to-end test passed")


if __name__ == "__main__":
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit("usage: termulo_e2e.py PATH_TO_TERMULO")
    run(sys.argv[1])
    run_with_file(sys.argv[1])
