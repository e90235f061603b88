// The advanced browse over the sample recipes, end to end and headless: the
// four linked lists, the two tab strips, the locators (the menu list's date
// among them), marks and the deletion of every marked record, the forms
// and the row updaters, and another station at work meanwhile. What is
// stored is read back through SQLite.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/recipe_db.h"
#include "browse/qnbrowse.h"
#include "exercises/browse_advanced.h"
#include "exercises/exercise_commands.h"
#include "exercises/row_updaters.h"
#include "exercises/update_menu.h"
#include "platform/headless/desk.h"
#include "platform/runtime/ini.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"
#include "tests/common/frame_start.h"
#include "tests/common/list_rows.h"
#include "tests/common/program_body.h"
#include "tests/common/recipe_folder.h"
#include "tests/common/sql_query.h"

namespace {

// The SQL conditions in the tests spell this number out as RECIPENO = 24, so a change of the
// sample data has to reach both places.
constexpr long APPLE_PIE = 24;  // first by name: Apples, Cinnamon, Pie crust, Sugar; four steps
constexpr long BROWNIES = 26;

// Each test gets fresh sample files and a headless desk. The desk plays the user, the window's
// lists show what the user would see, and count() reads what reached the disk, so a test can tell
// a wrong screen from a wrong file.
class AdvancedBrowse : public RecipeFolderTest {
 protected:
  // The base goes first: it points the configuration at the test's own folder before anything of
  // the program runs. The sample files are then written into the data folder that TempFolder chose
  // when the fixture was built.
  void SetUp() override {
    RecipeFolderTest::SetUp();
    sampleData();
  }
  // Starts the window without the frame, on a thread that programBody gives it. Tests that close
  // the window call this again, and w then points at the new one, so no pointer from before a
  // close may be kept.
  void openBrowse() {
    desk.start([] { programBody({BROWSEADVANCED}); });
    w = desk.window("Advanced Browse Exercise");
    ASSERT_NE(w, nullptr);
  }

  // The cells are those of the loaded page, not of the whole file, so sizes taken from here are
  // compared with the smaller of the record count and the visible rows.
  std::vector<std::string> column(int list, int field) const { return ListColumn(*w, list, field); }
  std::string highlighted(int list, int field) const { return HighlightedCell(*w, list, field); }
  // The number comes from the window's own recipe field, not from the list, so it tells which
  // recipe the linked lists belong to. std::stol throws on an empty text, so a recipe must be
  // showing when this is called.
  long shownRecipe() const { return std::stol(w->text(BA_RCP_RECIPENO)); }

  // Every data file is a database of its own with one table of the same name: "MENU" is table MENU
  // in MENU.db. A query that fails gives -1, which no real count can equal, so an expected 0 is
  // not met by a missing table or a mistyped condition.
  long long count(const char* file, const std::string& where = "") {
    std::string sql = std::string("SELECT COUNT(*) FROM ") + file + (where.empty() ? "" : " WHERE " + where);
    return sqlNumber(dir / (std::string(file) + ".db"), sql);
  }
  long long ingredientsOf(long recipe) { return count("INGREDIENT", "RECIPENO = " + std::to_string(recipe)); }
  long long stepsOf(long recipe) { return count("INSTRUCTION", "RECIPENO = " + std::to_string(recipe)); }

  // GoogleTest runs TearDown before it destroys the fixture's members, so the desk still exists
  // while the base's shutdown ends the program's threads.
  hl::Desk desk;
  rt::Window* w = nullptr;
};

// Date cells hold the day as a plain number, and so does the DATE column of MENU. The same text
// therefore serves to compare a cell and to build an SQL condition.
std::string date(int year, int month, int day) { return std::to_string(rt::dateFromYMD(year, month, day)); }

}  // namespace

TEST_F(AdvancedBrowse, TheFrameStartsItWithItsFourListsFilled) {
  const FrameStart started = StartFromFrame(desk, "?ADVANCED", "Advanced Browse Exercise");
  rt::Window* frame = started.frame;
  ASSERT_NE(frame, nullptr);
  w = started.window;
  ASSERT_NE(w, nullptr);
  // The frame has to stay usable while the exercise is open, which needs the two windows on
  // different threads.
  EXPECT_NE(rt::windowThread(*w), rt::windowThread(*frame));
  EXPECT_EQ(column(BA_RECIPES, 2).front(), "Apple Pie");
  EXPECT_EQ(shownRecipe(), APPLE_PIE);
  EXPECT_EQ(w->text(BA_RCP_NAME), "Apple Pie");
  EXPECT_EQ(column(BA_INGREDIENTS, 1).front(), "Apples");
  EXPECT_EQ(column(BA_STEPS, 2).front(), "Slice the apples");
  EXPECT_EQ(column(BA_MENUS, 2).front(), date(2024, 3, 4));
  EXPECT_EQ(column(BA_MENUS, 3).front(), "BSTEW") << "menu rows show their recipes' codes";
  EXPECT_EQ(column(BA_MENUS, 5).front(), "APIE");
  EXPECT_EQ(w->text(BA_RECIPE_ORDER), "By Name|By Code");
  EXPECT_EQ(w->text(BA_INGREDIENT_ORDER), "By Ingredient|By Measure");
  EXPECT_EQ(w->tabProperty(BA_RECIPE_ORDER, "ActiveTabColor"), "65280");
  EXPECT_EQ(w->focus(), BA_RECIPES);
  EXPECT_TRUE(w->hidden(BA_MARK));
  desk.click(w, "?CLOSE");
  EXPECT_EQ(desk.window("Advanced Browse Exercise"), nullptr);
  // Closing must release every file the window opened. One count left above zero makes the sum
  // differ from 0, while the frame, still running, holds none of the four.
  EXPECT_EQ(RECIPE_USECOUNT + INGREDIENT_USECOUNT + INSTRUCTION_USECOUNT + MENU_USECOUNT, 0);
  // The default passed in is "", so an answer that is not empty can only come from an entry the
  // closing window wrote.
  EXPECT_FALSE(rt::getIni("BrowseAdvanced", "Width", "", rt::iniPath("RKDEMO.INI")).empty());
}

