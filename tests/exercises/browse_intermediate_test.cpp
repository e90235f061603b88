// The intermediate browse over the sample recipes, end to end and headless:
// the linked lists, the filters and locators, the marks, and ingredient rows
// inserted, changed and deleted in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/recipe_db.h"
#include "browse/editrow.h"
#include "browse/qnbrowse.h"
#include "exercises/browse_intermediate.h"
#include "exercises/exercise_commands.h"
#include "platform/headless/desk.h"
#include "platform/runtime/ini.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"
#include "tests/common/frame_start.h"
#include "tests/common/list_rows.h"
#include "tests/common/program_body.h"
#include "tests/common/recipe_folder.h"

namespace {

// Each test fills the sample data, opens the window into w, drives it through desk as a user
// would, then compares what the lists show with what a Station reads back from the file. The
// helpers below dereference w, so w must be set before they are used.
class IntermediateBrowse : public RecipeFolderTest {
 protected:
  // A test that needs a special record writes it between sampleData and this call, so that the
  // browse finds it when it loads its first page.
  void openBrowse() {
    desk.start([] { programBody({BROWSEINTERMEDIATE}); });
    w = desk.window("Intermediate Browse Exercise");
    ASSERT_NE(w, nullptr);
  }

  // Returns one column of the rows now on the page, not of the whole file, so a long list has to
  // be scrolled to check its other rows. Fields count from 1: recipes show mark and name,
  // ingredients show name, measure and quantity.
  std::vector<std::string> column(int list, int field) const { return ListColumn(*w, list, field); }
  std::vector<std::string> recipes() const { return column(BI_RECIPES, 2); }
  std::vector<std::string> ingredients() const { return column(BI_INGREDIENTS, 1); }
  std::vector<std::string> marks() const { return column(BI_RECIPES, 1); }
  std::string highlighted(int list, int field) const { return HighlightedCell(*w, list, field); }

  // Records as another station sees them, through a connection of its own.
  struct Station {
    // A buffer separate from the global ING that the window edits. A test changes a record as
    // another station by calling find, assigning to rec and then calling file.put.
    ING_RECORD rec{};
    files::KeyedFile file{"INGREDIENT", ING_LAYOUT, &rec, {INGREDIENT.keyDef(1), INGREDIENT.keyDef(2)}};
    // A constructor cannot hold a fatal ASSERT, so a failed open is reported with EXPECT.
    Station() { EXPECT_TRUE(file.open()) << files::errorText(); }
    ~Station() { file.close(); }
    // The ingredients of a recipe as "name/measure/qty", in name order.
    std::vector<std::string> of(long recipe) {
      // Positions on key 1 with only the recipe number filled in, then reads until the number
      // changes or the file ends. A recipe without ingredients gives an empty vector, because the
      // first record read already belongs to another recipe or there is none.
      std::vector<std::string> out;
      rec = ING_RECORD{};
      // The name left from an earlier read must go, or the position would start at that name and
      // skip the ingredients sorted before it.
      rt::clearRecord(ING_LAYOUT, &rec);
      rec.RECIPENO = recipe;
      files::Key key{&file, 1};
      file.setAt(key);
      while (file.next() && rec.RECIPENO == recipe)
        out.push_back(rec.INGREDIENT.str() + "/" + rec.MEASURE.str() + "/" + std::to_string(rec.QUANTITY));
      return out;
    }
    // On success the record stays in rec, ready to be inspected or changed and put back.
    bool find(long recipe, const std::string& name) {
      rt::clearRecord(ING_LAYOUT, &rec);
      rec.RECIPENO = recipe;
      rec.INGREDIENT = name;
      files::Key key{&file, 1};
      // Positioning does not need an exact match, as the blank name in of shows, so the name read
      // is compared before the record counts as found.
      return file.setAt(key) && file.next() && rec.INGREDIENT == name;
    }
  };

  // Rows count from 1. The same button saves while a row is in edit, so call this only when no
  // edit is open.
  void editIngredient(int row) {
    desk.selectRow(w, "?INGREDIENTS", row);
    desk.click(w, "?INGCHANGE");
  }

