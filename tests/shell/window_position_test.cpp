// Window positions in RKDEMO.INI: what a restore makes of each kind of
// entry, and what a save leaves there.
#include "app/window_position.h"
#include "platform/runtime/ini.h"
#include "platform/runtime/input.h"
#include "shell_fixture.h"

using namespace rt;

namespace {

// The -1 defaults match no expected place or size in the tests, so a run whose start-up code never
// filled the struct fails instead of passing by chance. normalW and normalH hold the size a
// maximized window goes back to. restored() and the hidden-places test fill the members by
// position from a brace list, so their order matters.
struct Geometry {
  int x = -1, y = -1, w = -1, h = -1;
  bool maximized = false;
  int normalW = -1, normalH = -1;
};

// Opens a window 200 x 100 at 10, 10, restores it from section "Test" and
// reports where it stands.
Geometry restored(hl::Desk& desk, bool resizable) {
  Geometry g;
  // The lambda writes g by reference and g is read once start returns. It has no accept loop that
  // would wait for events, so it runs through to its end.
  desk.start([&] {
    WindowDef d;
    d.title = "Positioned";
    d.x = 10;
    d.y = 10;
    d.w = 200;
    d.h = 100;
    d.resizable = resizable;
    Window w(d);
    w.open();
    // The call is given no window, so w has to be open before it.
    RestoreWindowPosition("RKDEMO.INI", "Test");
    g = {w.x(), w.y(), w.width(), w.height(), w.maximized(), w.normalWidth(), w.normalHeight()};
  });
  return g;
}

}  // namespace

