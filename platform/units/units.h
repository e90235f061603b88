// What the Qt backend needs to place the runtime's windows: the fonts the
// window definitions name, dialog units in pixels, and the runtime's key codes.
#pragma once

#include <QFont>
#include <QString>

#include "platform/runtime/window.h"

class QKeyEvent;

namespace qtb {

// The font a definition asks for ("MS Sans Serif", 8 pt, bold) as an
// installed font of the same kind. `base` fills in what `f` leaves open
// (empty name, size 0).
QFont mapFont(const rt::Font& f, const rt::Font& base = {});
// How much bigger than usual the user wants their text: the size of the
// desktop's default font (qt6ct, the desktop's font settings) over the 9
// points Qt gives when the desktop sets none. 1 when no application runs.
double desktopTextScale();
// The font a window or control of a definition shows: mapFont at the
// user's text size, so that its dialog units grow with it.
QFont windowFont(const rt::Font& f, const rt::Font& base = {});

// Dialog units of a font: x is a quarter of the average character width,
// y an eighth of the character height.
struct Units {
  double cx = 1.5, cy = 1.625;  // pixels per dialog unit
  int px(int du) const;         // horizontal
  int py(int du) const;         // vertical
  int dx(int pixels) const;     // pixels back to dialog units
  int dy(int pixels) const;
};
Units unitsOf(const QFont& font);

// The runtime key code of a key press (letters upper case, Shift +0x100,
// Ctrl +0x200, Alt +0x400); 0 for a key the runtime has no code for (a
// modifier pressed alone).
int keyCode(const QKeyEvent& e);

// "&Beginning": the runtime's access-key text is Qt's too; "|" in message
// texts starts a new line.
QString qs(const std::string& s);
QString lines(const std::string& s);

// Folder of the program's resources (rt::resourceFolder).
QString resourceDir();

}  // namespace qtb