  hl::Desk desk;
  rt::Window* w = nullptr;
};

// Being first, it is highlighted when the window opens, so tests can edit its ingredients without
// selecting a recipe.
constexpr long APPLE_PIE = 24;  // the first recipe by name: Apples, Cinnamon, Pie crust, Sugar

}  // namespace

TEST_F(IntermediateBrowse, TheFrameStartsItOnANewThread) {
  sampleData();
  const FrameStart started = StartFromFrame(desk, "?INTERMEDIATE", "Intermediate Browse Exercise");
  rt::Window* frame = started.frame;
  ASSERT_NE(frame, nullptr);
  w = started.window;
  ASSERT_NE(w, nullptr);
  // The window must run on a thread of its own and leave the frame free to take input.
  EXPECT_NE(rt::windowThread(*w), rt::windowThread(*frame));
  EXPECT_FALSE(rt::isHeld(*frame));
  EXPECT_EQ(recipes().front(), "Apple Pie");
  EXPECT_EQ(ingredients(), (std::vector<std::string>{"Apples", "Cinnamon", "Pie crust", "Sugar"}));
  desk.click(w, "?CLOSE");
  EXPECT_EQ(desk.window("Intermediate Browse Exercise"), nullptr);
  // Closing must give back the window's use of the ingredient file, which brings the count to
  // zero.
  EXPECT_EQ(INGREDIENT_USECOUNT, 0);
  // The default passed is empty, so a non-empty answer proves that the entry was written.
  EXPECT_FALSE(rt::getIni("BrowseIntermediate", "Width", "", rt::iniPath("RKDEMO.INI")).empty())
      << "the window's place is kept under its own section";
}

TEST_F(IntermediateBrowse, TheIngredientsFollowTheRecipeHighlightWithoutTheFocus) {
  sampleData();
  openBrowse();
  EXPECT_EQ(w->focus(), BI_RECIPES);
  desk.press(w, "?RECIPES", rt::KEY_DOWN);
  EXPECT_EQ(highlighted(BI_RECIPES, 2), "Baked Beans");
  EXPECT_EQ(w->focus(), BI_RECIPES) << "the recipe list keeps the focus";
  Station station;
  std::vector<std::string> names;
  // The recipe number shown in the window selects the records to expect, so the list is checked
  // against the file and not against fixed names.
  for (const std::string& s : station.of(std::stol(w->text(BI_RCP_RECIPENO))))
    names.push_back(s.substr(0, s.find('/')));
  EXPECT_EQ(ingredients(), names) << "Baked Beans' ingredients";
  EXPECT_EQ(w->text(BI_ING_RECIPENO), w->text(BI_RCP_RECIPENO));
}

TEST_F(IntermediateBrowse, AnotherRecipeStartsItsIngredientsAtTheFirstRow) {
  sampleData();
  openBrowse();
  // Leaves row 1 first, since otherwise the final check would pass even if nothing were reset.
  desk.selectRow(w, "?INGREDIENTS", 3);
  ASSERT_EQ(w->selected(BI_INGREDIENTS), 3);
  desk.selectRow(w, "?RECIPES", 2);
  EXPECT_EQ(w->selected(BI_INGREDIENTS), 1);
}

