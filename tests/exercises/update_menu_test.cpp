// The update menu form over the sample recipes, driven headless: courses
// picked through the beginning browse as a lookup of one course, the date
// as the menu's key, the save question, the other station's change, and
// the delete that never opens the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "exercises/browse_beginning.h"
#include "exercises/update_menu.h"
#include "platform/headless/desk.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"
#include "tests/common/list_rows.h"
#include "tests/common/recipe_folder.h"
#include "tests/common/sql_query.h"

namespace {

const long kMarch4 = rt::dateFromYMD(2024, 3, 4);   // the first sample menu: 1, 15, 24
const long kMarch5 = rt::dateFromYMD(2024, 3, 5);    // 2, 16, 25
const long kMarch20 = rt::dateFromYMD(2024, 3, 20);  // no menu

class UpdateMenuForm : public RecipeFolderTest {
 protected:
  void SetUp() override {
    RecipeFolderTest::SetUp();
    sampleData();
  }
  // Runs the form for `action` as the advanced browse does: RECIPE held open
  // by the caller, and for a change or delete the menu of `date` read into
  // MEN. The caller's RCP holds recipe 33, to see that the form gives it back.
  void startForm(int action, long date = 0) {
    desk.start([this, action, date] {
      CheckOpen(RECIPE);
      CheckOpen(MENU);
      rt::clearRecord(MEN_LAYOUT, &MEN);
      if (date != 0) {
        MEN.DATE = date;
        EXPECT_TRUE(MENU.setAt(MEN_KEY_DATE) && MENU.next() && MEN.DATE == date);
      }
      RCP.RECIPENO = 33;
      RCP.NAME = "Buttered Toast";
      REQUESTCODE = action;
      UPDATEMENU();
      response = RESPONSECODE;
      recipeAfter = RCP.RECIPENO;
      stored = MEN;
      ReleaseFile(MENU);
      ReleaseFile(RECIPE);
    });
    w = form();
  }
  rt::Window* form() { return desk.window("Update Menu Records"); }
  rt::Window* lookup() { return desk.window("Beginning Browse Exercise"); }

  // The names the lookup lists, top to bottom.
  std::vector<std::string> listed() { return ListColumn(*lookup(), BB_LIST); }
  // Tabs into a recipe entry, and picks the lookup's row `row`.
  void pick(const char* entry, int row) {
    desk.focus(w, entry);
    rt::Window* l = lookup();
    ASSERT_NE(l, nullptr) << entry << " opens the lookup";
    desk.selectRow(l, "?LIST", row);
    desk.click(l, "?SELECT");
    ASSERT_EQ(lookup(), nullptr);
  }
  // The menu of a date as the file holds it: "main/side/dessert", "" when none.
  std::string menuOf(long date) {
    auto q = [&](const char* column) {
      return std::to_string(sqlNumber(dir / "MENU.db", std::string("SELECT ") + column +
                                                           " FROM MENU WHERE DATE = " + std::to_string(date)));
    };
    if (sqlNumber(dir / "MENU.db", "SELECT COUNT(*) FROM MENU WHERE DATE = " + std::to_string(date)) != 1) return "";
    return q("MAINRCPNO") + "/" + q("SIDERCPNO") + "/" + q("DESSERTRCPNO");
  }

  hl::Desk desk;
  rt::Window* w = nullptr;
  long response = -1;
  long recipeAfter = -1;
  MEN_RECORD stored{};
};

}  // namespace

TEST_F(UpdateMenuForm, EachCourseIsPickedFromALookupOfThatCourseAlone) {
  startForm(REQUEST_INSERT);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->text(UMN_ACTIONMESSAGE), "Record will be Added");
  EXPECT_EQ(w->focus(), UMN_DATE);
  desk.type(w, "?MEN:DATE", "3/20/24");

  desk.focus(w, "?MAINRCPENTRY");
  ASSERT_NE(lookup(), nullptr);
  EXPECT_EQ(RECIPETYPEFILTER.str(), "1");
  EXPECT_FALSE(lookup()->disabled(BB_SELECT)) << "a lookup can select";
  EXPECT_EQ(listed().front(), "Beef Stew");
  for (const std::string& name : listed()) EXPECT_NE(name, "Apple Pie") << "no dessert among the mains";
  desk.press(lookup(), "?LIST", rt::key('a'));  // Apple Pie is a dessert: the mains from "A" on
  EXPECT_EQ(listed().front(), "Beef Stew");
  desk.selectRow(lookup(), "?LIST", 2);  // Beef Stroganoff, 4
  desk.click(lookup(), "?SELECT");
  EXPECT_EQ(w->text(UMN_MAIN), "BSTRO");

  pick("?SIDERCPENTRY", 1);  // Baked Beans, 21
  EXPECT_EQ(RECIPETYPEFILTER.str(), "2");
  EXPECT_EQ(w->text(UMN_SIDE), "BBEAN");
  desk.focus(w, "?DESSERTRCPENTRY");
  EXPECT_EQ(RECIPETYPEFILTER.str(), "3");
  desk.doubleClick(lookup(), "?LIST", 1);  // Apple Pie, 24
  EXPECT_EQ(lookup(), nullptr);
  EXPECT_EQ(w->text(UMN_DESSERT), "APIE");

  desk.click(w, "?OK");
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  EXPECT_EQ(menuOf(kMarch20), "4/21/24");
  EXPECT_EQ(stored.DATE, kMarch20) << "MEN holds the stored menu";
  EXPECT_EQ(recipeAfter, 33) << "the caller's recipe is back in RCP";
}

