// Menu strings, item records and building the menu shown on a right click.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/runtime/messages.h"
#include "platform/win/handles.h"
#include "platform/win/menus.h"
#include "popup/qnp_internal.h"
#include "popup/qnpopup.h"

// Turns a control's menu string into item records and, on a right click, those records into
// Windows menus. QNP_CREATE checks the control, has QNP_PARSE replace its records, then hands the
// sub-menu count to qnp::attach, which stores it for QNP_BUILDPOPUP. The calls that gray, show,
// check or relabel items edit records, not live menus, so a change appears in the next menu built.
// QNP_ITEMS must stay sorted by handle, then number, because lookups are binary searches.
// Inserting or erasing can move records, so a QNP_ITEM pointer must not be kept across a parse or
// removal.
std::vector<QNP_ITEM> QNP_ITEMS;

namespace qnp {

bool popupKind(rt::ControlKind kind) {
  using K = rt::ControlKind;
  switch (kind) {
    case K::Image: case K::Region: case K::Entry: case K::Button: case K::Option:
    case K::Check: case K::List: case K::Combo: case K::Spin: case K::Text:
    case K::Custom: case K::Graph: case K::Radio: case K::DropList: case K::DropCombo:
      return true;
    default:
      return false;
  }
}

// QNP_SETCHECK and QNP_SETTEXT pass a 0 from here straight to QNP_FINDITEM; it finds nothing,
// since QNP_CREATE files no items under handle 0.
win::HWND handleOf(int control) {
  if (control <= 0) return 0;
  rt::Window* w = rt::currentWindow();
  return w ? win::controlHandle(*w, control) : 0;
}

namespace {
bool before(const QNP_ITEM& a, win::HWND h, int n) {
  return a.Handle < h || (a.Handle == h && a.Number < n);
}

// The control's items, in item-number order.
std::pair<std::vector<QNP_ITEM>::iterator, std::vector<QNP_ITEM>::iterator> itemsOf(win::HWND h) {
  // Numbers start at 1, so searching for 0 lands on the control's first record, or on the place
  // where it would go.
  auto first = std::lower_bound(QNP_ITEMS.begin(), QNP_ITEMS.end(), 0,
                                [h](const QNP_ITEM& a, int n) { return before(a, h, n); });
  auto last = std::find_if(first, QNP_ITEMS.end(), [h](const QNP_ITEM& a) { return a.Handle != h; });
  return {first, last};
}

void setText(QNP_ITEM& item, std::string_view text) {
  std::size_t n = std::min<std::size_t>(text.size(), QNP_MAXTEXT);
  std::memcpy(item.Text, text.data(), n);
  item.Text[n] = '\0';
}

bool isChk(std::string_view s) {
  return s.size() == 3 && std::toupper(static_cast<unsigned char>(s[0])) == 'C' &&
         std::toupper(static_cast<unsigned char>(s[1])) == 'H' &&
         std::toupper(static_cast<unsigned char>(s[2])) == 'K';
}

// Step 8: the record of one element, from its label.
QNP_ITEM fill(win::HWND h, std::string label, int level, int parent, int number, int heads) {
  QNP_ITEM rec{};
  rec.Handle = h;
  rec.Flags = 0;
  rec.Level = static_cast<std::int16_t>(level);
  rec.ParentLevel = static_cast<std::int16_t>(parent);
  rec.Number = static_cast<std::uint16_t>(number);
  rec.Heads = static_cast<std::uint16_t>(heads);
  std::size_t last = label.find_last_not_of(' ');
  if (last != std::string::npos && label[last] == ']') label.erase(last);
  std::size_t pct = label.find('%');
  // Only the first "%" is tested: "Bold%CHK" becomes a checkable "Bold", while "50% off%CHK" keeps
  // its whole text and is not checkable.
  if (pct != std::string::npos && isChk(std::string_view(label).substr(pct + 1, 3))) {
    rec.Checkable = 1;
    label.erase(pct, 4);
  }
  std::size_t firstChar = label.find_first_not_of(' ');
  // The first non-blank character alone decides, so a label such as "-5" becomes a separator too.
  if (firstChar != std::string::npos && label[firstChar] == '-') rec.Flags = win::MF_SEPARATOR;
  setText(rec, label);
  return rec;
}
}  // namespace

void removeItems(win::HWND h) {
  auto [first, last] = itemsOf(h);
  QNP_ITEMS.erase(first, last);
}

}  // namespace qnp

