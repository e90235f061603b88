// The file viewer: its title while it reads, long lines, a missing file,
// and the list that follows the window's size.
#include "app/viewfile.h"
#include "platform/runtime/queue.h"
#include "shell_fixture.h"

using namespace rt;

namespace {

// Every title the viewer sets, in order (each one as it was set, even those
// no backend would ever have shown).
struct Titles {
  std::vector<std::string> seen;
  Titles() {
    setTitleListener([this](const Window& w) { seen.push_back(w.title()); });
  }
  // The listener keeps a pointer to this object, so it is taken back here; a title set later would
  // otherwise be pushed into a vector that is gone.
  ~Titles() { setTitleListener({}); }
};

}  // namespace

class ViewFileTest : public ShellTest {
 protected:
  std::string file(const std::string& name, int lines, std::size_t width = 10) {
    std::filesystem::path p = dir_ / name;
    std::ofstream out(p);
    for (int i = 1; i <= lines; ++i) out << std::string(width, 'a' + (i % 26)) << "\n";
    return p.string();
  }
  // Starts the viewer on thread 1; the viewer window.
  Window* view(hl::Desk& desk, const std::string& name) {
    desk.start([name] { VIEWFILE(name); });
    return desk.window("Total # Lines in File: ");
  }
};

TEST_F(ViewFileTest, TheTitleCountsTheLinesEveryHundredAndAtTheEnd) {
  VIEWEDFILENAME = "before.txt";
  std::string name = file("lines250.txt", 250);
  // Declared before the desk and so destroyed after it: titles set while the desk shuts down still
  // find a live listener.
  Titles titles;
  hl::Desk desk;
  Window* w = view(desk, name);
  ASSERT_NE(w, nullptr);
  std::vector<std::string> expected = {
      ViewFileTitle(0, "before.txt"),  // set before the name is stored
      ViewFileTitle(100, name), ViewFileTitle(200, name), ViewFileTitle(250, name)};
  EXPECT_EQ(titles.seen, expected);
  EXPECT_EQ(w->title(), "Total # Lines in File: 250      File Name: " + name);
  EXPECT_EQ(w->control(1).from->records(), 250);
  EXPECT_EQ(VIEWEDFILENAME, name) << "kept for the next view";
  EXPECT_FALSE(desk.busy()) << "the cursor is back to normal";
}

TEST_F(ViewFileTest, ARelativeNameIsShownWithTheCurrentFolder) {
  EXPECT_EQ(ViewFileTitle(3, "DEMO002.cpp  "),
            "Total # Lines in File: 3      File Name: " + std::filesystem::current_path().string() + "/DEMO002.cpp");
}

TEST_F(ViewFileTest, LinesAreCutAtFiveHundredCharacters) {
  std::filesystem::path p = dir_ / "long.txt";
  // The first three lines sit below, at and above the limit; the fourth has no newline at its end.
  // The stream is a temporary that closes with this statement, so the file is complete before the
  // viewer opens it.
  std::ofstream(p) << std::string(499, 'x') << "\n" << std::string(500, 'y') << "\r\n"
                   << std::string(777, 'z') << "\nlast";
  hl::Desk desk;
  Window* w = view(desk, p.string());
  ASSERT_NE(w, nullptr);
  const ListSource& lines = *w->control(1).from;
  ASSERT_EQ(lines.records(), 4);
  EXPECT_EQ(lines.cell(1, 1), std::string(499, 'x'));
  // With its carriage return this line has 501 characters before the newline; the return is not
  // kept and the text stays whole.
  EXPECT_EQ(lines.cell(2, 1), std::string(500, 'y'));
  // Of the 777 characters the last 277 are dropped, not carried into a row of their own, which is
  // why the count above is 4.
  EXPECT_EQ(lines.cell(3, 1), std::string(500, 'z'));
  EXPECT_EQ(lines.cell(4, 1), "last");
}

TEST_F(ViewFileTest, AMissingFileShowsAnEmptyListAndNoMessage) {
  hl::Desk desk;
  Window* w = view(desk, (dir_ / "nothing.txt").string());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->control(1).from->records(), 0);
  EXPECT_EQ(w->title(), ViewFileTitle(0, (dir_ / "nothing.txt").string()));
  EXPECT_TRUE(desk.asked().empty());
  desk.close(w);
  EXPECT_TRUE(desk.finished());
}

TEST_F(ViewFileTest, TheListFollowsTheWindowsSize) {
  hl::Desk desk;
  Window* w = view(desk, file("few.txt", 3));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->width(), 300);
  EXPECT_EQ(w->height(), 175);
  EXPECT_EQ(w->control(1).w, 300);
  desk.resize(w, 420, 260);
  EXPECT_EQ(w->control(1).w, 420);
  EXPECT_EQ(w->control(1).h, 260);
  desk.maximize(w, true);
  EXPECT_EQ(w->control(1).w, w->width());
  EXPECT_EQ(w->control(1).h, w->height());
  // Without this the two checks above would also hold if maximizing had done nothing.
  EXPECT_GT(w->control(1).w, 420);
}

TEST_F(ViewFileTest, KeysMoveTheHighlightToTheEndsOfTheFile) {
  hl::Desk desk;
  Window* w = view(desk, file("keys.txt", 250));
  ASSERT_NE(w, nullptr);
  struct Case {
    int key;
    int row;
  };
  // The cases depend on their order, as each key starts from the row the last one left: up from
  // 250 gives 249, and End from row 1 gives 250.
  for (Case c : {Case{KEY_CTRL | KEY_END, 250}, Case{KEY_CTRL | KEY_HOME, 1}, Case{KEY_CTRL | KEY_PGDN, 250},
                 Case{KEY_UP, 249}, Case{KEY_CTRL | KEY_PGUP, 1}, Case{KEY_END, 250}, Case{KEY_HOME, 1}}) {
    desk.press(w, "?LIST", c.key);
    EXPECT_EQ(w->selected(1), c.row) << "key " << c.key;
  }
}
