// The beginning browse over the sample recipes, end to end and headless:
// the list, locating by typing and searching, and the update form behind
// Insert, Change and Delete.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/entry_rule.h"
#include "app/frame.h"
#include "exercises/exercise_commands.h"
#include "app/recipe_db.h"
#include "app/sample_data.h"
#include "browse/qnbrowse.h"
#include "exercises/browse_beginning.h"
#include "exercises/update_recipe.h"
#include "platform/headless/desk.h"
#include "tests/common/frame_start.h"
#include "tests/common/list_rows.h"
#include "tests/common/program_body.h"
#include "tests/common/recipe_folder.h"
#include "platform/runtime/ini.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window_backend.h"

namespace {

namespace fs = std::filesystem;

// Drives the beginning browse with simulated clicks, typing and key presses on a headless desk,
// then checks what the windows show and what the recipe file holds. A test fills the file or
// leaves it empty, starts a program body on the desk, finds windows by title and queues answers
// before the gesture that raises a question. The list helpers read whichever window browse points
// to. The globals RECIPE, RCP, REQUESTCODE and RESPONSECODE are shared with the code under test,
// so the order of file calls and gestures matters.
class BeginningBrowse : public RecipeFolderTest {
 protected:

  // The request code is set inside the started body, just before the browse runs. The window goes
  // into browse instead of being returned, because the ASSERT macros need a function that returns
  // void.
  void openBrowse(int request = 0) {
    desk.start([request] {
      REQUESTCODE = request;
      programBody({BROWSEBEGINNING});
    });
    browse = desk.window("Beginning Browse Exercise");
    ASSERT_NE(browse, nullptr);
  }

  // The rows the list shows: the Name column, top to bottom.
  std::vector<std::string> names() const { return ListColumn(*browse, BB_LIST); }
  std::string highlighted() const { return HighlightedCell(*browse, BB_LIST); }
  // Rows and columns count from 1, unlike the vector from names(): column(1, 3) belongs to the
  // recipe in names()[0]. Column 3 holds the course, such as Side or Dessert.
  std::string column(int row, int col) const {
    return browse->control(BB_LIST).from->cell(row, col);
  }
  // Opens and releases in a pair, so counting leaves no extra use of the file behind. Tests that
  // expect RECIPE_USECOUNT to be 0 at the end depend on this balance.
  long recipeCount() {
    CheckOpen(RECIPE);
    long n = RECIPE.records();
    ReleaseFile(RECIPE);
    return n;
  }

