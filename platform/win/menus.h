// Popup menus: built item by item, shown once, destroyed by their builder.
#pragma once

#include <string_view>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/win/types.h"

namespace win {

// A new empty popup menu; 0 when no handle is left.
HMENU CreatePopupMenu();
// Appends an item. With MF_POPUP, `idNewItem` is the sub-menu's handle;
// with MF_SEPARATOR the text is ignored. FALSE for an unknown menu or a
// sub-menu that does not exist.
BOOL AppendMenu(HMENU menu, UINT flags, UINT idNewItem, std::string_view text = {});
// Destroys a menu and every sub-menu appended to it. FALSE when the menu does
// not exist (already destroyed).
BOOL DestroyMenu(HMENU menu);
// Shows the menu at a screen position and waits until the user chooses or
// dismisses it. A chosen item reaches `owner` as WM_COMMAND with the item's
// identifier; grayed and disabled items, separators and headings can never
// be chosen. FALSE for an unknown menu.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

// The menu as the backend is asked to show it.
std::vector<rt::MenuEntry> menuEntries(HMENU menu);
// Number of menus that exist (for leak checks).
int menusAlive();

}  // namespace win
