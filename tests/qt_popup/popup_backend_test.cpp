// Real widgets: a right click on a control of the popup controls window
// shows a real menu, and the item chosen there reaches the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include "platform/runtime/window.h"

#include "exercises/popup_controls.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/scheduler.h"
#include "tests/qt_common/gestures.h"
#include "tests/qt_common/qt_app.h"

namespace {

using qtgesture::menuAction;
using qtgesture::visibleMessageBox;

// Opens the popup controls window on a live Qt backend and checks that real menus appear and that
// choices and clicks reach the window's model. The first test raises the context menu signal
// directly through openPopup, the second sends mouse clicks to the native window through
// ClickedWindow, and the third uses the keyboard. Each one creates the application, then the
// backend, starts the window procedure and finds its view by title, and calls rt::shutdown() while
// the backend still exists. After an action, backend.settle() has to run before widgets or model
// are looked at.
QMenu* openPopup(qtb::QtBackend& backend, QWidget* target) {
  emit target->customContextMenuRequested(QPoint(10, 5));
  backend.settle();
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

TEST(QtPopupBackend, ARightClickShowsARealMenuWhoseChoiceReachesTheWindow) {
  app();
  {
    qtb::QtBackend backend;
    rt::start(POPUPCONTROLS, 25000);
    backend.settle();
    qtb::WindowView* view = backend.viewByTitle("Control Types Supported by Vantor Popup");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->widget(8), nullptr);
    // Control 8's widget wraps the item view that does the work, so the request has to be raised
    // on that inner view.
    auto* list = view->widget(8)->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);

    QMenu* menu = openPopup(backend, list);
    ASSERT_NE(menu, nullptr);
    QAction* other = menuAction(menu, "List &Other");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->isChecked());
    QAction* insert = menuAction(menu, "List &Insert");
    ASSERT_NE(insert, nullptr);
    EXPECT_NE(menuAction(insert->menu(), "Ins Sub2"), nullptr) << "sub-menus are real menus";
    other->trigger();
    backend.settle();
    // The menu is opened afresh to read the new state, since the pointers into the first menu are
    // not to be used once it has answered.
    menu = openPopup(backend, list);
    EXPECT_FALSE(menuAction(menu, "List &Other")->isChecked()) << "the choice reached the engine and toggled";
    // Closed without a choice, so the drop list's popup below is the only one active.
    menu->close();
    backend.settle();

    menu = openPopup(backend, view->widget(7));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menuAction(menu, "DropList &Insert"), nullptr);
    menuAction(menu, "DropList &Insert")->trigger();
    backend.settle();
    // The box is found among the visible widgets rather than returned by a call: trigger() and
    // settle() come back while it is still open.
    QMessageBox* box = visibleMessageBox();
    ASSERT_NE(box, nullptr) << "the window's code answered the choice";
    EXPECT_EQ(box->text(), "DropList Insert");
    // Falls back to accept() if the box has no OK button; either way it is gone before shutdown.
    box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
    backend.settle();
    rt::shutdown();
  }
}

// Clicks go where Qt's own hit-testing sends them: to the window, at a
// point, never to a chosen widget.
class ClickedWindow {
 public:
  ClickedWindow(qtb::QtBackend& backend, qtb::WindowView* view) : backend_(backend), view_(view) {}
  // The centre of a control, in the window's coordinates.
  QPoint centre(int control) const {
    QWidget* w = view_->widget(control);
    // mapTo needs view_ to be an ancestor of the control's widget. The control number must exist
    // in the view, as the pointer is not checked.
    return w->mapTo(view_, w->rect().center());
  }
  // A point given in dialog units of the window's canvas.
  QPoint at(int x, int y) const {
    // The conversion from dialog units gives pixels inside the canvas, which are then shifted to
    // the view's origin, the one click() expects.
    return view_->canvas()->mapTo(view_, QPoint(view_->units().px(x), view_->units().py(y)));
  }
  void click(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    // The event goes to the native window, so the view must already have a handle; the test
    // asserts that before it builds this helper.
    QTest::mouseClick(view_->windowHandle(), button, {}, p);
    backend_.settle();
  }
  // The labels of the popup a right click at `p` shows; the popup is closed again.
  QStringList popupAt(QPoint p) {
    click(p, Qt::RightButton);
    QStringList labels;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // An empty list means no menu came up, which the callers see as a failed comparison.
    if (!menu) return labels;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) labels << a->text();
    // An open popup would take the next click itself, so it has to be closed and settled before
    // another control is tried.
    menu->close();
    backend_.settle();
    return labels;
  }

 private:
  qtb::QtBackend& backend_;
  qtb::WindowView* view_;
};