TEST_F(AdvancedBrowse, MovingInTheRecipesReloadsIngredientsAndStepsWithoutTheFocus) {
  openBrowse();
  desk.press(w, "?LIST1", rt::KEY_DOWN);
  EXPECT_EQ(highlighted(BA_RECIPES, 2), "Baked Beans");
  EXPECT_EQ(w->focus(), BA_RECIPES);
  const long bakedBeans = shownRecipe();
  // The list loads one page at most. A recipe with more steps than visible rows shows a full page,
  // one with fewer shows them all, so the expected size is the smaller of the two.
  EXPECT_EQ(static_cast<long long>(column(BA_STEPS, 2).size()),
            std::min<long long>(stepsOf(bakedBeans), w->visibleRows(BA_STEPS)));
  // The locator searches the whole file, so the recipe may lie beyond the page shown. The two
  // child lists must then follow it just as they follow an arrow key.
  desk.type(w, "?SEARCH", "bro");
  EXPECT_EQ(highlighted(BA_RECIPES, 2), "Brownies");
  EXPECT_EQ(column(BA_STEPS, 2).front(), "Melt chocolate");
  EXPECT_EQ(column(BA_INGREDIENTS, 1).front(), "Butter");
}

// Rows 2 of the ingredients and steps highlighted; another recipe chosen,
// both lists start at its first row.
TEST_F(AdvancedBrowse, AnotherRecipeStartsItsIngredientsAndStepsAtTheFirstRow) {
  openBrowse();
  desk.selectRow(w, "?LIST2", 2);
  desk.selectRow(w, "?LIST3", 2);
  // Without these checks the expectation of row 1 below would also hold if the highlight had never
  // moved.
  ASSERT_EQ(w->selected(BA_INGREDIENTS), 2);
  ASSERT_EQ(w->selected(BA_STEPS), 2);
  desk.selectRow(w, "?LIST1", 2);
  EXPECT_EQ(w->selected(BA_INGREDIENTS), 1);
  EXPECT_EQ(w->selected(BA_STEPS), 1);
  EXPECT_EQ(highlighted(BA_INGREDIENTS, 1), column(BA_INGREDIENTS, 1).front());
  EXPECT_EQ(w->focus(), BA_RECIPES) << "without the focus";
}

TEST_F(AdvancedBrowse, TheTabStripChangesTheRecipeOrderAndTheLocatorFollows) {
  openBrowse();
  desk.press(w, "?LIST1", rt::KEY_DOWN);  // Baked Beans, BBEAN
  desk.choose(w, "?CHANGEORDER1", 2);
  // The strip's property counts tabs from 0 while choose() counts from 1, so the second tab reads
  // "1" here.
  EXPECT_EQ(w->tabProperty(BA_RECIPE_ORDER, "ActiveTab"), "1");
  EXPECT_EQ(w->control(BA_SEARCH).picture, "@S5");
  EXPECT_EQ(w->control(BA_RECIPES).format.substr(0, 30), "10L(1)|_#1#~~@S1@24L(1)|_#3#~C") << "Code before Name";
  EXPECT_EQ(highlighted(BA_RECIPES, 3), "BBEAN") << "the highlighted recipe stays";
  // Both the order and the highlight matter: the list is read again by code around the recipe that
  // was highlighted, instead of starting at its first page.
  std::vector<std::string> codes = column(BA_RECIPES, 3);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  desk.press(w, "?LIST1", rt::key('c'));  // by code now: CAESR
  EXPECT_EQ(highlighted(BA_RECIPES, 3), "CAESR");
  // By code the locator compares against CODE, so two letters are enough to pass CAESR and reach
  // CSOUP. The same recipe is Chicken Soup by name, which the change back to the first tab relies
  // on below.
  desk.type(w, "?SEARCH", "CS");
  EXPECT_EQ(highlighted(BA_RECIPES, 3), "CSOUP");
  EXPECT_EQ(w->text(BA_SEARCH), "") << "the locator is blanked";
  desk.press(w, "?CHANGEORDER1", rt::KEY_LEFT);  // the keys of a focused strip
  EXPECT_EQ(w->tabProperty(BA_RECIPE_ORDER, "ActiveTab"), "0");
  EXPECT_EQ(highlighted(BA_RECIPES, 2), "Chicken Soup");
  desk.press(w, "?LIST1", rt::key('r'));
  EXPECT_EQ(highlighted(BA_RECIPES, 2), "Rice Pilaf") << "by name again";
}

TEST_F(AdvancedBrowse, IngredientRowsAreInsertedChangedDuplicatedAndCancelledInPlace) {
  openBrowse();
  // Insert: a blank row at the top with quantity 1, edited in place.
  desk.selectRow(w, "?LIST2", 1);
  // The edit fields are controls created over the list row for the time of the edit. They are
  // addressed by number because they exist only between Insert or Change and the save or cancel.
  desk.click(w, "?INSERT");
  EXPECT_EQ(column(BA_INGREDIENTS, 1).front(), "") << "the blank row";
  EXPECT_EQ(w->focus(), ING_EDIT_INGREDIENT);
  EXPECT_EQ(w->text(ING_EDIT_QUANTITY), "1");
  EXPECT_EQ(w->control(ING_EDIT_MEASURE).items.size(), 7u) << "cup|gallon|lb|ounce|pint|Tbl|tsp";
  EXPECT_EQ(w->control(ING_EDIT_MEASURE).def.tip, "Select a Measure");
  desk.type(w, ING_EDIT_INGREDIENT, "Butter");
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_TAB);
  // The choices count from 1 in the order of the message above: cup, gallon, lb, ounce, pint, Tbl,
  // tsp, so 6 is Tbl.
  desk.choose(w, ING_EDIT_MEASURE, 6);  // Tbl
  desk.press(w, ING_EDIT_MEASURE, rt::KEY_TAB);
  desk.type(w, ING_EDIT_QUANTITY, "3");
  desk.press(w, ING_EDIT_QUANTITY, rt::KEY_CTRLENTER);
  // An empty createdControls is how these tests see that the row editor has ended. While the edit
  // goes on, its fields are still listed there.
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_EQ(highlighted(BA_INGREDIENTS, 1), "Butter");
  EXPECT_EQ(count("INGREDIENT", "RECIPENO = 24 AND INGREDIENT = 'Butter' AND MEASURE = 'Tbl' AND QUANTITY = 3"), 1);

  // The same ingredient twice in a recipe is accepted.
  desk.click(w, "?INSERT");
  desk.type(w, ING_EDIT_INGREDIENT, "Butter");
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_TAB);
  desk.choose(w, ING_EDIT_MEASURE, 1);  // cup
  // Ctrl+Enter saves from whichever column has the focus, so the quantity column need not be
  // visited. The second Butter differs from the first in its measure alone, as far as anything
  // typed goes.
  desk.press(w, ING_EDIT_MEASURE, rt::KEY_CTRLENTER);
  EXPECT_TRUE(desk.asked().empty());
  EXPECT_EQ(count("INGREDIENT", "RECIPENO = 24 AND INGREDIENT = 'Butter'"), 2);

  // Change: the highlighted row, Tab order by the ingredient order.
  desk.type(w, "?SEARCH2", "cin");
  EXPECT_EQ(highlighted(BA_INGREDIENTS, 1), "Cinnamon");
  desk.click(w, "?CHANGE");
  EXPECT_EQ(w->text(ING_EDIT_INGREDIENT), "Cinnamon");
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_TAB);
  desk.press(w, ING_EDIT_MEASURE, rt::KEY_TAB);
  desk.type(w, ING_EDIT_QUANTITY, "4");
  desk.press(w, ING_EDIT_QUANTITY, rt::KEY_TAB);  // past the last column: saved
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_EQ(count("INGREDIENT", "RECIPENO = 24 AND INGREDIENT = 'Cinnamon' AND QUANTITY = 4"), 1);

  // Cancelled: Escape with nothing typed asks nothing, and the blank row goes.
  const auto before = ingredientsOf(APPLE_PIE);
  desk.click(w, "?INSERT");
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_ESC);
  EXPECT_TRUE(desk.asked().empty());
  EXPECT_NE(column(BA_INGREDIENTS, 1).front(), "");
  EXPECT_EQ(w->selected(BA_INGREDIENTS), 1) << "the first page again";
  // Typed into, the row is given up only when the user says so.
  desk.click(w, "?INSERT");
  desk.type(w, ING_EDIT_INGREDIENT, "Nutmeg");
  // Answers are queued before the key that raises the question, because the message box takes its
  // answer from the queue while the key is being handled.
  desk.answers({rt::BUTTON_NO});
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_ESC);
  // asked() keeps growing until clearAsked. Nothing was asked earlier in this test, so a size of 1
  // means exactly this one question.
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "Are you sure you want to cancel?");
  EXPECT_EQ(w->focus(), ING_EDIT_INGREDIENT);
  desk.answers({rt::BUTTON_YES});
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_ESC);
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_EQ(ingredientsOf(APPLE_PIE), before) << "nothing was written";
}

