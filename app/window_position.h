// A window reopens where the user left it: position, size and whether it
// was maximized, one INI section per window ("Main", "BrowseBeginning", ...),
// keys "Maximize", "XPosit", "YPosit", "Width", "Height". Positions and
// sizes are the window's normal (not maximized) ones, in dialog units.
#pragma once

#include <string_view>

// Right after the window is opened, before its event loop. Works on the
// calling thread's current window; does nothing without one.
void RestoreWindowPosition(std::string_view file, std::string_view section);
// Once on exit, when the window was opened, just before closing it.
void SaveWindowPosition(std::string_view file, std::string_view section);
