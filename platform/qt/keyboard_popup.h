// Popups from the keyboard: the Menu key and Shift+F10 ask the focused
// control for its popup, as a right click on it does. The popup engine
// shows it where the request says, which for the keyboard is the control
// itself (for a list, its highlighted row), not the mouse pointer.
#pragma once

#include <QPoint>

class QEvent;
class QWidget;

namespace qtb {

// The Menu key's context request (which the platform sends after the key)
// or Shift+F10.
bool asksForPopup(const QEvent* e);
// The screen point where a keyboard popup of `control` shows: a list's
// highlighted row, else the middle of the control.
QPoint popupPointOf(const QWidget* control);

}  // namespace qtb
