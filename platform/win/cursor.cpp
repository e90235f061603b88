/*
 * Keeps one process-wide cursor shape and mouse position; a shape is simply its IDC_ number, and 0
 * means none was set.
 */
#include "platform/win/cursor.h"

namespace win {

namespace {
HCURSOR gCursor = 0;
POINT gPos;
}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, int id) {
  if (instance != 0) return 0;
  switch (id) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
      return static_cast<HCURSOR>(id);
    default:
      return 0;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = gCursor;
  gCursor = cursor;
  return previous;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return 0;
  *point = gPos;
  return 1;
}

HCURSOR currentCursor() { return gCursor ? gCursor : static_cast<HCURSOR>(IDC_ARROW); }

void setCursorPos(int x, int y) {
  // Both coordinates are cut to 16 bits, so 40000 is stored as -25536.
  gPos.x = static_cast<std::int16_t>(x);
  gPos.y = static_cast<std::int16_t>(y);
}

}  // namespace win
