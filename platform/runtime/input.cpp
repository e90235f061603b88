// The user's gestures as both backends report them (click, type, select,
// key, scroll, resize, close ...), turned into changes of the window model
// and the events a procedure reads.
#include "platform/runtime/input.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/list_cells.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/printer.h"
#include "platform/runtime/queue.h"

namespace rt::input {

namespace {
// The gate that most control gestures pass first. The has() test comes before liveControl, so an
// unknown control number is turned away before its control is looked up.
bool usable(Window& w, int f) {
  if (!w.isOpen() || rt::isHeld(w) || !w.has(f)) return false;
  const Control& c = liveControl(w, f);
  if (!w.shown(f) || !w.enabled(f)) return false;
  // A menu item can be enabled itself and still be out of reach because the menu holding it is
  // disabled. Only the direct parent is looked at here.
  if (c.isMenuItem && c.menuParent != 0 && w.has(c.menuParent) && w.control(c.menuParent).disabled)
    return false;
  return true;
}

// Carries out a control's standard action in place of EVENT_ACCEPTED: click returns right after
// it. Only STD_CLOSE reaches the procedure, as the same event that closeRequest posts.
void stdAction(Window& w, int action) {
  switch (action) {
    case STD_CLOSE:
      w.post(EVENT_CLOSEWINDOW);
      break;
    case STD_HELPINDEX:
      help(rt::definition(w).helpFile, "", HelpAction::Contents);
      break;
    case STD_HELPSEARCH:
      help(rt::definition(w).helpFile, "", HelpAction::Search);
      break;
    case STD_HELPONHELP:
      help(rt::definition(w).helpFile, "", HelpAction::HelpOnHelp);
      break;
    case STD_PRINTSETUP:
      printSetup();
      break;
    default:
      break;
  }
}

bool isList(const Control& c) {
  return c.def.kind == ControlKind::List || c.def.kind == ControlKind::Combo ||
         c.def.kind == ControlKind::DropCombo;
}

// The upper bound for row numbers in selectRow, doubleClick and key. A list with a `from` source
// counts that source's records, and its own items are not consulted.
int rowsOf(const Control& c) {
  if (c.from) return c.from->records();
  return static_cast<int>(c.items.size());
}

// The arrows in a radio group: the next (or previous) radio of the option
// that can be chosen, round at the ends, is chosen and focused, as a radio
// group's arrows do on every desktop. The event says which key chose it.
bool radioArrow(Window& w, const Control& c, int code) {
  // False hands the key on to the later rules in key; true means it is used up, even when the
  // choice did not change.
  if (c.def.kind != ControlKind::Radio || c.def.parent <= 0 || !w.has(c.def.parent)) return false;
  int step = 0;
  if (code == KEY_DOWN || code == KEY_RIGHT) step = 1;
  else if (code == KEY_UP || code == KEY_LEFT) step = -1;
  if (step == 0) return false;
  std::vector<int> radios;
  for (int n = 1; n <= w.controlCount(); ++n) {
    const Control& r = w.control(n);
    // Collected in order of control number, which is therefore the order the arrows follow. Hidden
    // and disabled radios are left out, so the arrows step over them.
    if (r.def.kind == ControlKind::Radio && r.def.parent == c.def.parent && usable(w, n)) radios.push_back(n);
  }
  auto at = std::find(radios.begin(), radios.end(), c.number);
  if (at == radios.end()) return true;
  const int count = static_cast<int>(radios.size());
  // Adding count keeps the left side of % from going negative. With three radios, back from the
  // first gives (0 - 1 + 3) % 3 = 2, the last; on from the last gives (2 + 1 + 3) % 3 = 0, the
  // first.
  const int next = radios[static_cast<std::size_t>(((at - radios.begin()) + step + count) % count)];
  w.select(next);
  // The option's selection is the chosen radio's control number, not its place in the group. When
  // the only usable radio is already chosen, next is that radio and no event is posted.
  if (w.selected(c.def.parent) != next) {
    w.setSelected(c.def.parent, next);
    w.post(EVENT_ACCEPTED, c.def.parent, code);
  }
  return true;
}
}  // namespace

void click(Window& w, int f) {
  if (!usable(w, f)) return;
  Control& c = liveControl(w, f);
  if (c.isMenuItem) {
    if (c.menuType != MenuItemDef::Type::Item) return;
    if (c.def.stdAction != STD_NONE) {
      stdAction(w, c.def.stdAction);
      return;
    }
    // Toggled before the event is posted, so a procedure that handles EVENT_ACCEPTED reads the new
    // state.
    if (c.menuCheck) w.setChecked(f, !c.checked);
    w.post(EVENT_ACCEPTED, f);
    return;
  }
  switch (c.def.kind) {
    case ControlKind::Button:
      // A button with a standard action returns before w.select, so it neither takes the focus nor
      // posts EVENT_ACCEPTED.
      if (c.def.stdAction != STD_NONE) {
        stdAction(w, c.def.stdAction);
        return;
      }
      w.select(f);
      w.post(EVENT_ACCEPTED, f);
      break;
    case ControlKind::Check:
      w.select(f);
      w.setChecked(f, !c.checked);
      w.post(EVENT_ACCEPTED, f);
      break;
    case ControlKind::Radio:
      // The event names the option, not the radio. Unlike radioArrow, a click on the radio already
      // chosen posts it again.
      if (c.def.parent > 0 && w.has(c.def.parent)) {
        w.select(f);
        w.setSelected(c.def.parent, f);
        w.post(EVENT_ACCEPTED, c.def.parent);
      }
      break;
    case ControlKind::Region:
      // A region takes no focus; a click on it is the program's.
      w.post(EVENT_ACCEPTED, f);
      break;
    default:
      focus(w, f);
      break;
  }
}

void edit(Window& w, int f, std::string_view text) {
  if (!usable(w, f)) return;
  rt::backendText(w, f, text);
}

void type(Window& w, int f, std::string_view text) {
  if (!usable(w, f)) return;
  // Focus moves first, so EVENT_SELECTED is posted ahead of the EVENT_ACCEPTED below.
  if (w.focus() != f) focus(w, f);
  rt::backendText(w, f, text);
  w.post(EVENT_ACCEPTED, f);
}

void selectRow(Window& w, int f, int row) {
  if (!usable(w, f)) return;
  Control& c = liveControl(w, f);
  if (w.focus() != f) focus(w, f);
  // Tested after the focus has moved: a click below the last row still focuses the list but leaves
  // the selection alone.
  if (row < 1 || row > rowsOf(c)) return;
  w.setSelected(f, row);
  w.post(EVENT_NEWSELECTION, f);
}

void selectCell(Window& w, int f, int row, int column) {
  if (!usable(w, f)) return;
  // The column is set before the row, so it is already current when EVENT_NEWSELECTION is posted.
  // A column of 0 in the control means the list is not visited cell by cell.
  if (liveControl(w, f).column > 0 && column >= 1) setCurrentColumn(w, f, column);
  selectRow(w, f, row);
}

void doubleClickCell(Window& w, int f, int row, int column) {
  if (!usable(w, f)) return;
  if (liveControl(w, f).column > 0 && column >= 1) setCurrentColumn(w, f, column);
  doubleClick(w, f, row);
}

void scrollColumns(Window& w, int f, int first) {
  if (!usable(w, f)) return;
  scrollToColumn(w, f, first);
}

void doubleClick(Window& w, int f, int row) {
  if (!usable(w, f)) return;
  Control& c = liveControl(w, f);
  if (w.focus() != f) focus(w, f);
  if (row < 1 || row > rowsOf(c)) return;
  w.setSelected(f, row);
  // Both events carry KEY_MOUSELEFT2, which tells them from the keyless EVENT_NEWSELECTION of a
  // single click in selectRow.
  w.post(EVENT_NEWSELECTION, f, KEY_MOUSELEFT2);
  w.post(EVENT_ACCEPTED, f, KEY_MOUSELEFT2);
}

void choose(Window& w, int f, int item) {
  if (!usable(w, f)) return;
  Control& c = liveControl(w, f);
  w.select(f);
  if (c.def.kind == ControlKind::Option) {
    // Here item is the radio's control number. click applies usable to the radio as well, so a
    // disabled one cannot be chosen through its option.
    if (w.has(item)) click(w, item);
    return;
  }
  if (c.def.kind == ControlKind::Tab) {
    // Choosing the tab that is already current posts nothing, so arrows held at either end of the
    // strip stay silent.
    if (item < 1 || item > w.tabCount(f) || item == c.selected) return;
    w.setSelected(f, item);
    w.post(EVENT_TABCHANGING, f);
    return;
  }
  w.setSelected(f, item);
  w.post(EVENT_NEWSELECTION, f);
  w.post(EVENT_ACCEPTED, f);
}

// key relies on this list: its tab switch names all but two of these codes and treats the rest as
// one tab back. A code added here needs its own case there, or it moves backwards.
bool switchesTab(int code) {
  switch (code) {
    case KEY_LEFT: case KEY_UP: case KEY_RIGHT: case KEY_DOWN: case KEY_HOME: case KEY_END:
    case KEY_CTRL | KEY_TAB: case KEY_CTRL | KEY_SHIFT | KEY_TAB:
    case KEY_CTRL | KEY_PGDN: case KEY_CTRL | KEY_PGUP:
      return true;
    default:
      return false;
  }
}

void key(Window& w, int f, int code) { key(w, f, code, {}); }

// The rules are tried in order and the first that fits uses up the key, so moving a block changes
// which behaviour wins.
void key(Window& w, int f, int code, std::string_view text) {
  if (!usable(w, f)) return;
  Control& c = liveControl(w, f);
  if (w.focus() != f) focus(w, f);
  // Tested ahead of the built-in actions, so alerting an arrow or F1 takes away what that key
  // would otherwise do.
  if (w.alerted(f, code)) {
    Event e;
    e.event = EVENT_ALERTKEY;
    e.field = f;
    e.key = code;
    e.text = std::string(text);
    w.post(e);
    return;
  }
  if (code == KEY_F1 && !rt::definition(w).help.empty()) {
    helpRequest(w);
    return;
  }
  if (radioArrow(w, c, code)) return;
  if (isList(c) && c.def.imm) {
    // The program scrolls this list itself, one page in memory at a time.
    switch (code) {
      case KEY_UP: w.post(EVENT_SCROLLUP, f, code); return;
      case KEY_DOWN: w.post(EVENT_SCROLLDOWN, f, code); return;
      case KEY_PGUP: w.post(EVENT_PAGEUP, f, code); return;
      case KEY_PGDN: w.post(EVENT_PAGEDOWN, f, code); return;
      case KEY_HOME:
      case KEY_CTRL | KEY_HOME:
      case KEY_CTRL | KEY_PGUP: w.post(EVENT_SCROLLTOP, f, code); return;
      case KEY_END:
      case KEY_CTRL | KEY_END:
      case KEY_CTRL | KEY_PGDN: w.post(EVENT_SCROLLBOTTOM, f, code); return;
      // The list's locate request: the window offers its search field.
      case KEY_CTRL | 'F': w.post(EVENT_LOCATE, f, code); return;
      // Reported whether or not alrtKeys is set, unlike in the ordinary lists below.
      default: w.post(EVENT_PREALERTKEY, f, code); return;
    }
  }
  if (isList(c) && c.column > 0 && (code == KEY_LEFT || code == KEY_RIGHT)) {
    // A list visited cell by cell: the arrows move the current column.
    int target = c.column + (code == KEY_RIGHT ? 1 : -1);
    // At the first or last column the key is used up without an event: from column 1, KEY_LEFT
    // gives 0 and is refused.
    if (target >= 1 && target <= cellColumns(w, f)) {
      setCurrentColumn(w, f, target);
      w.post(EVENT_NEWSELECTION, f, code);
    }
    return;
  }
  if (isList(c)) {
    int rows = rowsOf(c);
    int row = c.selected;
    int target = row;
    switch (code) {
      case KEY_UP: target = row - 1; break;
      case KEY_DOWN: target = row + 1; break;
      case KEY_HOME:
      case KEY_CTRL | KEY_HOME:
      case KEY_CTRL | KEY_PGUP: target = 1; break;
      case KEY_END:
      case KEY_CTRL | KEY_END:
      case KEY_CTRL | KEY_PGDN: target = rows; break;
      case KEY_PGUP: target = row - c.visibleRows(); break;
      case KEY_PGDN: target = row + c.visibleRows(); break;
      default:
        if (c.def.alrtKeys) w.post(EVENT_PREALERTKEY, f, code);
        return;
    }
    // With 10 rows, row 8 and a page of 5, KEY_PGDN gives 13 and is cut to 10. An empty list gives
    // 1, which is why rows is tested before selecting.
    target = std::max(1, std::min(target, rows));
    if (rows > 0 && target != row) {
      w.setSelected(f, target);
      w.post(EVENT_NEWSELECTION, f, code);
    }
    return;
  }
  if (c.def.kind == ControlKind::Tab) {
    // The arrows move to the neighbouring tab; Ctrl+Tab and Ctrl+Shift+Tab
    // (and Ctrl+PgDn, Ctrl+PgUp) go round.
    int n = w.tabCount(f), now = std::max(c.selected, 1);
    if (!switchesTab(code) || n == 0) {
      if (c.def.alrtKeys) w.post(EVENT_PREALERTKEY, f, code);
      return;
    }
    switch (code) {
      case KEY_LEFT: case KEY_UP: choose(w, f, std::max(now - 1, 1)); break;
      case KEY_RIGHT: case KEY_DOWN: choose(w, f, std::min(now + 1, n)); break;
      case KEY_HOME: choose(w, f, 1); break;
      case KEY_END: choose(w, f, n); break;
      // With 4 tabs, tab 2 gives 2 % 4 + 1 = 3 and tab 4 gives 4 % 4 + 1 = 1.
      case KEY_CTRL | KEY_TAB: case KEY_CTRL | KEY_PGDN: choose(w, f, now % n + 1); break;
      // With 4 tabs, tab 3 gives (3 + 4 - 2) % 4 + 1 = 2 and tab 1 gives 3 % 4 + 1 = 4.
      default: choose(w, f, (now + n - 2) % n + 1); break;  // back round
    }
    return;
  }
  if (c.def.kind == ControlKind::Button && (code == KEY_ENTER || code == KEY_SPACE)) {
    click(w, f);
    return;
  }
  if (c.def.alrtKeys) w.post(EVENT_PREALERTKEY, f, code);
}

void scroll(Window& w, int f, int event) {
  if (!usable(w, f)) return;
  Control& c = liveControl(w, f);
  if (!isList(c)) return;
  if (c.def.imm) {
    w.post(event, f);
    return;
  }
  // Indexed by the event code itself, so the order must match the EVENT_SCROLLUP to
  // EVENT_SCROLLBOTTOM constants; the leading zeros fill the codes below them. Going through key
  // gives scrolling the same clamping and alert handling as the keyboard.
  static const int keys[] = {0, 0, 0, KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN, KEY_HOME, KEY_END};
  if (event >= EVENT_SCROLLUP && event <= EVENT_SCROLLBOTTOM) key(w, f, keys[event]);
}

void thumb(Window& w, int f, int position) {
  if (!usable(w, f)) return;
  w.setThumb(f, position);
  if (w.control(f).def.imm) w.post(EVENT_SCROLLDRAG, f);
}

void focus(Window& w, int f) {
  if (!usable(w, f)) return;
  // Does not check whether the control already has the focus and would post EVENT_SELECTED again;
  // callers that must avoid this compare w.focus() first.
  w.select(f);
  w.post(EVENT_SELECTED, f);
}

void helpRequest(Window& w) {
  if (!w.isOpen() || rt::isHeld(w) || rt::definition(w).help.empty()) return;
  help(rt::definition(w).helpFile, rt::definition(w).help);
}

void activate(Window& w) {
  if (!w.isOpen() || rt::isHeld(w)) return;
  w.post(EVENT_GAINFOCUS);
}

void deactivate(Window& w) {
  if (!w.isOpen() || rt::isHeld(w)) return;
  w.post(EVENT_LOSEFOCUS);
}

void resize(Window& w, int width, int height) {
  if (!w.isOpen()) return;
  // A maximized window takes its new size even when the user may not resize it.
  if (!w.resizable() && !w.maximized()) return;
  rt::backendMoved(w, w.x(), w.y(), width, height);
}

void moveTo(Window& w, int x, int y) {
  if (!w.isOpen()) return;
  rt::backendMoved(w, x, y, w.width(), w.height());
}

void maximize(Window& w, bool on) {
  if (!w.isOpen()) return;
  w.setMaximized(on);
}

void minimize(Window& w, bool on) {
  if (!w.isOpen()) return;
  w.setMinimized(on);
}

void closeRequest(Window& w) {
  if (!w.isOpen() || rt::isHeld(w)) return;
  w.post(EVENT_CLOSEWINDOW);
}

void tick(Window& w) {
  // While one tick is pending no other is posted, so a procedure that is slow to wait does not
  // gather a queue of them.
  if (!w.isOpen() || !watched(w) || detail::tickPending(w)) return;
  Event e;
  e.event = EVENT_NATIVE;
  e.native = NATIVE_TICK;
  detail::tickPosted(w);
  w.post(e);
}

void rightClick(Window& w, int f, int screenX, int screenY) {
  if (!usable(w, f)) return;
  Event e;
  e.event = EVENT_NATIVE;
  e.field = f;
  e.native = NATIVE_RBUTTONDOWN;
  e.px = screenX;
  e.py = screenY;
  w.post(e);
}

void hover(Window& w, int f, int screenX, int screenY) {
  // Looser than usable: hidden or disabled controls are not filtered out, so the cursor can be set
  // over a disabled control too.
  if (!w.isOpen() || rt::isHeld(w) || !w.has(f) || f < 0) return;
  Event e;
  e.event = EVENT_NATIVE;
  e.field = f;
  e.native = NATIVE_SETCURSOR;
  e.px = screenX;
  e.py = screenY;
  w.post(e);
}

}  // namespace rt::input