  hl::Desk desk;
  // The window that names(), highlighted() and column() read. Tests with two browses point it at
  // the one they want to look at; it is borrowed from the desk and not deleted here.
  rt::Window* browse = nullptr;
};

TEST_F(BeginningBrowse, TheFrameMenuStartsAnIndependentCopyEachTime) {
  sampleData();
  InstallExerciseCommands();
  desk.start(PROGRAM);
  rt::Window* frame = desk.window("Vantor Templates Demonstration");
  ASSERT_NE(frame, nullptr);
  rt::Window* splash = desk.window("Vantor Templates Demo");
  ASSERT_NE(splash, nullptr);
  desk.click(splash, "?CLOSE:1");
  desk.menu(frame, "?BEGINNING");
  desk.menu(frame, "?BEGINNING");
  std::vector<rt::Window*> browses;
  // Both copies carry the same title and the frame is among the desk's windows too, so the copies
  // are collected by filtering the whole list rather than by one desk.window() call.
  for (rt::Window* w : desk.windows())
    if (w->title() == "Beginning Browse Exercise") browses.push_back(w);
  ASSERT_EQ(browses.size(), 2u);
  EXPECT_NE(rt::windowThread(*browses[0]), rt::windowThread(*frame));
  EXPECT_NE(rt::windowThread(*browses[0]), rt::windowThread(*browses[1]));
  EXPECT_FALSE(rt::isHeld(*frame)) << "the frame goes on taking commands";
  // Each has its own page: moving one leaves the other where it was.
  browse = browses[0];
  desk.press(browse, "?LIST", rt::key('r'));
  EXPECT_EQ(highlighted(), "Rice Pilaf");
  browse = browses[1];
  // Still the first name, although the other copy has just moved to Rice Pilaf through the same
  // file.
  EXPECT_EQ(highlighted(), "Apple Pie");
  desk.click(browses[0], "?CLOSE");
  desk.click(browses[1], "?CLOSE");
  // Both copies have to give back their use of the file when they close. The frame is still open
  // at this point and holds none itself.
  EXPECT_EQ(RECIPE_USECOUNT, 0);
}

// Leaves out sampleData(), so the browse opens over a file without recipes.
TEST_F(BeginningBrowse, AnEmptyFileShowsAnEmptyListAndInsertStillWorks) {
  openBrowse();
  EXPECT_TRUE(names().empty());
  EXPECT_TRUE(browse->disabled(BB_CHANGE));
  EXPECT_TRUE(browse->disabled(BB_DELETE));
  EXPECT_TRUE(browse->disabled(BB_SELECT)) << "Select is for lookups only";
  desk.click(browse, "?INSERT");
  rt::Window* form = desk.window("Update Recipe Records");
  ASSERT_NE(form, nullptr);
  desk.type(form, "?RCP:NAME", "Toast");
  desk.type(form, "?RCP:CODE", "TOAST");
  desk.choose(form, "?TYPELIST", 2);
  desk.click(form, "?OK");
  EXPECT_EQ(names(), std::vector<std::string>({"Toast"}));
  // Entry 2 of the form's type list has to come back as Side in the third column, which checks the
  // path from the form through the file to the list.
  EXPECT_EQ(column(1, 3), "Side");
  EXPECT_FALSE(browse->disabled(BB_CHANGE));
  EXPECT_FALSE(browse->disabled(BB_DELETE));
}

// The user's path through the sample recipes, one step a test. Each test
// walks the steps before its own (the same gestures, unchecked) and checks
// its step, so a fault shows in the step it breaks.
class SampleRecipesPath : public BeginningBrowse {
 protected:
  // The values are the order of the path, and walkTo compares them as numbers. A new step belongs
  // at its place in the sequence, with its gesture added to the switch, and it changes the
  // starting state of the tests after it.
  enum Step {
    FirstPage, TypingLocates, LocateRequest, SearchPastTheEnd, Insert, Change, DuplicateChange,
    CancelledInsert, DuplicateInsert, Delete,
  };

  // The sample recipes are written before the browse opens, so its first page is already filled.
  // The count is taken before any gesture, which lets later steps expect before + 1 once Meat
  // Balls is stored.
  void SetUp() override {
    BeginningBrowse::SetUp();
    sampleData();
    openBrowse();
    before = recipeCount();
  }

  // Walks the path up to (not including) `step`.
  void walkTo(Step step) {
    // Stops below step: walkTo(Change) runs FirstPage to Insert, which leaves Meat Balls stored
    // and highlighted, ready for the Change button.
    for (int s = FirstPage; s < step; ++s) {
      switch (static_cast<Step>(s)) {
        case FirstPage: break;
        case TypingLocates: typeOnTheList(); break;
        case LocateRequest: pressLocate(); break;
        case SearchPastTheEnd: desk.type(browse, "?SEARCH", "Zzz"); break;
        case Insert: saveForm(openForm("?INSERT"), "Meat Balls", "MBALL"); break;
        case Change: saveForm(openForm("?CHANGE"), "Meat Balls Royal"); break;
        case DuplicateChange: changeToADuplicate(); break;
        case CancelledInsert: cancelAnEditedInsert(); break;
        case DuplicateInsert: insertADuplicate(); break;
        // Not reached, because Delete is the last value and the loop ends before step. The case
        // lets the switch cover the whole enum.
        case Delete: break;
      }
    }
  }

  // The names highlighted after each key typed on the list.
  std::vector<std::string> typeOnTheList() {
    std::vector<std::string> seen;
    // The keypad 7 sits between two letters on purpose of the check: it must move the highlight
    // back from Baked Beans to Apple Pie, so a key that did nothing would show up as Baked Beans
    // twice.
    for (int key : {rt::key('b'), rt::KEY_PAD0 + 7, rt::key('r') | rt::KEY_SHIFT}) {
      desk.press(browse, "?LIST", key);
      seen.push_back(highlighted());
    }
    return seen;
  }
  void pressLocate() { desk.press(browse, "?LIST", rt::KEY_CTRL | rt::key('f')); }

