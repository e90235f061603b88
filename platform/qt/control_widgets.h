// The widget each kind of control is shown by, the menus of the menu bar,
// and what the user does to them sent to the window's model as input
// (platform/runtime/input.h). Only the making and the listening are here:
// the view places the widgets and fills them from the model (window_view.h).
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

#include <map>

#include "platform/runtime/window.h"

class QAction;
class QEvent;
class QMainWindow;
class QMenu;
class QObject;
class QWidget;

namespace qtb {

// The control a widget (or a part of it, or a menu item's action) stands
// for, by number, as a property of it.
inline constexpr char kControlProperty[] = "rtControl";
// Set on a widget a control hands its focus to (a list's view).
inline constexpr char kInnerProperty[] = "rtInner";

// The controls the keyboard can reach; texts, frames and regions are not.
bool takesFocus(rt::ControlKind k);

// A new widget for control `c` of `w`, without a parent, place or contents.
QWidget* makeControlWidget(rt::Window& w, const rt::Control& c);

// Sends what the user does to `wd`, the widget of control `c` of window
// `window`, to the model: its signals, connected here with `view` as their
// receiver, and its events, which `view` filters and hands to controlInput.
void connectControlInput(QObject& view, int window, QWidget* wd, const rt::Control& c);

// The menus and items of `w` in the menu bar of `window`, by number (menu
// items from -1): a chosen item is a click on it, and `window` filters the
// menus' events, handing them to menuInput.
void makeMenus(QMainWindow& window, rt::Window& w, std::map<int, QMenu*>& menus,
               std::map<int, QAction*>& actions);
// F1 on a menu's highlighted item: its help topic. True when taken.
bool menuInput(int window, QMenu& menu, QEvent* e);

// An event of `o`, the widget of control `f` or a part of it that
// connectControlInput filters; `control` is the control's own widget. The
// keys the program alerted, a click on a region, a text left, a popup asked
// for from the keyboard: true when the model took the event.
bool controlInput(rt::Window& w, int f, QObject* o, QEvent* e, QWidget* control);

// An image control's picture at `logical` size on a screen of `ratio`
// device pixels per pixel. One drawn at twice the size, beside it as
// NAME@2x.png, serves the screens that show more pixels than the picture
// has (scale 2), as the icons' larger sizes do.
QPixmap pictureFor(const QString& path, QSize logical, qreal ratio);

}  // namespace qtb
