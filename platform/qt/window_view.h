// One runtime window as a real top-level window: a QMainWindow whose central
// canvas holds a widget per control, placed in dialog units of the window's
// font, with the menu bar and status bar of the definition.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/qt/accessibility.h"
#include "platform/qt/window_placement.h"
#include "platform/units/units.h"
#include "platform/runtime/window_backend.h"

class QAction;
class QLabel;
class QMenu;

namespace qtb {

class QtBackend;

class WindowView : public QMainWindow, public ControlWidgets {
  Q_OBJECT
 public:
  WindowView(QtBackend& backend, rt::Window& w);
  ~WindowView() override;

  int windowId() const { return id_; }
  rt::Window* model() const;
  const Units& units() const { return units_; }
  // Makes the widgets show the model (called only outside rt::pump()).
  void sync(rt::Window& w);
  // Widgets by control number (controls from 1, menu items negative).
  QWidget* widget(int control) const override;
  QAction* action(int menuItem) const;
  QMenu* menu(int menuItem) const override;  // a menu of the menu bar, nullptr for an item
  QWidget* canvas() const override { return canvas_; }
  // Tells the model where the window really is and how big its client area
  // is, when that differs (the user moved or sized it, or the window
  // manager placed it).
  void reportSize();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void buildMenus(rt::Window& w);
  void syncControl(rt::Window& w, const rt::Control& c, QWidget* wd);
  void syncGeometry(rt::Window& w);
  void syncCreated(rt::Window& w);
  QWidget* install(rt::Window& w, const rt::Control& c);
  bool keepOnCell(const rt::Control& c, QWidget* wd);
  int controlOf(QObject* o) const;
  QSize frameExtra() const;

  QtBackend& backend_;
  int id_;
  QFont font_;
  Units units_;
  QWidget* canvas_ = nullptr;
  QLabel* status_ = nullptr;
  std::vector<QPointer<QWidget>> widgets_;  // index = control number
  std::map<int, QPointer<QWidget>> created_;  // controls made while the window is open
  std::map<int, QAction*> actions_;         // menu items
  std::map<int, QMenu*> menus_;
  std::uint64_t revision_ = 0;
  std::uint64_t raised_ = 0;  // the model's raise requests done
  std::uint64_t activated_ = 0;  // and its activate requests
  int focus_ = -1;               // the focus last given to a widget
  QPointer<QWidget> focusWidget_;  // and that widget
  int gx_ = -1, gy_ = -1, gw_ = -1, gh_ = -1;  // geometry last applied or reported (DU)
  bool shown_ = false;
  // The place asked for, kept against the window manager's framing.
  WindowPlacement placement_{*this, [this] { reportSize(); }};
  // A first place where no other copy of this window stands (cascade.h).
  QPoint awayFromCopies(const rt::Window& w, QPoint at, QSize total) const;
};

}  // namespace qtb
