// QNPOPUP: right-click popup menus on the controls of a window.
//
// A control's whole menu, sub-menus included, is one line of text:
//   "List &Insert|[Ins Sub1|Ins Sub2]|-|List &Other%CHK"
// "|" separates elements; every element takes the next item number from 1.
// "[" at the start of an element opens a sub-menu (the element before it is
// its heading), "]" just before a "|" closes one, "-" makes a separator and
// "%CHK" (any case) a checkable item. QNP_CREATE turns the line into item
// records; each right click builds a fresh menu from them and the chosen
// item comes back to the window as the event QNP_EVENT addressed to the
// control that owns the popup, with the item's number in QNP_CHOICE.
//
// All operations run on the thread of the window that owns the control;
// "control" is a control number of that thread's window, and 0 does nothing.
// The tables are program-wide and shared by every window.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

// One element of a control's menu string.
struct QNP_ITEM {
  std::uint8_t Hidden;        // left out when the menu is built
  std::uint8_t Checkable;     // carried the check marker
  std::uint16_t Handle;       // control that owns the popup
  std::int16_t Level;         // 0 = top-level popup, k = sub-menu k
  std::uint16_t Heads;        // k when this item opens sub-menu k
  std::int16_t ParentLevel;   // level of the menu holding this level's heading
  std::uint16_t Flags;        // MF_GRAYED, MF_CHECKED, MF_SEPARATOR
  std::uint16_t Number;       // position in the menu string; the command id
  char Text[100];             // label, at most 99 characters
};

// One control with a popup of its own.
struct QNP_POPUP {
  std::uint8_t Suppressed;    // a right click shows nothing
  std::int16_t Control;       // control number the choice event goes to
  std::int16_t SubMenus;      // sub-menus of the current menu string
  std::uint16_t Handle;       // the control; key of the table
  std::uint16_t Window;       // the window holding it
  std::int32_t PrevProc;      // its procedure before subclassing
};

// One control that shows another control's popup.
struct QNP_LINK {
  std::uint16_t Owner;        // control whose popup is shown
  std::uint16_t Linked;       // the borrowing control; key of the table
  std::int32_t PrevProc;      // its procedure before subclassing
};

// Every control the engine ever subclassed, with its real previous procedure.
// Records come and go (QNP_CREATE again, QNP_SHARE, QNP_RELEASE), but a
// control is subclassed once only, and messages for a control without
// records still reach that procedure. An entry lives until the control is
// destroyed.
struct QNP_SUBCLASS {
  std::uint16_t Handle;
  std::int32_t PrevProc;
};

extern std::vector<QNP_ITEM> QNP_ITEMS;  // ordered by (Handle, Number)
extern std::vector<QNP_POPUP> QNP_POPUPS;
extern std::vector<QNP_LINK> QNP_LINKS;
extern std::vector<QNP_SUBCLASS> QNP_SUBCLASSES;

extern std::uint16_t QNP_EVENT;        // event posted for a choice; 0x0501
extern std::uint16_t QNP_CHOICE;       // item number of the last choice
extern std::uint8_t QNP_CURSORRESET;   // set while a popup is up; see QNP_WNDPROC

// Item numbers are 16 bits wide, so a menu string numbers up to this many
// elements (levels and the sub-menu count are signed 16-bit); elements past
// it are dropped.
constexpr int QNP_MAXELEMENTS = 32767;
constexpr int QNP_MAXTEXT = 99;
// Sub-menus nest at most this deep. Showing and destroying a menu walks it
// level by level on the window's own thread, whose stack is small; a deeper
// "[" opens nothing, its elements stay in the deepest menu and its "]"
// closes nothing.
constexpr int QNP_MAXDEPTH = 32;

// Gives the control a popup from the menu string, or replaces the one it
// has. Controls that cannot carry a popup get the message
// "INVALID CONTROL TYPE FOR POPUP" and nothing changes.
void QNP_CREATE(int control, std::string_view menu);
// Grays item `first` (onlyFirst nonzero) or items first to last (a last
// below first counts as first).
void QNP_DISABLE(int control, int first, int last = 0, int onlyFirst = 0);
// Shows hidden items again and lifts the popup's suppression.
void QNP_SHOWITEMS(int control, int first, int fromOne, int last, int onlyFirst);
// Checks (state nonzero) or unchecks a checkable item.
void QNP_SETCHECK(int control, int item, std::uint8_t state);
// New label for an item, taken literally and cut to 99 characters.
void QNP_SETTEXT(int control, int item, std::string_view text);
// Lets controls first..last (or first only) of the same window show the
// owner's popup; with `remove` nonzero, drops every link of the owner.
void QNP_SHARE(int owner, std::int32_t first, std::int32_t last, int onlyFirst, int remove);
// Forgets the popups of a window: the calling thread's window when
// currentWindow is nonzero, else the window with that handle.
void QNP_RELEASE(win::HWND window, int currentWindow);
// The procedure installed on every control with a popup or a link.
win::LRESULT QNP_WNDPROC(win::HWND h, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// The engine's inner steps, callable on their own.
// Replaces the item records of a control handle by those of the menu string
// and returns its number of sub-menus.
std::int16_t QNP_PARSE(win::HWND control, std::string_view menu);
// A new popup menu from the control's item records. `destroy` receives the
// menus to hand to DestroyMenu after it closed: the top-level one first, then
// any sub-menu that was not appended to another menu.
win::HMENU QNP_BUILDPOPUP(win::HWND control, std::int16_t subMenus, std::vector<win::HMENU>& destroy);
// The item (control handle, number), nullptr when there is none.
QNP_ITEM* QNP_FINDITEM(win::HWND control, int number);