TEST_F(IntermediateBrowse, FiltersKeepTheirRecipesInAnyCaseAndLocateInside) {
  sampleData();
  CheckOpen(RECIPE);
  RCP.RECIPENO = 90;
  // The lower-case "beef" in the middle of the name shows that the filter ignores case and matches
  // anywhere in the name.
  RCP.NAME = "Roast beef Hash";
  RCP.CODE = "RBH";
  RCP.TYPE = 1;
  ASSERT_TRUE(RECIPE.add());
  // Pairs with CheckOpen above, so the test's own use of the file is over before the window opens.
  ReleaseFile(RECIPE);
  openBrowse();
  // Choice 1 shows all recipes, 2 those with beef and 3 those with chicken in the name.
  desk.choose(w, "?SORTBY", 2);
  EXPECT_EQ(recipes(), (std::vector<std::string>{"Beef Stew", "Beef Stroganoff", "Beef Tacos", "Roast beef Hash"}));
  EXPECT_EQ(w->control(BI_RECIPE_SEARCH).picture, "@S20");
  // "R": Rice Pilaf and Roast Chicken come first by name, but only beef is shown.
  desk.press(w, "?RECIPES", rt::key('r'));
  EXPECT_EQ(highlighted(BI_RECIPES, 2), "Roast beef Hash");
  // Six characters are needed to pass Beef Stew and Beef Stroganoff, and typing them in lower case
  // checks that the locator ignores case too.
  desk.type(w, "?RCPSEARCH", "beef t");
  EXPECT_EQ(highlighted(BI_RECIPES, 2), "Beef Tacos");
  desk.choose(w, "?SORTBY", 3);
  for (const std::string& name : recipes()) EXPECT_NE(name.find("Chicken"), std::string::npos) << name;
  // The loop above would also pass on an empty list, so the count is checked as well.
  EXPECT_EQ(recipes().size(), 5u);
  std::string was = highlighted(BI_RECIPES, 2);
  desk.choose(w, "?SORTBY", 1);
  EXPECT_EQ(highlighted(BI_RECIPES, 2), was) << "the highlighted recipe stays";
  std::vector<std::string> all = recipes();
  // One name without "Chicken" on the page is enough to show that the filter is off.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& n) { return n.find("Chicken") == std::string::npos; }));
}

TEST_F(IntermediateBrowse, MarkAllThenUnmarkOneLeavesEveryOtherRecipeMarked) {
  sampleData();
  openBrowse();
  // Only the highlighted first row is marked, so the second must still read "UnMarked".
  desk.click(w, "?MARK");
  EXPECT_EQ(marks()[0], "Marked");
  EXPECT_EQ(marks()[1], "UnMarked");
  desk.click(w, "?MARKALL");
  for (const std::string& m : marks()) EXPECT_EQ(m, "Marked");
  // List rows count from 1 but the vector from 0, so row 3 is marks()[2] below.
  desk.selectRow(w, "?RECIPES", 3);
  desk.click(w, "?UNMARK");
  EXPECT_EQ(marks()[2], "UnMarked");
  // Moves to a page without row 3. The rows there were not loaded when everything was marked, so
  // they show that the marking covers the file and not just the visible page.
  desk.scroll(w, "?RECIPES", rt::EVENT_PAGEDOWN);
  desk.scroll(w, "?RECIPES", rt::EVENT_PAGEDOWN);
  for (const std::string& m : marks()) EXPECT_EQ(m, "Marked") << "on every page";
  // Back at the top, the single exception must have survived the paging.
  desk.scroll(w, "?RECIPES", rt::EVENT_SCROLLTOP);
  EXPECT_EQ(marks()[2], "UnMarked");
  EXPECT_EQ(marks()[0], "Marked");
  desk.click(w, "?CLEARALL");
  for (const std::string& m : marks()) EXPECT_EQ(m, "UnMarked");
}

TEST_F(IntermediateBrowse, AnIngredientInsertedInPlaceIsSaved) {
  sampleData();
  openBrowse();
  desk.click(w, "?INGINSERT");
  // The four ingredients of Apple Pie plus the blank row being edited.
  ASSERT_EQ(ingredients().size(), 5u);
  EXPECT_EQ(ingredients().front(), "") << "a blank row at the top";
  EXPECT_EQ(w->selected(BI_INGREDIENTS), 1);
  EXPECT_EQ(w->text(BI_EDIT_QUANTITY), "1");
  EXPECT_EQ(w->focus(), BI_EDIT_INGREDIENT);
  // During an edit the Change and Delete buttons serve as Save and Abort, and their captions
  // return when it ends.
  EXPECT_EQ(w->text(BI_INGREDIENT_CHANGE), "&Save");
  EXPECT_EQ(w->text(BI_INGREDIENT_DELETE), "&Abort");
  EXPECT_EQ(w->control(BI_EDIT_MEASURE).def.tip, "Select a Measure");
  desk.type(w, BI_EDIT_INGREDIENT, "Nutmeg");
  desk.press(w, BI_EDIT_INGREDIENT, rt::KEY_TAB);
  desk.choose(w, BI_EDIT_MEASURE, 6);  // tsp
  desk.press(w, BI_EDIT_MEASURE, rt::KEY_TAB);
  // Quantity is the last field in this order, so Tab out of it saves the row.
  desk.press(w, BI_EDIT_QUANTITY, rt::KEY_TAB);
  // The entry controls exist only while a row is in edit, so an empty list means that the edit has
  // ended.
  EXPECT_TRUE(w->createdControls().empty()) << "the edit is over";
  // The new row moves from the top to its place in name order, and the highlight goes with it.
  EXPECT_EQ(ingredients(), (std::vector<std::string>{"Apples", "Cinnamon", "Nutmeg", "Pie crust", "Sugar"}));
  EXPECT_EQ(highlighted(BI_INGREDIENTS, 1), "Nutmeg");
  EXPECT_EQ(w->text(BI_INGREDIENT_CHANGE), "Change");
  EXPECT_EQ(w->text(BI_INGREDIENT_DELETE), "Delete");
  Station station;
  EXPECT_TRUE(station.find(APPLE_PIE, "Nutmeg"));
  EXPECT_EQ(station.rec.MEASURE.str(), "tsp");
  // Quantity was never typed, so the record keeps the starting value of 1.
  EXPECT_EQ(station.rec.QUANTITY, 1);
}

