#!/usr/bin/python3
"""Lists that follow other copies, with two real processes sharing the data
folder. The program shows the beginning browse; another process
(recipe_db_helper: the program's own recipe database code) adds, changes and
deletes recipes; each change shows in the list, read through the
accessibility bus as a screen reader reads it, with the highlighted recipe
kept. Then a row being edited in the intermediate browse is left alone while
another program (the sqlite3 shell) changes an ingredient of its recipe, and
the change shows once the row is saved.

It prints how long each change took to show; the list looks twice a second.

Usage: session.sh follow_changes.py BIN_DIR
"""
import os
import subprocess
import sys
import time

import pyatspi

from atspi_program import LIMIT, Program, descendants, extents, find, key, press, role, run_on_bus, wait_for

DEMO = sys.argv[1]
HELPER = os.path.join(os.path.dirname(DEMO), "recipe_db_helper")
DATA = os.environ["VANTOR_DATA_DIR"]
LISTS = {"tree", "tree table", "table"}
WAIT = 60.0  # seconds a change may take before the check gives up


def rows(tree, column=0):
    t = tree.queryTable()
    return [t.getAccessibleAt(r, column).name for r in range(t.nRows)]


def highlighted(tree, column=0):
    t = tree.queryTable()
    for r in range(t.nRows):
        if t.isRowSelected(r):
            return t.getAccessibleAt(r, column).name
    return None


def sql(db, statement):
    out = subprocess.run(["sqlite3", "-cmd", ".timeout 2000", os.path.join(DATA, db), statement],
                         capture_output=True, text=True, timeout=20)
    if out.returncode != 0:
        sys.exit("sqlite3: " + out.stderr)
    return out.stdout.strip()


def recipe_no(name):
    return sql("RECIPE.db", "SELECT RECIPENO FROM RECIPE WHERE NAME = '%s'" % name)


def helper(*args):
    out = subprocess.run([HELPER, DATA] + list(args), capture_output=True, text=True, timeout=20)
    if "result 0" not in out.stdout:
        sys.exit("recipe_db_helper %s: %s" % (" ".join(args), out.stdout + out.stderr))


class Check:
    def __init__(self):
        self.prog = Program(DEMO)
        self.failed = []
        self.passed = 0
        self.latencies = []

    def fail(self, what, text):
        self.failed.append(what)
        print("FAIL %s: %s" % (what, text))

    def shows(self, what, tree, ready, highlight, column=0):
        """Waits until the list shows a change (in `column`); then the highlight is `highlight`."""
        began = time.time()
        if not wait_for(lambda: ready(rows(tree, column)), WAIT, 0.02):
            self.fail(what, "not shown after %.0f s: %s" % (WAIT, rows(tree, column)))
            return
        took = time.time() - began
        self.latencies.append(took)
        print("  %-44s shown after %.2f s" % (what, took))
        now = highlighted(tree)
        if now != highlight:
            self.fail(what, "the highlight is on %r, not %r" % (now, highlight))
            return
        self.passed += 1

    def beginning_browse(self):
        window = self.prog.open_from_menu("Vantor Browse", "Beginning", "Beginning Browse Exercise")
        tree = find(window, "Name, Code, Type", LISTS)
        if tree is None:
            sys.exit("no list in the beginning browse")
        key("Down", "Down")  # Banana Bread
        if not wait_for(lambda: highlighted(tree) == "Banana Bread", LIMIT):
            sys.exit("the highlight did not reach Banana Bread: %s" % highlighted(tree))

        helper("add", "90", "Apricot Tart", "APRIC")
        self.shows("an added recipe", tree, lambda r: "Apricot Tart" in r, "Banana Bread")
        helper("put-name", recipe_no("Banana Bread"), "Banana Loaf")
        self.shows("the highlighted recipe renamed", tree, lambda r: "Banana Loaf" in r, "Banana Loaf")
        helper("delete", recipe_no("Baked Beans"))
        self.shows("a recipe above it deleted", tree, lambda r: "Baked Beans" not in r, "Banana Loaf")
        helper("delete", recipe_no("Banana Loaf"))
        self.shows("the highlighted recipe deleted", tree, lambda r: "Banana Loaf" not in r, "Beef Stew")
        key("alt+F4")
        wait_for(lambda: len(self.prog.windows()) == 1, 5)

    def edited_row(self):
        window = self.prog.open_from_menu("Vantor Browse", "Intermediate", "Intermediate Browse Exercise")
        lists = [o for o in descendants(window) if role(o) in LISTS]
        if len(lists) < 2:
            sys.exit("the intermediate browse shows %d lists" % len(lists))
        recipes, ingredients = lists[0], lists[1]
        if highlighted(recipes, 1) != "Apple Pie":
            sys.exit("the recipes start at %r" % highlighted(recipes, 1))
        # Edit Cinnamon's quantity in place: the ingredients' Change button.
        change = "Change (Ingredient, Measure, Qty)"  # told apart from the recipes' Change by its list
        changes = [b for b in descendants(window) if role(b) == "push button" and b.name == change]
        if not changes:
            sys.exit("no button %r: %s" % (change, [b.name for b in descendants(window) if role(b) == "push button"]))
        key("Tab")  # to the ingredient list
        wait_for(lambda: ingredients.getState().contains(pyatspi.STATE_FOCUSED), LIMIT)
        key("Down")  # Cinnamon
        time.sleep(0.3)
        press(changes[-1])
        edit = wait_for(lambda: self.editors(window, ingredients), LIMIT)
        if not edit:
            self.fail("a row edited", "no edit controls over the row")
            return
        before = rows(ingredients, 2)
        sql("INGREDIENT.db", "UPDATE INGREDIENT SET QUANTITY = 7 WHERE RECIPENO = 24 AND INGREDIENT = 'Sugar'")
        time.sleep(2.0)  # four looks
        if not self.editors(window, ingredients):
            self.fail("a row edited", "the edit ended when another program changed the file")
            return
        if rows(ingredients, 2) != before:
            self.fail("a row edited", "the list reloaded under the edit: %s" % rows(ingredients, 2))
            return
        self.passed += 1
        print("  %-44s left alone for 2 s" % "a row being edited")
        key("Escape")  # ends the edit without saving
        if not wait_for(lambda: not self.editors(window, ingredients), LIMIT):
            self.fail("the edit ended", "the edit controls stay")
            return
        self.shows("the change once the edit ended", ingredients,
                   lambda r: r and r[-1] == "7", highlighted(ingredients), column=2)

    def editors(self, window, over):
        """The row editor's controls: fields lying over the list's cells."""
        x, y, w, h = extents(over)
        found = []
        for o in descendants(window):
            if role(o) not in ("text", "spin button", "combo box"):
                continue
            if not o.getState().contains(pyatspi.STATE_SHOWING):
                continue
            ox, oy, _, _ = extents(o)
            if x <= ox < x + w and y <= oy < y + h:
                found.append(o)
        return found

    def run(self):
        self.prog.start_past_splash()
        self.beginning_browse()
        self.edited_row()
        self.prog.stop()


def check():
    c = Check()
    try:
        c.run()
    finally:
        c.prog.stop()
    if c.latencies:
        print("slowest change shown after %.2f s" % max(c.latencies))
    print("%d passed, %d failed" % (c.passed, len(c.failed)))
    return 1 if c.failed or c.passed == 0 else 0


if __name__ == "__main__":
    sys.exit(run_on_bus(check))
