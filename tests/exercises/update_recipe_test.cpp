// The update recipe form, driven headless over real recipe files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "exercises/update_recipe.h"
#include "platform/headless/desk.h"
#include "tests/common/recipe_folder.h"
#include "platform/runtime/window.h"

namespace {

namespace fs = std::filesystem;

// Runs UPDATERECIPE on a headless desk and checks its window, the questions it asks, its response
// code and the rows left in the file. A test seeds RECIPE, prepares the global RCP buffer, starts
// the form with a request code, and then types and clicks as a user would. RCP is shared by the
// form and by the helpers that seed and read the file, so it has to be cleared or loaded after
// those helpers and before the form starts. Answers to questions are queued before the action that
// raises them, because the question comes up while that action is being carried out.
class UpdateRecipeForm : public RecipeFolderTest {
 protected:

  // Adds recipes straight to the file, as another program would have.
  void addRecipes(std::initializer_list<std::tuple<int, const char*, const char*, int>> rows) {
    CheckOpen(RECIPE);
    for (auto [no, name, code, type] : rows) {
      // The rows go through the same RCP buffer the form uses, so the last one added is still in
      // it afterwards; the insert tests clear the buffer for that reason.
      RCP.RECIPENO = no;
      RCP.NAME = name;
      RCP.CODE = code;
      RCP.TYPE = type;
      ASSERT_TRUE(RECIPE.add()) << files::errorText();
    }
    ReleaseFile(RECIPE);
  }

  // Holds copies of the fields, since RCP is overwritten by each record read.
  struct Stored {
    long no;
    std::string name, code;
    long type;
  };
  std::vector<Stored> recipes() {
    std::vector<Stored> out;
    CheckOpen(RECIPE);
    // Reading by the number key gives the rows in ascending recipe number, which lets the tests
    // index them: with recipes 2, 7 and 8 stored, rows[2] is number 8.
    RECIPE.set(RCP_KEY_RECIPENO);
    while (RECIPE.next()) out.push_back({RCP.RECIPENO, RCP.NAME.str(), RCP.CODE.str(), RCP.TYPE});
    ReleaseFile(RECIPE);
    return out;
  }

  // Starts the form for `action` with the record buffer as given.
  void startForm(int action) {
    desk.start([this, action] {
      REQUESTCODE = action;
      UPDATERECIPE();
      // Set only once the form procedure returns. While a window is open, response still has its
      // earlier value; a delete, which opens no window, has set it by the time startForm is back.
      response = RESPONSECODE;
    });
  }

  // Reads the first recipe the way a calling browse does: the file stays
  // open (the browse holds it) with the record current.
  void loadFirstRecipe() {
    CheckOpen(RECIPE);
    RECIPE.set(RCP_KEY_RECIPENO);
    ASSERT_TRUE(RECIPE.next());
  }

  // Gives nullptr when no such window is open, which is how the tests see that the form has closed
  // or never opened.
  rt::Window* form() { return desk.window("Update Recipe Records"); }

  hl::Desk desk;
  long response = -1;
};

TEST_F(UpdateRecipeForm, InsertIntoAnEmptyFileGetsNumberOne) {
  std::memset(&RCP, 0, sizeof RCP);
  rt::clearRecord(RCP_LAYOUT, &RCP);
  startForm(REQUEST_INSERT);
  rt::Window* w = form();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->text(URC_ACTIONMESSAGE), "Record will be Added");
  EXPECT_EQ(w->selected(URC_TYPELIST), 1) << "a new recipe starts as a main course";
  desk.type(w, "?RCP:NAME", "Apple Pie");
  desk.type(w, "?RCP:CODE", "APPLE");
  // The row picked in the course list is the number stored: row 3 becomes TYPE 3.
  desk.choose(w, "?TYPELIST", 3);
  desk.click(w, "?OK");
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  auto rows = recipes();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].no, 1);
  EXPECT_EQ(rows[0].name, "Apple Pie");
  EXPECT_EQ(rows[0].code, "APPLE");
  EXPECT_EQ(rows[0].type, 3);
  EXPECT_TRUE(desk.asked().empty());
}

TEST_F(UpdateRecipeForm, InsertTakesTheHighestNumberPlusOneEvenWithGaps) {
  // The gap tells the possible rules apart: the highest number plus one gives 8, while the first
  // free number would be 1 and the row count plus one would be 3.
  addRecipes({{2, "Beef Stew", "BSTEW", 1}, {7, "Rice", "RICE", 2}});
  rt::clearRecord(RCP_LAYOUT, &RCP);
  startForm(REQUEST_INSERT);
  rt::Window* w = form();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w->text(URC_RECIPENO).find('8'), std::string::npos) << w->text(URC_RECIPENO);
  // The number is reserved in the file while the form is open.
  desk.type(w, "?RCP:NAME", "Toast");
  desk.type(w, "?RCP:CODE", "TOAST");
  desk.click(w, "?OK");
  auto rows = recipes();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].no, 8);
  EXPECT_EQ(rows[2].name, "Toast");
}