TEST_F(IntermediateBrowse, AnAbandonedInsertLeavesNoRowAndTheFirstPage) {
  sampleData();
  openBrowse();
  desk.press(w, "?RECIPES", rt::key('b'));  // Baked Beans
  desk.click(w, "?INGINSERT");
  ASSERT_EQ(ingredients().front(), "");
  desk.press(w, BI_EDIT_INGREDIENT, rt::KEY_ESC);
  EXPECT_TRUE(desk.asked().empty()) << "nothing was typed: nothing to ask";
  EXPECT_NE(ingredients().front(), "") << "the blank row is gone";
  EXPECT_EQ(w->selected(BI_INGREDIENTS), 1) << "the first page is shown";
  Station station;
  const long bakedBeans = std::stol(w->text(BI_RCP_RECIPENO));
  // The list must again hold exactly as many rows as the file has records for this recipe.
  EXPECT_EQ(ingredients().size(), station.of(bakedBeans).size());

  // Typed into, the row is only given up when the user says so.
  desk.click(w, "?INGINSERT");
  desk.type(w, BI_EDIT_INGREDIENT, "Ketchup");
  // Answers are queued before the key is pressed, because the question comes up while the key is
  // being handled.
  desk.answers({rt::BUTTON_NO});
  desk.press(w, BI_EDIT_INGREDIENT, rt::KEY_ESC);
  // The count also proves that the earlier Esc on an untouched row asked nothing.
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "Are you sure you want to cancel?");
  EXPECT_EQ(w->focus(), BI_EDIT_INGREDIENT) << "No: back in the row";
  desk.answers({rt::BUTTON_YES});
  desk.click(w, "?INGDELETE");  // "&Abort"
  EXPECT_TRUE(w->createdControls().empty());
  // The button that normally deletes must here only drop the new row, so no stored ingredient may
  // be missing either.
  EXPECT_EQ(ingredients().size(), station.of(bakedBeans).size());
  EXPECT_FALSE(station.find(bakedBeans, "Ketchup"));
}

TEST_F(IntermediateBrowse, AChangeWithTheMeasureLeftBlankBeepsAndKeepsTheFocus) {
  sampleData();
  {
    Station station;
    ASSERT_TRUE(station.find(APPLE_PIE, "Cinnamon"));
    // The blank has to be written straight to the file, since the row editor refuses to leave a
    // blank measure.
    station.rec.MEASURE = "";
    ASSERT_TRUE(station.file.put());
  }
  openBrowse();
  editIngredient(2);
  EXPECT_EQ(w->focus(), BI_EDIT_INGREDIENT);
  desk.press(w, BI_EDIT_INGREDIENT, rt::KEY_TAB);
  EXPECT_EQ(w->focus(), BI_EDIT_MEASURE);
  desk.press(w, BI_EDIT_MEASURE, rt::KEY_TAB);
  EXPECT_EQ(desk.beeps(), 1);
  EXPECT_EQ(w->focus(), BI_EDIT_MEASURE) << "a blank measure cannot be left";
  desk.click(w, "?INGCHANGE");  // "&Save": the save checks every field again
  // The beep count runs on through the test, so this is one for the Tab and one for the save.
  EXPECT_EQ(desk.beeps(), 2);
  EXPECT_EQ(w->focus(), BI_EDIT_MEASURE);
  desk.choose(w, BI_EDIT_MEASURE, 1);  // cup
  desk.click(w, "?INGCHANGE");
  EXPECT_TRUE(w->createdControls().empty());
  Station station;
  ASSERT_TRUE(station.find(APPLE_PIE, "Cinnamon"));
  EXPECT_EQ(station.rec.MEASURE.str(), "cup");
}