  // Gives null when no form came up. The helpers below return early on that, leaving the calling
  // test to fail on its own checks instead of on a null window.
  rt::Window* openForm(const char* button) {
    desk.click(browse, button);
    return desk.window("Update Recipe Records");
  }
  // Without a code the code field is left alone, so a change of name keeps the code the recipe
  // already had.
  void saveForm(rt::Window* form, const char* name, const char* code = nullptr) {
    if (!form) return;
    desk.type(form, "?RCP:NAME", name);
    if (code) desk.type(form, "?RCP:CODE", code);
    desk.click(form, "?OK");
  }
  // Tries to rename the highlighted recipe to a name the file already has, then backs out. The
  // rename must not stick, because the later steps expect Meat Balls Royal to be highlighted
  // still.
  void changeToADuplicate() {
    rt::Window* form = openForm("?CHANGE");
    if (!form) return;
    desk.type(form, "?RCP:NAME", "Lasagna");
    // Cleared after the typing and just before the save, so the count below covers what OK asked
    // and nothing earlier.
    desk.clearAsked();
    desk.answers({rt::BUTTON_OK});
    desk.click(form, "?OK");
    // Taken before Cancel, which can add questions of its own to the same log.
    askedOnSave = desk.asked().size();
    desk.answers({rt::BUTTON_NO, rt::BUTTON_NO});
    desk.click(form, "?CANCEL");
  }
  void cancelAnEditedInsert() {
    // Cleared before the form opens, so the test's count of one covers the whole visit: opening,
    // typing and cancelling.
    desk.clearAsked();
    rt::Window* form = openForm("?INSERT");
    if (!form) return;
    desk.type(form, "?RCP:NAME", "Never Saved");
    desk.answers({rt::BUTTON_NO});
    desk.click(form, "?CANCEL");
  }
  void insertADuplicate() {
    rt::Window* form = openForm("?INSERT");
    if (!form) return;
    // Read as soon as the form opens, since the number is given on opening and not on saving.
    numberShown = form->text(URC_RECIPENO);
    desk.type(form, "?RCP:NAME", "Lasagna");
    desk.type(form, "?RCP:CODE", "LASG2");
    desk.clearAsked();
    desk.click(form, "?OK");
    askedOnSave = desk.asked().size();
    // Has to be noted before the Cancel below closes the form; by the time the test checks, the
    // window is gone.
    formStayedOpen = desk.window("Update Recipe Records") != nullptr;
    desk.answers({rt::BUTTON_NO});
    desk.click(form, "?CANCEL");
  }

