#!/usr/bin/python3
"""The graph settings toolbox as a screen reader meets it: every page of it,
shown by toolbox_host beside a bar graph and then a line graph, read through
the accessibility bus. Fails on

  - a control without a name, or named by its identifier;
  - a node that says nothing a user sees: named by the words for its kind
    ("Box", "Region"), by a picture's file name ("PATTERNS"), by the
    window's title, or a "#1" that is not the element button;
  - an element button that does not say what it selects ("Element 1 (North)");
  - a picker whose cells are not items a listener can choose: each named,
    selectable, one of them selected, and a press on another selecting it
    in its place;
  - a data grid cell that does not say its set and point ("North, Q1: 12");
  - a choice of a combo box on a hidden page reported as showing.

It prints how many controls it met and how many of them speak by their words.

Usage: session.sh toolbox_walk.py BIN_DIR
"""
import os
import re
import sys
import time

import pyatspi

from atspi_program import LIMIT, Program, children, press, role, run_on_bus, states, wait_for

sys.stdout.reconfigure(line_buffering=True)
HOST = os.path.join(os.path.dirname(sys.argv[1]), "toolbox_host")
# The last page is "Lines" for a line graph.
PAGES = ["Type", "Data", "Text", "Font", "Axis", "Tick", "Color"]
KIND_WORDS = {"Box", "Region", "Picture", "Custom control", "Button", "Entry", "List", "Text", "Combo box"}
PICTURES = {"PATTERNS", "DASHED", "THICK", "SYMBOLS"}
TITLE = "Graph Settings"
# Containers a listener goes through, not stops at.
PASS_THROUGH = {"filler", "panel", "scroll pane", "viewport"}


def showing(o):
    s = states(o)
    return s is not None and s.contains(pyatspi.STATE_SHOWING)


def selected(o):
    s = states(o)
    return s is not None and s.contains(pyatspi.STATE_SELECTED)