// A row's own measure that is none of the fixed choices ("each", "pound")
// is offered as one more, so the row shows it and keeps it when saved.
TEST_F(IntermediateBrowse, AMeasureOutsideTheChoicesIsShownAndKept) {
  struct Case {
    const char* recipe;  // located by name
    const char* ingredient;
    int row;
    const char* measure;
    std::size_t choices;  // six fixed ones, and the row's own when it is none of them
  };
  sampleData();
  openBrowse();
  // "each" and "pound" are outside the six fixed measures and make seven choices. "tsp" is already
  // the sixth, so nothing is added for it.
  for (const Case& c : {Case{"Apple Pie", "Apples", 1, "each", 7}, Case{"Beef Stew", "Beef chuck", 1, "pound", 7},
                        Case{"Apple Pie", "Cinnamon", 2, "tsp", 6}}) {
    SCOPED_TRACE(c.ingredient);
    desk.type(w, "?RCPSEARCH", c.recipe);
    ASSERT_EQ(highlighted(BI_RECIPES, 2), c.recipe);
    const long recipe = std::stol(w->text(BI_RCP_RECIPENO));
    editIngredient(c.row);
    ASSERT_EQ(w->text(BI_EDIT_INGREDIENT), c.ingredient);
    const rt::Control& measure = w->control(BI_EDIT_MEASURE);
    ASSERT_EQ(measure.items.size(), c.choices);
    // The selection counts from 1 and items from 0: for "tsp", selection 6 reads items[5].
    EXPECT_EQ(measure.items[static_cast<std::size_t>(w->selected(BI_EDIT_MEASURE)) - 1], c.measure)
        << "the row's own measure is shown";
    desk.press(w, BI_EDIT_INGREDIENT, rt::KEY_TAB);
    desk.press(w, BI_EDIT_MEASURE, rt::KEY_TAB);
    EXPECT_EQ(desk.beeps(), 0) << "the measure is not blank";
    desk.type(w, BI_EDIT_QUANTITY, "7");
    // Ctrl+Enter saves from the current field without tabbing out of the row.
    desk.press(w, BI_EDIT_QUANTITY, rt::KEY_CTRLENTER);
    EXPECT_TRUE(w->createdControls().empty());
    Station station;
    ASSERT_TRUE(station.find(recipe, c.ingredient));
    EXPECT_EQ(station.rec.MEASURE.str(), c.measure);
    EXPECT_EQ(station.rec.QUANTITY, 7);
  }
}

TEST_F(IntermediateBrowse, ByMeasureTheRowIsEditedMeasureFirst) {
  sampleData();
  openBrowse();
  desk.click(w, "?BYMEASURE");
  // Sorting by measure puts Cinnamon, the only "tsp", in row 4 instead of row 2.
  EXPECT_EQ(column(BI_INGREDIENTS, 2), (std::vector<std::string>{"cup", "each", "each", "tsp"}));
  EXPECT_EQ(w->control(BI_INGREDIENT_SEARCH).picture, "@S8");
  editIngredient(4);  // Cinnamon, tsp
  // The entry fields follow the sort order, so the measure comes first.
  EXPECT_EQ(w->focus(), BI_EDIT_MEASURE);
  EXPECT_EQ(w->selected(BI_EDIT_MEASURE), 6);
  desk.press(w, BI_EDIT_MEASURE, rt::KEY_TAB);
  EXPECT_EQ(w->focus(), BI_EDIT_QUANTITY);
  desk.type(w, BI_EDIT_QUANTITY, "3");
  desk.press(w, BI_EDIT_QUANTITY, rt::KEY_TAB);
  // Quantity is no longer the last field, so Tab goes on to the ingredient instead of saving.
  EXPECT_EQ(w->focus(), BI_EDIT_INGREDIENT);
  desk.press(w, BI_EDIT_INGREDIENT, rt::KEY_CTRLENTER);
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_EQ(highlighted(BI_INGREDIENTS, 1), "Cinnamon");
  EXPECT_EQ(highlighted(BI_INGREDIENTS, 3), "3");
  // The ingredient locator now takes a measure.
  desk.type(w, "?INGSEARCH", "e");
  EXPECT_EQ(highlighted(BI_INGREDIENTS, 2), "each");
}

