#!/usr/bin/python3
"""Reads every window the program's frame can open through the accessibility
bus, as a screen reader reads it, and fails on

  - a control without a name,
  - a name that begins with "?" (a control identifier, not words a user sees),
  - a radio button reported as another role,
  - two controls a listener cannot tell apart: shown at the same time, with the
    same role and the same name, inside the same named containers (a list's
    scroll bar is told apart by its list, a menu item by its menu). Labels
    are left out: a label's name is the text it shows, and two prompts
    "Search:" are told apart by what they label.

The windows are found from the frame's own menus, not from a list: every menu
item is chosen in turn, every window it opens is read, and every button of such
a window is pressed once, to reach the windows opened from there (an update
form, a message box). A window with a menu of its own (a graph worksheet) has
its menu walked the same way, and a window's radio buttons are pressed once
each, each time reading what they show (the pages of the graph settings). An
item that ends the program (Exit) is chosen too; the program is started again
after it.

What a control is, the bus does not say: the program, asked by
QTB_CONTROLS_LOG, writes each window's controls with their kinds, so that the
radio buttons and check boxes it defines can be counted against the roles the
bus reports.

Usage: session.sh walk_windows.py BIN_DIR
"""
import sys
import time

import pyatspi
from gi.repository import Atspi

from atspi_program import (CONTAINER_ROLES, Program, children, press, role, run_on_bus, settle,
                           states, text_of, visible, wait_for)

DEMO, LOG = sys.argv[1], sys.argv[2]
# The control kinds (as the program logs them) and the role each must have.
KIND_ROLES = {"RADIO": "radio button", "CHECK": "check box", "BUTTON": "push button"}
# Windows the walk must reach (by the start of their titles): the graph
# worksheet and what its own menu opens. "Print Graph" is not among them:
# it shows only while the picture is drawn and is gone by the message
# after printing, where the walk would meet it.
MUST_REACH = ["Graph Worksheet - ", "Graph Settings", "Save Graph", "Open Graph", "Select Graph File",
              "Save Graph as Image", "Select Image File", "Print Setup"]
# Roles whose name is the text they show: not told apart by name.
LABEL_ROLES = {"label", "static"}


