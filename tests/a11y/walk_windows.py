#!/usr/bin/python3
"""Reads every window the program's frame can open through the accessibility
bus, as a screen reader reads it, and fails on

  - a control without a name,
  - a name that begins with "?" (a control identifier, not words a user sees),
  - a radio button reported as another role.

The windows are found from the frame's own menus, not from a list: every menu
item is chosen in turn, every window it opens is read, and every button of such
a window is pressed once, to reach the windows opened from there (an update
form, a message box). An item that ends the program (Exit) is chosen too; the
program is started again after it.

What a control is, the bus does not say: the program, asked by
QTB_CONTROLS_LOG, writes each window's controls with their kinds, so that the
radio buttons and check boxes it defines can be counted against the roles the
bus reports.

Usage: session.sh walk_windows.py BIN_DIR
"""
import sys
import time

import pyatspi

from atspi_program import (CONTAINER_ROLES, Program, children, press, role, run_on_bus, settle,
                           states, text_of, visible, wait_for)

DEMO, LOG = sys.argv[1], sys.argv[2]
# The control kinds (as the program logs them) and the role each must have.
KIND_ROLES = {"RADIO": "radio button", "CHECK": "check box", "BUTTON": "push button"}


class Walk:
    def __init__(self):
        self.prog = Program(DEMO)
        self.checked = {}   # window title -> number of controls read
        self.problems = []  # (window, text)

    # ---- reading a window -------------------------------------------------

    def read(self, window):
        title = window.name
        if title in self.checked:
            return
        time.sleep(0.4)  # the window fills its controls as it opens
        found = []       # (role, name) of every control read
        self._read(window, title, found, [], top=True)
        self.checked[title] = len(found)
        self._compare_kinds(title, found)

    def _read(self, o, title, found, path, top=False):
        r = role(o)
        in_menu = r in ("menu bar", "menu", "popup menu", "menu item")
        if not top and not in_menu and not visible(o):
            return  # a hidden control is not read out
        if r == "separator":
            return
        kids = children(o)
        container = top or r in CONTAINER_ROLES and kids
        empty_text = r == "label" and not o.name and not text_of(o)
        if not container and not empty_text and r != "popup menu":
            found.append((r, o.name))
            where = " > ".join(path + [r])
            if not o.name:
                self.problems.append((title, "%s without a name" % where))
            elif o.name.startswith("?"):
                self.problems.append((title, "%s named by its identifier %r" % (where, o.name)))
        if r == "popup menu" and o.name.startswith("?"):
            self.problems.append((title, "menu named by its identifier %r" % o.name))
        if not container and not in_menu:
            return  # a control's parts (a list's rows, a text's pane) are read out with it
        for c in kids:
            self._read(c, title, found, path + ["%s %r" % (r, o.name)] if not top else path)

    def _compare_kinds(self, title, found):
        entry = None
        try:
            with open(LOG, encoding="utf-8") as f:
                for line in f:
                    fields = line.rstrip("\n").split("\t")
                    if fields[0] == title:
                        entry = fields[1:]
        except FileNotFoundError:
            pass
        if entry is None:
            return  # not a window of the runtime (a message box, the help window)
        for kind, wanted in KIND_ROLES.items():
            defined = sum(1 for c in entry if c.startswith(kind + ":shown:"))
            reported = sum(1 for r, _ in found if r == wanted)
            if defined != reported:
                self.problems.append((title, "%d %s controls, but %d reported as %s" %
                                      (defined, kind.lower(), reported, wanted)))

    # ---- finding windows ----------------------------------------------------

    def ensure_running(self):
        if not self.prog.running() or not self.prog.frame():
            self.prog.stop()
            self.prog.start()
            self.dismiss_all()

    def dismiss_all(self):
        """Closes everything but the frame (the splash box on a start, say)."""
        for _ in range(10):
            frame = self.prog.frame()
            others = [w for w in self.prog.windows() if w != frame]
            if not others:
                return
            for w in reversed(others):
                self.read(w)
                self.dismiss(w)

    def dismiss(self, window):
        before = self.prog.windows()
        self.prog.close(window)
        wait_for(lambda: window not in self.prog.windows() or not self.prog.running(), 3)
        for w in settle(self.prog, before, 1.0):
            self.read(w)  # a question on the way out
            self.dismiss(w)

    def menu_items(self):
        """Paths of names from the menu bar to every item that is a command."""
        frame = self.prog.frame()
        bar = next(c for c in children(frame) if role(c) == "menu bar")
        paths = []

        def walk(o, path):
            for c in children(o):
                r = role(c)
                if r == "menu item":
                    subs = [m for m in children(c) if role(m) in ("menu", "popup menu")]
                    if subs:
                        walk(subs[0], path + [c.name])
                    else:
                        paths.append(path + [c.name])
                elif r in ("menu", "popup menu"):
                    walk(c, path)

        walk(bar, [])
        return paths

    def find_item(self, path):
        o = next(c for c in children(self.prog.frame()) if role(c) == "menu bar")
        for name in path:
            nxt = None
            for c in children(o):
                if role(c) == "menu item" and c.name == name:
                    nxt = c
                    break
                if role(c) in ("menu", "popup menu"):
                    for m in children(c):
                        if role(m) == "menu item" and m.name == name:
                            nxt = m
                            break
            if nxt is None:
                return None
            o = nxt
            subs = [m for m in children(o) if role(m) in ("menu", "popup menu")]
            if subs and name != path[-1]:
                o = subs[0]
        return o

    def choose(self, path):
        """Chooses a menu item of the frame; the windows it opened."""
        self.ensure_running()
        item = self.find_item(path)
        if item is None:
            self.problems.append(("menu", "item %s not found again" % " > ".join(path)))
            return []
        before = self.prog.windows()
        press(item)
        return settle(self.prog, before)

    def explore(self, path):
        opened = self.choose(path)
        fresh = [w for w in opened if w.name not in self.checked]
        for w in opened:
            self.read(w)
        # One level further: each button of a window seen for the first
        # time, pressed once.
        for w in fresh:
            self.press_buttons(w, path)
        self.dismiss_all()

    def press_buttons(self, window, path):
        title = window.name
        count = len(self.buttons(window))
        for i in range(count):
            if window not in self.prog.windows():
                # A button closed it: open it again for the next one.
                self.dismiss_all()
                reopened = [w for w in self.choose(path) if w.name == title]
                if not reopened:
                    return
                window = reopened[0]
            buttons = self.buttons(window)
            if i >= len(buttons):
                return
            b = buttons[i]
            if not states(b).contains(pyatspi.STATE_ENABLED):
                continue
            before = self.prog.windows()
            press(b)
            for w in settle(self.prog, before, 2.5):
                self.read(w)
                self.dismiss(w)

    def buttons(self, window):
        out = []

        def walk(o):
            for c in children(o):
                if role(c) == "push button" and visible(c):
                    out.append(c)
                elif role(c) in CONTAINER_ROLES:
                    walk(c)

        walk(window)
        return out

    def run(self):
        self.prog.start()
        self.dismiss_all()
        self.read(self.prog.frame())
        for path in self.menu_items():
            self.explore(path)
        self.prog.stop()


def check():
    walk = Walk()
    try:
        walk.run()
    finally:
        walk.prog.stop()
    print("Controls read per window:")
    for title, n in sorted(walk.checked.items()):
        print("  %3d  %s" % (n, title))
    print("  %3d  in %d windows" % (sum(walk.checked.values()), len(walk.checked)))
    for where, what in walk.problems:
        print("FAIL %s: %s" % (where, what))
    if len(walk.checked) < 2:
        print("FAIL: the frame opened no window")
        return 1
    return 1 if walk.problems else 0


if __name__ == "__main__":
    sys.exit(run_on_bus(check))