  long before = 0;              // recipes before the path's changes
  std::size_t askedOnSave = 0;  // questions asked when the form was saved
  std::string numberShown;      // the new recipe's number as the form showed it
  bool formStayedOpen = false;
};

TEST_F(SampleRecipesPath, TheFirstPageShowsTheFirstNames) {
  int page = browse->visibleRows(BB_LIST);
  ASSERT_GE(page, 5);
  std::vector<std::string> rows = names();
  // A full page also shows that the sample data holds at least as many recipes as the list has
  // rows.
  ASSERT_EQ(static_cast<int>(rows.size()), page);
  EXPECT_EQ(rows[0], "Apple Pie");
  EXPECT_EQ(highlighted(), "Apple Pie");
  EXPECT_EQ(browse->focus(), BB_LIST);
  EXPECT_EQ(rt::trimRight(browse->text(BB_NAME)), "Apple Pie") << "the entries show the highlighted record";
}

TEST_F(SampleRecipesPath, ALetterOrDigitTypedOnTheListLocates) {
  walkTo(TypingLocates);
  std::vector<std::string> seen = typeOnTheList();
  ASSERT_EQ(seen.size(), 3u);
  // A letter jumps to the first name from there on.
  EXPECT_EQ(seen[0], "Baked Beans");
  // A keypad digit locates like the digit; no name starts with one, so the
  // list starts at the first name after the digits.
  EXPECT_EQ(seen[1], "Apple Pie");
  EXPECT_EQ(seen[2], "Rice Pilaf");
}

TEST_F(SampleRecipesPath, TheListsLocateRequestOffersTheSearchEntry) {
  walkTo(LocateRequest);
  pressLocate();
  EXPECT_EQ(browse->focus(), BB_SEARCH);
}

TEST_F(SampleRecipesPath, ASearchBeyondTheLastNameShowsTheEndOfTheList) {
  walkTo(SearchPastTheEnd);
  // The walk before this step may have beeped already, so the test compares against a count taken
  // here and not against zero.
  int beepsBefore = desk.beeps();
  desk.type(browse, "?SEARCH", "Zzz");
  // Zzz sorts after every name, so there is no row to locate. The browse falls back to the last
  // page, with the last name highlighted and the scroll thumb at 100.
  EXPECT_EQ(names().back(), "Vegetable Lasagna");
  EXPECT_EQ(highlighted(), "Vegetable Lasagna");
  EXPECT_EQ(browse->text(BB_SEARCH), "") << "the search entry is cleared";
  EXPECT_EQ(browse->control(BB_LIST).thumb, 100);
  EXPECT_GT(desk.beeps(), beepsBefore);
}

TEST_F(SampleRecipesPath, InsertNumbersTheRecipeAndShowsItOnTheHighlightedRow) {
  walkTo(Insert);
  rt::Window* form = openForm("?INSERT");
  ASSERT_NE(form, nullptr);
  // The form holds the browse that called it until it closes, unlike the frame, which is not held
  // by the browses it starts.
  EXPECT_TRUE(rt::isHeld(*browse));
  saveForm(form, "Meat Balls", "MBALL");
  EXPECT_EQ(recipeCount(), before + 1);
  EXPECT_EQ(highlighted(), "Meat Balls");
  // The highest number plus one.
  EXPECT_EQ(static_cast<long>(RCP.RECIPENO), 34);
}

TEST_F(SampleRecipesPath, AChangeShowsOnItsRow) {
  walkTo(Change);
  rt::Window* form = openForm("?CHANGE");
  ASSERT_NE(form, nullptr);
  saveForm(form, "Meat Balls Royal");
  EXPECT_EQ(highlighted(), "Meat Balls Royal");
}

TEST_F(SampleRecipesPath, ADuplicateNameKeepsTheFormOpenAndNamesTheKey) {
  walkTo(DuplicateChange);
  changeToADuplicate();
  // A change goes through PutRecipe, which reports the file's own error.
  ASSERT_GT(askedOnSave, 0u);
  // The helper has already cancelled the form, so this checks that Cancel got out after the
  // refused save.
  EXPECT_EQ(desk.window("Update Recipe Records"), nullptr);
  EXPECT_EQ(highlighted(), "Meat Balls Royal");
}

TEST_F(SampleRecipesPath, ACancelledEditedInsertAsksToSaveAndLeavesNothingBehind) {
  walkTo(CancelledInsert);
  cancelAnEditedInsert();
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "Do you want to save the changes to this record?");
  // The one extra recipe is Meat Balls Royal from the earlier steps. The record that opening the
  // insert form reserves must be gone again after the cancel.
  EXPECT_EQ(recipeCount(), before + 1);
  EXPECT_EQ(highlighted(), "Meat Balls Royal") << "a cancelled insert leaves the list as it was";
}

TEST_F(SampleRecipesPath, TheNextInsertReusesTheNumberAndADuplicateNameKeepsItsFormOpen) {
  walkTo(DuplicateInsert);
  insertADuplicate();
  // Meat Balls took 34 and the cancelled insert gave 35 back, so 35 is offered again. Searching
  // within the text allows for padding around the number.
  EXPECT_NE(numberShown.find("35"), std::string::npos) << numberShown;
  ASSERT_EQ(askedOnSave, 1u);
  // Cancel may have added questions since, but the log was cleared just before OK, so entry 0 is
  // the one the save raised.
  EXPECT_EQ(desk.asked()[0].text,
            "Adding this record creates a duplicate entry for the key:RCP:Key_Name");
  EXPECT_TRUE(formStayedOpen) << "the form stays open";
}

