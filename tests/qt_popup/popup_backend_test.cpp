// Real widgets: a right click on a control of the popup controls window
// shows a real menu, and the item chosen there reaches the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include "exercises/popup_controls.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/scheduler.h"
#include "tests/common/qt_app.h"

namespace {

QAction* find(QMenu* menu, const QString& text) {
  if (!menu) return nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

QMenu* openPopup(qtb::QtBackend& backend, QWidget* target) {
  emit target->customContextMenuRequested(QPoint(10, 5));
  backend.settle();
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QMessageBox* visibleBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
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
    auto* list = view->widget(8)->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);

    QMenu* menu = openPopup(backend, list);
    ASSERT_NE(menu, nullptr);
    QAction* other = find(menu, "List &Other");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->isChecked());
    QAction* insert = find(menu, "List &Insert");
    ASSERT_NE(insert, nullptr);
    EXPECT_NE(find(insert->menu(), "Ins Sub2"), nullptr) << "sub-menus are real menus";
    other->trigger();
    backend.settle();
    menu = openPopup(backend, list);
    EXPECT_FALSE(find(menu, "List &Other")->isChecked()) << "the choice reached the engine and toggled";
    menu->close();
    backend.settle();

    menu = openPopup(backend, view->widget(7));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(find(menu, "DropList &Insert"), nullptr);
    find(menu, "DropList &Insert")->trigger();
    backend.settle();
    QMessageBox* box = visibleBox();
    ASSERT_NE(box, nullptr) << "the window's code answered the choice";
    EXPECT_EQ(box->text(), "DropList Insert");
    box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
    backend.settle();
    rt::shutdown();
  }
}

}  // namespace