QNP_ITEM* QNP_FINDITEM(win::HWND control, int number) {
  auto it = std::lower_bound(QNP_ITEMS.begin(), QNP_ITEMS.end(), number,
                             [control](const QNP_ITEM& a, int n) { return qnp::before(a, control, n); });
  // The search yields the first record not below the key, which may be a higher number or another
  // control's item.
  if (it == QNP_ITEMS.end() || it->Handle != control || it->Number != number) return nullptr;
  return &*it;
}

// Walks the string one element per pass. "A|[B|C]|D" gives A at level 0 with Heads 1, B and C at
// level 1, D at level 0 again, and returns 1. An empty string still yields one item with an empty
// label.
std::int16_t QNP_PARSE(win::HWND h, std::string_view menu) {
  qnp::removeItems(h);
  std::vector<QNP_ITEM> items;
  // Positions count from 1; outside the string a position reads as nothing.
  const long length = static_cast<long>(menu.size());
  auto at = [&](long p) { return p >= 1 && p <= length ? menu[static_cast<std::size_t>(p - 1)] : '\0'; };
  auto text = [&](long from, long to) {  // characters from..to, inclusive
    return from > to ? std::string() : std::string(menu.substr(static_cast<std::size_t>(from - 1),
                                                               static_cast<std::size_t>(to - from + 1)));
  };
  int level = 0;
  // Holds the levels to return to. The extra 0 at the bottom gives level 0 and its direct
  // sub-menus parent 0; surplus "]" leave the level at 0.
  std::vector<int> stack{0};
  int parent = 0;
  int subs = 0;
  int counter = 0;
  long start = 1;
  std::vector<int> depthOf{0};  // nesting depth of each level
  int unopened = 0;             // sub-menus past the cap, waiting for their "]"
  auto roomBelow = [&] { return depthOf[static_cast<std::size_t>(level)] < QNP_MAXDEPTH; };
  auto open = [&] {
    if (!roomBelow()) {
      ++unopened;
      return;
    }
    stack.push_back(level);
    parent = level;
    depthOf.push_back(depthOf[static_cast<std::size_t>(level)] + 1);
    // Sub-menu numbers are never reused, so level also indexes depthOf, which grows by one entry
    // per opened sub-menu.
    level = ++subs;
  };
  while (counter < QNP_MAXELEMENTS) {
    ++counter;
    std::size_t found = start <= length ? menu.find('|', static_cast<std::size_t>(start - 1)) : std::string_view::npos;
    long bar = found == std::string_view::npos ? 0 : static_cast<long>(found) + 1;
    // "]" just before the "|" that ended the previous element: up one level.
    if (at(start - 2) == ']' && unopened > 0) {
      // Refused sub-menus are the innermost ones, so their "]" must be used up before any real
      // level is closed.
      --unopened;
    } else if (at(start - 2) == ']') {
      level = stack.empty() ? 0 : stack.back();
      if (!stack.empty()) stack.pop_back();
      parent = stack.empty() ? 0 : stack.back();
    }
    if (bar != 0) {
      std::string label;
      int heads = 0;
      if (at(start) == '[') {
        open();
        label = text(start + 1, bar - 1);
      } else {
        label = text(start, bar - 1);
        // The next "[" will take number subs + 1. Without room below it opens nothing, so this
        // element must stay an ordinary item.
        if (at(bar + 1) == '[' && roomBelow()) heads = subs + 1;
      }
      items.push_back(qnp::fill(h, label, level, parent, counter, heads));
      start = bar + 1;
      continue;
    }
    // Trailing blanks are passed over so that a closing "]" followed by spaces is still the last
    // character.
    long end = length;
    while (end >= start && at(end) == ' ') --end;
    std::string label;
    if (at(start) == '[') {
      open();
      label = text(start + 1, end - 1);  // without the "]" that closes it
    } else {
      label = text(start, end);
    }
    items.push_back(qnp::fill(h, label, level, parent, counter, 0));
    break;
  }
  auto at_ = std::lower_bound(QNP_ITEMS.begin(), QNP_ITEMS.end(), 0,
                              [h](const QNP_ITEM& a, int n) { return qnp::before(a, h, n); });
  QNP_ITEMS.insert(at_, items.begin(), items.end());
  return static_cast<std::int16_t>(subs);
}

void QNP_CREATE(int control, std::string_view menu) {
  if (control == 0) return;
  rt::Window* w = rt::currentWindow();
  if (!w || !w->has(control)) return;
  if (!qnp::popupKind(w->control(control).def.kind)) {
    rt::message("INVALID CONTROL TYPE FOR POPUP", "", rt::Icon::None, rt::BUTTON_OK);
    return;
  }
  win::HWND h = win::controlHandle(*w, control);
  if (h == 0) return;
  // Parsing comes after every check, so a refused control keeps its old items, and before attach,
  // which needs the count.
  std::int16_t subs = QNP_PARSE(h, menu);
  qnp::attach(control, h, win::windowHandle(*w), subs);
}