TEST_F(AdvancedBrowse, AMeasureOutsideTheChoicesIsShownAndKept) {
  openBrowse();
  desk.selectRow(w, "?LIST2", 1);  // Apples, each, 6
  desk.click(w, "?CHANGE");
  const rt::Control& measure = w->control(ING_EDIT_MEASURE);
  // The seven standard choices plus the row's own measure, added at the end as the eighth. Without
  // it the drop list could not show "each", and passing through the column could replace it.
  ASSERT_EQ(measure.items.size(), 8u);
  EXPECT_EQ(measure.items.back(), "each");
  EXPECT_EQ(w->selected(ING_EDIT_MEASURE), 8) << "the row's own measure is shown";
  // The measure is tabbed through without a choice on purpose: the save must write back "each" and
  // change nothing but the quantity.
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_TAB);
  desk.press(w, ING_EDIT_MEASURE, rt::KEY_TAB);
  desk.type(w, ING_EDIT_QUANTITY, "7");
  desk.press(w, ING_EDIT_QUANTITY, rt::KEY_CTRLENTER);
  EXPECT_EQ(count("INGREDIENT", "RECIPENO = 24 AND INGREDIENT = 'Apples' AND MEASURE = 'each' AND QUANTITY = 7"), 1);
}

TEST_F(AdvancedBrowse, ByMeasureTheRowIsEditedMeasureFirstAndABlankMeasureCannotBeLeft) {
  openBrowse();
  desk.choose(w, "?CHANGEORDER2", 2);
  EXPECT_EQ(highlighted(BA_INGREDIENTS, 1), "Apples") << "the highlighted ingredient stays";
  EXPECT_EQ(w->focus(), BA_INGREDIENT_ORDER) << "the strip keeps the focus, for its keys";
  // The order change kept Apples highlighted, which need not be on the first page. Home goes to
  // the top so that the first cell is the smallest measure.
  desk.press(w, "?LIST2", rt::KEY_HOME);
  EXPECT_EQ(column(BA_INGREDIENTS, 2).front(), "cup") << "by measure";
  desk.click(w, "?INSERT");
  EXPECT_EQ(w->focus(), ING_EDIT_MEASURE) << "the measure column comes first";
  desk.press(w, ING_EDIT_MEASURE, rt::KEY_TAB);
  EXPECT_EQ(desk.beeps(), 1);
  EXPECT_EQ(w->focus(), ING_EDIT_MEASURE) << "a blank measure cannot be left";
  desk.choose(w, ING_EDIT_MEASURE, 7);  // tsp
  desk.press(w, ING_EDIT_MEASURE, rt::KEY_TAB);
  // With the measure order active the columns are visited as measure, quantity, ingredient. In the
  // other order the ingredient came first, so the tab sequence follows the tab strip and not a
  // fixed list.
  EXPECT_EQ(w->focus(), ING_EDIT_QUANTITY);
  desk.press(w, ING_EDIT_QUANTITY, rt::KEY_TAB);
  EXPECT_EQ(w->focus(), ING_EDIT_INGREDIENT);
  desk.type(w, ING_EDIT_INGREDIENT, "Salt");
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_CTRLENTER);
  EXPECT_EQ(count("INGREDIENT", "RECIPENO = 24 AND INGREDIENT = 'Salt' AND MEASURE = 'tsp' AND QUANTITY = 1"), 1);
  desk.type(w, "?SEARCH2", "t");
  EXPECT_EQ(highlighted(BA_INGREDIENTS, 2), "tsp") << "the locator takes a measure";
}