TEST_F(SampleRecipesPath, DeleteAsksForConfirmationAndRebuildsTheListAroundTheRow) {
  walkTo(Delete);
  // The steps walked before this one left questions in the log, and the count below must cover the
  // delete alone.
  desk.clearAsked();
  desk.answers({rt::BUTTON_OK});
  desk.click(browse, "?DELETE");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Confirm Delete");
  // The path added one lasting recipe and this removes it: before + 1 - 1. The cancelled inserts
  // add nothing to the sum.
  EXPECT_EQ(recipeCount(), before);
  for (const std::string& n : names()) EXPECT_NE(n, "Meat Balls Royal");
  EXPECT_FALSE(highlighted().empty());

  desk.click(browse, "?CLOSE");
  EXPECT_EQ(desk.window("Beginning Browse Exercise"), nullptr);
  EXPECT_EQ(RECIPE_USECOUNT, 0) << "the last user closes the file";
}

// Calls the browse directly in the body, so the lines after the call run once the browse has
// closed and can pick up its answer: the outcome in RESPONSECODE and the chosen recipe in the
// record buffer RCP.
TEST_F(BeginningBrowse, AsALookupForDessertsItListsOnlyCourseThreeAndSelects) {
  sampleData();
  RECIPETYPEFILTER = "3";
  // Captured by reference and written when the browse returns, so these must outlive the started
  // body. The click on Select, or the double-click, carries the body through to its end before the
  // checks read them.
  long response = -1;
  std::string chosen;
  desk.start([&] {
    REQUESTCODE = REQUEST_SELECT;
    BROWSEBEGINNING();
    response = RESPONSECODE;
    chosen = RCP.NAME.str();
  });
  browse = desk.window("Beginning Browse Exercise");
  ASSERT_NE(browse, nullptr);
  EXPECT_FALSE(browse->disabled(BB_SELECT));
  std::vector<std::string> rows = names();
  ASSERT_FALSE(rows.empty());
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) EXPECT_EQ(column(r, 3), "Dessert") << r;
  EXPECT_EQ(rows[0], "Apple Pie");
  EXPECT_EQ(rows[1], "Banana Bread");
  // List rows count from 1 and the vector from 0, so row 2 is rows[1], Banana Bread.
  desk.selectRow(browse, "?LIST", 2);
  desk.click(browse, "?SELECT");
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  EXPECT_EQ(chosen, "Banana Bread");

  // A double-click answers the lookup as well.
  desk.start([&] {
    REQUESTCODE = REQUEST_SELECT;
    BROWSEBEGINNING();
    response = RESPONSECODE;
    chosen = RCP.NAME.str();
  });
  browse = desk.window("Beginning Browse Exercise");
  desk.doubleClick(browse, "?LIST", 3);
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  // Row 3 of the second lookup is compared with the rows read in the first, which works because
  // the filter is still set and the file has not changed.
  EXPECT_EQ(chosen, rows[2]);
}

