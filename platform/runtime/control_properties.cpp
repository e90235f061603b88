// A control's properties as a procedure sets and reads them after the
// window was built (text, hidden, selection, picture, font ...), and controls
// made while a window is open. Created controls live apart from the
// definition's (numbers above it, in a map), so a definition's numbering
// never moves.
#include <algorithm>

#include "platform/graph_model/graph_model.h"
#include "platform/runtime/listformat.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"
#include "platform/runtime/window_internal.h"

namespace rt {

namespace {
unsigned gMade = 0;  // every making counts, so a backend tells a control made anew from the one before
}  // namespace

bool Window::create(int number, ControlKind kind, int parent, std::string_view id) {
  // Numbers up to controlCount() belong to the definition and are refused. A number already
  // created is accepted, and the new control replaces the old one whole, with its alerts, binding
  // and selection.
  if (number <= controlCount()) return false;
  Control c;
  c.number = number;
  c.def.kind = kind;
  c.def.id = id;
  c.def.parent = parent;
  if (kind == ControlKind::Graph) c.graph = std::make_shared<graph::GraphModel>();
  c.created = ++gMade;
  // The caller has to position the control and then call hide(number, false) before it can be
  // seen.
  c.hidden = c.def.hidden = true;  // shown once it is where it belongs
  c.font = c.def.font;
  created_[number] = std::move(c);
  touch();
  return true;
}

void Window::destroy(int number) {
  // The definition's controls are not in this map, so asking to destroy one changes nothing.
  if (created_.erase(number) == 0) return;
  // Otherwise focus_ would go on naming a control that is gone.
  if (focus_ == number) focus_ = 0;
  touch();
}

std::vector<int> Window::createdControls() const {
  std::vector<int> out;
  for (const auto& [n, c] : created_) out.push_back(n);
  return out;
}

// Gives the definition's controls and then the created ones, bound or not; display() and update()
// test bound() themselves. The pointers lead into the window's own containers, so do not keep them
// past a create() or destroy().
std::vector<Control*> Window::boundControls() {
  std::vector<Control*> out;
  out.reserve(controls_.size() + created_.size());
  for (Control& c : controls_) out.push_back(&c);
  for (auto& [n, c] : created_) out.push_back(&c);
  return out;
}

// Binding alone moves no data: the control shows the variable's value after the next display().
void Window::use(int f, Use variable) {
  if (!has(f) || f < 0) return;
  at(f).def.use = variable;
  touch();
}

void Window::setPicture(int f, std::string_view picture) {
  if (!has(f)) return;
  Control& c = at(f);
  // The text already in the control is not formatted again here; that happens in the next
  // display() or update().
  c.picture = c.def.picture = std::string(picture);
  touch();
}

void Window::setTip(int f, std::string_view tip) {
  if (!has(f)) return;
  at(f).def.tip = std::string(tip);
  touch();
}

void Window::setRange(int f, int low, int high, int step) {
  if (!has(f)) return;
  ControlDef& d = at(f).def;
  d.rangeLow = low;
  d.rangeHigh = high;
  // A step of zero or less becomes 1, so a step taken always moves the value.
  d.step = step > 0 ? step : 1;
  touch();
}

void Window::setFont(int f, const Font& font) {
  if (!has(f)) return;
  at(f).font = font;
  touch();
}

void Window::setColors(int f, int color, int background) {
  if (!has(f)) return;
  Control& c = at(f);
  c.color = color;
  c.background = background;
  touch();
}

void Window::setAlign(int f, char align) {
  if (!has(f)) return;
  at(f).def.align = align;
  touch();
}

void Window::alert(int f, int key) {
  // Key 0 is refused because unalert() reads it as all keys. A key already there is not added
  // twice.
  if (!has(f) || key == 0 || alerted(f, key)) return;
  at(f).alerts.push_back(key);
}

void Window::unalert(int f, int key) {
  if (!has(f)) return;
  std::vector<int>& a = at(f).alerts;
  if (key == 0)
    a.clear();
  else
    a.erase(std::remove(a.begin(), a.end(), key), a.end());
}

bool Window::alerted(int f, int key) const {
  if (!has(f)) return false;
  const std::vector<int>& a = control(f).alerts;
  return std::find(a.begin(), a.end(), key) != a.end();
}

namespace {
// Without a real font: a row is one line of the font plus a little space,
// 10 dialog units, and headings take one row more.
double gRow100 = 1000, gHeading100 = 1000, gFrame100 = 200;
}  // namespace

// All three are in hundredths of a dialog unit: 1000 is a row of 10 units.
ListMetrics listMetrics() { return {gRow100, gHeading100, gFrame100}; }

void setListMetrics(double row100, double heading100, double frame100) {
  // visibleRows() divides by the row height, so zero or less is refused and all three measures
  // stay as they were.
  if (row100 <= 0) return;
  gRow100 = row100;
  gHeading100 = heading100;
  gFrame100 = frame100;
}

int Control::visibleRows() const {
  if (rowsOverride > 0) return rowsOverride;
  // One column with a heading is enough to take the heading's room, and it is taken once.
  bool headings = false;
  for (const ListColumn& c : parseListFormat(format))
    if (!c.heading.empty()) headings = true;
  // For example, a height of 100 with headings and the starting measures leaves 10000 - 1000 - 200
  // = 8800, which is 8 whole rows.
  double room = h * 100.0 - (headings ? gHeading100 : 0) - gFrame100;
  // The horizontal scroll bar is counted as one row, so that example drops to 7800 and 7 rows.
  if (def.hscroll) room -= gRow100;
  // At least one row is reported even for a tiny list, so paging and scrolling sums never work
  // with zero.
  return std::max(static_cast<int>(room / gRow100), 1);
}

std::string Window::text(int f) const {
  if (!has(f)) return {};
  const Control& c = control(f);
  // A bound entry answers with its value, which display() fills from the variable; prompts and
  // unbound controls answer with their text.
  if (detail::isTextControl(c.def.kind) && c.def.kind != ControlKind::Prompt && c.def.use.bound())
    return c.value;
  return c.text;
}

void Window::setSpeech(int f, std::string_view speech) {
  // Setting the same speech again returns before touch(), so repeated calls cause no needless
  // refresh.
  if (!has(f) || at(f).speech == speech) return;
  at(f).speech = std::string(speech);
  touch();
}

// A bound text control, other than a prompt, keeps its value, so text() goes on answering with
// that. For a tab strip the selection is clamped last: tab 5 becomes 3 when the strip now has
// three tabs, and 0 when it has none.
void Window::setText(int f, std::string_view text) {
  if (!has(f)) return;
  Control& c = at(f);
  c.text = std::string(text);
  if (c.def.kind == ControlKind::Prompt || !detail::isTextControl(c.def.kind) || !c.def.use.bound())
    c.value = c.text;
  // New labels of a tab strip: the tab shown stays one of them.
  if (c.def.kind == ControlKind::Tab) c.selected = std::clamp(c.selected, tabCount(f) > 0 ? 1 : 0, tabCount(f));
  touch();
}

void Window::hide(int f, bool h) {
  if (!has(f)) return;
  at(f).hidden = h;
  // A hidden control cannot keep the focus; 0 means that no control has it.
  if (h && focus_ == f) focus_ = 0;
  touch();
}
void Window::disable(int f, bool d) {
  if (!has(f)) return;
  at(f).disabled = d;
  touch();
}
bool Window::hidden(int f) const { return has(f) && control(f).hidden; }
bool Window::disabled(int f) const { return has(f) && control(f).disabled; }
// Unlike hidden(), which reads one control's own flag, this also asks each parent in turn, so
// hiding a group hides what is in it. The step limit stops the walk even if parents formed a loop.
bool Window::shown(int f) const {
  // A parent comes before its controls, so the walk ends.
  for (int n = f, steps = 0; has(n) && steps <= controlCount(); n = control(n).def.parent, ++steps)
    if (control(n).hidden) return false;
  // An unknown number skips the loop and must answer false here.
  return has(f);
}
// Walks the parents as shown() does: a control in a disabled group is not enabled, though its own
// flag is clear.
bool Window::enabled(int f) const {
  for (int n = f, steps = 0; has(n) && steps <= controlCount(); n = control(n).def.parent, ++steps)
    if (control(n).disabled) return false;
  return has(f);
}
void Window::setChecked(int f, bool on) {
  if (!has(f)) return;
  at(f).checked = on;
  touch();
}
bool Window::checked(int f) const { return has(f) && control(f).checked; }

void Window::setPosition(int f, int x, int y, int w, int h) {
  if (!has(f)) return;
  Control& c = at(f);
  // A negative argument keeps the present value, so (f, -1, -1, 50, -1) changes only the width; 0
  // is a real position or size.
  if (x >= 0) c.x = x;
  if (y >= 0) c.y = y;
  if (w >= 0) c.w = w;
  if (h >= 0) c.h = h;
  touch();
}

void Window::select(int f) {
  if (!has(f) || f < 0) return;
  focus_ = f;
  touch();
}

void Window::select(int f, int row) {
  if (!has(f) || f < 0) return;
  focus_ = f;
  // setSelected() calls touch(), which covers the change of focus as well.
  setSelected(f, row);
}

int Window::selected(int f) const { return has(f) ? control(f).selected : 0; }

void Window::setSelected(int f, int row) {
  if (!has(f)) return;
  Control& c = at(f);
  c.selected = row;
  if (c.def.kind == ControlKind::List && !c.def.imm && row >= 1) {
    // A list that scrolls itself keeps its highlighted row in sight.
    const int top = std::max(c.firstRow, 1), shown = std::max(c.visibleRows(), 1);
    // The view moves only as far as needed: with rows 1 to 8 in sight, selecting row 10 makes 3
    // the first row, so 3 to 10 show.
    if (row < top) c.firstRow = row;
    else if (row >= top + shown) c.firstRow = row - shown + 1;
  }
  // For an option, row is the number of the chosen radio control, not its place in the group, as
  // in display(). A number that is none of its radios unchecks them all.
  if (c.def.kind == ControlKind::Option) {
    for (Control& r : controls_)
      if (r.def.parent == f && r.def.kind == ControlKind::Radio) r.checked = (r.number == row);
  }
  touch();
}

void Window::bind(int f, ListSource* from, std::string_view format) {
  if (!has(f)) return;
  Control& c = at(f);
  // The window keeps a plain pointer and does not own the source, which must live until another is
  // bound or the window is done with it.
  c.from = from;
  // An empty format keeps the present one; to clear it, use setFormat().
  if (!format.empty()) c.format = std::string(format);
  touch();
}

void Window::setItems(int f, std::string_view from) {
  if (!has(f)) return;
  // The selection is not adjusted to the new items; a bound control gets it from its variable in
  // the next display().
  at(f).items = detail::splitItems(std::string(from));
  touch();
}

void Window::setFormat(int f, std::string_view format) {
  if (!has(f)) return;
  at(f).format = std::string(format);
  touch();
}

int Window::visibleRows(int f) const { return has(f) ? control(f).visibleRows() : 0; }

void Window::setThumb(int f, int position) {
  if (!has(f)) return;
  // The position is a percentage of the way down, so 140 is stored as 100 and -5 as 0.
  at(f).thumb = std::clamp(position, 0, 100);
  touch();
}

}  // namespace rt