TEST_F(AdvancedBrowse, StepRowsAreInsertedAtTheHighlightAndADuplicateNumberIsRefused) {
  openBrowse();
  desk.press(w, "?LIST3", rt::KEY_PAD0 + 3);  // a digit locates by step number, the keypad's too
  EXPECT_EQ(column(BA_STEPS, 1).front(), "3");
  // The digit moved the page to begin at step 3. It goes back to the top so that row 2 is step 2.
  desk.scroll(w, "?LIST3", rt::EVENT_SCROLLTOP);
  desk.selectRow(w, "?LIST3", 2);  // 2 Toss with sugar
  desk.click(w, "?INSERT");
  EXPECT_EQ(w->selected(BA_STEPS), 2) << "the blank row takes the highlighted row's place";
  EXPECT_EQ(highlighted(BA_STEPS, 2), "");
  EXPECT_EQ(w->focus(), INS_EDIT_STEP);
  // A new row proposes step 1, which Apple Pie already has. Left as it is, the save below runs
  // into the duplicate number.
  EXPECT_EQ(w->text(INS_EDIT_STEP), "1");
  desk.type(w, INS_EDIT_INSTRUCTION, "Preheat the oven");
  // Step 1 exists: refused, then the offer to try again; Cancel stays in the row.
  desk.answers({rt::BUTTON_OK, rt::BUTTON_CANCEL});
  desk.press(w, INS_EDIT_INSTRUCTION, rt::KEY_CTRLENTER);
  ASSERT_EQ(desk.asked().size(), 2u);
  EXPECT_EQ(desk.asked()[0].text, "Updating this record creates a duplicate entry!");
  EXPECT_EQ(desk.asked()[0].caption, "Duplicate Key Error");
  EXPECT_EQ(desk.asked()[0].icon, rt::Icon::Asterisk);
  EXPECT_EQ(desk.asked()[1].caption, "Record Update Error");
  ASSERT_FALSE(w->createdControls().empty()) << "still in the row";
  // The sample recipe has steps 1 to 4, so 5 is the first free number. The text typed before the
  // refusal must still be in the row, as only the number is entered again.
  desk.type(w, INS_EDIT_STEP, "5");
  desk.press(w, INS_EDIT_STEP, rt::KEY_CTRLENTER);
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_EQ(count("INSTRUCTION", "RECIPENO = 24 AND STEP = 5 AND INSTRUCTION = 'Preheat the oven'"), 1);
  EXPECT_EQ(highlighted(BA_STEPS, 2), "Preheat the oven") << "the new step on the highlighted row";
  EXPECT_EQ(stepsOf(APPLE_PIE), 5);

  // An insert given up brings the row that was highlighted back.
  desk.selectRow(w, "?LIST3", 2);
  // The text is remembered because it serves twice: to see the row come back after Escape, and to
  // look in the file for the record the Delete further down removes.
  const std::string was = highlighted(BA_STEPS, 2);
  desk.click(w, "?INSERT");
  desk.press(w, INS_EDIT_STEP, rt::KEY_ESC);
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_EQ(highlighted(BA_STEPS, 2), was);
  EXPECT_EQ(stepsOf(APPLE_PIE), 5);

  // Delete asks first.
  desk.answers({rt::BUTTON_OK});
  desk.click(w, "?DELETE");
  EXPECT_EQ(desk.asked().back().caption, "Confirm Delete");
  EXPECT_EQ(stepsOf(APPLE_PIE), 4);
  EXPECT_EQ(count("INSTRUCTION", "RECIPENO = 24 AND INSTRUCTION = '" + was + "'"), 0);

  // Change: the text of a step, in place.
  desk.scroll(w, "?LIST3", rt::EVENT_SCROLLTOP);
  desk.click(w, "?CHANGE");
  EXPECT_EQ(w->text(INS_EDIT_INSTRUCTION), "Slice the apples");
  desk.type(w, INS_EDIT_INSTRUCTION, "Peel and slice");
  desk.press(w, INS_EDIT_INSTRUCTION, rt::KEY_TAB);  // past the last column: saved
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_EQ(count("INSTRUCTION", "RECIPENO = 24 AND STEP = 1 AND INSTRUCTION = 'Peel and slice'"), 1);
}

TEST_F(AdvancedBrowse, SpaceMarksThreeRecipesAndDeleteRemovesThemWithTheirRows) {
  openBrowse();
  const long long recipes = count("RECIPE"), ingredients = count("INGREDIENT"), steps = count("INSTRUCTION");
  desk.press(w, "?LIST1", rt::KEY_SPACE);
  EXPECT_EQ(column(BA_RECIPES, 1)[0], "X");
  EXPECT_EQ(w->selected(BA_RECIPES), 2) << "the highlight moves on";
  desk.press(w, "?LIST1", rt::KEY_SPACE);
  desk.press(w, "?LIST1", rt::KEY_SPACE);
  // Space toggles the mark and moves down one row. Four presses mark rows 1 to 4 and leave the
  // highlight on 5, Up returns to 4, and the last press takes that mark off, so rows 1 to 3 stay
  // marked.
  desk.press(w, "?LIST1", rt::KEY_SPACE);  // a fourth
  desk.press(w, "?LIST1", rt::KEY_UP);
  desk.press(w, "?LIST1", rt::KEY_SPACE);  // and unmarked again
  std::vector<std::string> marks = column(BA_RECIPES, 1);
  std::vector<std::string> three(marks.size(), "");
  for (int r = 0; r < 3; ++r) three[static_cast<std::size_t>(r)] = "X";
  EXPECT_EQ(marks, three);
  std::vector<long> doomed;
  // Column 4 of a recipe row is its RECIPENO. The numbers are read now because the rows are gone
  // from the list after the deletion.
  for (int r = 1; r <= 3; ++r) doomed.push_back(std::stol(w->control(BA_RECIPES).from->cell(r, 4)));
  long long childRows = 0, childSteps = 0;
  // The child rows are counted before the deletion too. The totals must later fall by exactly
  // these amounts: fewer would mean orphans left behind, more would mean rows of another recipe
  // lost.
  for (long no : doomed) {
    childRows += ingredientsOf(no);
    childSteps += stepsOf(no);
  }
  // With no child rows the subtraction below would prove nothing about them.
  ASSERT_GT(childRows, 0);

  desk.answers({rt::BUTTON_YES});
  desk.click(w, "?DELETE");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "Delete ALL MARKED Recipes?");
  EXPECT_EQ(desk.asked()[0].caption, "");
  EXPECT_EQ(desk.asked()[0].buttons, rt::BUTTON_YES | rt::BUTTON_NO);
  EXPECT_EQ(desk.asked()[0].defaultButton, rt::BUTTON_YES);
  for (long no : doomed) {
    EXPECT_EQ(count("RECIPE", "RECIPENO = " + std::to_string(no)), 0) << no;
    EXPECT_EQ(ingredientsOf(no), 0) << no;
    EXPECT_EQ(stepsOf(no), 0) << no;
  }
  EXPECT_EQ(count("RECIPE"), recipes - 3);
  EXPECT_EQ(count("INGREDIENT"), ingredients - childRows) << "no other recipe's rows";
  EXPECT_EQ(count("INSTRUCTION"), steps - childSteps);
  EXPECT_EQ(w->selected(BA_RECIPES), 1) << "the first page";
  for (const std::string& m : column(BA_RECIPES, 1)) EXPECT_EQ(m, "") << "nothing is marked any more";

  // Nothing marked: Delete is the form's delete of the highlighted recipe.
  desk.clearAsked();
  // No answer is queued, so the box takes its default button and the recipe stays.
  desk.click(w, "?DELETE");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Confirm Delete");
  EXPECT_EQ(count("RECIPE"), recipes - 3) << "Cancel is the confirmation's default";
}