TEST_F(UpdateMenuForm, ALookupClosedWithoutAPickOrPickingAnotherCourseChangesNothing) {
  startForm(REQUEST_CHANGE, kMarch4);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->text(UMN_MAIN), "BSTEW");
  EXPECT_EQ(w->text(UMN_SIDE), "MASHP");
  EXPECT_EQ(w->text(UMN_DESSERT), "APIE");
  desk.focus(w, "?MAINRCPENTRY");
  desk.click(lookup(), "?CLOSE");
  EXPECT_EQ(w->text(UMN_MAIN), "BSTEW");

  // While the lookup shows Beef Stew, another station makes it a dessert.
  desk.focus(w, "?MEN:DATE");
  desk.focus(w, "?MAINRCPENTRY");
  ASSERT_NE(lookup(), nullptr);
  ASSERT_TRUE(sqlRun(dir / "RECIPE.db", "UPDATE RECIPE SET TYPE = 3 WHERE RECIPENO = 1"));
  desk.selectRow(lookup(), "?LIST", 1);
  desk.click(lookup(), "?SELECT");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "Beef Stew is not a main course.");
  EXPECT_EQ(w->text(UMN_MAIN), "BSTEW");

  // Typing into a recipe entry changes the code shown, never the menu.
  desk.type(w, "?DESSERTRCPENTRY", "BROWN");
  desk.click(lookup(), "?CLOSE");
  desk.click(w, "?OK");
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  EXPECT_EQ(menuOf(kMarch4), "1/15/24");
}

// The keyboard's way through the form: each course's lookup opens once as
// the focus reaches its entry, and afterwards the focus is still on that
// entry (coming back to the form opens nothing), so the next control is the
// next course and at last OK.
TEST_F(UpdateMenuForm, TabbingThroughOpensEachCoursesLookupOnce) {
  startForm(REQUEST_CHANGE, kMarch5);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->focus(), UMN_DATE);
  const struct {
    const char* entry;
    int field;
    const char* ends;  // the lookup's button that ends it
    const char* code;  // the entry's code afterwards
  } courses[] = {
      {"?MAINRCPENTRY", UMN_MAIN, "?SELECT", "BSTEW"},  // the first main dish
      {"?SIDERCPENTRY", UMN_SIDE, "?CLOSE", "GBEAN"},    // as it was
      {"?DESSERTRCPENTRY", UMN_DESSERT, "?SELECT", "APIE"},
  };
  for (const auto& c : courses) {
    desk.focus(w, c.entry);
    ASSERT_NE(lookup(), nullptr) << c.entry;
    desk.selectRow(lookup(), "?LIST", 1);
    desk.click(lookup(), c.ends);
    EXPECT_EQ(lookup(), nullptr) << c.entry;
    desk.activate(w);
    EXPECT_EQ(lookup(), nullptr) << c.entry << ": no second lookup when the form is back";
    EXPECT_EQ(w->focus(), c.field) << c.entry;
    EXPECT_EQ(w->text(c.field), c.code);
  }
  desk.focus(w, "?OK");
  EXPECT_EQ(lookup(), nullptr);
  desk.press(w, "?OK", rt::KEY_ENTER);
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  EXPECT_EQ(menuOf(kMarch5), "1/16/24");
}

