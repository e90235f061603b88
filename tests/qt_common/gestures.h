// What the Qt tests do with real widgets, as a user does it: QtTest's mouse
// and keys on the widget of a control, each gesture followed by the
// backend's settling, and the modal widgets a gesture brings up.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTest>

#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"

namespace qtgesture {

// Clicks the push button of control `id` ("?OK") in a window.
inline void click(qtb::QtBackend& backend, qtb::WindowView* v, const char* id) {
  ASSERT_NE(v, nullptr) << id;
  auto* b = v->findChild<QPushButton*>(id);
  ASSERT_NE(b, nullptr) << id;
  QTest::mouseClick(b, Qt::LeftButton);
  backend.settle();
}

// Types `text` over an entry's contents and leaves the entry with Tab.
inline void typeInto(qtb::QtBackend& backend, qtb::WindowView* v, const char* id,
                     const QString& text) {
  ASSERT_NE(v, nullptr) << id;
  auto* e = v->findChild<QLineEdit*>(id);
  ASSERT_NE(e, nullptr) << id;
  e->setFocus();
  e->selectAll();
  QTest::keyClicks(e, text);
  QTest::keyClick(e, Qt::Key_Tab);
  backend.settle();
}

// The message box on the screen, nullptr when there is none.
inline QMessageBox* visibleMessageBox() {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible()) return b;
  return nullptr;
}

// The entry of a menu by its text ("&Insert"), nullptr when it has none.
inline QAction* menuAction(QMenu* menu, const QString& text) {
  if (!menu) return nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

}  // namespace qtgesture
