// POPUPCONTROLS: a popup on every kind of control the popup engine
// supports, with nested sub-menus, check marks set by the program, grayed
// items, a label changed at run time, a menu re-created from a new string
// and popups shared by several controls. Started on a thread of its own.
#pragma once

#include "platform/runtime/window.h"

void POPUPCONTROLS();

// The window as POPUPCONTROLS loads it (controls numbered 1 to 24).
const rt::WindowDef& popupControlsDef();