TEST_F(UpdateRecipeForm, CancellingAnEditedInsertAsksAndNoLeavesNoRecord) {
  addRecipes({{1, "Beef Stew", "BSTEW", 1}});
  rt::clearRecord(RCP_LAYOUT, &RCP);
  startForm(REQUEST_INSERT);
  rt::Window* w = form();
  desk.type(w, "?RCP:NAME", "Half Done");
  desk.answers({rt::BUTTON_NO});
  desk.click(w, "?CANCEL");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Update Cancelled");
  EXPECT_EQ(desk.asked()[0].text, "Do you want to save the changes to this record?");
  EXPECT_EQ(desk.asked()[0].defaultButton, rt::BUTTON_NO);
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(response, RESPONSE_CANCELLED);
  ASSERT_EQ(recipes().size(), 1u) << "the reserved number is given up";

  // The next insert gets the same number again.
  rt::clearRecord(RCP_LAYOUT, &RCP);
  // Forgets the first run's question, so that the check for no questions below speaks of the
  // second run alone.
  desk.clearAsked();
  startForm(REQUEST_INSERT);
  w = form();
  ASSERT_NE(w, nullptr);
  // Only recipe 1 is left, so the next number is 1 + 1 = 2; a reserved record left behind by the
  // cancelled insert would have made it 3.
  EXPECT_NE(w->text(URC_RECIPENO).find('2'), std::string::npos);
  desk.click(w, "?CANCEL");
  EXPECT_TRUE(desk.asked().empty()) << "closing an untouched form asks nothing";
  EXPECT_EQ(recipes().size(), 1u);
}

TEST_F(UpdateRecipeForm, ClosingAfterEditingAndAnsweringYesSaves) {
  addRecipes({{1, "Beef Stew", "BSTEW", 1}});
  rt::clearRecord(RCP_LAYOUT, &RCP);
  startForm(REQUEST_INSERT);
  rt::Window* w = form();
  desk.type(w, "?RCP:NAME", "Corn Bread");
  desk.type(w, "?RCP:CODE", "CORN");
  desk.answers({rt::BUTTON_YES});
  // Closes the window itself instead of pressing a button; the Yes queued above must then store
  // the record just as OK would.
  desk.close(w);
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  auto rows = recipes();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, "Corn Bread");
}

TEST_F(UpdateRecipeForm, ADuplicateNameNamesTheKeyAndKeepsTheFormOpen) {
  addRecipes({{1, "Beef Stew", "BSTEW", 1}});
  rt::clearRecord(RCP_LAYOUT, &RCP);
  startForm(REQUEST_INSERT);
  rt::Window* w = form();
  desk.type(w, "?RCP:NAME", "Beef Stew");
  // The code differs from the stored recipe's, so the clash set up here is in the name, and the
  // message has to name that key.
  desk.type(w, "?RCP:CODE", "OTHER");
  desk.click(w, "?OK");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Duplicate Key Error");
  EXPECT_EQ(desk.asked()[0].text, "Adding this record creates a duplicate entry for the key:RCP:Key_Name");
  ASSERT_NE(form(), nullptr);
  EXPECT_EQ(w->focus(), URC_RECIPENO);
  // Corrected, it goes in.
  desk.type(w, "?RCP:NAME", "Beef Pie");
  desk.click(w, "?OK");
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(recipes().size(), 2u);
}

TEST_F(UpdateRecipeForm, ARecipeWithoutANameIsRefusedAndTheFocusGoesBackToTheName) {
  addRecipes({{1, "Beef Stew", "BSTEW", 1}});
  struct Case {
    const char* how;
    int action;
    const char* code;
  };
  // One file serves both passes. The insert ends with a blank code and the change with a filled
  // one, and the names built from c.how differ, so the passes do not collide on the name key.
  for (Case c : {Case{"inserted", REQUEST_INSERT, ""}, Case{"changed", REQUEST_CHANGE, "NAMED"}}) {
    SCOPED_TRACE(c.how);
    desk.clearAsked();
    if (c.action == REQUEST_CHANGE)
      loadFirstRecipe();
    else
      rt::clearRecord(RCP_LAYOUT, &RCP);
    startForm(c.action);
    rt::Window* w = form();
    ASSERT_NE(w, nullptr);
    // Spaces alone count as no name.
    desk.type(w, "?RCP:NAME", "   ");
    desk.type(w, "?RCP:CODE", "NONAM");
    desk.click(w, "?OK");
    ASSERT_EQ(desk.asked().size(), 1u);
    EXPECT_EQ(desk.asked()[0].text, "Please enter a name for the recipe.");
    ASSERT_EQ(form(), w) << "the form stays open";
    EXPECT_EQ(w->focus(), URC_NAME);
    // With a name it goes in; a blank code is allowed.
    desk.type(w, "?RCP:NAME", std::string("Named When ") + c.how);
    desk.type(w, "?RCP:CODE", c.code);
    desk.click(w, "?OK");
    EXPECT_EQ(form(), nullptr);
    EXPECT_EQ(response, RESPONSE_COMPLETED);
    // Gives back the open that loadFirstRecipe took; the insert pass took none.
    if (c.action == REQUEST_CHANGE) ReleaseFile(RECIPE);
  }
  for (const Stored& r : recipes()) EXPECT_FALSE(r.name.empty()) << "no nameless recipe was stored";
}