void QNP_DISABLE(int control, int first, int last, int onlyFirst) {
  win::HWND h = qnp::handleOf(control);
  if (h == 0) return;
  // With first 5 and last 0 only item 5 is grayed. Capping the loop at QNP_MAXELEMENTS keeps a
  // huge last from running through numbers no item can have.
  int to = onlyFirst ? first : std::max(last, first);
  for (int n = std::max(first, 1); n <= std::min(to, QNP_MAXELEMENTS); ++n)
    if (QNP_ITEM* item = QNP_FINDITEM(h, n)) item->Flags |= win::MF_GRAYED;
}

void QNP_SHOWITEMS(int control, int first, int fromOne, int last, int onlyFirst) {
  win::HWND h = qnp::handleOf(control);
  if (h == 0) return;
  for (QNP_POPUP& p : QNP_POPUPS)
    if (p.Handle == h) p.Suppressed = 0;
  // This combination only lifts the suppression and leaves hidden items hidden.
  if (fromOne && onlyFirst) return;
  int from = fromOne ? 1 : first;
  int to = onlyFirst ? from : std::max(last, first);
  for (int n = std::max(from, 1); n <= std::min(to, QNP_MAXELEMENTS); ++n)
    if (QNP_ITEM* item = QNP_FINDITEM(h, n)) item->Hidden = 0;
}

void QNP_SETCHECK(int control, int item, std::uint8_t state) {
  QNP_ITEM* it = QNP_FINDITEM(qnp::handleOf(control), item);
  if (!it || !it->Checkable) return;
  if (state)
    it->Flags |= win::MF_CHECKED;
  else
    it->Flags &= static_cast<std::uint16_t>(~win::MF_CHECKED);
}

void QNP_SETTEXT(int control, int item, std::string_view text) {
  if (QNP_ITEM* it = QNP_FINDITEM(qnp::handleOf(control), item)) qnp::setText(*it, text);
}

// Menu k collects the items of level k. For "File|[New|Open]|Quit", File carries menu 1 with items
// 2 and 3, Quit is item 4, and destroy holds only the top menu. Were File hidden, menu 1 would
// hang nowhere and be listed as well.
win::HMENU QNP_BUILDPOPUP(win::HWND control, std::int16_t subMenus, std::vector<win::HMENU>& destroy) {
  destroy.clear();
  int levels = std::max<int>(subMenus, 0) + 1;
  std::vector<win::HMENU> menus(static_cast<std::size_t>(levels));
  std::vector<bool> appended(static_cast<std::size_t>(levels), false);
  // All menus must exist before the loop, because a heading is appended before the items of its
  // sub-menu.
  for (win::HMENU& m : menus) m = win::CreatePopupMenu();
  auto [first, last] = qnp::itemsOf(control);
  for (auto it = first; it != last; ++it) {
    const QNP_ITEM& item = *it;
    // The level test keeps the index within menus when subMenus is smaller than the records call
    // for.
    if (item.Hidden || item.Level < 0 || item.Level >= levels) continue;
    win::HMENU into = menus[static_cast<std::size_t>(item.Level)];
    // A heading opens a deeper menu than its own, and each menu hangs in one
    // place only, so destroying the top one reaches every appended menu once.
    bool heading = item.Heads != 0 && item.Heads < levels && item.Heads > item.Level &&
                   !(item.Flags & win::MF_SEPARATOR) && !appended[item.Heads];
    if (heading) {
      win::HMENU sub = menus[item.Heads];
      // Marked only on success: a sub-menu that failed to attach is not reached through the top
      // menu and has to be destroyed separately.
      if (win::AppendMenu(into, static_cast<win::UINT>(item.Flags | win::MF_POPUP), sub, item.Text))
        appended[item.Heads] = true;
    } else {
      // The number is the command id that WM_COMMAND brings back and QNP_WNDPROC looks up with
      // QNP_FINDITEM.
      win::AppendMenu(into, item.Flags, item.Number, item.Text);
    }
  }
  destroy.push_back(menus[0]);
  for (int k = 1; k < levels; ++k)
    if (!appended[static_cast<std::size_t>(k)]) destroy.push_back(menus[static_cast<std::size_t>(k)]);
  return menus[0];
}
