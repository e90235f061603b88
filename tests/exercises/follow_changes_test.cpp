// Lists that follow other users: another station's add, change and delete
// reach an open browse list at the next tick of the windows' clock, with the
// highlighted record kept, at the cost of a look at the file's version while
// nothing changes; an update form or a row being edited is left alone until
// it is done, while the other windows' lists go on following.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/recipe_db.h"
#include "browse/qnbrowse.h"
#include "exercises/browse_beginning.h"
#include "exercises/browse_intermediate.h"
#include "platform/headless/desk.h"
#include "platform/runtime/window_backend.h"
#include "tests/common/list_rows.h"
#include "tests/common/program_body.h"
#include "tests/common/recipe_folder.h"

namespace {

// Another station: the recipe file through a connection of its own, as
// another copy of the program (on this machine or another) has it.
struct Station {
  RCP_RECORD rec{};
  files::KeyedFile file{"RECIPE", RCP_LAYOUT, &rec, {RECIPE.keyDef(1), RECIPE.keyDef(2), RECIPE.keyDef(3)}};
  Station() { EXPECT_TRUE(file.open()) << files::errorText(); }
  ~Station() { file.close(); }
  bool find(const std::string& name) {
    rt::clearRecord(RCP_LAYOUT, &rec);
    rec.NAME = name;
    files::Key byName{&file, 2};
    return file.setAt(byName) && file.next() && rec.NAME == name;
  }
  void add(long no, const std::string& name, const std::string& code) {
    rt::clearRecord(RCP_LAYOUT, &rec);
    rec.RECIPENO = no;
    rec.NAME = name;
    rec.CODE = code;
    rec.TYPE = 3;
    ASSERT_TRUE(file.add()) << files::errorText();
  }
  void recode(const std::string& name, const std::string& code) {
    ASSERT_TRUE(find(name)) << name;
    rec.CODE = code;
    ASSERT_TRUE(file.put()) << files::errorText();
  }
  void rename(const std::string& name, const std::string& to) {
    ASSERT_TRUE(find(name)) << name;
    rec.NAME = to;
    ASSERT_TRUE(file.put()) << files::errorText();
  }
  void remove(const std::string& name) {
    ASSERT_TRUE(find(name)) << name;
    ASSERT_TRUE(file.erase()) << files::errorText();
  }
};

class FollowChanges : public RecipeFolderTest {
 protected:
  void SetUp() override {
    RecipeFolderTest::SetUp();
    sampleData();
  }
  rt::Window* open(rt::Procedure proc, const char* title, int copies = 1) {
    std::vector<rt::Procedure> procs(static_cast<std::size_t>(copies), proc);
    desk.start([procs] { programBody(procs); });
    return desk.window(title);
  }
  static std::vector<std::string> column(rt::Window* w, int list, int col) { return ListColumn(*w, list, col); }
  static std::string highlighted(rt::Window* w, int list, int col = 1) { return HighlightedCell(*w, list, col); }
  static bool shows(rt::Window* w, const std::string& name) {
    std::vector<std::string> names = column(w, BB_LIST, 1);
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  hl::Desk desk;
};

TEST_F(FollowChanges, AnotherStationsAddChangeAndDeleteShowAtTheNextTickWithTheHighlightKept) {
  rt::Window* browse = open(BROWSEBEGINNING, "Beginning Browse Exercise");
  ASSERT_NE(browse, nullptr);
  desk.selectRow(browse, "?LIST", 3);
  ASSERT_EQ(highlighted(browse, BB_LIST), "Banana Bread");
  const int row = browse->selected(BB_LIST);
  Station station;

  station.add(90, "Apricot Tart", "APRIC");  // sorts above the highlight
  EXPECT_FALSE(shows(browse, "Apricot Tart")) << "nothing happens before the clock ticks";
  desk.tick();
  EXPECT_TRUE(shows(browse, "Apricot Tart"));
  EXPECT_EQ(highlighted(browse, BB_LIST), "Banana Bread") << "the highlighted record stays highlighted";
  EXPECT_EQ(browse->selected(BB_LIST), row) << "on its row";

  station.recode("Banana Bread", "BNBRD");
  desk.tick();
  EXPECT_EQ(highlighted(browse, BB_LIST, 2), "BNBRD");

  station.rename("Banana Bread", "Banana Loaf");
  desk.tick();
  EXPECT_EQ(highlighted(browse, BB_LIST), "Banana Loaf") << "a renamed record keeps the highlight";

  station.remove("Banana Loaf");
  desk.tick();
  EXPECT_FALSE(shows(browse, "Banana Loaf"));
  EXPECT_EQ(browse->selected(BB_LIST), row) << "its neighbour takes its row";
  EXPECT_EQ(desk.beeps(), 0) << "quietly";
}

// The file manager tells the list of another station's commit: no clock
// has to tick, and an idle list that nothing changes is never asked to look.
TEST_F(FollowChanges, AnotherStationsChangeShowsWhenTheFileManagerTellsOfIt) {
  rt::Window* browse = open(BROWSEBEGINNING, "Beginning Browse Exercise");
  ASSERT_NE(browse, nullptr);
  Station station;
  EXPECT_FALSE(desk.looksAsked(300)) << "nothing changed";
  station.add(90, "Apricot Tart", "APRIC");
  ASSERT_TRUE(desk.looksAsked()) << "told of the commit";
  EXPECT_TRUE(shows(browse, "Apricot Tart"));
  EXPECT_EQ(desk.beeps(), 0);
}

// The records 20 quiet ticks read.
qnb::ReadCount quietTicks(hl::Desk& desk) {
  qnb::resetReads();
  for (int i = 0; i < 20; ++i) desk.tick();
  return qnb::reads();
}

TEST_F(FollowChanges, WhileNothingChangesATickReadsNoRecord) {
  rt::Window* browse = open(BROWSEBEGINNING, "Beginning Browse Exercise");
  ASSERT_NE(browse, nullptr);
  desk.tick();  // the first page may have been read before the list followed
  qnb::ReadCount r = quietTicks(desk);
  EXPECT_EQ(r.sequential, 0u);
  EXPECT_EQ(r.byPosition, 0u);
}

// The change shown, the list takes the file's new version as the one it
// shows: later ticks read nothing until the next change.
TEST_F(FollowChanges, AfterAChangeIsShownATickReadsNoRecord) {
  rt::Window* browse = open(BROWSEBEGINNING, "Beginning Browse Exercise");
  ASSERT_NE(browse, nullptr);
  desk.tick();
  Station station;
  station.add(90, "Apricot Tart", "APRIC");
  desk.tick();
  ASSERT_TRUE(shows(browse, "Apricot Tart"));
  qnb::ReadCount r = quietTicks(desk);
  EXPECT_EQ(r.sequential, 0u);
  EXPECT_EQ(r.byPosition, 0u);
  station.recode("Apricot Tart", "APRCT");
  desk.tick();
  std::vector<std::string> codes = column(browse, BB_LIST, 2);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "APRCT"), codes.end()) << "the next change is still followed";
}