// A pick is not the form's answer: the form still knows it was not saved.
TEST_F(UpdateMenuForm, ClosingAfterAPickAsksToSave) {
  startForm(REQUEST_CHANGE, kMarch4);
  pick("?SIDERCPENTRY", 1);  // Baked Beans, 21
  desk.answers({rt::BUTTON_NO});
  desk.close(w);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "Do you want to save the changes to this record?");
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(response, RESPONSE_CANCELLED) << "nothing was written";
  EXPECT_EQ(menuOf(kMarch4), "1/15/24");

  startForm(REQUEST_CHANGE, kMarch4);
  pick("?SIDERCPENTRY", 1);
  desk.answers({rt::BUTTON_YES});
  desk.close(w);
  EXPECT_EQ(form(), nullptr) << "Yes saves as OK does";
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  EXPECT_EQ(menuOf(kMarch4), "1/21/24");
}

TEST_F(UpdateMenuForm, ClosingWithoutAnEditAsksNothing) {
  startForm(REQUEST_CHANGE, kMarch4);
  desk.focus(w, "?MAINRCPENTRY");
  desk.click(lookup(), "?CLOSE");
  desk.click(w, "?CANCEL");
  EXPECT_TRUE(desk.asked().empty());
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(response, RESPONSE_CANCELLED);
}

TEST_F(UpdateMenuForm, TwoMenusCannotHaveOneDateAndAMenuNeedsADate) {
  startForm(REQUEST_INSERT);
  desk.click(w, "?OK");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "Enter the date of this menu.");
  EXPECT_NE(form(), nullptr);
  desk.type(w, "?MEN:DATE", "3/4/24");
  desk.click(w, "?OK");
  ASSERT_EQ(desk.asked().size(), 2u);
  EXPECT_EQ(desk.asked()[1].caption, "Duplicate Key Error");
  EXPECT_NE(desk.asked()[1].text.find("MEN:Key_Date"), std::string::npos) << desk.asked()[1].text;
  EXPECT_EQ(w->focus(), UMN_DATE) << "the form stays, at the date";
  desk.type(w, "?MEN:DATE", "3/20/24");
  desk.click(w, "?OK");
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  EXPECT_EQ(menuOf(kMarch20), "0/0/0") << "a menu without courses is a menu";
  EXPECT_EQ(menuOf(kMarch4), "1/15/24");
}

TEST_F(UpdateMenuForm, AMenuAnotherStationChangedIsNotOverwritten) {
  startForm(REQUEST_CHANGE, kMarch4);
  pick("?SIDERCPENTRY", 1);
  ASSERT_TRUE(sqlRun(dir / "MENU.db", "UPDATE MENU SET DESSERTRCPNO = 30 WHERE DATE = " + std::to_string(kMarch4)));
  // "No" on the offer to try again closes the form: that answer gave up the
  // edit, and the close does not ask about it again (as the recipe form).
  desk.answers({rt::BUTTON_OK, rt::BUTTON_NO});
  desk.click(w, "?OK");
  ASSERT_EQ(desk.asked().size(), 2u);
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
  EXPECT_EQ(desk.asked()[1].caption, "Record Update Error");
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(response, RESPONSE_CANCELLED);
  EXPECT_EQ(menuOf(kMarch4), "1/15/30") << "the other station's menu stays";
}

TEST_F(UpdateMenuForm, ADeleteAsksFirstAndNeverOpensTheForm) {
  startForm(REQUEST_DELETE, kMarch4);  // the confirmation's default is Cancel
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Confirm Delete");
  EXPECT_EQ(response, RESPONSE_CANCELLED);
  EXPECT_EQ(menuOf(kMarch4), "1/15/24");
  desk.answers({rt::BUTTON_OK});
  startForm(REQUEST_DELETE, kMarch4);
  EXPECT_EQ(w, nullptr) << "no window";
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  EXPECT_EQ(menuOf(kMarch4), "");
  EXPECT_EQ(sqlNumber(dir / "MENU.db", "SELECT COUNT(*) FROM MENU"), 9);
}

class RecipeCodes : public RecipeFolderTest {};

TEST_F(RecipeCodes, AreReadByNumberAndBlankWithoutARecipe) {
  CheckOpen(RECIPE);
  RCP.RECIPENO = 7;
  RCP.NAME = "Lasagna";
  RCP.CODE = "LASAG";
  RCP.TYPE = 1;
  ASSERT_TRUE(RECIPE.add());
  RCP.NAME = "mine";
  EXPECT_EQ(RecipeCode(7), "LASAG");
  EXPECT_EQ(RecipeCode(8), "");
  EXPECT_EQ(RecipeCode(0), "");
  EXPECT_EQ(RCP.NAME.str(), "mine") << "RCP is left as it was";
  ReleaseFile(RECIPE);
}