TEST_F(IntermediateBrowse, ADoubleClickEditsTheRowAndADeleteAsksFirst) {
  sampleData();
  openBrowse();
  desk.doubleClick(w, "?INGREDIENTS", 3);
  EXPECT_EQ(w->focus(), BI_EDIT_INGREDIENT) << "a double-click edits the row";
  EXPECT_EQ(w->text(BI_EDIT_INGREDIENT), "Pie crust");
  // Nothing was changed, so Esc ends the edit without a question, and the single question counted
  // below is the delete confirmation.
  desk.press(w, BI_EDIT_INGREDIENT, rt::KEY_ESC);

  desk.selectRow(w, "?INGREDIENTS", 3);
  desk.click(w, "?INGDELETE");  // the default answer of the confirmation is Cancel
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Confirm Delete");
  // The default answer must leave all four ingredients in place.
  EXPECT_EQ(ingredients().size(), 4u);
  desk.answers({rt::BUTTON_OK});
  desk.click(w, "?INGDELETE");
  EXPECT_EQ(ingredients(), (std::vector<std::string>{"Apples", "Cinnamon", "Sugar"}));
  Station station;
  EXPECT_FALSE(station.find(APPLE_PIE, "Pie crust"));
}

TEST_F(IntermediateBrowse, AnotherStationsChangeMeanwhileIsKept) {
  sampleData();
  openBrowse();
  editIngredient(2);  // Cinnamon tsp 2
  desk.type(w, BI_EDIT_QUANTITY, "5");
  {
    Station station;
    ASSERT_TRUE(station.find(APPLE_PIE, "Cinnamon"));
    station.rec.QUANTITY = 9;
    ASSERT_TRUE(station.file.put());
  }
  // Refused twice ("Yes" tries again), then given up.
  desk.answers({rt::BUTTON_OK, rt::BUTTON_YES, rt::BUTTON_OK, rt::BUTTON_NO});
  desk.press(w, BI_EDIT_QUANTITY, rt::KEY_CTRLENTER);
  ASSERT_EQ(desk.asked().size(), 4u);
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
  EXPECT_EQ(desk.asked()[1].caption, "Record Update Error");
  EXPECT_TRUE(w->createdControls().empty()) << "No: the edit ends without writing";
  EXPECT_EQ(highlighted(BI_INGREDIENTS, 3), "9") << "the list shows the other station's change";
  Station station;
  ASSERT_TRUE(station.find(APPLE_PIE, "Cinnamon"));
  // The 5 typed here must not have replaced the 9.
  EXPECT_EQ(station.rec.QUANTITY, 9);
}

TEST_F(IntermediateBrowse, CancelOnASaveErrorKeepsTheRowInEditWithWhatWasTyped) {
  sampleData();
  openBrowse();
  editIngredient(2);
  desk.type(w, BI_EDIT_QUANTITY, "5");
  {
    Station station;
    ASSERT_TRUE(station.find(APPLE_PIE, "Cinnamon"));
    station.rec.QUANTITY = 9;
    ASSERT_TRUE(station.file.put());
  }
  // OK dismisses the message, and Cancel at the retry question goes back to the row.
  desk.answers({rt::BUTTON_OK, rt::BUTTON_CANCEL});
  desk.press(w, BI_EDIT_QUANTITY, rt::KEY_CTRLENTER);
  EXPECT_EQ(w->focus(), BI_EDIT_QUANTITY) << "still in the row";
  EXPECT_EQ(w->text(BI_EDIT_QUANTITY), "5");
  // The global record is checked along with the control, because a failed save could leave the
  // reread 9 in it.
  EXPECT_EQ(ING.QUANTITY, 5) << "the user's value, not the other station's";
  // The row still holds a change, so Esc asks before giving it up.
  desk.answers({rt::BUTTON_YES});
  desk.press(w, BI_EDIT_QUANTITY, rt::KEY_ESC);
  EXPECT_TRUE(w->createdControls().empty());
}

