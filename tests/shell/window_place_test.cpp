// Windows come back where and how large the user left them: the real
// program under a real window manager, which frames, places, moves and
// maximises its windows in its own time.
#include "real_desktop.h"

using namespace realdesk;
using namespace std::chrono_literals;

namespace {

const char* kSplash = "Vantor Templates Demo";
const char* kBrowse = "Beginning Browse Exercise";
const char* kForm = "Update Recipe Records";

class WindowPlaces : public RealDesktop {
 protected:
  void SetUp() override {
    RealDesktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (wm_ <= 0) GTEST_SKIP() << "openbox is needed: without a window manager nothing frames or moves a window";
  }
  // Starts the program and puts the welcome box away.
  pid_t startAndContinue() {
    pid_t p = startDemo();
    EXPECT_TRUE(waitForWindows(kSplash, 1)) << "the welcome box shows";
    keysTo(kSplash, "Return");
    EXPECT_TRUE(waitForWindows(kSplash, 0));
    return p;
  }
  void openBrowse() {
    keysTo(kFrame, "alt+b b");
    ASSERT_TRUE(waitForWindows(kBrowse, 1));
  }
  // Where a window stands once the window manager and the program are
  // done with it: the same place for half a second.
  Geometry settled(const std::string& id) const {
    Geometry last = geometry(id);
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(250ms);
      Geometry now = geometry(id);
      if (now.x == last.x && now.y == last.y && now.w == last.w && now.h == last.h && i > 0) return now;
      last = now;
    }
    return last;
  }
  Geometry openForm() {
    keysTo(kBrowse, "Insert");
    EXPECT_TRUE(waitForWindows(kForm, 1));
    return settled(window(kForm));
  }
  void closeForm() {
    keysTo(kForm, "Escape");
    EXPECT_TRUE(waitForWindows(kForm, 0));
  }
  bool maximized(const std::string& id) const {
    return x("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos;
  }
  bool waitMaximized(const std::string& id, bool on) const {
    return waitUntil([&] { return maximized(id) == on; });
  }
  // A double-click on the title bar, which maximises and restores.
  void doubleClickTitle(const Geometry& client) const {
    x("xdotool mousemove " + std::to_string(client.x + client.w / 2) + " " + std::to_string(std::max(client.y - 8, 2)) +
      " click --repeat 2 --delay 80 1");
  }
};

}  // namespace

TEST_F(WindowPlaces, AFormComesBackWhereItWasLeftAndStaysWhereItIsDragged) {
  startAndContinue();
  openBrowse();
  Geometry first = openForm();
  closeForm();
  EXPECT_NE(ini("UpdateRecipe", "XPosit"), "0") << "the place where the window manager put it is stored";
  EXPECT_NE(ini("UpdateRecipe", "YPosit"), "0");

  Geometry again = openForm();
  EXPECT_NEAR(again.x, first.x, 1) << "the form reopens where it was";
  EXPECT_NEAR(again.y, first.y, 1) << "not higher by its title bar";

  x("xdotool windowmove " + window(kForm) + " 100 150");
  Geometry dragged = settled(window(kForm));
  EXPECT_NEAR(dragged.x, 100, 2) << "the first move is the user's, and it stays";
  EXPECT_NEAR(dragged.y, 150, 2);
  closeForm();

  Geometry back = openForm();
  EXPECT_NEAR(back.x, dragged.x, 1);
  EXPECT_NEAR(back.y, dragged.y, 1);
  closeForm();
}

TEST_F(WindowPlaces, AWindowSizedByTheUserReopensAtThatSize) {
  startAndContinue();
  openBrowse();
  std::string browse = window(kBrowse);
  settled(browse);
  x("xdotool windowsize " + browse + " 600 450");
  Geometry sized = settled(browse);
  ASSERT_NEAR(sized.w, 600, 2);
  keysTo(kBrowse, "alt+F4");
  ASSERT_TRUE(waitForWindows(kBrowse, 0));
  EXPECT_GT(std::atoi(ini("BrowseBeginning", "Width").c_str()), 300) << "the program saw the new size";

  openBrowse();
  Geometry reopened = settled(window(kBrowse));
  EXPECT_NEAR(reopened.w, sized.w, 2);
  EXPECT_NEAR(reopened.h, sized.h, 2);
  EXPECT_NEAR(reopened.x, sized.x, 2);
  EXPECT_NEAR(reopened.y, sized.y, 2);
}

