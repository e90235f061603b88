// Window handles and window procedures over the runtime's window model.
//
// Every open window and each of its controls has a 16-bit handle and a
// current window procedure. The backend's right clicks and cursor moves
// reach the control's current procedure as WM_RBUTTONDOWN and WM_SETCURSOR,
// inside the owning thread's accept, as a message loop would deliver them.
// A procedure is replaced with SetWindowLong(GWL_WNDPROC), which answers the
// previous one, so replacements chain through CallWindowProc. When a window
// closes, each control gets WM_DESTROY and WM_NCDESTROY through its current
// procedure, and then its handle is free.
#pragma once

#include "platform/win/types.h"

namespace rt {
class Window;
}

namespace win {

// The 32-bit address of a procedure; the same procedure always has the same
// address. 0 for a null procedure.
LONG procAddress(WNDPROC proc);

// Handle of a control of an open window (0 for a window that is not open or
// a control it does not have) and of the window itself.
HWND controlHandle(rt::Window& w, int control);
HWND windowHandle(rt::Window& w);

// Back from a handle: the window (nullptr once closed) and the control's
// number in it (0 for the window's own handle or an unknown one).
rt::Window* windowOf(HWND h);
int controlOf(HWND h);
BOOL IsWindow(HWND h);
HWND GetParent(HWND h);  // the window of a control; 0 for a window

LONG GetWindowLong(HWND h, int index);
// Only GWL_WNDPROC is kept; returns the previous value, 0 when the handle or
// index is unknown (nothing changes then).
LONG SetWindowLong(HWND h, int index, LONG value);
LRESULT CallWindowProc(LONG proc, HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the handle's current procedure; 0 for an unknown handle.
LRESULT SendMessage(HWND h, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// The procedures every control and window starts with. A control sets its
// own cursor on WM_SETCURSOR (the text cursor over text fields, the arrow
// elsewhere); everything else it ignores.
LRESULT DefControlProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace win
