#!/usr/bin/python3
"""Popups from the keyboard, in the real popup controls window: the Menu key
and Shift+F10 on each kind of control that carries a popup show the popup at
the control (for the list, at its highlighted row); moving into it, a screen
reader hears its first item; and a chosen item arrives as it does after a
right click (a check box shows its region's messages, the drop-down list its
own).

Usage: session.sh keyboard_popups.py BIN_DIR
"""
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_program import LIMIT, Program, children, extents, find, key, press, role, run_on_bus, wait_for

DEMO = sys.argv[1]
WINDOW = "Control Types Supported by Vantor Popup"
# The control (its name and role as the bus reports them) and the first item
# of the popup it shows.
CONTROLS = [
    ("List", "tree", "List Insert"),
    ("Drop-down list", "combo box", "DropList Insert"),
    ("Combo box", "combo box", "Combo Insert"),
    ("Drop-down combo box", "combo box", "DropCombo Insert"),
    ("Button 1", "push button", "Button1"),
    ("Text", "text", "Text1"),
    ("Spin box", "spin button", "Spin1"),
    ("Entry", "text", "Entry1"),
    ("Check 1", "check box", "Check1"),  # the popup of the region over it
    ("Radio 2", "radio button", "Radio1"),
    ("Custom 1", "chart", "Custom1"),  # the graph control
]
KEYS = ["Menu", "shift+F10"]
SLACK = 6  # pixels: a menu's own frame around its first item


class Focus:
    """What a screen reader hears: the objects that receive the focus."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self._on, "object:state-changed:focused")

    def _on(self, event):
        if event.detail1 == 1:
            self.seen.append(event.source)

    def pump(self):
        ctx = GLib.MainContext.default()
        while ctx.iteration(False):
            pass

    def wait_menu_item(self, timeout=LIMIT):
        def item():
            self.pump()
            items = [o for o in self.seen if role(o) == "menu item"]
            return items[-1] if items else None
        return wait_for(item, timeout)


class Check:
    def __init__(self):
        self.prog = Program(DEMO)
        self.focus = Focus()
        self.failed = set()  # the cases that failed

    def fail(self, what, text):
        self.failed.add(what)
        print("FAIL %s: %s" % (what, text))

    def open_window(self):
        self.prog.start_past_splash()
        return self.prog.open_from_menu("Vantor Popup", "Supported Controls", WINDOW)

    def activate(self):
        self.prog.activate(WINDOW)

    def give_focus(self, control):
        """Tabs to the control, as a keyboard user does. A radio group is one
        Tab stop: a radio other than the chosen one is reached from it with
        the arrows."""
        radio = control.getRole() == pyatspi.ROLE_RADIO_BUTTON
        for _ in range(40):
            if self.focused(control):
                return True
            if radio and any(self.focused(r) for r in children(control.parent)
                             if r.getRole() == pyatspi.ROLE_RADIO_BUTTON):
                for _ in range(8):
                    key("Down")
                    if self.focused(control):
                        return True
            key("Tab")
        return False

    def focused(self, control):
        """The control or a part of it (a combo's entry) has the focus."""
        def has(o):
            return o.getState().contains(pyatspi.STATE_FOCUSED) or any(has(c) for c in children(o))
        self.focus.pump()
        time.sleep(0.05)
        return has(control)

    def popup(self, name, keys):
        """Asks for the popup with `keys`; its first item, as a screen reader hears it."""
        self.focus.seen.clear()
        key(keys)
        time.sleep(0.4)
        key("Down")
        return self.focus.wait_menu_item()

    def near(self, item, area, what):
        ix, iy, _, _ = extents(item)
        x, y, w, h = area
        if not (x - SLACK <= ix <= x + w + SLACK and y - SLACK <= iy <= y + h + SLACK):
            self.fail(what, "the popup shows at %d,%d, not at %s" % (ix, iy, area))

    def each_control(self, window):
        for name, r, first in CONTROLS:
            control = find(window, name, {r})
            if control is None:
                self.fail(name, "no %s of that name" % r)
                continue
            for keys in KEYS:
                what = "%s on %s" % (keys, name)
                self.activate()
                if not self.give_focus(control):
                    self.fail(what, "the control takes no focus")
                    continue
                area = extents(control)
                if r == "tree":
                    area = self.highlighted_row(control)
                item = self.popup(name, keys)
                if item is None:
                    self.fail(what, "no popup")
                    continue
                if item.name != first:
                    self.fail(what, "the popup begins with %r, not %r" % (item.name, first))
                self.near(item, area, what)
                key("Escape")
                time.sleep(0.2)

    def highlighted_row(self, tree):
        """Moves the highlight down to row 4; where that row stands."""
        key("Home", "Down", "Down", "Down")
        time.sleep(0.3)
        cell = next((c for c in children(tree) if c.name == "Test#4"), None)
        return extents(cell) if cell is not None else extents(tree)

    def choice(self, window, name, r, keys, downs, message):
        """A chosen item arrives: its message box opens."""
        what = "%s on %s, item %d" % (keys, name, downs)
        self.activate()
        control = find(window, name, {r})
        if control is None or not self.give_focus(control):
            self.fail(what, "no control to focus")
            return
        if self.popup(name, keys) is None:
            self.fail(what, "no popup")
            return
        key(*(["Down"] * (downs - 1) + ["Return"]))
        box = wait_for(lambda: next((w for w in self.prog.windows() if w.name == message), None), LIMIT)
        if box is None:
            self.fail(what, "no message %r" % message)
            return
        ok = find(box, "OK", {"push button"})
        if ok is not None:
            press(ok)
        wait_for(lambda: box not in self.prog.windows(), LIMIT)

    def run(self):
        window = self.open_window()
        self.each_control(window)
        self.choice(window, "Check 2", "check box", "shift+F10", 2, "Check Option 2")
        self.choice(window, "Drop-down list", "combo box", "Menu", 3, "DropList Delete")
        self.prog.stop()


def check():
    c = Check()
    try:
        c.run()
    finally:
        c.prog.stop()
    tried = len(CONTROLS) * len(KEYS) + 2
    print("%d passed, %d failed" % (tried - len(c.failed), len(c.failed)))
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(run_on_bus(check))