TEST_F(AdvancedBrowse, ShiftSpaceMarksEveryRecipeAndDeleteSparesTheOnesUnmarked) {
  openBrowse();
  // Marking everything reaches past the loaded page. The list can check only the rows it shows,
  // but the count further down proves the rest: of 33 recipes 32 go and one stays.
  desk.press(w, "?LIST1", rt::KEY_SHIFT | rt::KEY_SPACE);
  for (const std::string& m : column(BA_RECIPES, 1)) EXPECT_EQ(m, "X");
  desk.press(w, "?LIST1", rt::KEY_SPACE);  // Apple Pie unmarked
  EXPECT_EQ(column(BA_RECIPES, 1)[0], "");
  desk.answers({rt::BUTTON_NO});
  desk.click(w, "?DELETE");
  EXPECT_EQ(count("RECIPE"), 33) << "No leaves everything";
  // The marks survive the No, so the second click deletes without anything being marked again.
  desk.answers({rt::BUTTON_YES});
  desk.click(w, "?DELETE");
  EXPECT_EQ(count("RECIPE"), 1);
  EXPECT_EQ(count("RECIPE", "RECIPENO = 24"), 1);
  // The whole file now holds as many ingredients as Apple Pie has, so the rows of the 32 deleted
  // recipes went with them.
  EXPECT_EQ(count("INGREDIENT"), ingredientsOf(APPLE_PIE));
  EXPECT_EQ(count("INSTRUCTION"), stepsOf(APPLE_PIE));
  EXPECT_EQ(column(BA_RECIPES, 2), (std::vector<std::string>{"Apple Pie"}));
  EXPECT_EQ(count("MENU"), 10) << "menus keep their recipe numbers";
}

TEST_F(AdvancedBrowse, TheMenuListLocatesByDateAndMarksAndDeletesItsMenus) {
  openBrowse();
  desk.type(w, "?SEARCH4", "3/8/24");
  EXPECT_EQ(highlighted(BA_MENUS, 2), date(2024, 3, 8));
  EXPECT_EQ(w->focus(), BA_MENUS);
  desk.press(w, "?LIST4", rt::key('5'));  // day 5 of the calendar: the first menu
  EXPECT_EQ(highlighted(BA_MENUS, 2), date(2024, 3, 4));
  // As in the recipe list, Space marks and moves on, so two presses from the first menu mark 3/4
  // and 3/5.
  desk.press(w, "?LIST4", rt::KEY_SPACE);
  desk.press(w, "?LIST4", rt::KEY_SPACE);
  const std::vector<std::string> dates = column(BA_MENUS, 2), marks = column(BA_MENUS, 1);
  // Every row shown is judged by its date rather than by its position, so a mark on any other menu
  // fails as well as a missing one.
  for (std::size_t r = 0; r < dates.size(); ++r) {
    bool marked = dates[r] == date(2024, 3, 4) || dates[r] == date(2024, 3, 5);
    EXPECT_EQ(marks[r], marked ? "X" : "") << dates[r];
  }
  desk.answers({rt::BUTTON_YES});
  desk.click(w, "?DELETE");
  EXPECT_EQ(desk.asked().back().text, "Delete ALL MARKED Menu Items?");
  // Ten menus less the two marked. The recipes are counted as well, since a menu only refers to
  // them and its deletion must leave them alone.
  EXPECT_EQ(count("MENU"), 8);
  EXPECT_EQ(count("MENU", "DATE IN (" + date(2024, 3, 4) + "," + date(2024, 3, 5) + ")"), 0);
  EXPECT_EQ(count("RECIPE"), 33);
}

TEST_F(AdvancedBrowse, MenusGoThroughTheMenuFormAndARecipeChangeShowsInThem) {
  openBrowse();
  desk.selectRow(w, "?LIST4", 1);
  desk.click(w, "?INSERT");
  rt::Window* form = desk.window("Update Menu Records");
  ASSERT_NE(form, nullptr) << "Insert acts on the menu list, the one last used";
  desk.type(form, "?MEN:DATE", "3/1/24");
  // Entering the empty recipe field opens the lookup window, and a double click there picks the
  // row and returns to the form. Beef Stew is recipe 1, which the MAINRCPNO in the query below
  // checks.
  desk.focus(form, "?MAINRCPENTRY");
  rt::Window* lookup = desk.window("Beginning Browse Exercise");
  ASSERT_NE(lookup, nullptr);
  desk.doubleClick(lookup, "?LIST", 1);  // Beef Stew
  desk.click(form, "?OK");
  EXPECT_EQ(desk.window("Update Menu Records"), nullptr);
  EXPECT_EQ(highlighted(BA_MENUS, 2), date(2024, 3, 1)) << "the new menu on the highlighted row";
  EXPECT_EQ(highlighted(BA_MENUS, 3), "BSTEW");
  EXPECT_EQ(count("MENU", "DATE = " + date(2024, 3, 1) + " AND MAINRCPNO = 1"), 1);
  EXPECT_EQ(shownRecipe(), APPLE_PIE) << "the lookup left the highlighted recipe alone";

  // Apple Pie's code changed in the recipe form shows in the menus.
  desk.selectRow(w, "?LIST1", 1);
  desk.click(w, "?CHANGE");
  rt::Window* recipeForm = desk.window("Update Recipe Records");
  ASSERT_NE(recipeForm, nullptr);
  desk.type(recipeForm, "?RCP:CODE", "APPLE");
  desk.click(recipeForm, "?OK");
  EXPECT_EQ(desk.window("Update Recipe Records"), nullptr);
  std::vector<std::string> desserts = column(BA_MENUS, 5);
  EXPECT_NE(std::find(desserts.begin(), desserts.end(), "APPLE"), desserts.end());
}