TEST_F(FollowChanges, TheListDoesNotTakeTheFocusFromTheSearchEntry) {
  rt::Window* browse = open(BROWSEBEGINNING, "Beginning Browse Exercise");
  ASSERT_NE(browse, nullptr);
  desk.focus(browse, "?SEARCH");
  Station station;
  station.add(90, "Apricot Tart", "APRIC");
  desk.tick();
  EXPECT_TRUE(shows(browse, "Apricot Tart"));
  EXPECT_EQ(browse->focus(), browse->feq("?SEARCH"));
}

// Two browses on two threads: while one serves a change in its update form,
// the other goes on following, and neither its reload nor the other
// station's add is mistaken for a change of the form's record.
TEST_F(FollowChanges, AnUpdateFormAtWorkSavesAsIfNothingHappenedWhileTheOtherBrowseFollows) {
  open(BROWSEBEGINNING, "Beginning Browse Exercise", 2);
  std::vector<rt::Window*> browses;
  for (rt::Window* w : desk.windows())
    if (w->title() == "Beginning Browse Exercise") browses.push_back(w);
  ASSERT_EQ(browses.size(), 2u);
  desk.selectRow(browses[0], "?LIST", 2);  // Baked Beans
  desk.click(browses[0], "?CHANGE");
  rt::Window* form = desk.window("Update Recipe Records");
  ASSERT_NE(form, nullptr);
  desk.type(form, "?RCP:NAME", "Baked Beans Deluxe");

  Station station;
  station.add(90, "Apricot Tart", "APRIC");
  desk.tick();
  EXPECT_TRUE(shows(browses[1], "Apricot Tart")) << "the other browse follows while the form is open";
  desk.click(form, "?OK");
  EXPECT_TRUE(desk.asked().empty()) << (desk.asked().empty() ? "" : desk.asked().front().text);
  EXPECT_TRUE(station.find("Baked Beans Deluxe")) << "the change was saved";

  desk.tick();
  EXPECT_TRUE(shows(browses[1], "Apricot Tart"));
  EXPECT_TRUE(shows(browses[1], "Baked Beans Deluxe")) << "and the other window's change too";
}