TEST_F(IntermediateBrowse, AResizeEndsAnEditWithoutAskingAndFitsBothLists) {
  sampleData();
  openBrowse();
  int rows = w->visibleRows(BI_RECIPES);
  editIngredient(1);
  // With text typed in, Esc would ask before dropping the row; the resize must drop it silently.
  desk.type(w, BI_EDIT_INGREDIENT, "Pears");
  desk.resize(w, w->width() + 40, w->height() + 60);
  EXPECT_TRUE(desk.asked().empty());
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_GT(w->visibleRows(BI_RECIPES), rows);
  EXPECT_EQ(static_cast<int>(recipes().size()), w->visibleRows(BI_RECIPES)) << "the page fills the taller list";
  const rt::Control& a = w->control(BI_RECIPES);
  const rt::Control& b = w->control(BI_INGREDIENTS);
  // Top plus height is the bottom edge, which must match for both lists.
  EXPECT_EQ(a.y + a.h, b.y + b.h) << "the lists end together";
  EXPECT_EQ(ingredients().front(), "Apples") << "nothing was written";
}

TEST_F(IntermediateBrowse, ARecipeWithoutIngredientsTakesItsFirstInPlace) {
  sampleData();
  CheckOpen(RECIPE);
  RCP.RECIPENO = 91;
  RCP.NAME = "Aardvark Surprise";  // first by name
  RCP.CODE = "AARD";
  RCP.TYPE = 1;
  ASSERT_TRUE(RECIPE.add());
  ReleaseFile(RECIPE);
  openBrowse();
  ASSERT_EQ(highlighted(BI_RECIPES, 2), "Aardvark Surprise");
  EXPECT_TRUE(ingredients().empty());
  EXPECT_TRUE(w->disabled(BI_INGREDIENT_CHANGE));
  EXPECT_TRUE(w->disabled(BI_INGREDIENT_DELETE));

  desk.click(w, "?INGINSERT");
  ASSERT_EQ(ingredients().size(), 1u);
  // An empty list disables these buttons, but an insert needs them, so they are enabled until it
  // ends.
  EXPECT_FALSE(w->disabled(BI_INGREDIENT_CHANGE)) << "Save and Abort work during the insert";
  desk.press(w, BI_EDIT_INGREDIENT, rt::KEY_ESC);
  EXPECT_TRUE(ingredients().empty());
  // With the blank row gone the list is empty again, and there is nothing to change or delete.
  EXPECT_TRUE(w->disabled(BI_INGREDIENT_CHANGE));

  desk.click(w, "?INGINSERT");
  desk.type(w, BI_EDIT_INGREDIENT, "Ants");
  desk.choose(w, BI_EDIT_MEASURE, 1);
  desk.click(w, "?INGCHANGE");
  EXPECT_EQ(ingredients(), (std::vector<std::string>{"Ants"}));
  EXPECT_FALSE(w->disabled(BI_INGREDIENT_CHANGE));
  Station station;
  // The measure is the first choice and the quantity is the untouched starting value.
  EXPECT_EQ(station.of(91), (std::vector<std::string>{"Ants/cup/1"}));
}