// The highlighted recipe goes while its ingredients are on the screen.
TEST_F(AdvancedBrowse, AnotherStationDeletingTheHighlightedRecipeGetsNoStaleRowsBack) {
  openBrowse();
  ASSERT_EQ(shownRecipe(), APPLE_PIE);
  // The deletion goes through a connection of its own, outside the program, so the window has no
  // way to hear of it. Recipe, ingredients and steps are in separate databases and are deleted one
  // after the other.
  auto deleteApplePie = [&] {
    ASSERT_TRUE(sqlRun(dir / "RECIPE.db", "DELETE FROM RECIPE WHERE RECIPENO = 24"));
    ASSERT_TRUE(sqlRun(dir / "INGREDIENT.db", "DELETE FROM INGREDIENT WHERE RECIPENO = 24"));
    ASSERT_TRUE(sqlRun(dir / "INSTRUCTION.db", "DELETE FROM INSTRUCTION WHERE RECIPENO = 24"));
  };

  // A row being changed: its save is refused, nothing is written back.
  desk.selectRow(w, "?LIST2", 1);
  desk.click(w, "?CHANGE");
  ASSERT_FALSE(w->createdControls().empty());
  // The row is removed only after its editor is open. The conflict is then found when the row is
  // saved, not when Change is clicked.
  deleteApplePie();
  desk.type(w, ING_EDIT_INGREDIENT, "Pears");
  // OK closes the message and No declines another try, which ends the editor and makes the list
  // read the file again.
  desk.answers({rt::BUTTON_OK, rt::BUTTON_NO});
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_CTRLENTER);
  ASSERT_EQ(desk.asked().size(), 2u);
  EXPECT_NE(desk.asked()[0].text.find("Record Changed/Deleted by Another Station"), std::string::npos)
      << desk.asked()[0].text;
  EXPECT_EQ(desk.asked()[1].caption, "Record Update Error");
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_TRUE(column(BA_INGREDIENTS, 1).empty()) << "the list shows what the file holds";

  // A new row for the recipe that is gone: refused too.
  desk.clearAsked();
  // The window still stands on Apple Pie, whose record is gone, so the new row would carry a
  // RECIPENO without a recipe. The check against the RECIPE file has to stop it.
  desk.click(w, "?INSERT");
  ASSERT_FALSE(w->createdControls().empty());
  desk.type(w, ING_EDIT_INGREDIENT, "Pears");
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_TAB);
  desk.choose(w, ING_EDIT_MEASURE, 1);
  desk.answers({rt::BUTTON_OK, rt::BUTTON_NO});
  desk.press(w, ING_EDIT_MEASURE, rt::KEY_CTRLENTER);
  ASSERT_EQ(desk.asked().size(), 2u);
  EXPECT_EQ(desk.asked()[0].caption, "Field Contents Error");
  EXPECT_EQ(desk.asked()[0].text, "The value for ING:RECIPENO must be found in the RECIPE file.");
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_TRUE(column(BA_INGREDIENTS, 1).empty()) << "the blank row is gone";
  EXPECT_EQ(ingredientsOf(APPLE_PIE), 0) << "no ingredient of a recipe that is gone";

  // A step still shown: the engine finds it gone and says so.
  desk.clearAsked();
  // Nothing has made the step list read its file again, so it still shows rows that no longer
  // exist. That is the state this part needs, hence the ASSERT.
  ASSERT_FALSE(column(BA_STEPS, 2).empty());
  desk.selectRow(w, "?LIST3", 1);
  desk.click(w, "?CHANGE");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "The selected reord is no longer available!");
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_EQ(stepsOf(APPLE_PIE), 0);

  // The recipe list moves on: the rows shown are those of the file.
  desk.press(w, "?LIST1", rt::KEY_DOWN);
  // Moving down and then scrolling to the top makes the list fetch its first page from the file,
  // where Baked Beans is now the first name.
  desk.scroll(w, "?LIST1", rt::EVENT_SCROLLTOP);
  EXPECT_EQ(column(BA_RECIPES, 2).front(), "Baked Beans");
  EXPECT_EQ(shownRecipe(), std::stol(w->control(BA_RECIPES).from->cell(1, 4)));
  EXPECT_EQ(static_cast<long long>(column(BA_INGREDIENTS, 1).size()),
            std::min<long long>(ingredientsOf(shownRecipe()), w->visibleRows(BA_INGREDIENTS)));
}

TEST_F(AdvancedBrowse, AnEmptyRecipeFileDisablesWhatNeedsARecipe) {
  // The files are emptied before the window opens, so it starts without a recipe rather than
  // losing one. MENU is left filled to show a working list beside the empty ones.
  for (const char* f : {"RECIPE", "INGREDIENT", "INSTRUCTION"})
    ASSERT_TRUE(sqlRun(dir / (std::string(f) + ".db"), std::string("DELETE FROM ") + f));
  openBrowse();
  EXPECT_TRUE(column(BA_RECIPES, 2).empty());
  for (int f : {BA_INGREDIENTS, BA_STEPS, BA_CHANGE, BA_DELETE}) EXPECT_TRUE(w->disabled(f)) << f;
  // Insert stays enabled because adding a first recipe is the way out of an empty file.
  EXPECT_FALSE(w->disabled(BA_INSERT));
  desk.selectRow(w, "?LIST4", 1);
  EXPECT_TRUE(w->disabled(BA_CHANGE)) << "whichever list is active";
  EXPECT_FALSE(column(BA_MENUS, 2).empty());
  EXPECT_EQ(column(BA_MENUS, 3).front(), "") << "a menu whose recipe is gone shows no code";
}

TEST_F(AdvancedBrowse, AResizeGrowsTheRecipeAndStepListsAndMovesTheRest) {
  openBrowse();
  const int rows = w->visibleRows(BA_RECIPES);
  // A copy, not a reference: the control itself changes with the resize, and the old position is
  // needed to measure how far it moved.
  const rt::Control menusBefore = w->control(BA_MENUS);
  desk.resize(w, w->width() + 60, w->height() + 40);
  const rt::Control& recipes = w->control(BA_RECIPES);
  const rt::Control& strip = w->control(BA_RECIPE_ORDER);
  const rt::Control& steps = w->control(BA_STEPS);
  EXPECT_GT(w->visibleRows(BA_RECIPES), rows);
  // Growing the list is not enough; the page has to be loaded again to fill the new rows. The
  // sample data has more recipes than the larger list can show.
  EXPECT_EQ(static_cast<int>(column(BA_RECIPES, 2).size()), w->visibleRows(BA_RECIPES)) << "the page fills the list";
  EXPECT_EQ(strip.w, recipes.w) << "the tab strip keeps the list's width";
  EXPECT_EQ(strip.y, recipes.y + recipes.h) << "and stays under it";
  EXPECT_EQ(steps.y + steps.h, recipes.y + recipes.h) << "the step list ends with the recipe list";
  EXPECT_EQ(w->control(BA_MENUS).x, menusBefore.x + 60);
  EXPECT_EQ(w->control(BA_MENUS).y, menusBefore.y + 40);
  EXPECT_EQ(w->control(BA_MENUS).h, menusBefore.h);
  EXPECT_EQ(static_cast<long long>(column(BA_STEPS, 2).size()),
            std::min<long long>(stepsOf(APPLE_PIE), w->visibleRows(BA_STEPS)));
}

