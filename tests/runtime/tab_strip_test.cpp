// Tab strips in the window model: tabs from the "|"-separated text, a change
// of tab reported as event 14 with "ActiveTab" already the new tab, the
// keys that switch tabs, and the properties the window sets by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/desk.h"
#include "platform/runtime/window.h"

using namespace rt;

namespace {

struct Change {
  int event;
  std::string activeTab;  // "ActiveTab" as the procedure read it
  bool operator==(const Change&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Change& c) { return o << "{" << c.event << "," << c.activeTab << "}"; }

class TabStripModel : public ::testing::Test {
 protected:
  void SetUp() override {
    desk.start([this] {
      WindowDef d;
      d.title = "Tabs";
      d.controls = {control(ControlKind::Tab, "?ORDER", "Tab 0|Tab 1|Tab 2|Tab 3", 4, 4, 150, 15),
                    control(ControlKind::Button, "?CLOSE", "Close", 4, 30, 40, 12)};
      Window win(d);
      win.open();
      win.setText(1, "By Name|By Code|By Course");
      while (win.accept()) {
        if (win.field() == 1 && win.event() != EVENT_SELECTED)
          changes.push_back({win.event(), win.tabProperty(1, "ActiveTab")});
      }
    });
    w = desk.window("Tabs");
    ASSERT_NE(w, nullptr);
  }

  hl::Desk desk;
  Window* w = nullptr;
  std::vector<Change> changes;
};

}  // namespace

TEST_F(TabStripModel, TheTextGivesOneTabPerLabelAndTheFirstIsShown) {
  EXPECT_EQ(w->tabCount(1), 3);
  EXPECT_EQ(w->tabProperty(1, "ActiveTab"), "0");
  EXPECT_EQ(w->tabCount(2), 0) << "a button has no tabs";
  desk.choose(w, "?ORDER", 3);
  w->setText(1, "By Name|By Code");
  EXPECT_EQ(w->tabProperty(1, "ActiveTab"), "1") << "fewer labels: the tab shown is still one of them";
}

TEST_F(TabStripModel, AChosenTabIsEvent14WithTheNewTabActive) {
  desk.choose(w, "?ORDER", 2);
  desk.choose(w, "?ORDER", 2);  // the tab already shown: no change
  desk.choose(w, "?ORDER", 9);  // no such tab
  desk.choose(w, "?ORDER", 1);
  EXPECT_EQ(changes, (std::vector<Change>{{EVENT_TABCHANGING, "1"}, {EVENT_TABCHANGING, "0"}}));
}

TEST_F(TabStripModel, KeysOnTheStripSwitchTabs) {
  struct Case {
    int from;  // ActiveTab before
    int key;
    int to;    // ActiveTab after
  };
  const Case cases[] = {
      {0, KEY_RIGHT, 1},
      {2, KEY_RIGHT, 2},  // the arrows stop at the ends
      {1, KEY_LEFT, 0},
      {0, KEY_LEFT, 0},
      {0, KEY_DOWN, 1},
      {1, KEY_UP, 0},
      {0, KEY_END, 2},
      {2, KEY_HOME, 0},
      {0, KEY_CTRL | KEY_TAB, 1},
      {2, KEY_CTRL | KEY_TAB, 0},  // Ctrl+Tab goes round
      {0, KEY_CTRL | KEY_SHIFT | KEY_TAB, 2},
      {1, KEY_CTRL | KEY_PGDN, 2},
      {1, KEY_CTRL | KEY_PGUP, 0},
      {1, 'A', 1},  // other keys leave it
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(w->setTabProperty(1, "ActiveTab", std::to_string(c.from)));
    changes.clear();
    desk.press(w, "?ORDER", c.key);
    EXPECT_EQ(w->tabProperty(1, "ActiveTab"), std::to_string(c.to)) << "from " << c.from << " key " << c.key;
    std::vector<Change> expected;
    if (c.to != c.from) expected.push_back({EVENT_TABCHANGING, std::to_string(c.to)});
    EXPECT_EQ(changes, expected) << "from " << c.from << " key " << c.key;
  }
}

TEST_F(TabStripModel, PropertiesAreSetAndReadByNameInThePlatformsColourEncoding) {
  // The platform keeps red in the low byte: 255 is red, 16711680 blue.
  EXPECT_TRUE(w->setTabProperty(1, "ActiveTabColor", "255"));
  EXPECT_TRUE(w->setTabProperty(1, "InactiveTabColor", "16711680"));
  EXPECT_TRUE(w->setTabProperty(1, "backcolor", "12632256"));
  EXPECT_EQ(w->control(1).tabColors.active, 0xFF0000);
  EXPECT_EQ(w->control(1).tabColors.inactive, 0x0000FF);
  EXPECT_EQ(w->control(1).tabColors.back, 0xC0C0C0);
  EXPECT_EQ(w->tabProperty(1, "ActiveTabColor"), "255");
  EXPECT_EQ(w->tabProperty(1, "InactiveTabColor"), "16711680");

  EXPECT_TRUE(w->setTabProperty(1, "ActiveTab", "2"));
  EXPECT_EQ(w->selected(1), 3) << "the choice counts from 1, ActiveTab from 0";
  EXPECT_TRUE(changes.empty()) << "a program's own setting is no user's change";

  EXPECT_FALSE(w->setTabProperty(1, "ActiveTab", "3")) << "no fourth tab";
  EXPECT_FALSE(w->setTabProperty(1, "ActiveTab", "-1"));
  EXPECT_FALSE(w->setTabProperty(1, "ActiveTabColor", "green"));
  EXPECT_FALSE(w->setTabProperty(1, "Caption", "1"));
  EXPECT_FALSE(w->setTabProperty(2, "ActiveTab", "0")) << "a button is no tab strip";
  EXPECT_EQ(w->tabProperty(1, "Caption"), "");
  EXPECT_EQ(w->selected(1), 3);
}