TEST_F(ShellTest, RestoreTakesOnlyCompleteStoredPositions) {
  struct Case {
    const char* name;
    const char* ini;  // section [Test]; nullptr = no file at all
    bool resizable;
    int x, y, w, h;
    bool maximized;
  };
  // The numbers after the text are x, y, width and height as expected after the restore. In the
  // rows that end maximized, the 0, 0 is only a filler: the loop compares the normal size there
  // and skips the place.
  const Case cases[] = {
      {"no file", nullptr, true, 10, 10, 200, 100, false},
      {"all stored", "XPosit=50\nYPosit=60\nWidth=300\nHeight=150\nMaximize=No\n", true, 50, 60, 300, 150, false},
      {"x 0: not moved, still sized", "XPosit=0\nYPosit=60\nWidth=300\nHeight=150\nMaximize=No\n", true, 10,
       10, 300, 150, false},
      {"x 0: not moved, still maximized", "XPosit=0\nYPosit=60\nWidth=300\nHeight=150\nMaximize=Yes\n", true,
       0, 0, 300, 150, true},
      {"x not a number counts as 0", "XPosit=left\nYPosit=60\nWidth=300\nHeight=150\n", true, 10, 10, 300, 150,
       false},
      {"x with trailing junk counts as 0", "XPosit=50px\nYPosit=60\nWidth=300\nHeight=150\n", true, 10, 10, 300,
       150, false},
      {"y 0: not moved, still maximized", "XPosit=50\nYPosit=0\nWidth=300\nHeight=150\nMaximize=Yes\n", true,
       0, 0, 300, 150, true},
      {"fixed size at x 0: nothing", "XPosit=0\nYPosit=60\nWidth=300\nHeight=150\n", false, 10, 10, 200, 100,
       false},
      {"missing width: not moved", "XPosit=50\nYPosit=60\nHeight=150\n", true, 10, 10, 200, 100, false},
      {"fixed size: only the position", "XPosit=50\nYPosit=60\nWidth=300\nHeight=150\n", false, 50, 60, 200,
       100, false},
      {"other section only", "", true, 10, 10, 200, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh start: the "no file" row would otherwise meet an INI left behind.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(ini());
    // XPosit=99 stands first in the file, so a lookup that ignored sections would give x 99
    // instead of 50 in the "all stored" row. For the last row, [Test] is there but empty.
    if (c.ini) writeIni(std::string("[Other]\nXPosit=99\n[Test]\n") + c.ini);
    hl::Desk desk;
    Geometry g = restored(desk, c.resizable);
    EXPECT_EQ(g.maximized, c.maximized);
    if (c.maximized) {
      // Maximized over the normal size, which is the stored one.
      EXPECT_EQ(g.normalW, c.w);
      EXPECT_EQ(g.normalH, c.h);
      continue;
    }
    EXPECT_EQ(g.x, c.x);
    EXPECT_EQ(g.y, c.y);
    EXPECT_EQ(g.w, c.w);
    EXPECT_EQ(g.h, c.h);
  }
}

TEST_F(ShellTest, RestoreMaximizesOverTheStoredNormalSize) {
  // Maximize comes before the place and size here, so the result must not depend on the order of
  // the entries. The window opened at 200 x 100, so a normal size of 300 x 150 can only come from
  // the file.
  writeIni("[Test]\nMaximize=Yes\nXPosit=50\nYPosit=60\nWidth=300\nHeight=150\n");
  hl::Desk desk;
  Geometry g = restored(desk, true);
  EXPECT_TRUE(g.maximized);
  EXPECT_EQ(g.normalW, 300);
  EXPECT_EQ(g.normalH, 150);
}

TEST_F(ShellTest, SaveStoresTheNormalGeometryAndTheMaximizedState) {
  struct Case {
    bool maximize;
    const char* expected;
  };
  for (Case c : {Case{false, "No"}, Case{true, "Yes"}}) {
    std::filesystem::remove(ini());
    hl::Desk desk;
    // Starts as true so that the EXPECT_FALSE below passes only if the close event really reached
    // the save and the line after it.
    bool maximizedAfter = true;
    desk.start([&] {
      WindowDef d;
      d.title = "Saved";
      d.resizable = true;
      d.w = 200;
      d.h = 100;
      Window w(d);
      w.open();
      while (w.accept())
        if (w.event() == EVENT_CLOSEWINDOW) {
          // The save runs in the close event, inside the accept loop, while the window is still
          // there to be measured.
          SaveWindowPosition("RKDEMO.INI", "Test");
          maximizedAfter = w.maximized();
        }
    });
    Window* w = desk.window("Saved");
    ASSERT_NE(w, nullptr);
    // Size and place are set before maximizing, so 320 x 160 at 25, 35 is the normal geometry.
    // Both passes expect these same four numbers, and only Maximize differs.
    desk.resize(w, 320, 160);
    rt::input::moveTo(*w, 25, 35);
    if (c.maximize) desk.maximize(w, true);
    desk.close(w);
    EXPECT_FALSE(maximizedAfter) << "a save brings the window out of the maximized state";
    // "?" is the fallback for a missing entry, so an entry that was never written fails the
    // comparison visibly.
    EXPECT_EQ(getIni("Test", "Maximize", "?", "RKDEMO.INI"), c.expected);
    EXPECT_EQ(getIni("Test", "XPosit", "?", "RKDEMO.INI"), "25");
    EXPECT_EQ(getIni("Test", "YPosit", "?", "RKDEMO.INI"), "35");
    EXPECT_EQ(getIni("Test", "Width", "?", "RKDEMO.INI"), "320");
    EXPECT_EQ(getIni("Test", "Height", "?", "RKDEMO.INI"), "160");
    // The raw text is searched with the line end right after the number, so a padded value such as
    // "320  " would not match.
    EXPECT_NE(readIni().find("Width=320\n"), std::string::npos) << "no trailing blanks:\n" << readIni();
  }
}

TEST_F(ShellTest, AnUnwritableIniIsSilentlyNotUpdated) {
  // A folder where the file should be: nothing can be written or read.
  std::filesystem::create_directories(ini());
  hl::Desk desk;
  desk.start([&] {
    WindowDef d;
    d.title = "Saved";
    d.x = 10;
    d.y = 10;
    Window w(d);
    w.open();
    SaveWindowPosition("RKDEMO.INI", "Test");
    RestoreWindowPosition("RKDEMO.INI", "Test");
    EXPECT_EQ(w.x(), 10);
  });
  EXPECT_TRUE(desk.asked().empty());
  // The save must not have replaced the folder with a file.
  EXPECT_TRUE(std::filesystem::is_directory(ini()));
}

TEST_F(ShellTest, AReadOnlyIniIsKeptAndTheUserToldOnceThatPositionsAreNotSaved) {
  writeIni("[Test]\nXPosit=50\nYPosit=60\nWidth=300\nHeight=150\n");
  // Without a further option, permissions() replaces the whole mode, so the write bits go.
  std::filesystem::permissions(ini(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
  hl::Desk desk;
  desk.start([&] {
    // Two windows in turn within one session. Each restores x 50, moves to 70, 80 and tries to
    // save; the second finding 50 again shows that the first save changed nothing.
    for (const char* title : {"First", "Second"}) {
      WindowDef d;
      d.title = title;
      d.resizable = true;
      Window w(d);
      w.open();
      RestoreWindowPosition("RKDEMO.INI", "Test");
      EXPECT_EQ(w.x(), 50) << "a read-only file is still read";
      w.move(70, 80, -1, -1);
      SaveWindowPosition("RKDEMO.INI", "Test");
    }
  });
  ASSERT_EQ(desk.asked().size(), 1u) << "said once, not per window";
  EXPECT_NE(desk.asked()[0].text.find("not saved"), std::string::npos) << desk.asked()[0].text;
  EXPECT_EQ(readIni(), "[Test]\nXPosit=50\nYPosit=60\nWidth=300\nHeight=150\n");
  // The save must not lift the read-only mode to get its data in.
  EXPECT_EQ(std::filesystem::status(ini()).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
}

// A desktop that never tells a window's place (Wayland's reads every window
// at the top left): sizes come and go as anywhere, places are neither
// restored nor saved, and what another session saved stays.
TEST_F(ShellTest, WhereTheDesktopHidesPlacesOnlySizesAreKept) {
  struct Case {
    const char* name;
    const char* ini;  // section [Test]; nullptr = no file at all
    const char* x;    // XPosit and YPosit after the save ("?" = missing)
    const char* y;
  };
  const Case cases[] = {
      {"places of another session stay", "XPosit=50\nYPosit=60\nWidth=300\nHeight=150\nMaximize=No\n", "50", "60"},
      {"first start: no place written", nullptr, "?", "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(ini());
    if (c.ini) writeIni(std::string("[Test]\n") + c.ini);
    hl::Desk desk;
    desk.hidePlaces();
    Geometry g;
    desk.start([&] {
      WindowDef d;
      d.title = "Hidden";
      d.x = 10;
      d.y = 10;
      d.w = 200;
      d.h = 100;
      d.resizable = true;
      Window w(d);
      w.open();
      RestoreWindowPosition("RKDEMO.INI", "Test");
      // Taken before the accept loop, so g holds the result of the restore and not the later
      // resize to 320 x 160.
      g = {w.x(), w.y(), w.width(), w.height(), w.maximized(), w.normalWidth(), w.normalHeight()};
      while (w.accept())
        if (w.event() == EVENT_CLOSEWINDOW) SaveWindowPosition("RKDEMO.INI", "Test");
    });
    EXPECT_EQ(g.x, 10) << "not moved to a place saved elsewhere";
    EXPECT_EQ(g.y, 10);
    // With a file the stored 300 x 150 applies; on the first start the 200 x 100 of the definition
    // stays.
    EXPECT_EQ(g.w, c.ini ? 300 : 200) << "the size comes back";
    EXPECT_EQ(g.h, c.ini ? 150 : 100);
    Window* w = desk.window("Hidden");
    ASSERT_NE(w, nullptr);
    desk.resize(w, 320, 160);
    // What the desktop reports for every window.
    rt::input::moveTo(*w, 0, 0);
    desk.close(w);
    // The window was reported at 0, 0 before closing, so 50 and 60 still in the file, or "?" where
    // there was none, show that the reported place was not written.
    EXPECT_EQ(getIni("Test", "XPosit", "?", "RKDEMO.INI"), c.x);
    EXPECT_EQ(getIni("Test", "YPosit", "?", "RKDEMO.INI"), c.y);
    EXPECT_EQ(getIni("Test", "Width", "?", "RKDEMO.INI"), "320");
    EXPECT_EQ(getIni("Test", "Height", "?", "RKDEMO.INI"), "160");
    EXPECT_EQ(getIni("Test", "Maximize", "?", "RKDEMO.INI"), "No");
  }
}