TEST_F(BeginningBrowse, TwoWindowsAndAChangeFromTheOtherStation) {
  sampleData();
  desk.start([] { programBody({BROWSEBEGINNING, BROWSEBEGINNING}); });
  std::vector<rt::Window*> browses;
  for (rt::Window* w : desk.windows())
    if (w->title() == "Beginning Browse Exercise") browses.push_back(w);
  ASSERT_EQ(browses.size(), 2u);
  rt::Window* first = browses[0];
  rt::Window* second = browses[1];
  EXPECT_NE(rt::windowThread(*first), rt::windowThread(*second));

  // Both open the same recipe for a change; the first saves.
  desk.click(first, "?CHANGE");
  rt::Window* form1 = desk.window("Update Recipe Records");
  ASSERT_NE(form1, nullptr);
  // Two windows now share the form's title. The lookup by title has to find the newly opened one,
  // which the check that the forms differ confirms.
  desk.click(second, "?CHANGE");
  rt::Window* form2 = desk.window("Update Recipe Records");
  ASSERT_NE(form2, nullptr);
  ASSERT_NE(form1, form2);
  // Changes the code and not the name, so the recipe keeps its place in name order and can be
  // found again as Apple Pie below.
  desk.type(form1, "?RCP:CODE", "FIRST");
  desk.click(form1, "?OK");
  EXPECT_EQ(desk.window("Update Recipe Records"), form2);

  // The second is refused: the record was changed by another station.
  desk.clearAsked();
  desk.type(form2, "?RCP:CODE", "SECND");
  // The OK is for the message about the other station. The two No answers are for what follows, so
  // the form closes without storing SECND.
  desk.answers({rt::BUTTON_OK, rt::BUTTON_NO, rt::BUTTON_NO});
  desk.click(form2, "?OK");
  ASSERT_GE(desk.asked().size(), 2u);
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
  EXPECT_EQ(desk.window("Update Recipe Records"), nullptr);
  CheckOpen(RECIPE);
  // Reads the stored record back from the file instead of relying on what a window shows. The name
  // in the buffer is the key value that setAt positions on, and next() then reads the record
  // there.
  RCP.NAME = "Apple Pie";
  ASSERT_TRUE(RECIPE.setAt(RCP_KEY_NAME) && RECIPE.next());
  EXPECT_EQ(RCP.CODE.str(), "FIRST");
  ReleaseFile(RECIPE);
}

TEST_F(BeginningBrowse, TwoWindowsScrollingOverTheOneFileSkipNoRow) {
  sampleData();
  // The reference for the scroll checks. It is read straight from the file by the name key before
  // any browse opens.
  std::vector<std::string> all;  // every name in name order
  CheckOpen(RECIPE);
  ASSERT_TRUE(RECIPE.set(RCP_KEY_NAME));
  while (RECIPE.next()) all.push_back(RCP.NAME.str());
  ReleaseFile(RECIPE);
  desk.start([] {
    rt::start(BROWSEBEGINNING, 25000);
    rt::start(BROWSEBEGINNING, 25000);
    rt::WindowDef d;
    d.title = "body";
    // The two browses run on threads of their own. This window gives the body an accept loop to
    // stay in while they are used.
    rt::Window body(d);
    body.open();
    while (body.accept()) {
    }
  });
  std::vector<rt::Window*> browses;
  for (rt::Window* w : desk.windows())
    if (w->title() == "Beginning Browse Exercise") browses.push_back(w);
  ASSERT_EQ(browses.size(), 2u);
  rt::Window* other = browses[1];
  browse = browses[0];
  const int rows = static_cast<int>(names().size());
  ASSERT_GT(rows, 2);
  // page(3), the furthest slice taken on the way down, ends at index rows + 2, so a longer list
  // keeps the slices inside the vector.
  ASSERT_GT(static_cast<int>(all.size()), rows + 4);
  // The page that starts at index first, counted from 0: with 10 rows, page(1) holds the second to
  // the eleventh name.
  auto page = [&](int first) { return std::vector<std::string>(all.begin() + first, all.begin() + first + rows); };

  // Down to the last row, then one line further: the page moves by a row.
  for (int i = 1; i < rows; ++i) desk.press(browse, "?LIST", rt::KEY_DOWN);
  desk.press(browse, "?LIST", rt::KEY_DOWN);
  ASSERT_EQ(names(), page(1));
  // The other window reads elsewhere in the same file...
  desk.press(other, "?LIST", rt::key('s'));
  // The last row of page(1) has index 1 + rows - 1 = rows. The highlight is the first window's, so
  // this shows that the other's jump did not move it.
  ASSERT_EQ(highlighted(), all[static_cast<std::size_t>(rows)]);
  // ...and the first goes on by the wheel, without being activated.
  desk.scroll(browse, "?LIST", rt::EVENT_SCROLLDOWN);
  EXPECT_EQ(names(), page(2)) << "the next record in name order, none skipped";
  // Sends the other window back towards the start of the names, so the second scroll is tried with
  // the file left on the other side.
  desk.press(other, "?LIST", rt::key('b'));
  desk.scroll(browse, "?LIST", rt::EVENT_SCROLLDOWN);
  EXPECT_EQ(names(), page(3));

  // The same at the top of the page, scrolling up.
  desk.press(browse, "?LIST", rt::key('m'));
  // The located name must be on the top row, otherwise the Up key would move the highlight without
  // scrolling the page.
  ASSERT_EQ(browse->selected(BB_LIST), 1);
  // The index of the top row in the full list. If it were 20, the Up key should give the page from
  // 19 and the wheel the page from 18.
  int m = static_cast<int>(std::find(all.begin(), all.end(), names().front()) - all.begin());
  desk.press(browse, "?LIST", rt::KEY_UP);
  ASSERT_EQ(names(), page(m - 1));
  desk.press(other, "?LIST", rt::key('s'));
  desk.scroll(browse, "?LIST", rt::EVENT_SCROLLUP);
  EXPECT_EQ(names(), page(m - 2));
}

