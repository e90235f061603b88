// The small Windows-UI subset the popup engine calls: its value types and
// numbers. Handles are 16-bit and procedures are reached through 32-bit
// addresses, as the engine's records store them.
#pragma once

#include <cstdint>

namespace win {

using HWND = std::uint16_t;
using HMENU = std::uint16_t;
using HCURSOR = std::uint16_t;
using HINSTANCE = std::uint16_t;
using UINT = std::uint16_t;
using WPARAM = std::uint16_t;
using LPARAM = std::int32_t;
using LONG = std::int32_t;
using LRESULT = std::int32_t;
using BOOL = std::int16_t;

// A window procedure. The layer hands out 32-bit addresses for procedures
// (procAddress); SetWindowLong and CallWindowProc take those.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  std::int16_t x = 0, y = 0;
};
struct RECT {
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};

// Messages
enum : UINT {
  WM_DESTROY = 0x0002,
  WM_SETCURSOR = 0x0020,
  WM_NCDESTROY = 0x0082,
  WM_COMMAND = 0x0111,
  WM_MOUSEMOVE = 0x0200,
  WM_RBUTTONDOWN = 0x0204,
  WM_USER = 0x0400,
};

// Hit-test code carried by WM_SETCURSOR.
enum : UINT { HTCLIENT = 1 };

// Window data index
enum : int { GWL_WNDPROC = -4 };

// Menu item flags
enum : UINT {
  MF_STRING = 0x0000,
  MF_GRAYED = 0x0001,
  MF_DISABLED = 0x0002,
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,
  MF_SEPARATOR = 0x0800,
};

// TrackPopupMenu flags: left-aligned at the point, tracking the left button.
enum : UINT { TPM_LEFTALIGN = 0x0000, TPM_LEFTBUTTON = 0x0000 };

// Standard cursors
enum : int { IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515 };

constexpr LPARAM MAKELPARAM(int low, int high) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16) |
                             static_cast<std::uint16_t>(low));
}
constexpr int LOWORD(LPARAM v) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFF); }
constexpr int HIWORD(LPARAM v) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16); }

}  // namespace win
