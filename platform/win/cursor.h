// The mouse cursor: its shape and its last known screen position.
#pragma once

#include "platform/win/types.h"

namespace win {

// A standard cursor for instance 0 (IDC_ARROW ...); 0 for anything else.
HCURSOR LoadCursor(HINSTANCE instance, int id);
// Sets the cursor shape; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
// Where the mouse was at the last button press or move the backend reported.
BOOL GetCursorPos(POINT* point);

// For backends: the shape to show (IDC_ARROW when none was set) and the
// position the mouse reached.
HCURSOR currentCursor();
void setCursorPos(int x, int y);

}  // namespace win
