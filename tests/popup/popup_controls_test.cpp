// The popup controls window: what each control's popup shows and what its
// choices do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exercises/popup_controls.h"
#include "platform/graph_model/graph_model.h"
#include "platform/headless/desk.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window_backend.h"
#include "platform/win/handles.h"
#include "popup/qnpopup.h"

namespace {

// The fixture opens the window on a headless desk and answers every modal request from one
// callback. A popup menu is recorded in `shown` and answered with the id of the entry whose text
// is in `choose`; any other request is logged in `messages` and answered with OK. A test calls
// pick(), which sets the choice and right-clicks, and then reads what the callback left behind.
// Each pick() starts `shown` afresh, while `messages` grows until a test clears it. Entries are
// found by exact text, ampersand included, at any depth.
const rt::MenuEntry* entry(const std::vector<rt::MenuEntry>& menu, const std::string& text) {
  for (const rt::MenuEntry& e : menu) {
    if (e.text == text) return &e;
    if (const rt::MenuEntry* inner = entry(e.items, text)) return inner;
  }
  return nullptr;
}

// Lists one level only, with separators as "-"; a submenu is compared by passing its parent's
// `items`.
std::vector<std::string> texts(const std::vector<rt::MenuEntry>& menu) {
  std::vector<std::string> out;
  for (const rt::MenuEntry& e : menu) out.push_back(e.flags & rt::MenuEntry::SEPARATOR ? "-" : e.text);
  return out;
}

using Texts = std::vector<std::string>;
const char* const kLongSpin = "Spin Text Was &Changed at Runtime - Try Selecting this Option";

class PopupControls : public ::testing::Test {
 protected:
  void SetUp() override {
    desk.respond([this](hl::Asked& a) -> int {
      if (a.kind != rt::ModalRequest::Kind::PopupMenu) {
        messages.push_back(a.text);
        return rt::BUTTON_OK;
      }
      shown = a.popup;
      // An empty label must skip the search, because entry() would match an entry whose own text
      // is empty. A label that is not in the menu also ends as 0, the same answer as a dismissal.
      const rt::MenuEntry* e = choose.empty() ? nullptr : entry(a.popup, choose);
      return e ? e->id : 0;
    });
    desk.start(POPUPCONTROLS);
    w = desk.window("Control Types Supported by Vantor Popup");
    ASSERT_NE(w, nullptr);
  }

  // Right-clicks the control and chooses the labelled entry ("" dismisses).
  void pick(const char* id, const std::string& label = "") {
    // The label is copied before `shown` is cleared: it may refer to a text inside `shown`, as in
    // the spin test, and clear() would destroy it.
    choose = label;
    // Without this, a control that has no popup would seem to show the previous control's menu.
    shown.clear();
    desk.rightClick(w, id);
  }

