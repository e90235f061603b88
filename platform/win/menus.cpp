/*
 * Keeps popup menus as lists of items under 16-bit handles; a sub-menu is referred to by its
 * handle, not copied into its parent. To show one, TrackPopupMenu turns the handles into a tree of
 * entries, passes it to the runtime as a modal request and waits. The answer is checked against
 * that tree before it goes to the owner through SendMessage. Showing a menu does not destroy it.
 */
#include "platform/win/menus.h"

#include <set>
#include <string>
#include <unordered_map>

#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"
#include "platform/win/handles.h"

namespace win {

namespace {

struct Item {
  UINT flags = 0;
  UINT id = 0;  // command identifier, or the sub-menu with MF_POPUP
  std::string text;
};

std::unordered_map<HMENU, std::vector<Item>> gMenus;
HMENU gNextMenu = 1;

// Same policy as window handles: go round the range before reusing one.
HMENU allocate() {
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    HMENU h = gNextMenu;
    gNextMenu = static_cast<HMENU>(gNextMenu == 0xFFFF ? 1 : gNextMenu + 1);
    if (gMenus.count(h)) continue;
    // Indexing creates the empty item list, and that entry is what marks the handle as taken.
    gMenus[h];
    return h;
  }
  return 0;
}

// `seen` stops a menu that was appended inside itself from recursing forever.
std::vector<rt::MenuEntry> entries(HMENU menu, std::set<HMENU>& seen) {
  std::vector<rt::MenuEntry> out;
  auto it = gMenus.find(menu);
  if (it == gMenus.end() || !seen.insert(menu).second) return out;
  for (const Item& item : it->second) {
    rt::MenuEntry e;
    e.text = item.text;
    if (item.flags & MF_GRAYED) e.flags |= rt::MenuEntry::GRAYED;
    if (item.flags & MF_DISABLED) e.flags |= rt::MenuEntry::DISABLED;
    if (item.flags & MF_CHECKED) e.flags |= rt::MenuEntry::CHECKED;
    if (item.flags & MF_SEPARATOR) {
      // Assigned rather than added, so a separator loses any grayed, disabled or checked mark
      // gathered above.
      e.flags = rt::MenuEntry::SEPARATOR;
      e.text.clear();
    } else if (item.flags & MF_POPUP) {
      e.items = entries(static_cast<HMENU>(item.id), seen);
    } else {
      e.id = item.id;
    }
    out.push_back(std::move(e));
  }
  // Taken out again so that `seen` holds only the menus being expanded: one appended twice side by
  // side is shown in both places.
  seen.erase(menu);
  return out;
}

// Whether a user could have chosen `id`: an enabled command item reached
// through enabled headings.
bool choosable(const std::vector<rt::MenuEntry>& menu, int id) {
  constexpr int blocked = rt::MenuEntry::GRAYED | rt::MenuEntry::DISABLED | rt::MenuEntry::SEPARATOR;
  for (const rt::MenuEntry& e : menu) {
    // A blocked heading rules out its whole sub-tree, but the same identifier may still be found
    // elsewhere in the menu.
    if (e.flags & blocked) continue;
    if (!e.items.empty()) {
      if (choosable(e.items, id)) return true;
    } else if (e.id == id) {
      return true;
    }
  }
  return false;
}

}  // namespace

HMENU CreatePopupMenu() { return allocate(); }

BOOL AppendMenu(HMENU menu, UINT flags, UINT idNewItem, std::string_view text) {
  auto it = gMenus.find(menu);
  if (it == gMenus.end()) return 0;
  if ((flags & MF_POPUP) && !gMenus.count(static_cast<HMENU>(idNewItem))) return 0;
  Item item;
  item.flags = flags;
  item.id = (flags & MF_SEPARATOR) ? 0 : idNewItem;
  if (!(flags & MF_SEPARATOR)) item.text = std::string(text);
  it->second.push_back(std::move(item));
  return 1;
}

BOOL DestroyMenu(HMENU menu) {
  auto it = gMenus.find(menu);
  if (it == gMenus.end()) return 0;
  // Moved out because erasing the entry destroys its list, which the loop below still has to walk.
  std::vector<Item> items = std::move(it->second);
  gMenus.erase(it);  // first, so a menu appended inside itself ends here
  // A sub-menu appended twice is destroyed at its first mention and skipped at the second.
  for (const Item& item : items)
    if ((item.flags & MF_POPUP) && gMenus.count(static_cast<HMENU>(item.id)))
      DestroyMenu(static_cast<HMENU>(item.id));
  return 1;
}

BOOL TrackPopupMenu(HMENU menu, UINT, int x, int y, int, HWND owner, const RECT*) {
  if (!gMenus.count(menu)) return 0;
  rt::ModalRequest r;
  r.kind = rt::ModalRequest::Kind::PopupMenu;
  r.menu = menu;
  r.x = x;
  r.y = y;
  // Copied out of gMenus, so menus changed or destroyed during the wait do not affect the check
  // below.
  r.popup = menuEntries(menu);
  if (rt::Window* w = windowOf(owner)) r.window = w->id();
  int chosen = rt::waitModal(r);
  // An answer of 0 sends nothing, nor does an identifier that could not be chosen; the result is 1
  // either way.
  if (chosen != 0 && choosable(r.popup, chosen))
    SendMessage(owner, WM_COMMAND, static_cast<WPARAM>(chosen), 0);
  return 1;
}

std::vector<rt::MenuEntry> menuEntries(HMENU menu) {
  std::set<HMENU> seen;
  return entries(menu, seen);
}

int menusAlive() { return static_cast<int>(gMenus.size()); }

}  // namespace win