TEST_F(FollowChanges, ARowBeingEditedIsLeftAloneUntilTheEditEnds) {
  rt::Window* w = open(BROWSEINTERMEDIATE, "Intermediate Browse Exercise");
  ASSERT_NE(w, nullptr);
  desk.selectRow(w, "?INGREDIENTS", 2);  // Apple Pie's Cinnamon
  desk.click(w, "?INGCHANGE");
  std::vector<int> editors = w->createdControls();
  ASSERT_FALSE(editors.empty()) << "the row is being edited";
  desk.type(w, BI_EDIT_QUANTITY, "5");

  Station station;
  station.add(90, "Apricot Tart", "APRIC");
  {
    // And another ingredient of the recipe whose row is edited.
    ING_RECORD ing{};
    files::KeyedFile other{"INGREDIENT", ING_LAYOUT, &ing, {INGREDIENT.keyDef(1), INGREDIENT.keyDef(2)}};
    ASSERT_TRUE(other.open());
    rt::clearRecord(ING_LAYOUT, &ing);
    ing.RECIPENO = 24;  // Apple Pie
    ing.INGREDIENT = "Sugar";
    files::Key byName{&other, 1};
    ASSERT_TRUE(other.setAt(byName) && other.next() && ing.INGREDIENT == "Sugar");
    ing.QUANTITY = 7;
    ASSERT_TRUE(other.put());
    other.close();
  }
  desk.tick();
  desk.tick();
  EXPECT_EQ(w->createdControls(), editors) << "the edit goes on";
  EXPECT_EQ(w->text(BI_EDIT_QUANTITY).substr(0, 1), "5") << "with what was typed";
  std::vector<std::string> recipes = column(w, BI_RECIPES, 2);
  EXPECT_EQ(std::find(recipes.begin(), recipes.end(), "Apricot Tart"), recipes.end()) << "the lists wait";

  desk.press(w, BI_EDIT_QUANTITY, rt::KEY_CTRLENTER);  // saves the row
  EXPECT_TRUE(w->createdControls().empty());
  desk.tick();
  recipes = column(w, BI_RECIPES, 2);
  EXPECT_NE(std::find(recipes.begin(), recipes.end(), "Apricot Tart"), recipes.end());
  EXPECT_EQ(column(w, BI_INGREDIENTS, 3).back(), "7") << "Sugar, as the other station left it";
  EXPECT_EQ(column(w, BI_INGREDIENTS, 3)[1], "5") << "Cinnamon, as saved";
}

}  // namespace