// With no window manager nothing frames a window: the program waits for
// a frame a few seconds at most, then follows what the user does.
TEST_F(WindowPlaces, WithoutAWindowManagerAWindowSizedByTheUserIsStillSeen) {
  stop(wm_);
  const std::string frame = "Vantor Templates Demonstration - sample programs";
  startAndContinue();
  x("xdotool windowfocus --sync " + window(frame));  // nobody gives it the keyboard back
  openBrowse();
  std::string browse = window(kBrowse);
  std::this_thread::sleep_for(4s);  // past the wait for a frame
  x("xdotool windowsize " + browse + " 700 500");
  settled(browse);
  x("xdotool windowfocus --sync " + window(frame));
  keysTo(kFrame, "alt+f x");
  ASSERT_TRUE(waitForWindows(kBrowse, 0));
  EXPECT_GT(std::atoi(ini("BrowseBeginning", "Width").c_str()), 300) << "the program saw the new size";
}

TEST_F(WindowPlaces, AFrameClosedMaximisedReopensMaximisedAndRestoresToItsOwnSize) {
  pid_t first = startAndContinue();
  std::string frame = window(kFrame);
  Geometry normal = settled(frame);
  doubleClickTitle(normal);
  if (!waitMaximized(frame, true)) GTEST_SKIP() << "this window manager does not maximise on a double-click";
  keysTo(kFrame, "alt+f x");
  EXPECT_EQ(waitExit(first, 60s), 0);
  demos_.clear();
  EXPECT_EQ(ini("Main", "Maximize"), "Yes");

  startAndContinue();
  frame = window(kFrame);
  ASSERT_TRUE(waitMaximized(frame, true)) << "the frame reopens maximised";
  doubleClickTitle(geometry(frame));
  ASSERT_TRUE(waitMaximized(frame, false));
  Geometry restored = settled(frame);
  EXPECT_NEAR(restored.w, normal.w, 2) << "its own size, not a default one";
  EXPECT_NEAR(restored.h, normal.h, 2);
  EXPECT_NEAR(restored.x, normal.x, 2);
  EXPECT_NEAR(restored.y, normal.y, 2);
}

// Closed and reopened again and again, a browse comes back at exactly its
// place and size: what is stored and what is read back are the same
// numbers, whatever the window manager's frame and the font's units.
struct DriftCase {
  const char* name;
  const char* menuKey;  // under Alt+B
  const char* title;
  const char* section;
  int x, y, w, h;  // where the user puts the window first (pixels)
};

void PrintTo(const DriftCase& c, std::ostream* os) { *os << c.name; }

class NoDrift : public WindowPlaces, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(NoDrift, TenClosesAndReopensComeBackAtExactlyThePlaceAndSize) {
  const DriftCase& p = GetParam();
  startAndContinue();
  auto open = [&] {
    keysTo(kFrame, std::string("alt+b ") + p.menuKey);
    EXPECT_TRUE(waitForWindows(p.title, 1));
    return settled(window(p.title));
  };
  auto close = [&] {
    keysTo(p.title, "alt+F4");
    EXPECT_TRUE(waitForWindows(p.title, 0));
  };
  std::string id = window(p.title);
  open();
  id = window(p.title);
  x("xdotool windowsize " + id + " " + std::to_string(p.w) + " " + std::to_string(p.h));
  x("xdotool windowmove " + id + " " + std::to_string(p.x) + " " + std::to_string(p.y));
  const Geometry placed = settled(id);
  close();
  const std::string stored[4] = {ini(p.section, "XPosit"), ini(p.section, "YPosit"), ini(p.section, "Width"),
                                 ini(p.section, "Height")};
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE("reopened " + std::to_string(i) + " times");
    Geometry g = open();
    EXPECT_EQ(g.x, placed.x);
    EXPECT_EQ(g.y, placed.y);
    EXPECT_EQ(g.w, placed.w);
    EXPECT_EQ(g.h, placed.h);
    close();
    EXPECT_EQ(ini(p.section, "XPosit"), stored[0]);
    EXPECT_EQ(ini(p.section, "YPosit"), stored[1]);
    EXPECT_EQ(ini(p.section, "Width"), stored[2]);
    EXPECT_EQ(ini(p.section, "Height"), stored[3]);
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(WindowPlaces, NoDrift,
                         ::testing::Values(DriftCase{"Advanced", "a", "Advanced Browse Exercise", "BrowseAdvanced",
                                                     451, 357, 1350, 600},
                                           DriftCase{"Intermediate", "i", "Intermediate Browse Exercise",
                                                     "BrowseIntermediate", 1051, 97, 700, 500}),
                         [](const ::testing::TestParamInfo<DriftCase>& i) { return std::string(i.param.name); });
