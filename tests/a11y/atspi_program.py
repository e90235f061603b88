"""The real program seen through the accessibility bus, as a screen reader
sees it: starting it, finding its windows and controls, pressing them, and
the keys a user presses (through the X server, as a keyboard would).

The checks run under session.sh, which gives them a display, a D-Bus session
and the sample recipes of their own.
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

WINDOW_ROLES = {"frame", "dialog", "window", "alert", "file chooser"}
CONTAINER_ROLES = {"filler", "panel", "status bar", "scroll pane", "viewport"}


# What a wait for something that should come allows before it fails: a
# sanitizer build on a loaded machine can take seconds where an idle one
# takes a moment. It bounds only a failure.
LIMIT = 60


def wait_for(what, timeout, step=0.05):
    end = time.time() + timeout
    while True:
        value = what()
        if value or time.time() > end:
            return value
        time.sleep(step)


def states(o):
    try:
        return o.getState()
    except Exception:
        return None


def visible(o):
    s = states(o)
    return s is not None and s.contains(pyatspi.STATE_VISIBLE)


def role(o):
    try:
        return o.getRoleName()
    except Exception:
        return ""


def children(o):
    out = []
    try:
        for i in range(o.childCount):
            c = o.getChildAtIndex(i)
            if c is not None:
                out.append(c)
    except Exception:
        pass
    return out


def text_of(o):
    try:
        return o.queryText().getText(0, -1)
    except Exception:
        return ""


def ere(s):
    return re.sub(r"([.\[\]()*+?{}|^$\\])", r"\\\1", s)


class Program:
    def __init__(self, demo, args=()):
        self.demo = demo
        self.args = list(args)
        self.proc = None
        self.app = None
        self._frame = None
        self.starts = 0

    def start(self):
        self.proc = subprocess.Popen([self.demo] + self.args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._frame = None
        self.starts += 1
        self.app = wait_for(self._find, LIMIT, 0.2)
        if not self.app:
            sys.exit("the program did not appear on the accessibility bus")
        wait_for(lambda: self.frame(), LIMIT)

    def _find(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for a in children(desktop):
            try:
                if a.get_process_id() == self.proc.pid:
                    return a
            except Exception:
                pass
        return None

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        if self.running():
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def windows(self):
        if not self.running():
            return []
        return [w for w in children(self.app) if role(w) in WINDOW_ROLES and visible(w)]

    def frame(self):
        # The frame is the window with a menu bar that was there first (a
        # graph worksheet has a menu bar too).
        windows = self.windows()
        if self._frame is not None and self._frame in windows:
            return self._frame
        for w in windows:
            if any(role(c) == "menu bar" for c in children(w)):
                self._frame = w
                return w
        return None

    def start_past_splash(self):
        """Starts the program and puts its welcome box away with its button."""
        self.start()
        for _ in range(3):
            splash = wait_for(lambda: [w for w in self.windows() if w != self.frame()], LIMIT)
            for w in splash or []:
                button = next((b for b in descendants(w) if role(b) == "push button"), None)
                if button is not None:
                    press(button)
                else:
                    self.close(w)
            if wait_for(lambda: len(self.windows()) == 1, LIMIT):
                return
        sys.exit("the welcome box stays: %s" % [w.name for w in self.windows()])

    def open_from_menu(self, menu_name, item_name, title):
        """Chooses an item of a frame menu; the window of `title` it opens, active."""
        bar = next(c for c in children(self.frame()) if role(c) == "menu bar")
        menu = next(c for c in children(bar) if c.name == menu_name)
        popup = next(c for c in children(menu) if role(c) in ("menu", "popup menu"))
        press(next(c for c in children(popup) if c.name == item_name))
        window = wait_for(lambda: next((w for w in self.windows() if w.name == title), None), LIMIT)
        if window is None:
            sys.exit("%s did not open: %s" % (title, [w.name for w in self.windows()]))
        time.sleep(0.5)  # the window fills its controls as it opens
        self.activate(title)
        return window

    def activate(self, title, exact=False):
        wid = self.x_window(title, exact)
        if wid:
            subprocess.run(["xdotool", "windowactivate", "--sync", wid], capture_output=True, timeout=10)

    def x_window(self, title, exact=False):
        # xdotool matches any of --pid and --name: the last window of the
        # program found so is the one it opened last (a dialog over the window
        # asked for takes the keyboard back). `exact`: that window itself.
        out = subprocess.run(["xdotool", "search"] + (["--all"] if exact else []) +
                             ["--onlyvisible", "--pid", str(self.proc.pid), "--name", "^" + ere(title) + "$"],
                             capture_output=True, text=True).stdout.split()
        return out[-1] if out else None

    def close(self, window):
        """Closes a window as its close box does."""
        wid = self.x_window(window.name)
        if wid:
            subprocess.run(["xdotool", "windowactivate", "--sync", wid], capture_output=True, timeout=10)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+F4"], capture_output=True, timeout=10)


def settle(prog, before, timeout=4.0):
    """Waits until the program's windows stop changing after a command."""
    end = time.time() + timeout
    last = None
    stable_since = time.time()
    while time.time() < end:
        now = prog.windows()
        names = sorted((w.name for w in now))
        if names != last:
            last = names
            stable_since = time.time()
        elif now != before and time.time() - stable_since > 0.6:
            break
        elif time.time() - stable_since > 1.0:
            break
        time.sleep(0.1)
    return [w for w in prog.windows() if w not in before]


def press(o):
    a = o.queryAction()
    for i in range(a.nActions):
        if a.getName(i).lower() in ("press", "click", "activate", "toggle"):
            try:
                a.doAction(i)
            except GLib.GError:
                # Done, but answered only when the dialog it opened closes
                # (a dialog of the toolkit's own that waits right there).
                pass
            return True
    return False


def descendants(o):
    """Every object below `o`, through its containers."""
    out = []
    for c in children(o):
        out.append(c)
        if role(c) in CONTAINER_ROLES:
            out.extend(descendants(c))
    return out


def key(*keys):
    """Keys pressed on the keyboard, to the window that has the focus."""
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), capture_output=True, timeout=10)


def find(o, name, roles):
    """The first object below `o` with that name and one of those roles."""
    for c in children(o):
        if c.name == name and role(c) in roles:
            return c
        if role(c) in CONTAINER_ROLES:
            found = find(c, name, roles)
            if found is not None:
                return found
    return None


def extents(o):
    e = o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def bus_up():
    """The accessibility bus answers with its address (started by nobody else)."""
    try:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 2000, None)
        return bool(reply.unpack()[0])
    except GLib.Error:
        return False


def run_on_bus(check):
    """Runs check() with the accessibility bus up; its result is the exit code."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    try:
        # A program started before the bus is there never joins it.
        if not wait_for(bus_up, LIMIT, 0.1):
            sys.exit("the accessibility bus did not start")
        return check()
    finally:
        launcher.terminate()
