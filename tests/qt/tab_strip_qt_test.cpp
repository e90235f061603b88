// The tab strip in real widgets (offscreen): a QTabBar with the labels of
// its text, a click and the keys of a focused strip reported as event 14,
// the colours the window set drawn on the tabs, and a name for a screen
// reader.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QTest>

#include <string>
#include <vector>

#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/window.h"
#include "tests/qt_common/qt_app.h"

using namespace rt;

namespace {

class TabStripQt : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::start([this] {
      WindowDef d;
      d.title = "Tabs";
      d.w = 200;
      d.h = 60;
      ControlDef strip = control(ControlKind::Tab, "?ORDER", "Tab 0|Tab 1|Tab 2|Tab 3", 4, 30, 180, 15);
      strip.tip = "Recipe Order";
      d.controls = {control(ControlKind::Button, "?CLOSE", "Close", 4, 4, 40, 12), strip};
      Window w(d);
      w.open();
      w.setText(2, "By Name|By Code");
      // The colours the advanced browse sets: green, light grey, grey.
      w.setTabProperty(2, "ActiveTabColor", "65280");
      w.setTabProperty(2, "BackColor", "12632256");
      w.setTabProperty(2, "InactiveTabColor", "8421504");
      while (w.accept())
        if (w.field() == 2 && w.event() == EVENT_TABCHANGING) changes.push_back(w.tabProperty(2, "ActiveTab"));
    });
    backend.settle();
    v = backend.viewByTitle("Tabs");
    ASSERT_NE(v, nullptr);
    bar = qobject_cast<QTabBar*>(v->widget(2));
    ASSERT_NE(bar, nullptr);
  }
  void key(int qtKey, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(bar, static_cast<Qt::Key>(qtKey), m);
    backend.settle();
  }
  // The colour of a tab's face, away from its label.
  QColor face(const QImage& shot, int tab) const {
    QRect r = bar->tabRect(tab);
    return shot.pixelColor(r.left() + 4, r.center().y());
  }

  QApplication& application = app();  // before the backend, which needs it
  qtb::QtBackend backend;
  qtb::WindowView* v = nullptr;
  QTabBar* bar = nullptr;
  std::vector<std::string> changes;  // ActiveTab at each event 14
};

}  // namespace

TEST_F(TabStripQt, ShowsTheLabelsOfItsText) {
  ASSERT_EQ(bar->count(), 2);
  EXPECT_EQ(bar->tabText(0), "By Name");
  EXPECT_EQ(bar->tabText(1), "By Code");
  EXPECT_EQ(bar->currentIndex(), 0);
}

TEST_F(TabStripQt, AClickedTabIsEvent14) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  backend.settle();
  EXPECT_EQ(changes, (std::vector<std::string>{"1"}));
  EXPECT_EQ(bar->currentIndex(), 1);
  EXPECT_TRUE(bar->hasFocus()) << "the keys now switch tabs";
}

TEST_F(TabStripQt, CtrlTabAndTheArrowsSwitchTabsOnTheFocusedStrip) {
  bar->setFocus();
  backend.settle();
  key(Qt::Key_Tab, Qt::ControlModifier);
  key(Qt::Key_Tab, Qt::ControlModifier);  // round to the first
  key(Qt::Key_Right);
  key(Qt::Key_Right);  // no third tab: nothing
  key(Qt::Key_Left);
  key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(changes, (std::vector<std::string>{"1", "0", "1", "0", "1"}));
  EXPECT_EQ(bar->currentIndex(), 1) << "the strip shows what the model chose";
  key(Qt::Key_Tab);
  EXPECT_FALSE(bar->hasFocus()) << "a plain Tab moves the focus on";
}

TEST_F(TabStripQt, TheTabsWearTheColoursTheWindowSet) {
  QImage shot = bar->grab().toImage();
  EXPECT_EQ(face(shot, 0), QColor(0, 255, 0)) << "the tab shown: ActiveTabColor";
  EXPECT_EQ(face(shot, 1), QColor(128, 128, 128)) << "the other: InactiveTabColor";
  QRect right = bar->tabRect(1);
  EXPECT_EQ(shot.pixelColor(right.right() + 20, right.center().y()), QColor(192, 192, 192)) << "the strip: BackColor";
  key(Qt::Key_Right);
  shot = bar->grab().toImage();
  EXPECT_EQ(face(shot, 1), QColor(0, 255, 0)) << "the colour follows the tab shown";
}

TEST_F(TabStripQt, AScreenReaderHearsTheStripsNameAndItsTabs) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->text(QAccessible::Name), "Recipe Order");
  ASSERT_GE(i->childCount(), 2);
  QStringList tabs;
  for (int n = 0; n < i->childCount(); ++n)
    if (i->child(n)->role() == QAccessible::PageTab) tabs << i->child(n)->text(QAccessible::Name);
  EXPECT_EQ(tabs, (QStringList{"By Name", "By Code"}));
  EXPECT_TRUE(i->child(0)->state().selected);
  // Pressed through the interface, a tab is chosen as a click chooses it.
  QAccessibleActionInterface* press = i->child(1)->actionInterface();
  ASSERT_NE(press, nullptr);
  press->doAction(QAccessibleActionInterface::pressAction());
  backend.settle();
  EXPECT_EQ(changes, (std::vector<std::string>{"1"}));
  EXPECT_TRUE(i->child(1)->state().selected);
}