class Walk:
    def __init__(self):
        self.problems = []
        self.met = {}       # (page, role, name) of every control met
        self.junk = 0
        self.stale_items = 0

    def fail(self, what):
        self.problems.append(what)
        print("FAIL " + what)

    def controls(self, box):
        """(object, role, name) of every shown control, through containers."""
        out = []

        def walk(o):
            for c in children(o):
                if not showing(c):
                    continue
                r = role(c)
                out.append((c, r, c.name))
                if r in PASS_THROUGH or r == "page tab list":
                    walk(c)
        walk(box)
        return out

    def junk_reason(self, r, name):
        if name in KIND_WORDS and r not in ("push button", "radio button", "check box"):
            return "named by its kind"
        if name in PICTURES:
            return "named by a picture's file"
        if name == TITLE:
            return "named by the window's title"
        if re.fullmatch(r"#\d+", name or ""):
            return "a code, not words"
        return None

    def read_page(self, graph, page, box):
        for o, r, name in self.controls(box):
            if r in PASS_THROUGH and not name:
                continue  # a layout box with nothing to say
            self.met[(graph, page, r, name)] = True
            if not name and not (r == "label" and not name):
                self.fail("%s %s: a %s without a name" % (graph, page, r))
            elif name.startswith("?"):
                self.fail("%s %s: a %s named by its identifier %r" % (graph, page, r, name))
            why = self.junk_reason(r, name)
            if why:
                self.junk += 1
                self.fail("%s %s: a %s %r, %s" % (graph, page, r, name, why))
            if r == "push button" and name.startswith("Element") and not re.fullmatch(r"Element \d+ \(.+\)", name):
                self.fail("%s %s: element button %r" % (graph, page, name))

    def combo_items(self, box):
        """Choices of combo boxes not shown that say they show."""
        stale = []

        def walk(o, inside_hidden):
            for c in children(o):
                r = role(c)
                hidden = inside_hidden or (r == "combo box" and not showing(c))
                if r == "list item" and inside_hidden and showing(c):
                    stale.append(c.name)
                if r in PASS_THROUGH or r in ("combo box", "list"):
                    walk(c, hidden)
        walk(box, False)
        return stale

    def picker(self, graph, box, prefix_names, count):
        """The cells of a picker: named items, one selected; a press moves it."""
        items = [o for o, r, _ in self.controls(box) if r == "list item"]
        cells = [o for o in items if o.name in prefix_names]
        if len(cells) != count:
            self.fail("%s: %d picker cells of %d reported as items: %s" %
                      (graph, len(cells), count, [o.name for o in items]))
            return
        chosen = [o.name for o in cells if selected(o)]
        if len(chosen) != 1:
            self.fail("%s: picker cells selected: %s" % (graph, chosen))
            return
        other = next(o for o in cells if not selected(o))
        want = other.name
        press(other)
        if not wait_for(lambda: [o.name for o in cells if selected(o)] == [want], LIMIT):
            self.fail("%s: pressing %r selected %s" % (graph, want, [o.name for o in cells if selected(o)]))

    def grid(self, graph, box):
        tree = next((o for o, r, _ in self.controls(box) if r in ("tree", "table", "tree table")), None)
        if tree is None:
            self.fail("%s: no data grid" % graph)
            return
        t = tree.queryTable()
        want = {(1, 0): GRIDS[graph][0], (2, 2): GRIDS[graph][1]}
        for (r, c), name in want.items():
            got = t.getAccessibleAt(r, c).name
            if got != name:
                self.fail("%s: grid cell %d,%d says %r, not %r" % (graph, r, c, got, name))

    def run_graph(self, graph, args, last_page, pickers):
        prog = Program(HOST, args)
        prog.start()
        try:
            box = wait_for(lambda: next((w for w in prog.windows() if w.name == TITLE), None), LIMIT)
            if box is None:
                sys.exit("the toolbox did not open")
            time.sleep(1)
            for page in PAGES + [last_page]:
                radio = next((o for o, r, n in self.controls(box) if r == "radio button" and n == page), None)
                if radio is None:
                    self.fail("%s: no page %s" % (graph, page))
                    continue
                press(radio)
                time.sleep(0.8)
                self.read_page(graph, page, box)
                stale = self.combo_items(box)
                self.stale_items += len(stale)
                if stale:
                    self.fail("%s %s: %d choices of hidden combo boxes showing, as %s" %
                              (graph, page, len(stale), stale[:3]))
                if page == "Data":
                    self.grid(graph, box)
                if page == last_page:
                    for names, count in pickers:
                        self.picker(graph, box, names, count)
        finally:
            prog.stop()

    def run(self):
        patterns = {"Solid black", "White", "Horizontal lines", "Bricks", "Rings", "Lattice of diamonds",
                    "Vertical lines", "Diagonals falling to the right", "Diagonals rising to the right",
                    "Square grid", "Diagonal grid", "Fine checkerboard", "Medium checkerboard",
                    "Large checkerboard", "White squares on black", "Fine square grid", "Dense vertical lines",
                    "Wide vertical stripes", "Dense horizontal lines", "Wide horizontal stripes",
                    "Dense diagonals falling to the right", "Wide diagonals falling to the right",
                    "Dense diagonals rising to the right", "Wide diagonals rising to the right"}
        lines = {"Solid line", "Dashed line", "Dotted line", "Dash-dot line", "Dash-dot-dot line"}
        symbols = {"Plus sign", "Hollow triangle up", "Solid triangle up", "Hollow triangle down",
                   "Solid triangle down", "Diagonal cross", "Hollow square", "Solid square", "Hollow diamond",
                   "Solid diamond"}
        self.run_graph("bar", ["--open"], "Pattern", [(patterns, 24)])
        self.run_graph("line", ["--type", "6", "--open"], "Lines", [(lines, 5), (symbols, 10)])
        def speaks(r, n):
            return n and not n.startswith("?") and not self.junk_reason(r, n)
        named = sum(1 for (_, _, r, n) in self.met if speaks(r, n))
        distinct = {(g, r, n) for (g, _, r, n) in self.met}
        print("Toolbox: %d controls met on %d pages of 2 graphs (%d distinct), %d named by their words "
              "(%d distinct), %d junk nodes, %d choices of hidden combo boxes showing" %
              (len(self.met), len(PAGES) + 1, len(distinct), named,
               sum(1 for (_, r, n) in distinct if speaks(r, n)), self.junk, self.stale_items))
        return 1 if self.problems else 0


# Two cells of each graph's grid: a legend and a value.
GRIDS = {"bar": ("North", "South, Q2: 11"), "line": ("North", "South, Feb: 38")}

if __name__ == "__main__":
    sys.exit(run_on_bus(lambda: Walk().run()))
