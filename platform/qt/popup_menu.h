// A popup menu request shown as a real context menu.
#pragma once

#include <functional>

#include "platform/runtime/backend.h"

class QMenu;

namespace qtb {

// Shows r.popup as a QMenu at the screen position r.x, r.y, with sub-menus,
// grayed, checked and separator entries, and returns at once. `answer` is
// called exactly once: with the chosen entry's id, or 0 when the menu was
// dismissed. The menu deletes itself afterwards. Returns the menu (tests
// find its actions through it).
QMenu* showPopupMenu(const rt::ModalRequest& r, std::function<void(int)> answer);

}  // namespace qtb
