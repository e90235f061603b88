// The window resizer: minimum window size and how each kind of control moves.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "browse/qnbrowse.h"
#include "platform/headless/desk.h"
#include "platform/runtime/window.h"

namespace {

rt::ControlDef control(rt::ControlKind kind, const std::string& id, int x, int y, int w, int h) {
  rt::ControlDef c;
  c.kind = kind;
  c.id = id;
  c.text = id;
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  return c;
}

// Window 200 x 150. Above the list a prompt and an entry side by side (a row
// without gaps from the list's left edge) and, beyond a wider gap, a button;
// buttons below the list, one control beside it and one below and beside it.
enum : int { LIST = 1, PROMPT, SEARCH, CLOSE, INSERT, DELETE, SIDE, CORNER, SECOND, TAB };

rt::WindowDef browseWindow(bool secondList) {
  rt::WindowDef d;
  d.title = "Resize";
  d.w = 200;
  d.h = 150;
  d.resizable = true;
  using K = rt::ControlKind;
  d.controls = {control(K::List, "?LIST", 4, 18, 150, 80),       // right 154, bottom 98
                control(K::Prompt, "?PROMPT", 5, 4, 25, 10),     // columns 5..29
                control(K::Entry, "?SEARCH", 32, 4, 60, 10),     // 32..91
                control(K::Button, "?CLOSE", 120, 4, 30, 10),    // gap of 28
                control(K::Button, "?INSERT", 4, 110, 40, 10),
                control(K::Button, "?DELETE", 60, 110, 40, 10),  // right edge 100
                control(K::Button, "?SIDE", 160, 30, 30, 10),
                control(K::Button, "?CORNER", 160, 120, 30, 10)};
  if (secondList) {
    d.controls.push_back(control(K::List, "?SECOND", 160, 50, 36, 48));  // beside the list
    d.controls.push_back(control(K::Tab, "?TAB", 4, 14, 150, 4));       // follows the list
  }
  return d;
}

struct Geometry {
  int x, y, w, h;
  bool operator==(const Geometry&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Geometry& g) {
  return o << g.x << "," << g.y << " " << g.w << "x" << g.h;
}

class Resizer : public ::testing::Test {
 protected:
  hl::Desk desk;
  rt::Window* w = nullptr;
  std::function<void()> beforeResize;  // sets the one-shot options
  bool secondList = false;
  int fitted = 0;

  void open() {
    desk.start([this] {
      rt::Window win(browseWindow(secondList));
      int width = win.width(), height = win.height();
      w = &win;
      win.open();
      while (win.accept()) {
        if (win.event() != rt::EVENT_SIZED) continue;
        if (beforeResize) beforeResize();
        QNB_RESIZE(LIST, width, secondList ? 0 : 1, secondList ? SECOND : 0, height);
        width = win.width();
        height = win.height();
        ++fitted;
      }
      w = nullptr;
    });
    ASSERT_NE(w, nullptr);
  }
  Geometry at(int f) const {
    const rt::Control& c = w->control(f);
    return {c.x, c.y, c.w, c.h};
  }
  void TearDown() override {
    if (w) desk.close(w);
  }
};

}  // namespace

TEST_F(Resizer, GrowingMovesEachKindOfControlItsOwnWay) {
  open();
  desk.resize(w, 240, 180);
  ASSERT_EQ(fitted, 1);
  EXPECT_EQ(at(LIST), (Geometry{4, 18, 190, 110}));
  EXPECT_EQ(at(PROMPT), (Geometry{5, 4, 25, 10})) << "the chained row above the list stays";
  EXPECT_EQ(at(SEARCH), (Geometry{32, 4, 60, 10}));
  EXPECT_EQ(at(CLOSE), (Geometry{160, 4, 30, 10})) << "beyond the gap: right with the window";
  EXPECT_EQ(at(INSERT), (Geometry{4, 140, 40, 10})) << "below: down";
  EXPECT_EQ(at(DELETE), (Geometry{60, 140, 40, 10}));
  EXPECT_EQ(at(SIDE), (Geometry{200, 30, 30, 10})) << "beside: right";
  EXPECT_EQ(at(CORNER), (Geometry{200, 150, 30, 10})) << "below and beside: both";
  EXPECT_EQ(w->width(), 240);
  EXPECT_EQ(w->height(), 180);
}

TEST_F(Resizer, ShrinkingBelowTheNeedsSetsTheNeededSizeBack) {
  open();
  desk.resize(w, 50, 50);
  // Width: the chained row ends at 91, so the list may end at 102; plus the
  // 46 units right of the list and the 40 the button beyond the gap needs.
  EXPECT_EQ(w->width(), 102 + 46 + 40);
  // Height: the list keeps 30 units, plus the 52 below it.
  EXPECT_EQ(w->height(), 18 + 30 + 52);
  EXPECT_EQ(at(LIST), (Geometry{4, 18, 138, 30}));
  EXPECT_EQ(at(INSERT).y, 60);
  EXPECT_EQ(at(CLOSE).x, 108);
  EXPECT_EQ(fitted, 1) << "enlarging the window raised no resize event of its own";
  EXPECT_TRUE(w->sizeEvents());
}

TEST_F(Resizer, HiddenControlsStayHidden) {
  open();
  w->hide(INSERT);
  desk.resize(w, 230, 170);
  EXPECT_TRUE(w->hidden(INSERT));
  EXPECT_EQ(at(INSERT).y, 130) << "it moved all the same";
  EXPECT_FALSE(w->hidden(DELETE));
  EXPECT_FALSE(w->hidden(LIST));
}

TEST_F(Resizer, SecondListMeetsTheListsBottomAndFollowsItRight) {
  secondList = true;
  beforeResize = [] {
    qnb::Companion1 = TAB;
    qnb::MatchWidth = 1;
  };
  open();
  desk.resize(w, 220, 170);
  EXPECT_EQ(at(LIST), (Geometry{4, 18, 170, 100}));
  EXPECT_EQ(at(SECOND), (Geometry{180, 50, 36, 68})) << "its bottom meets the list's";
  EXPECT_EQ(at(TAB), (Geometry{4, 14, 170, 4})) << "the companion takes the list's width";
  EXPECT_EQ(qnb::Companion1, 0) << "the options are one-shot";
  EXPECT_EQ(qnb::MatchWidth, 0);

  beforeResize = nullptr;
  desk.resize(w, 220, 60);
  EXPECT_EQ(at(SECOND).h, 35) << "never less than 35 units";
  EXPECT_EQ(at(LIST).y + at(LIST).h, at(SECOND).y + at(SECOND).h);
  EXPECT_EQ(at(TAB).w, 170) << "without MatchWidth the companion keeps its width";
}