TEST(QtPopupBackend, ClicksReachTheControlUnderTheMouseAndTheWholeWindowRegionOnlyItsBlankArea) {
  app();
  qtb::QtBackend backend;
  rt::start(POPUPCONTROLS, 25000);
  backend.settle();
  qtb::WindowView* view = backend.viewByTitle("Control Types Supported by Vantor Popup");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->windowHandle(), nullptr);
  rt::Window* w = view->model();
  ClickedWindow win(backend, view);
  // Controls are looked up by their labels, so the test does not depend on the order in which the
  // window numbers them.
  const int BUTTON1 = w->feq("?BUTTON1"), CHECK1 = w->feq("?CHECK1"), ENTRY1 = w->feq("?ENTRY1"),
            STRING1 = w->feq("?STRING1"), RADIO1 = w->feq("?OPTION1:RADIO1");

  // Two clicks on the same spot, the first checking the box and the second clearing it, which also
  // leaves the window as it was found.
  win.click(win.centre(CHECK1));
  EXPECT_TRUE(w->checked(CHECK1)) << "a left click checks the check box";
  win.click(win.centre(CHECK1));
  EXPECT_FALSE(w->checked(CHECK1));
  win.click(win.centre(ENTRY1));
  // Both sides are checked: the model's idea of the focus here, and the Qt widget's on the next
  // line.
  EXPECT_EQ(w->focus(), ENTRY1) << "a left click puts the focus in the entry";
  EXPECT_TRUE(view->widget(ENTRY1)->hasFocus());

  // The labels are compared exactly, in menu order and with their ampersands, "Buttom&3" included;
  // separators have already been left out by popupAt.
  EXPECT_EQ(win.popupAt(win.centre(BUTTON1)), (QStringList{"Button&1", "Button&2", "Buttom&3", "Button&4"}));
  EXPECT_EQ(win.popupAt(win.centre(CHECK1)), (QStringList{"Check&1", "Check&2", "Check&3"}))
      << "the check box shows the popup it borrows from the region over it";
  EXPECT_EQ(win.popupAt(win.centre(RADIO1)), (QStringList{"Radio&1", "Radio&2", "Radio&3"}));
  EXPECT_EQ(win.popupAt(win.centre(STRING1)), (QStringList{"Region2 &Insert", "Region2 &Change", "Region2 &Delete"}))
      << "a text lets the click through to the region under it";
  QStringList blank = win.popupAt(win.at(143, 30));  // between the list and the multi-line text
  ASSERT_FALSE(blank.isEmpty());
  EXPECT_EQ(blank.front(), "Region1 &Insert") << "the blank area belongs to the whole-window region";
  rt::shutdown();
}

// The Menu key (which the platform turns into a keyboard context request)
// and Shift+F10 show a focused control's popup at the control, a list's at
// its highlighted row, not where the mouse happens to be.
TEST(QtPopupBackend, TheKeyboardShowsAFocusedControlsPopupAtTheControl) {
  app();
  {
    qtb::QtBackend backend;
    rt::start(POPUPCONTROLS, 25000);
    backend.settle();
    qtb::WindowView* view = backend.viewByTitle("Control Types Supported by Vantor Popup");
    ASSERT_NE(view, nullptr);
    auto* list = view->widget(8)->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    list->setFocus();
    // The arrow keys move the highlight down the list, so the popup's expected place is tied to a
    // chosen row.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    backend.settle();
    // Only the part of the row inside the viewport counts: & is the intersection of the two
    // rectangles, and it is empty if the row is scrolled out of sight.
    QRect row = list->visualRect(list->currentIndex()) & list->viewport()->rect();
    ASSERT_FALSE(row.isEmpty());
    // In screen coordinates, as a menu's pos() is, and so are the rectangles onScreen() gives.
    QRect highlighted(list->viewport()->mapToGlobal(row.topLeft()), row.size());
    auto onScreen = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };

    struct Case {
      const char* what;
      QWidget* target;
      bool menuKey;
      QRect area;  // where the popup's corner belongs
      const char* first;
    };
    QWidget* button = view->widget(1);
    QWidget* entry = view->widget(15);
    for (const Case& c : {Case{"Shift+F10 on the list", list, false, highlighted, "List &Insert"},
                          Case{"the Menu key on the list", list, true, highlighted, "List &Insert"},
                          Case{"Shift+F10 on the button", button, false, onScreen(button), "Button&1"},
                          Case{"the Menu key on the entry", entry, true, onScreen(entry), "Entry&1"}}) {
      // Parks the mouse in the corner of the screen, so that a popup placed at the mouse would
      // miss the expected area.
      QCursor::setPos(0, 0);
      if (c.menuKey) {
        // Built by hand because a synthetic key press does not pass through the platform that
        // turns the Menu key into this event. Its global position is the parked mouse, which the
        // popup must not follow.
        QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(1, 1), QCursor::pos());
        QApplication::sendEvent(c.target, &e);
      } else {
        QTest::keyClick(c.target, Qt::Key_F10, Qt::ShiftModifier);
      }
      backend.settle();
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr) << c.what;
      EXPECT_NE(qtgesture::menuAction(menu, c.first), nullptr) << c.what;
      // The test is on the menu's top left corner only; the menu itself may reach beyond the
      // control.
      EXPECT_TRUE(c.area.contains(menu->pos())) << c.what;
      // Closed before the next round, so that activePopupWidget() cannot return this case's menu
      // again.
      menu->close();
      backend.settle();
    }
    rt::shutdown();
  }
}

}  // namespace