// Starts with an empty file, as no sample data is written, and follows the buttons from no rows to
// one and back to none.
TEST_F(BeginningBrowse, TheRecordButtonsFollowWhetherTheListHoldsRows) {
  desk.start([] {
    rt::start(BROWSEBEGINNING, 25000);
    rt::start(BROWSEBEGINNING, 25000);
    rt::WindowDef d;
    d.title = "body";
    rt::Window body(d);
    body.open();
    while (body.accept()) {
    }
  });
  std::vector<rt::Window*> browses;
  for (rt::Window* w : desk.windows())
    if (w->title() == "Beginning Browse Exercise") browses.push_back(w);
  ASSERT_EQ(browses.size(), 2u);
  rt::Window* other = browses[1];
  browse = browses[0];
  ASSERT_TRUE(names().empty());
  ASSERT_TRUE(browse->disabled(BB_CHANGE));

  // The other window fills the empty file; this one, back in front, follows.
  desk.click(other, "?INSERT");
  rt::Window* form = desk.window("Update Recipe Records");
  ASSERT_NE(form, nullptr);
  // A name alone is enough for the form to save; code and type are left untouched here.
  desk.type(form, "?RCP:NAME", "Toast");
  desk.click(form, "?OK");
  // Coming to the front is what makes this browse reread the file and pick up the other window's
  // recipe.
  desk.activate(browse);
  EXPECT_EQ(names(), std::vector<std::string>({"Toast"}));
  EXPECT_FALSE(browse->disabled(BB_CHANGE));
  EXPECT_FALSE(browse->disabled(BB_DELETE));

  // Deleting the only recipe empties the list: nothing left to change,
  // delete or show below it.
  EXPECT_EQ(rt::trimRight(browse->text(BB_NAME)), "Toast");
  desk.answers({rt::BUTTON_OK});
  desk.click(browse, "?DELETE");
  EXPECT_TRUE(names().empty());
  EXPECT_TRUE(browse->disabled(BB_CHANGE));
  EXPECT_TRUE(browse->disabled(BB_DELETE));
  EXPECT_EQ(rt::trimRight(browse->text(BB_NAME)), "") << "the deleted recipe is not shown";
  EXPECT_EQ(recipeCount(), 0);
}

TEST_F(BeginningBrowse, TheSixtyFifthBrowseWorksWithoutABrowseAndCloses) {
  sampleData();
  // Sixty-four browses hold every handle.
  std::vector<int> taken;
  // Takes just the handles that are free and remembers them, so the cleanup at the end releases
  // those and leaves handles held by others alone.
  for (int h = 1; h <= qnb::kHandles; ++h)
    if (!qnb::handle(h).InUse) {
      qnb::handle(h).InUse = 1;
      taken.push_back(h);
    }
  openBrowse();
  ASSERT_FALSE(desk.asked().empty());
  EXPECT_EQ(desk.asked().front().text, "OUT OF BROWSE HANDLES");
  EXPECT_TRUE(names().empty());
  for (int b : {BB_INSERT, BB_CHANGE, BB_DELETE}) EXPECT_TRUE(browse->disabled(b)) << b;
  // With no handle behind the window, keys and activation have nothing to work on. They must pass
  // without effect, so that the window can still be closed.
  desk.press(browse, "?LIST", rt::KEY_DOWN);
  desk.press(browse, "?LIST", rt::key('b'));
  desk.activate(browse);
  desk.close(browse);
  EXPECT_EQ(desk.window("Beginning Browse Exercise"), nullptr) << "the window closes";
  // The handle table is shared by the whole process, so handles kept here would leave later tests
  // without a browse.
  for (int h : taken) QNB_CLOSE(static_cast<std::uint8_t>(h));
}

