// What the two halves of the engine share and nobody else needs.
#pragma once

#include <cstdint>

#include "platform/runtime/window.h"
#include "platform/win/types.h"

namespace qnp {

// The kinds of control a popup can be given to (and shared with).
bool popupKind(rt::ControlKind kind);
// Handle of a control of the calling thread's window; 0 when there is none.
win::HWND handleOf(int control);
// Attach: registers the control's popup, subclassing the control the first
// time only.
void attach(int control, win::HWND handle, win::HWND window, std::int16_t subMenus);
void removeItems(win::HWND handle);

}  // namespace qnp
