#!/usr/bin/python3
# A program's windows read through the AT-SPI bus, as a screen reader reads them.
#   a11y_read.py tree <application>           the tree: "<role> '<name>'" a line, indented by
#                                             depth, with " text '<text>'" where it has text
#   a11y_read.py press <application> <name>  presses the push button of that name
#   a11y_read.py focus <application> <command...>
#                                             runs the command and prints the focus events that
#                                             follow within two seconds: "focus <role> '<name>'"
# The application is found by its name within ten seconds; a call the application does not
# answer at once (its user interface thread may be busy) is tried again for as long.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PATIENCE = 10.0


def patiently(what):
    end = time.monotonic() + PATIENCE
    while True:
        try:
            result = what()
            if result is not None:
                return result
        except Exception:  # a call timed out, or the tree changed under us
            if time.monotonic() >= end:
                raise
        if time.monotonic() >= end:
            return None
        time.sleep(0.1)


def application(name):
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        return None

    app = patiently(find)
    if app is None:
        sys.exit("no application named %r on the bus" % name)
    return app


def line(acc):
    out = "%s '%s'" % (acc.getRoleName(), acc.name)
    try:
        out += " text '%s'" % acc.queryText().getText(0, -1)
    except NotImplementedError:
        pass
    return out


def tree(acc, depth=0):
    lines = ["  " * depth + line(acc)]
    for i in range(acc.childCount):
        lines += tree(acc.getChildAtIndex(i), depth + 1)
    return lines


def find(acc, role, name):
    if acc.getRoleName() == role and acc.name == name:
        return acc
    for i in range(acc.childCount):
        found = find(acc.getChildAtIndex(i), role, name)
        if found is not None:
            return found
    return None


def press(app, name):
    button = patiently(lambda: find(app, "push button", name))
    if button is None:
        sys.exit("no push button %r" % name)
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        sys.exit("push button %r offers %r" % (name, names))
    action.doAction(names.index("Press"))


def focus(app, command):
    heard = []

    def on_focus(event):
        if event.source.getApplication().name == app.name:
            heard.append("focus %s '%s'" % (event.source.getRoleName(), event.source.name))

    def run():
        subprocess.call(command)
        return False  # once

    pyatspi.Registry.registerEventListener(on_focus, "focus:")
    loop = GLib.MainLoop()
    GLib.timeout_add(300, run)
    GLib.timeout_add(2300, loop.quit)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_focus, "focus:")
    return heard


def main():
    what, name = sys.argv[1], sys.argv[2]
    app = application(name)
    if what == "tree":
        print("\n".join(patiently(lambda: tree(app))))
    elif what == "press":
        press(app, sys.argv[3])
    elif what == "focus":
        print("\n".join(focus(app, sys.argv[3:])))
    else:
        sys.exit("unknown request %r" % what)


main()