class Walk:
    def __init__(self):
        self.prog = Program(DEMO)
        self.checked = {}   # window title -> number of controls read
        self.problems = []  # (window, text)

    # ---- reading a window -------------------------------------------------

    def read(self, window, again=False):
        """Reads a window's controls; `again` after it changed (another page)."""
        title = window.name
        if title in self.checked and not again:
            return
        time.sleep(0.4)  # the window fills its controls as it opens
        found = []       # (role, name, where) of every control read
        self._read(window, title, found, [], top=True)
        self._compare_names(title, found)
        seen = self.checked.setdefault(title, set())
        if not seen:
            self._compare_kinds(title, found)  # as the program logged it when it opened
        counted = {}
        for control in found:
            counted[control] = counted.get(control, 0) + 1
            seen.add(control + (counted[control],))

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
            found.append((r, o.name, " > ".join(path)))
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

    def _compare_names(self, title, found):
        alike = {}
        for r, name, where in found:
            if name and r not in LABEL_ROLES:
                alike[(r, name, where)] = alike.get((r, name, where), 0) + 1
        for (r, name, where), n in sorted(alike.items()):
            if n > 1:
                self.problems.append((title, "%d controls %s %r%s: a listener cannot tell them apart" %
                                      (n, r, name, " in " + where if where else "")))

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
            reported = sum(1 for r, _, _ in found if r == wanted)
            if defined != reported:
                self.problems.append((title, "%d %s controls, but %d reported as %s" %
                                      (defined, kind.lower(), reported, wanted)))

    # ---- finding windows ----------------------------------------------------
    #
    # A window is reached again by `reopen`, which opens it the way the walk
    # first did (a frame menu item, then an item of the window it opened)
    # and gives the windows that opened.

    def ensure_running(self):
        if not self.prog.running() or not self.prog.frame():
            self.prog.stop()
            self.prog.start()
            self.dismiss_all()

    def dismiss_all(self, keep=()):
        """Closes everything but the frame and `keep` (the splash box on a start, say)."""
        for _ in range(10):
            frame = self.prog.frame()
            others = [w for w in self.prog.windows() if w != frame and w not in keep]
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

    @staticmethod
    def menu_bar(window):
        return next((c for c in children(window) if role(c) == "menu bar"), None)

    def menu_items(self, window):
        """Paths of names from a window's menu bar to every item that is a command."""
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

        walk(self.menu_bar(window), [])
        return paths

    def find_item(self, window, path):
        o = self.menu_bar(window)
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

    def choose(self, path, window=None):
        """Chooses a menu item of the frame (or of `window`); the windows it opened."""
        if window is None:
            self.ensure_running()
            window = self.prog.frame()
        item = self.find_item(window, path) if window is not None else None
        if item is None:
            self.problems.append((window.name if window else "menu", "item %s not found again" % " > ".join(path)))
            return []
        before = self.prog.windows()
        press(item)
        return settle(self.prog, before)

    def explore(self, path):
        self.visit(self.choose(path), lambda: self.choose(path))
        self.dismiss_all()

    def visit(self, opened, reopen, keep=()):
        """Reads the windows a command opened; one level further for the new ones."""
        fresh = [w for w in opened if w.name not in self.checked]
        for w in opened:
            self.read(w)
        for w in fresh:
            if w != self.prog.frame() and self.menu_bar(w) is not None:
                self.walk_menu(w, reopen)
            self.press_radios(w)
            self.press_buttons(w, reopen, keep)

    def walk_menu(self, window, reopen):
        """Every item of a window's own menu (a graph worksheet's), as the frame's."""
        def reach():
            if window in self.prog.windows():
                return window
            self.dismiss_all()
            return next((w for w in reopen() if self.menu_bar(w) is not None), None)

        for path in self.menu_items(window):
            window = reach()
            if window is None:
                self.problems.append(("menu", "the window with %s did not open again" % " > ".join(path)))
                return

            def again(path=path):
                w = reach()
                return self.choose(path, w) if w is not None else []

            self.visit(self.choose(path, window), again, keep=[window])
            self.dismiss_all(keep=[window])

    def press_radios(self, window):
        """Each radio button once, reading what it shows (another page, say)."""
        pressed = set()
        while window in self.prog.windows():
            todo = [b for b in self.controls(window, "radio button") if b.name not in pressed]
            if not todo:
                return
            b = todo[0]
            pressed.add(b.name)
            if not states(b).contains(pyatspi.STATE_ENABLED):
                continue
            before = self.prog.windows()
            press(b)
            for w in settle(self.prog, before, 1.0):
                self.read(w)
                self.dismiss(w)
            if window in self.prog.windows():
                self.read(window, again=True)

    def press_buttons(self, window, reopen, keep=()):
        title = window.name
        count = len(self.controls(window, "push button"))
        for i in range(count):
            if window not in self.prog.windows():
                # A button closed it: open it again for the next one.
                self.dismiss_all(keep)
                reopened = [w for w in reopen() if w.name == title]
                if not reopened:
                    return
                window = reopened[0]
            buttons = self.controls(window, "push button")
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

    def controls(self, window, wanted):
        """The shown controls of a role in a window, in reading order."""
        out = []

        def walk(o):
            for c in children(o):
                if role(c) == wanted and visible(c):
                    out.append(c)
                elif role(c) in CONTAINER_ROLES:
                    walk(c)

        walk(window)
        return out

    def run(self):
        self.prog.start()
        self.dismiss_all()
        self.read(self.prog.frame())
        for path in self.menu_items(self.prog.frame()):
            self.explore(path)
        self.prog.stop()


def check():
    # A press a dialog holds (see press) is given up on after a few seconds.
    Atspi.set_timeout(4000, 15000)
    walk = Walk()
    began = time.time()
    try:
        walk.run()
    finally:
        walk.prog.stop()
    print("Controls read per window:")
    counts = {title: len(seen) for title, seen in walk.checked.items()}
    for title, n in sorted(counts.items()):
        print("  %3d  %s" % (n, title))
    print("  %3d  in %d windows, %.0f s" % (sum(counts.values()), len(counts), time.time() - began))
    for title in MUST_REACH:
        if not any(t.startswith(title) for t in walk.checked):
            walk.problems.append(("walk", "did not reach %r" % title))
    for where, what in walk.problems:
        print("FAIL %s: %s" % (where, what))
    if len(walk.checked) < 2:
        print("FAIL: the frame opened no window")
        return 1
    return 1 if walk.problems else 0


if __name__ == "__main__":
    sys.exit(run_on_bus(check))