TEST_F(UpdateRecipeForm, ChangeWritesBackAndAnOtherStationsChangeIsRefused) {
  addRecipes({{1, "Beef Stew", "BSTEW", 1}});
  loadFirstRecipe();
  startForm(REQUEST_CHANGE);
  rt::Window* w = form();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->text(URC_ACTIONMESSAGE), "Record will be Changed");
  desk.type(w, "?RCP:NAME", "Beef Stew Deluxe");
  desk.click(w, "?OK");
  EXPECT_TRUE(desk.asked().empty());
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  EXPECT_EQ(recipes()[0].name, "Beef Stew Deluxe");
  desk.clearAsked();

  // Now another station changes the record while our form is open.
  loadFirstRecipe();
  startForm(REQUEST_CHANGE);
  w = form();
  ASSERT_NE(w, nullptr);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "RECIPE.db").c_str(), &db), SQLITE_OK);
    // Written through a separate connection after the form has its record. It touches CODE while
    // the form edits NAME, so the refusal covers the whole record, not just a field both sides
    // changed.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE RECIPE SET CODE = 'THEM' WHERE RECIPENO = 1", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  desk.type(w, "?RCP:NAME", "Mine");
  // Refused: "changed by another station", then the offer to try again;
  // trying again is refused the same way, "No" gives up.
  desk.answers({rt::BUTTON_OK, rt::BUTTON_YES, rt::BUTTON_OK, rt::BUTTON_NO});
  desk.click(w, "?OK");
  // Giving up closes the form: that No was the decision about the unsaved
  // edits, and the close does not ask about them again.
  ASSERT_EQ(desk.asked().size(), 4u);
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
  EXPECT_EQ(desk.asked()[1].caption, "Record Update Error");
  EXPECT_EQ(desk.asked()[2].text, "This record was changed by another station.");
  EXPECT_EQ(desk.asked()[3].caption, "Record Update Error");
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(response, RESPONSE_CANCELLED);
  auto rows = recipes();
  EXPECT_EQ(rows[0].name, "Beef Stew Deluxe") << "our change never overwrote theirs";
  EXPECT_EQ(rows[0].code, "THEM");
}

TEST_F(UpdateRecipeForm, DeleteAsksFirstAndNeverOpensTheWindow) {
  addRecipes({{1, "Beef Stew", "BSTEW", 1}, {2, "Rice", "RICE", 2}});
  loadFirstRecipe();
  desk.answers({rt::BUTTON_CANCEL});
  startForm(REQUEST_DELETE);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Confirm Delete");
  EXPECT_EQ(response, RESPONSE_CANCELLED);
  EXPECT_EQ(recipes().size(), 2u);

  // recipes() has read the file to its end through RCP, so recipe 1 must be made current again
  // before it can be deleted.
  loadFirstRecipe();
  desk.answers({rt::BUTTON_OK});
  startForm(REQUEST_DELETE);
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  auto rows = recipes();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Rice");
}

TEST_F(UpdateRecipeForm, ARecipeWithoutACourseOpensAsMain) {
  addRecipes({{1, "Mystery", "MYST", 0}});
  loadFirstRecipe();
  startForm(REQUEST_CHANGE);
  rt::Window* w = form();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->selected(URC_TYPELIST), 1);
  desk.click(w, "?CANCEL");
  EXPECT_TRUE(desk.asked().empty()) << "the course the form chose is not an edit";
  // Saved, the recipe is a main course.
  loadFirstRecipe();
  startForm(REQUEST_CHANGE);
  ASSERT_NE(form(), nullptr);
  desk.type(form(), "?RCP:CODE", "MYSTR");
  desk.click(form(), "?OK");
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  // Only the code was typed, yet TYPE goes from 0 to 1: the course the form chose on opening is
  // stored with the edit.
  EXPECT_EQ(recipes()[0].type, 1);
}

}  // namespace

TEST_F(UpdateRecipeForm, InsertAfterTheHighestNumberSaysTheNumbersAreUsedUp) {
  // One more than 99999 is 100000, above the highest number a recipe can have, so the insert must
  // fail instead of storing a changed number.
  addRecipes({{99999, "Last Dish", "LAST", 1}});
  rt::clearRecord(RCP_LAYOUT, &RCP);
  // No answer is queued, so the desk takes the question's default button, Cancel, and the form
  // ends without a window.
  startForm(REQUEST_INSERT);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Auto Increment Error");
  EXPECT_EQ(desk.asked()[0].text,
            "Attempts to automatically number this record have failed.  Error: The recipe numbers are "
            "used up (99999 is the highest a recipe number holds) (22003).");
  EXPECT_EQ(form(), nullptr) << "Cancel gives up the insert";
  auto rows = recipes();
  ASSERT_EQ(rows.size(), 1u) << "no record with a clamped number";
  EXPECT_EQ(rows[0].no, 99999);
}