  hl::Desk desk;
  rt::Window* w = nullptr;
  std::string choose;
  std::vector<rt::MenuEntry> shown;
  std::vector<std::string> messages;
};

TEST_F(PopupControls, EachControlShowsItsOwnOrItsRegionsPopup) {
  struct Case {
    const char* control;
    Texts top;
  };
  const std::vector<Case> cases = {
      {"?LIST", {"List &Insert", "List &Change", "List &Delete", "-", "List &Other"}},
      {"?DROPLIST", {"DropList &Insert", "DropList &Change", "DropList &Delete", "-", "Re-Create this Menu"}},
      {"?COMBO1", {"Combo &Insert", "Combo &Delete"}},
      {"?DROPCOMBO", {"DropCombo &Insert", "DropCombo &Delete"}},
      {"?BUTTON1", {"Button&1", "Button&2", "-", "Buttom&3", "Button&4"}},
      {"?TEXT1", {"Text&1", "Text&2", "Text&3"}},
      {"?SPIN1", {"Spin&1", kLongSpin, "Spin&3"}},
      {"?ENTRY1", {"Entry&1", "Entry&2", "Entry&3"}},
      {"?CHECK1", {"Check&1", "Check&2", "Check&3"}},
      {"?CHECK2", {"Check&1", "Check&2", "Check&3"}},
      {"?REGION3", {"Check&1", "Check&2", "Check&3"}},
      {"?OPTION1:RADIO1", {"Radio&1", "Radio&2", "Radio&3"}},
      {"?OPTION1:RADIO2", {"Radio&1", "Radio&2", "Radio&3"}},
      {"?CUSTOM1", {"Custom&1", "Custom&2", "Custom&3"}},
      {"?REGION1", {"Region1 &Insert", "Region1 &Change", "Region1 &Delete", "-", "Region1 &Sub Menu"}},
      {"?REGION2", {"Region2 &Insert", "Region2 &Change", "Region2 &Delete"}},
  };
  for (const Case& c : cases) {
    // No label is given, so each menu is dismissed and no choice can add to `messages`, which must
    // still be empty at the end.
    pick(c.control);
    EXPECT_EQ(texts(shown), c.top) << c.control;
  }
  for (const char* none : {"?STRING1", "?GROUP1", "?BOX1", "?OPTION1"}) {
    pick(none);
    EXPECT_TRUE(shown.empty()) << none;
  }
  EXPECT_TRUE(messages.empty()) << "every popup went to a control that takes one";
}

TEST_F(PopupControls, TheCustomControlIsAGraphShowingItsSample) {
  int f = w->feq("?CUSTOM1");
  ASSERT_EQ(f, 5);
  graph::GraphModel* g = rt::graphModel(*w, f);
  ASSERT_NE(g, nullptr) << "control 5 is the graph control";
  const graph::Graph& picture = g->picture();
  EXPECT_EQ(picture.type, graph::TYPE_BAR3D);
  EXPECT_EQ(picture.numSets, 2);
  EXPECT_EQ(picture.numPoints, 4);
  // With 2 sets of 4 points, (2, 4) pairs the last set with its last point.
  EXPECT_TRUE(picture.hasValue(2, 4));
  EXPECT_EQ(picture.label(3), "Q3");
  EXPECT_EQ(g->lastDrawMode(), graph::DRAW_REPAINT) << "drawn, not only written";
  // Its popup still comes with a right click on it.
  pick("?CUSTOM1", "Custom&2");
  EXPECT_EQ(texts(shown), (Texts{"Custom&1", "Custom&2", "Custom&3"}));
}

TEST_F(PopupControls, TheListHasNestedSubMenusAndItsLastItemChecked) {
  pick("?LIST");
  // Stops the test here on a wrong count, since the indexing below has no bounds check.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(texts(shown[0].items), (Texts{"Ins Sub1", "Ins Sub2", "Ins Sub3"}));
  // Two levels down: the second entry under "List &Insert" is "Ins Sub2", and these are its own
  // entries.
  EXPECT_EQ(texts(shown[0].items[1].items), (Texts{"Ins Sub2-1", "Ins Sub2-2", "Ins Sub2-3"}));
  EXPECT_EQ(texts(shown[2].items), (Texts{"Del Sub1", "Del Sub2", "Del Sub3", "-", "DelSub4"}));
  // Compared whole rather than by bit, so a further flag on the entry would fail too.
  EXPECT_EQ(shown[4].flags, rt::MenuEntry::CHECKED);
  EXPECT_EQ(w->control(8).from->records(), 50);
  EXPECT_EQ(w->control(8).from->cell(50, 1), "Test#50");
}

TEST_F(PopupControls, TheWindowRegionGraysTwoItemsAndASubMenuItem) {
  pick("?REGION1");
  // The "Reg Sub" labels are not in the top level of this popup; entry() reaches them through the
  // submenu.
  for (const char* label : {"Region1 &Insert", "Region1 &Delete", "Region1 &Change", "Reg Sub&1", "Reg Sub&2", "Reg Sub&3"}) {
    bool grayed = std::string(label) == "Region1 &Change" || std::string(label) == "Region1 &Delete" ||
                  std::string(label) == "Reg Sub&2";
    EXPECT_EQ((entry(shown, label)->flags & rt::MenuEntry::GRAYED) != 0, grayed) << label;
  }
  pick("?REGION1", "Region1 &Insert");
  EXPECT_EQ(messages, (Texts{"Region1 Insert"}));
}

TEST_F(PopupControls, ChoicesGiveTheirMessages) {
  struct Case {
    const char* control;
    const char* label;
    Texts messages;
  };
  // An empty list means that the choice brings up no message box. ?CHECK1, ?CHECK2 and ?REGION3
  // show the same popup, so each is tried with a different entry of it.
  const std::vector<Case> cases = {
      {"?CHECK1", "Check&2", {"Check Option 2"}},
      {"?CHECK2", "Check&3", {"Check Option 3"}},
      {"?REGION3", "Check&1", {"Check Option 1"}},
      {"?DROPLIST", "DropList &Change", {"DropList Change"}},
      {"?OPTION1:RADIO1", "Radio&2", {}},
      {"?LIST", "Ins Sub2-2", {}},
      {"?CUSTOM1", "Custom&1", {}},
      {"?REGION2", "Region2 &Delete", {}},
  };
  for (const Case& c : cases) {
    messages.clear();
    pick(c.control, c.label);
    EXPECT_EQ(messages, c.messages) << c.control << " " << c.label;
  }
}

TEST_F(PopupControls, TheButtonsCheckMarksToggle) {
  pick("?BUTTON1");
  EXPECT_TRUE(entry(shown, "Buttom&3")->flags & rt::MenuEntry::CHECKED);
  EXPECT_FALSE(entry(shown, "Button&4")->flags & rt::MenuEntry::CHECKED);
  // Each choice flips its own mark: "Buttom&3" goes from checked to unchecked and "Button&4" the
  // other way. The menu has to be opened once more afterwards, as `shown` holds the menu as it was
  // before the choice.
  pick("?BUTTON1", "Buttom&3");
  pick("?BUTTON1", "Button&4");
  pick("?BUTTON1");
  EXPECT_FALSE(entry(shown, "Buttom&3")->flags & rt::MenuEntry::CHECKED);
  EXPECT_TRUE(entry(shown, "Button&4")->flags & rt::MenuEntry::CHECKED);
}

TEST_F(PopupControls, ReCreatingTheDropListMenuNumbersFromOneAgain) {
  pick("?DROPLIST", "Re-Create this Menu");
  pick("?DROPLIST");
  EXPECT_EQ(texts(shown), (Texts{"New DropList &Insert", "New DropList &Change", "New DropList &Delete"}));
  EXPECT_EQ(shown[0].id, 1);
  pick("?DROPLIST", "New DropList &Delete");
  // The single message shows that re-creating the menu gave none itself, and that the new entry
  // still reports the old wording, without "New".
  EXPECT_EQ(messages, (Texts{"DropList Delete"}));
}

TEST_F(PopupControls, TheSpinLabelAlternatesWithEachChoice) {
  // The label starts as kLongSpin, so the three rounds leave "Spin&2", kLongSpin and "Spin&2".
  // Each round opens the menu to read the current label, chooses it, and opens the menu again to
  // see the new one.
  for (const char* next : {"Spin&2", kLongSpin, "Spin&2"}) {
    pick("?SPIN1");
    pick("?SPIN1", shown.at(1).text);
    pick("?SPIN1");
    EXPECT_EQ(shown.at(1).text, next);
  }
}

TEST_F(PopupControls, ClosingReleasesTheWindowsPopups) {
  // The handles are taken while the window is open, because they are what the popup tables are
  // searched for once it has closed.
  win::HWND window = win::windowHandle(*w);
  win::HWND list = win::controlHandle(*w, 8);
  std::vector<win::HWND> borrowers;
  for (int f : {12, 13, 18, 19}) borrowers.push_back(win::controlHandle(*w, f));
  // Proves that the list has an item 1 beforehand; otherwise the null result after closing would
  // say nothing.
  ASSERT_NE(QNP_FINDITEM(list, 1), nullptr);
  desk.close(w);
  EXPECT_EQ(desk.window("Control Types"), nullptr);
  EXPECT_EQ(QNP_FINDITEM(list, 1), nullptr);
  EXPECT_TRUE(std::none_of(QNP_POPUPS.begin(), QNP_POPUPS.end(),
                           [&](const QNP_POPUP& p) { return p.Window == window; }));
  EXPECT_TRUE(std::none_of(QNP_LINKS.begin(), QNP_LINKS.end(), [&](const QNP_LINK& l) {
    return std::find(borrowers.begin(), borrowers.end(), l.Linked) != borrowers.end();
  }));
}

}  // namespace
