#!/usr/bin/python3
"""A graph read by a screen reader: for a graph of 3 sets of 6 points in three
types (bar, pie, scatter), shown by toolbox_host with the settings toolbox
open, the graph control's name and description, its data read back through
the table interface cell by cell, and the arrow keys walking its elements,
each step heard as a focused cell whose name is that cell's, and followed by
the toolbox (its element button names the element the highlight is on).

Usage: session.sh graph_table.py BIN_DIR
"""
import os
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_program import LIMIT, Program, children, key, press, role, run_on_bus, states, wait_for

sys.stdout.reconfigure(line_buffering=True)
HOST = os.path.join(os.path.dirname(sys.argv[1]), "toolbox_host")
SETS = ["North", "South", "West"]
POINTS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun"]
VALUES = [[12, 31, 42, 27, 55, 61], [47, 38, 97, 64, 20, 33], [70, 15, 29, 88, 51, 44]]
# type code, its name, and the sets the keys walk: a scatter's set 1 holds
# the x values, drawn as no element of its own.
# A pie of three sets draws three pies.
TYPES = [(3, "2D Bar", [1, 2, 3]), (1, "2D Pie", [1, 2, 3]), (9, "Scatter", [2, 3])]


def cell(s, p):
    return "%s, %s: %d" % (SETS[s - 1], POINTS[p - 1], VALUES[s - 1][p - 1])


def all_below(o):
    out = []
    for c in children(o):
        out.append(c)
        if role(c) not in ("chart", "table cell"):
            out.extend(all_below(c))
    return out


class Focus:
    """The objects that receive the focus, as a screen reader hears them."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self._on, "object:state-changed:focused")

    def _on(self, event):
        if event.detail1 == 1:
            try:
                self.seen.append((role(event.source), event.source.name, event.source))
            except Exception:
                pass

    def pump(self):
        ctx = GLib.MainContext.default()
        while ctx.iteration(False):
            pass

    def next_cell(self, timeout=LIMIT):
        """The next table cell focused, or None when the key moved nothing."""
        def got():
            self.pump()
            return next((s for s in self.seen if s[0] == "table cell"), None)
        found = wait_for(got, timeout)
        if found:
            self.seen = self.seen[self.seen.index(found) + 1:]
        return found


class Check:
    def __init__(self):
        self.focus = Focus()
        self.problems = []

    def fail(self, what):
        self.problems.append(what)
        print("FAIL " + what)

    def graph(self, prog, code):
        title = "Graph of Type %d" % code
        window = wait_for(lambda: next((w for w in prog.windows() if w.name == title), None), LIMIT)
        if window is None:
            sys.exit("%s did not open: %s" % (title, [w.name for w in prog.windows()]))
        chart = wait_for(lambda: next((o for o in all_below(window) if role(o) == "chart"), None), LIMIT)
        if chart is None:
            sys.exit("%s shows no chart" % title)
        return window, chart

    def read_table(self, chart, name):
        t = chart.queryTable()
        if (t.nRows, t.nColumns) != (3, 6):
            self.fail("%s: a table of %d x %d, not 3 x 6" % (name, t.nRows, t.nColumns))
            return 0
        rows = [t.getRowDescription(r) for r in range(3)]
        columns = [t.getColumnDescription(c) for c in range(6)]
        if rows != SETS:
            self.fail("%s: rows %s" % (name, rows))
        if columns != POINTS:
            self.fail("%s: columns %s" % (name, columns))
        read = 0
        for r in range(3):
            for c in range(6):
                o = t.getAccessibleAt(r, c)
                heard = o.name if o is not None else None
                if heard != cell(r + 1, c + 1):
                    self.fail("%s: cell %d,%d reads %r, not %r" % (name, r, c, heard, cell(r + 1, c + 1)))
                else:
                    read += 1
                if o is not None and role(o) != "table cell":
                    self.fail("%s: cell %d,%d is a %s" % (name, r, c, role(o)))
        return read

    def element_button(self, prog):
        box = next((w for w in prog.windows() if w.name == "Graph Settings"), None)
        if box is None:
            return None
        return next((o.name for o in all_below(box) if role(o) == "push button" and o.name.startswith("Element ")
                     and states(o).contains(pyatspi.STATE_SHOWING)), None)

    def step(self, k, current):
        """The cell heard after key `k`; None when it stayed on `current`."""
        key(k)
        heard = self.focus.next_cell()
        if heard is None:
            self.fail("a key %s was not heard" % k)
            return None
        return None if current is not None and heard[1] == current else heard[1]

    def walk(self, prog, window, chart, name):
        """Home, then Right along each set and Down to the next: every cell heard.
        A key at an end says the cell it stays on again."""
        prog.activate(window.name, exact=True)
        if not wait_for(lambda: states(chart).contains(pyatspi.STATE_FOCUSED), LIMIT):
            self.fail("%s: the graph has no focus" % name)
            return []
        self.focus.pump()
        self.focus.seen = []
        heard = []
        now = self.step("Home", None)
        while now is not None:
            row = [now]
            while True:
                nxt = self.step("Right", row[-1])
                if nxt is None:
                    break
                row.append(nxt)
            heard.append(row)
            # The toolbox follows to the element of the set.
            legend = row[-1].split(",")[0]
            want = "Element %d (%s)" % (SETS.index(legend) + 1, legend)
            if not wait_for(lambda: self.element_button(prog) == want, LIMIT):
                self.fail("%s: the toolbox's element button says %r, not %r" % (name, self.element_button(prog), want))
            if self.step("End", row[-1]) is not None:
                self.fail("%s: End left the last point of %s" % (name, legend))
            now = self.step("Down", row[-1])
            if now is not None:
                now = self.step("Home", now) or now
        return heard

    def run_type(self, code, type_name, sets):
        prog = Program(HOST, ["--type", str(code), "--open"])
        prog.start()
        try:
            window, chart = self.graph(prog, code)
            name = type_name
            if chart.name != "Rainfall":
                self.fail("%s: the chart is named %r" % (name, chart.name))
            want = "%s graph, 3 sets of 6 points, values 12 to 97" % type_name
            if chart.description != want:
                self.fail("%s: described as %r, not %r" % (name, chart.description, want))
            read = self.read_table(chart, name)
            # The toolbox comes up after the graph, and takes the keyboard;
            # its "Color" page has an element button in every type.
            box = wait_for(lambda: next((w for w in prog.windows() if w.name == "Graph Settings"), None), LIMIT)
            colour = box and next((o for o in all_below(box) if role(o) == "radio button" and o.name == "Color"), None)
            if colour is None:
                sys.exit("the toolbox did not open with its Color page")
            press(colour)
            wait_for(lambda: self.element_button(prog), LIMIT)
            heard = self.walk(prog, window, chart, name)
            want_heard = [[cell(s, p) for p in range(1, 7)] for s in sets]
            if heard != want_heard:
                self.fail("%s: the keys walked %s, not %s" % (name, heard, want_heard))
            print("%-7s %2d cells read, %2d heard walking %d sets" %
                  (type_name, read, sum(len(r) for r in heard), len(heard)))
        finally:
            prog.stop()

    def run(self):
        for code, type_name, sets in TYPES:
            self.run_type(code, type_name, sets)
        return 1 if self.problems else 0


if __name__ == "__main__":
    sys.exit(run_on_bus(lambda: Check().run()))
