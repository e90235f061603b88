// The popup menu request as a real QMenu (offscreen platform).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <vector>

#include "platform/qt/popup_menu.h"
#include "tests/qt_common/gestures.h"
#include "tests/qt_common/qt_app.h"

namespace {

using qtgesture::menuAction;

// Checks qtb::showPopupMenu by itself, without a window or backend. request() describes a small
// menu with a sub-menu, Answers collects the ids the menu reports back, and settle() lets Qt
// deliver the events in between. The callback from Answers::fn() points to the Answers object, so
// each test must finish with its menu before that object goes out of scope.
void settle() {
  // Several rounds, because handling one event may post others.
  for (int i = 0; i < 5; ++i) app().processEvents();
}

rt::MenuEntry item(const char* text, int id, int flags = 0) {
  rt::MenuEntry e;
  e.text = text;
  e.id = id;
  e.flags = flags;
  return e;
}

rt::ModalRequest request() {
  rt::ModalRequest r;
  r.kind = rt::ModalRequest::Kind::PopupMenu;
  r.x = 120;
  r.y = 80;
  rt::MenuEntry filters = item("Filters", 0);
  filters.items = {item("All Dishes", 6, rt::MenuEntry::CHECKED), item("Beef Dishes", 7),
                   item("Chicken Dishes", 8, rt::MenuEntry::GRAYED)};
  rt::MenuEntry sep;
  sep.flags = rt::MenuEntry::SEPARATOR;
  r.popup = {item("&Insert", 1), item("&Change", 2, rt::MenuEntry::GRAYED), sep, filters};
  return r;
}

// A list rather than a single value, so that a second answer shows up instead of overwriting the
// first.
struct Answers {
  std::vector<int> got;
  std::function<void(int)> fn() {
    return [this](int id) { got.push_back(id); };
  }
};

TEST(QtPopupMenu, ShowsTheEntriesWithSubMenusGrayedAndChecked) {
  app();
  Answers answers;
  QMenu* menu = qtb::showPopupMenu(request(), answers.fn());
  settle();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), QPoint(120, 80));
  QList<QAction*> top = menu->actions();
  ASSERT_EQ(top.size(), 4);
  EXPECT_EQ(top[0]->text(), "&Insert");
  EXPECT_TRUE(top[0]->isEnabled());
  EXPECT_FALSE(top[1]->isEnabled()) << "grayed";
  EXPECT_TRUE(top[2]->isSeparator());
  QMenu* filters = top[3]->menu();
  ASSERT_NE(filters, nullptr);
  EXPECT_EQ(filters->title(), "Filters");
  ASSERT_EQ(filters->actions().size(), 3);
  EXPECT_TRUE(menuAction(filters, "All Dishes")->isChecked());
  EXPECT_FALSE(menuAction(filters, "Beef Dishes")->isChecked());
  EXPECT_FALSE(menuAction(filters, "Chicken Dishes")->isEnabled());
  EXPECT_TRUE(answers.got.empty()) << "nothing answered while the menu is up";
  // Closing and settling here lets any late answer arrive while answers still exists.
  menu->close();
  settle();
}

TEST(QtPopupMenu, AnswersTheChosenIdOnceOrZeroWhenDismissed) {
  app();
  struct Case {
    const char* what;
    int expected;
  };
  for (Case c : {Case{"Beef Dishes", 7}, Case{"&Insert", 1}, Case{"", 0}}) {
    SCOPED_TRACE(c.what);
    Answers answers;
    // The guarded pointer turns null when the menu is deleted, which the last check relies on.
    QPointer<QMenu> menu = qtb::showPopupMenu(request(), answers.fn());
    settle();
    QString what = c.what;
    if (what.isEmpty()) {
      menu->hide();  // Escape or a click elsewhere
    } else {
      QAction* a = menuAction(menu, what);
      // A label not found at the top level is looked for in the sub-menu: "&Insert" is found at
      // once, "Beef Dishes" only here.
      if (!a) a = menuAction(menuAction(menu, "Filters")->menu(), what);
      ASSERT_NE(a, nullptr);
      a->trigger();
    }
    settle();
    // Exactly one element: a menu that reported the choice and then a 0 for being hidden would
    // fail.
    EXPECT_EQ(answers.got, std::vector<int>{c.expected});
    // processEvents() does not carry out deferred deletions, so they are flushed explicitly before
    // the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull()) << "the menu goes away after answering";
  }
}

}  // namespace