// After a form or a message box the window is active again and reads its
// pages anew: nobody's place in a list is lost by that.
TEST_F(AdvancedBrowse, BackInTheWindowEveryListKeepsItsPlaceAndTheButtonsTheirList) {
  openBrowse();
  // Row 1 and three presses of Down give step 4, the last one of Apple Pie. Being away from row 1
  // is the point: a list that starts over on activation would show the first step instead.
  desk.selectRow(w, "?LIST3", 1);
  desk.press(w, "?LIST3", rt::KEY_DOWN);
  desk.press(w, "?LIST3", rt::KEY_DOWN);
  desk.press(w, "?LIST3", rt::KEY_DOWN);
  const std::string step = highlighted(BA_STEPS, 2);
  ASSERT_EQ(step, "Bake 50 minutes");
  desk.deactivate(w);
  desk.activate(w);
  EXPECT_EQ(highlighted(BA_STEPS, 2), step);
  EXPECT_EQ(w->focus(), BA_STEPS);
  EXPECT_EQ(highlighted(BA_RECIPES, 2), "Apple Pie");
  desk.click(w, "?INSERT");
  EXPECT_EQ(w->focus(), INS_EDIT_STEP) << "Insert still acts on the steps";
  desk.press(w, INS_EDIT_STEP, rt::KEY_ESC);
}

// Back in the window, a new row picked in the list the focus stayed in: the
// reactivation read the recipes and the menus again, and the buttons must
// still act on the list the user is in, not on the last one read.
TEST_F(AdvancedBrowse, BackInTheWindowANewRowIsWhatTheButtonsActOn) {
  // One entry for each list, with what is needed to recognise its record in the file and its
  // updater on the screen. A lambda without captures converts to the plain function pointer in
  // `where`.
  struct Case {
    const char* list;
    int number;
    const char* file;
    std::string (*where)(const rt::ListSource&, int row);  // the record a row shows
    const char* form;  // the updater Change opens: a window, or "" for the row editor
    int editField;     // the row editor's first field, showing `editColumn` of the row
    int editColumn;
  };
  const Case cases[] = {
      {"?LIST3", BA_STEPS, "INSTRUCTION",
       [](const rt::ListSource& q, int r) { return "RECIPENO = 24 AND STEP = " + q.cell(r, 1); }, "", INS_EDIT_STEP,
       1},
      {"?LIST2", BA_INGREDIENTS, "INGREDIENT",
       [](const rt::ListSource& q, int r) { return "RECIPENO = 24 AND INGREDIENT = '" + q.cell(r, 1) + "'"; }, "",
       ING_EDIT_INGREDIENT, 1},
      {"?LIST4", BA_MENUS, "MENU", [](const rt::ListSource& q, int r) { return "DATE = " + q.cell(r, 2); },
       "Update Menu Records", 0, 0},
      {"?LIST1", BA_RECIPES, "RECIPE", [](const rt::ListSource& q, int r) { return "RECIPENO = " + q.cell(r, 4); },
       "Update Recipe Records", 0, 0},
  };
  // Every case opens and closes its own window, so no active list or highlight carries over from
  // the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    desk.clearAsked();
    openBrowse();
    // Row 1 puts the user in the list, then leaving and returning makes the window read its lists
    // again. Only then is the row picked, so the click itself must name the active list although
    // the focus never left it.
    auto backAndPick = [&](int row) {
      desk.selectRow(w, c.list, 1);
      desk.deactivate(w);
      desk.activate(w);
      desk.selectRow(w, c.list, row);
    };

    // Change opens the updater of that list, on the row picked.
    backAndPick(2);
    // The shown text matters only for the row editors, where editColumn is 1. The 0 of the form
    // cases would be no column, so 2 stands in for it.
    const std::string shown = highlighted(c.number, c.editColumn ? c.editColumn : 2);
    desk.click(w, "?CHANGE");
    if (*c.form) {
      rt::Window* form = desk.window(c.form);
      ASSERT_NE(form, nullptr) << "Change opens the list's form";
      desk.click(form, "?CANCEL");
    } else {
      ASSERT_FALSE(w->createdControls().empty()) << "Change edits the row in place";
      EXPECT_EQ(w->focus(), c.editField);
      EXPECT_EQ(w->text(c.editField), shown);
      desk.press(w, c.editField, rt::KEY_ESC);
    }
    // Neither form may be open now: the one that was expected has been cancelled, and another one
    // would mean Change also acted on a different list.
    EXPECT_EQ(desk.window("Update Menu Records"), nullptr);
    EXPECT_EQ(desk.window("Update Recipe Records"), nullptr);

    // Delete, confirmed, takes that row's record and nothing of another list.
    const long long recipes = count("RECIPE"), menus = count("MENU");
    backAndPick(2);
    // The condition is built from the row before it is deleted, and the ASSERT checks that it
    // names exactly one record. Otherwise the 0 expected afterwards could come from a condition
    // that never matched.
    const std::string where = c.where(*w->control(c.number).from, 2);
    ASSERT_EQ(count(c.file, where), 1) << where;
    desk.answers({rt::BUTTON_OK});
    desk.click(w, "?DELETE");
    ASSERT_FALSE(desk.asked().empty());
    EXPECT_EQ(desk.asked().back().caption, "Confirm Delete");
    EXPECT_EQ(count(c.file, where), 0) << "the row picked is deleted: " << where;
    // The comparison counts as 1 or 0, so the file may lose one record in its own case and none in
    // the others.
    EXPECT_EQ(count("MENU"), menus - (c.number == BA_MENUS)) << "no other menu";
    EXPECT_EQ(count("RECIPE"), recipes - (c.number == BA_RECIPES)) << "no other recipe";
    desk.close(w);
    ASSERT_EQ(desk.window("Advanced Browse Exercise"), nullptr);
  }
}

TEST(AdvancedBrowseSource, TheViewerShowsTheExercisesOwnCode) {
  std::ifstream shipped(DemoSourceFile("DEMO004"));
  ASSERT_TRUE(shipped) << DemoSourceFile("DEMO004");
  // The extra parentheses keep this from being read as the declaration of a function.
  std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("void BROWSEADVANCED() {"), std::string::npos) << "the code the program runs, not a note";
}

// Saved with nothing altered, a row is not written: another station's
// change made meanwhile stays, and nobody is told of a conflict.
TEST_F(AdvancedBrowse, ARowSavedUnchangedIsNotWritten) {
  openBrowse();
  desk.selectRow(w, "?LIST2", 2);  // Cinnamon, tsp, 2
  desk.click(w, "?CHANGE");
  ASSERT_EQ(w->text(ING_EDIT_INGREDIENT), "Cinnamon");
  // The change is made while the editor holds quantity 2. Had the save written its copy, the file
  // would be back at 2, or a conflict would have been reported.
  ASSERT_TRUE(sqlRun(dir / "INGREDIENT.db", "UPDATE INGREDIENT SET QUANTITY = 9 WHERE RECIPENO = 24 AND INGREDIENT = 'Cinnamon'"));
  desk.press(w, ING_EDIT_INGREDIENT, rt::KEY_CTRLENTER);
  EXPECT_TRUE(w->createdControls().empty());
  EXPECT_TRUE(desk.asked().empty());
  EXPECT_EQ(count("INGREDIENT", "RECIPENO = 24 AND INGREDIENT = 'Cinnamon' AND QUANTITY = 9"), 1);
  EXPECT_EQ(highlighted(BA_INGREDIENTS, 3), "9") << "the list shows the file's row";
}