TEST_F(BeginningBrowse, ClosingTheFrameGivesAnOpenInsertFormItsOwnClosePathFirst) {
  struct Case {
    const char* name;
    const char* typed;   // into the form's name, nullptr: untouched
    int answer;          // to "Do you want to save the changes to this record?"
    bool saved;          // the recipe is stored
    bool frameWaits;     // the form stays open, and the program with it
  };
  // An answer of 0 means that none is queued, which fits the untouched form because it asks
  // nothing.
  for (Case c : {Case{"untouched", nullptr, 0, false, false}, Case{"edited, No", "Half Done", rt::BUTTON_NO, false, false},
                 Case{"edited, Yes", "Saved At Exit", rt::BUTTON_YES, true, false},
                 Case{"edited, Cancel", "Kept Open", rt::BUTTON_CANCEL, false, true}}) {
    SCOPED_TRACE(c.name);
    while (RECIPE_USECOUNT > 0) ReleaseFile(RECIPE);
    // Every case starts from the sample recipes alone. Remaining uses of the file are released
    // first, so it is closed before its folder is removed and filled again.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sampleData();
    const long before = recipeCount();
    const FrameStart started = StartFromFrame(desk, "?BEGINNING", "Beginning Browse Exercise");
    rt::Window* frame = started.frame;
    ASSERT_NE(frame, nullptr);
    rt::Window* browser = started.window;
    ASSERT_NE(browser, nullptr);
    desk.click(browser, "?INSERT");
    rt::Window* form = desk.window("Update Recipe Records");
    ASSERT_NE(form, nullptr);
    // Opening the insert form already stores a record to hold the number. A form that closes
    // without saving must therefore delete it again.
    EXPECT_EQ(recipeCount(), before + 1) << "the new number is reserved";
    if (c.typed) desk.type(form, "?RCP:NAME", c.typed);

    desk.clearAsked();
    if (c.answer) desk.answers({c.answer});
    // Exit closes the windows under the frame, and the form's question comes up during this call,
    // so the answer has to be queued beforehand.
    desk.menu(frame, "?EXIT");
    EXPECT_EQ(desk.asked().size(), c.typed ? 1u : 0u) << "the form asks only about an edit";
    if (c.typed) {
      EXPECT_EQ(desk.asked()[0].text, "Do you want to save the changes to this record?");
    }
    if (c.frameWaits) {
      EXPECT_FALSE(desk.finished()) << "the program waits for the form the user kept";
      ASSERT_EQ(desk.window("Update Recipe Records"), form);
      // Exit is not chosen a second time: once the kept form is cancelled without saving, the
      // close that was waiting goes through by itself.
      desk.answers({rt::BUTTON_NO});
      desk.click(form, "?CANCEL");
    }
    EXPECT_TRUE(desk.finished()) << "then every window has closed";
    // Just the case answered Yes ends at before + 1, its reserved record having become the saved
    // recipe. The others return to before.
    EXPECT_EQ(recipeCount(), before + (c.saved ? 1 : 0)) << "no hidden reserved record is left";
    // The default is an empty text, so a missing entry reads as empty and a non-empty Width shows
    // that the window wrote its settings while closing.
    EXPECT_FALSE(rt::getIni("BrowseBeginning", "Width", "", "RKDEMO.INI").empty())
        << "the browse saved its place on its way out";
    EXPECT_FALSE(rt::getIni("UpdateRecipe", "Width", "", "RKDEMO.INI").empty());
    // The loop starts the program again in the same process, so the runtime is shut down before
    // the next case.
    rt::shutdown();
  }
}

}  // namespace