// The row editor's variables are one set per thread: two copies of the
// window each edit a row at the same time.
TEST_F(IntermediateBrowse, TwoWindowsEditARowEachAtOnce) {
  sampleData();
  desk.start([] { programBody({BROWSEINTERMEDIATE, BROWSEINTERMEDIATE}); });
  std::vector<rt::Window*> copies;
  // Both copies carry the same title, so they are collected from the full window list instead of
  // being looked up by title.
  for (rt::Window* c : desk.windows())
    if (c->title() == "Intermediate Browse Exercise") copies.push_back(c);
  ASSERT_EQ(copies.size(), 2u);
  rt::Window* a = copies[0];
  rt::Window* b = copies[1];
  desk.selectRow(a, "?INGREDIENTS", 2);
  desk.click(a, "?INGCHANGE");  // Cinnamon
  desk.click(b, "?INGINSERT");
  // The steps alternate between the windows, so shared editor variables would let one row's values
  // overwrite the other's.
  desk.type(a, BI_EDIT_QUANTITY, "4");
  desk.type(b, BI_EDIT_INGREDIENT, "Cloves");
  desk.choose(b, BI_EDIT_MEASURE, 6);
  desk.click(a, "?INGCHANGE");  // "&Save"
  EXPECT_TRUE(a->createdControls().empty());
  EXPECT_FALSE(b->createdControls().empty()) << "the other window's row is still in edit";
  EXPECT_EQ(b->focus(), BI_EDIT_MEASURE);
  desk.click(b, "?INGCHANGE");
  EXPECT_TRUE(b->createdControls().empty());
  Station station;
  // Only two things may differ from the sample: Cinnamon's quantity is now 4 and Cloves is new.
  // Any mix-up between the two edits would show in this list.
  EXPECT_EQ(station.of(APPLE_PIE),
            (std::vector<std::string>{"Apples/each/6", "Cinnamon/tsp/4", "Cloves/tsp/1", "Pie crust/each/2", "Sugar/cup/1"}));
}

// Out of browse handles the window works without the browse it could not
// get: nothing acts on a record of that list, and the window closes.
TEST_F(IntermediateBrowse, OutOfBrowseHandlesItWorksWithoutThoseBrowsesAndCloses) {
  struct Case {
    const char* name;
    int free;                  // handles left for the window
    bool recipes;              // the recipe list has its browse
    std::vector<int> disabled;  // what would act on a list without one
  };
  // Without the recipe browse there is no recipe to show ingredients for, so the ingredient list
  // itself is disabled too. In the second case only its three buttons are.
  const std::vector<int> everything{BI_RECIPE_INSERT, BI_RECIPE_CHANGE, BI_RECIPE_DELETE, BI_MARK, BI_UNMARK,
                                    BI_MARK_ALL, BI_CLEAR_ALL, BI_INGREDIENTS, BI_INGREDIENT_INSERT,
                                    BI_INGREDIENT_CHANGE, BI_INGREDIENT_DELETE};
  sampleData();
  for (const Case& c : {Case{"none left", 0, false, everything},
                        Case{"one left, for the recipes", 1, true,
                             {BI_INGREDIENT_INSERT, BI_INGREDIENT_CHANGE, BI_INGREDIENT_DELETE}}}) {
    SCOPED_TRACE(c.name);
    // Questions pile up on the desk, and the check on the first one needs this round's own.
    desk.clearAsked();
    // The handles must be taken before the window opens, as that is when it asks for its own.
    holdBrowseHandlesBut(c.free);
    openBrowse();
    ASSERT_FALSE(desk.asked().empty());
    EXPECT_EQ(desk.asked().front().text, "OUT OF BROWSE HANDLES");
    EXPECT_EQ(recipes().empty(), !c.recipes);
    EXPECT_TRUE(ingredients().empty());
    for (int f : c.disabled) EXPECT_TRUE(w->disabled(f)) << f;
    if (c.recipes) {
      EXPECT_FALSE(w->disabled(BI_RECIPE_CHANGE)) << "the recipes work as ever";
      desk.press(w, "?RECIPES", rt::KEY_DOWN);
      EXPECT_EQ(highlighted(BI_RECIPES, 2), "Baked Beans");
    }
    // A key on the list without a browse, and activating the window, must both be harmless.
    desk.press(w, "?INGREDIENTS", rt::KEY_DOWN);
    desk.activate(w);
    // Counted just before closing, so that only messages raised by the close itself would make a
    // difference.
    const std::size_t said = desk.asked().size();
    desk.close(w);
    EXPECT_EQ(desk.window("Intermediate Browse Exercise"), nullptr) << "the window closes";
    EXPECT_EQ(desk.asked().size(), said) << "nothing more to say";
    // Gives the handles back so that the next round can set its own number of free ones.
    freeBrowseHandles();
  }
}