// Out of browse handles the window works without the browses it could not
// get: their lists cannot be entered, so Insert, Change and Delete never
// act on a list other than the one the user is in, and the window closes.
TEST_F(AdvancedBrowse, OutOfBrowseHandlesItWorksWithoutThoseBrowsesAndCloses) {
  // The window takes its handles in the order recipes, ingredients, steps, menus, so the number
  // left free decides which lists go without.
  struct Case {
    const char* name;
    int free;                   // handles left for the window: recipes, ingredients, steps, menus
    std::vector<int> filled;    // lists with their browse
    std::vector<int> disabled;  // what would act on a list without one
  };
  for (const Case& c :
       {Case{"none left", 0, {}, {BA_INSERT, BA_CHANGE, BA_DELETE, BA_INGREDIENTS, BA_STEPS, BA_MENUS}},
        Case{"one left, for the recipes", 1, {BA_RECIPES}, {BA_INGREDIENTS, BA_STEPS, BA_MENUS}},
        Case{"three left, none for the menus", 3, {BA_RECIPES, BA_INGREDIENTS, BA_STEPS}, {BA_MENUS}}}) {
    SCOPED_TRACE(c.name);
    desk.clearAsked();
    // The handles must be taken before the window opens, since it asks for its own then. With one
    // free, handles 1 to kHandles - 1 are marked in use and only the last is left.
    holdBrowseHandlesBut(c.free);
    openBrowse();
    ASSERT_FALSE(desk.asked().empty());
    EXPECT_EQ(desk.asked().front().text, "OUT OF BROWSE HANDLES");
    for (int list : {BA_RECIPES, BA_INGREDIENTS, BA_STEPS, BA_MENUS}) {
      // A list has rows exactly when its browse got a handle, so the check covers both sides:
      // filled lists show something and the others stay empty.
      const bool filled = std::find(c.filled.begin(), c.filled.end(), list) != c.filled.end();
      EXPECT_EQ(column(list, 2).empty(), !filled) << list;
    }
    for (int f : c.disabled) EXPECT_TRUE(w->disabled(f)) << f;
    if (!c.filled.empty()) {
      desk.press(w, "?LIST1", rt::KEY_DOWN);
      EXPECT_EQ(highlighted(BA_RECIPES, 2), "Baked Beans") << "the recipes work as ever";
      EXPECT_FALSE(w->disabled(BA_CHANGE));
    }
    // Activation reads the lists and sets the controls again. A list without a browse must not
    // become enabled by that.
    desk.deactivate(w);
    desk.activate(w);
    for (int f : c.disabled) EXPECT_TRUE(w->disabled(f)) << f << ", back in the window";
    // Closing must not complain about browses that were never opened, so the number of messages is
    // compared before and after.
    const std::size_t said = desk.asked().size();
    desk.close(w);
    EXPECT_EQ(desk.window("Advanced Browse Exercise"), nullptr) << "the window closes";
    EXPECT_EQ(desk.asked().size(), said) << "nothing more to say";
    // holdBrowseHandlesBut marks slots and never frees one. Without this the next case would still
    // find every handle taken from the case before.
    freeBrowseHandles();
  }
}

// What the README and the window's help say the Delete key and the Delete
// button do, next to what they do: with a recipe marked and another one
// highlighted, the key asks about the highlighted one and the button about
// the marked ones, in the words both texts quote.
TEST_F(AdvancedBrowse, TheReadmeAndTheHelpSayWhatTheDeleteKeyAndButtonDo) {
  auto read = [](const std::string& path) {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/" + path);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // One line, single spaces, typographic quotes as plain ones.
    std::string flat;
    // Line ends become spaces and a space after a space is dropped, so a quoted sentence is found
    // even where the document wraps it. "the key\r\n  asks" turns into "the key asks".
    for (char c : text) {
      if (c == '\n' || c == '\r') c = ' ';
      if (c == ' ' && !flat.empty() && flat.back() == ' ') continue;
      flat += c;
    }
    return flat;
  };
  openBrowse();
  desk.press(w, "?LIST1", rt::KEY_SPACE);  // marks row 1, highlights row 2
  ASSERT_EQ(column(BA_RECIPES, 1)[0], "X");
  // Cancel, so that the key's question is recorded without deleting the highlighted recipe and the
  // mark on row 1 remains for the button.
  desk.answers({rt::BUTTON_CANCEL});
  desk.press(w, "?LIST1", rt::KEY_DELETE);
  ASSERT_FALSE(desk.asked().empty());
  const std::string keyAsks = desk.asked().back().text;
  desk.clearAsked();
  desk.answers({rt::BUTTON_NO});
  desk.click(w, "?DELETE");
  ASSERT_FALSE(desk.asked().empty());
  const std::string buttonAsks = desk.asked().back().text;
  ASSERT_EQ(buttonAsks, "Delete ALL MARKED Recipes?");
  // Only the part up to and including "record", which has six letters, is compared with the
  // documents. If the word were absent, npos + 6 wraps round to 5, the quote would be five
  // characters long, and the ASSERT below would stop the test.
  const std::string keyQuote = keyAsks.substr(0, keyAsks.find("record") + 6);
  ASSERT_EQ(keyQuote, "You've selected to delete the highlighted record");

  for (const char* doc : {"README.md", "resources/help/rkdemo/AdvancedExample.html"}) {
    SCOPED_TRACE(doc);
    const std::string text = read(doc);
    const std::size_t key = text.find("Delete key"), button = text.find("Delete button");
    ASSERT_NE(key, std::string::npos) << "the key is named";
    ASSERT_NE(button, std::string::npos) << "the button is named";
    // The search starts at the place where the key is named, so the quotation counts only if it
    // follows that name.
    EXPECT_NE(text.find(keyQuote, key), std::string::npos) << "the key's question is quoted after the key";
    EXPECT_NE(text.find(buttonAsks), std::string::npos);
    EXPECT_NE(text.find("marked, use the Delete button"), std::string::npos) << "marked recipes: the button";
    EXPECT_EQ(text.find("Delete then deletes every marked"), std::string::npos);
  }
}
