"""The program's windows read over AT-SPI, as a screen reader reads them, and keys pressed on the
private display (XTest, xdotool): what the accessibility suites share."""
import subprocess
import time

import pyatspi

TIMEOUT = 20.0


def wait_for(condition, timeout=TIMEOUT):
    """The first true result of condition() within timeout seconds, else the last one."""
    end = time.monotonic() + timeout
    while True:
        try:
            result = condition()
        except Exception:  # the tree changes under the reader: look again
            result = None
        if result or time.monotonic() > end:
            return result
        time.sleep(0.1)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def program(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def program_and_options(pid):
    """The program's application object and its active options window; raises when either does
    not show within the timeout."""
    app = wait_for(lambda: (a := program(pid)) and a.childCount >= 2 and a)
    if not app:
        raise AssertionError("the program never showed itself on the accessibility bus")
    options = wait_for(lambda: next(
        (w for w in app if w.name == "Options" and "active" in states(w)), None))
    if not options:
        raise AssertionError("no active window named Options")
    return app, options


def focused(window):
    return next((n for n in descendants(window) if "focused" in states(n)), None)


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "50", *names], check=True, timeout=10)
