// The popup example: a recipe browse whose right-click menu filters the list
// and sends record requests to the update recipe form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "browse/qnbrowse.h"
#include "exercises/popup_example.h"
#include "platform/headless/desk.h"
#include "platform/runtime/queue.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Searches depth first: an entry is compared before its own submenu, and the first match wins. The
// text must match exactly, access key included, so "&Insert" is found and "Insert" is not. The
// result points into `menu` and lives no longer than that vector does.
const rt::MenuEntry* entry(const std::vector<rt::MenuEntry>& menu, const std::string& text) {
  for (const rt::MenuEntry& e : menu) {
    if (e.text == text) return &e;
    if (const rt::MenuEntry* inner = entry(e.items, text)) return inner;
  }
  return nullptr;
}

class PopupExample : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test programs running at the same time out of each
    // other's folders.
    dir = fs::temp_directory_path() / ("popup-example-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended early may have left a folder of this name; its records would add to the
    // rows a test expects.
    fs::remove_all(dir);
    fs::create_directories(dir);
    files::setDataFolder(dir);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // Plays the user for the whole test. A popup menu is answered with the id of the entry named
    // by `choose`, or 0 when `choose` is empty or names no entry. Any other request is logged in
    // `messages` and answered with a button.
    desk.respond([this](hl::Asked& a) -> int {
      if (a.kind != rt::ModalRequest::Kind::PopupMenu) {
        messages.push_back(a.text);
        return messageAnswer ? messageAnswer : a.defaultButton;
      }
      // Kept so that a test can look at the menu's check marks after the popup has gone.
      shown = a.popup;
      const rt::MenuEntry* e = choose.empty() ? nullptr : entry(a.popup, choose);
      return e ? e->id : 0;
    });
  }
  void TearDown() override {
    rt::shutdown();  // the window's thread lets go of the file first
    while (RECIPE_USECOUNT > 0) ReleaseFile(RECIPE);
    // Comes after the loop above has given back each remaining use of the recipe file, so the
    // folder is not deleted under an open file.
    files::setDataFolder({});
    fs::remove_all(dir);
  }

  // Numbers the recipes from 1 in the order given and derives the code from the number, so the
  // second name gets RECIPENO 2 and code "C2". Each call starts at 1 again.
  void addRecipes(std::initializer_list<const char*> names) {
    CheckOpen(RECIPE);
    long no = 0;
    for (const char* name : names) {
      // The record buffer is shared by all rounds; without clearing, fields not set below would
      // carry over from the recipe before.
      rt::clearRecord(RCP_LAYOUT, &RCP);
      RCP.RECIPENO = ++no;
      RCP.NAME = name;
      RCP.CODE = "C" + std::to_string(no);
      RCP.TYPE = 1;
      // A failed assertion leaves only this helper and skips its ReleaseFile; the loop in TearDown
      // makes up for that.
      ASSERT_TRUE(RECIPE.add()) << files::errorText();
    }
    ReleaseFile(RECIPE);
  }

  // Runs the browse on the desk and waits at its open window. The default request 0 stands for a
  // call that is no lookup. `response` is filled in only once POPUPEXAMPLE returns, so a test must
  // close the window before reading it.
  void start(int request = 0) {
    desk.start([this, request] {
      REQUESTCODE = request;
      POPUPEXAMPLE();
      response = RESPONSECODE;
    });
    w = desk.window("Vantor Popup Example");
    ASSERT_NE(w, nullptr);
  }

  // Reads the first column of the list's source, where rows and columns count from 1.
  Names rows() const {
    Names out;
    const rt::ListSource* q = w->control(PE_LIST).from;
    for (int r = 1; r <= q->records(); ++r) out.push_back(q->cell(r, 1));
    return out;
  }
  std::string highlighted() const { return w->control(PE_LIST).from->cell(w->selected(PE_LIST), 1); }

  // `choose` has to be set before the click, because the responder reads it while the popup is
  // being answered.
  void pick(const std::string& label) {
    choose = label;
    desk.rightClick(w, "?LIST");
  }

  // The filter items that the next popup shows checked.
  Names checkedFilters() {
    // An empty choice dismisses the popup without picking anything, yet still refreshes `shown`.
    pick("");
    Names out;
    for (const char* f : {"All Dishes", "Beef Dishes", "Chicken Dishes"})
      if (entry(shown, f)->flags & rt::MenuEntry::CHECKED) out.push_back(f);
    return out;
  }

  fs::path dir;
  hl::Desk desk;
  rt::Window* w = nullptr;
  std::string choose;
  std::vector<rt::MenuEntry> shown;
  std::vector<std::string> messages;
  int messageAnswer = 0;  // 0: the default button
  int response = -1;
};

TEST_F(PopupExample, FiltersShowTheMatchingRecipesWithOnlyTheirFilterChecked) {
  // The mixed case matters: "Roast beef" must come before "Roast Chicken", which holds only if
  // case is ignored, and it must pass the beef filter despite its small b.
  addRecipes({"Beef Stew", "Roast Chicken", "Chicken Curry", "Beef Tacos", "Apple Pie", "Roast beef"});
  start();
  EXPECT_EQ(rows(), (Names{"Apple Pie", "Beef Stew", "Beef Tacos", "Chicken Curry", "Roast beef", "Roast Chicken"}));
  EXPECT_EQ(checkedFilters(), Names{"All Dishes"});
  struct Step {
    const char* choose;
    Names rows;
  };
  const std::vector<Step> steps = {
      {"Beef Dishes", {"Beef Stew", "Beef Tacos", "Roast beef"}},
      {"Beef Dishes", {"Beef Stew", "Beef Tacos", "Roast beef"}},  // again: stays checked
      {"Chicken Dishes", {"Chicken Curry", "Roast Chicken"}},
      {"All Dishes", {"Apple Pie", "Beef Stew", "Beef Tacos", "Chicken Curry", "Roast beef", "Roast Chicken"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.choose);
    // Moves the highlight off the first row, so that finding it on row 1 afterwards shows that the
    // pick moved it.
    desk.selectRow(w, "?LIST", 2);
    pick(s.choose);
    EXPECT_EQ(rows(), s.rows);
    EXPECT_EQ(w->selected(PE_LIST), 1) << "the list moved to its top";
    EXPECT_EQ(checkedFilters(), Names{s.choose});
  }
}

TEST_F(PopupExample, AFilterThatMatchesNothingLeavesTheListEmpty) {
  addRecipes({"Beef Stew", "Apple Pie"});
  start();
  pick("Chicken Dishes");
  EXPECT_TRUE(rows().empty());
  // The right click must still bring up the menu when the list has no rows, or the user could not
  // leave the filter.
  pick("All Dishes");
  EXPECT_EQ(rows(), (Names{"Apple Pie", "Beef Stew"}));
}

TEST_F(PopupExample, InsertFromThePopupAddsTheRecipeInNameOrder) {
  addRecipes({"Beef Stew", "Apple Pie"});
  start();
  pick("&Insert");
  rt::Window* form = desk.window("Update Recipe Records");
  ASSERT_NE(form, nullptr) << "the update form opened for a new recipe";
  desk.type(form, "?RCP:NAME", "Banana Bread");
  desk.type(form, "?RCP:CODE", "BANAN");
  desk.choose(form, "?TYPELIST", 3);
  desk.click(form, "?OK");
  EXPECT_EQ(desk.window("Update Recipe Records"), nullptr);
  EXPECT_EQ(rows(), (Names{"Apple Pie", "Banana Bread", "Beef Stew"}));
  // The new name sorts between the two others, and the highlight is expected on it in row 2.
  EXPECT_EQ(highlighted(), "Banana Bread");
}

TEST_F(PopupExample, ChangeAndDeleteActOnTheHighlightedRecipe) {
  addRecipes({"Beef Stew", "Apple Pie", "Corn Bread"});
  start();
  // Rows are in name order, not in the order added: 1 is Apple Pie, 2 Beef Stew, 3 Corn Bread.
  desk.selectRow(w, "?LIST", 2);
  pick("&Change");
  rt::Window* form = desk.window("Update Recipe Records");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->text(form->feq("?RCP:NAME")), "Beef Stew");
  desk.click(form, "?CANCEL");
  ASSERT_EQ(desk.window("Update Recipe Records"), nullptr);
  messageAnswer = rt::BUTTON_OK;  // yes, delete it
  desk.selectRow(w, "?LIST", 3);
  pick("&Delete");
  // The count covers the whole test, so it also shows that the cancelled change asked nothing.
  EXPECT_EQ(messages.size(), 1u) << "the form asked before deleting";
  EXPECT_EQ(rows(), (Names{"Apple Pie", "Beef Stew"}));
}

TEST_F(PopupExample, ATypedLetterOrKeypadDigitLocates) {
  addRecipes({"1 Minute Eggs", "2 Egg Omelet", "Apple Pie", "Beef Stew", "Roast beef"});
  start();
  struct Case {
    int key;
    const char* expected;
  };
  // All four keys go to one window, so the highlight must travel both ways: row 5, then 2, 4 and
  // 1.
  for (Case c : {Case{rt::key('r'), "Roast beef"}, Case{rt::KEY_PAD0 + 2, "2 Egg Omelet"},
                 Case{rt::KEY_SHIFT | rt::key('b'), "Beef Stew"}, Case{'1', "1 Minute Eggs"}}) {
    desk.press(w, "?LIST", c.key);
    EXPECT_EQ(highlighted(), c.expected) << c.key;
  }
}

TEST_F(PopupExample, WithoutALookupRequestSelectIsHiddenAndDisabled) {
  addRecipes({"Beef Stew", "Apple Pie"});
  start();
  EXPECT_TRUE(w->hidden(PE_SELECT));
  EXPECT_TRUE(w->disabled(PE_SELECT));
  desk.click(w, "?CLOSE");
  EXPECT_EQ(response, RESPONSE_CANCELLED);
}

TEST_F(PopupExample, ALookupsSelectReturnsTheHighlightedRecipe) {
  addRecipes({"Beef Stew", "Apple Pie"});
  start(REQUEST_SELECT);
  EXPECT_FALSE(w->hidden(PE_SELECT));
  EXPECT_FALSE(w->disabled(PE_SELECT));
  desk.selectRow(w, "?LIST", 2);
  desk.click(w, "?SELECT");
  EXPECT_EQ(response, RESPONSE_COMPLETED);
  // The choice comes back in the shared record buffer, which must still hold it after the browse
  // has ended.
  EXPECT_EQ(RCP.NAME.str(), "Beef Stew");
}

TEST_F(PopupExample, OutOfBrowseHandlesItWorksWithoutABrowseAndCloses) {
  addRecipes({"Beef Stew"});
  std::vector<int> taken;  // sixty-four browses hold every handle
  // Takes only the free handles and notes them, so that the end of the test gives back exactly
  // those.
  for (int h = 1; h <= qnb::kHandles; ++h)
    if (!qnb::handle(h).InUse) {
      qnb::handle(h).InUse = 1;
      taken.push_back(h);
    }
  start();
  EXPECT_EQ(messages, (std::vector<std::string>{"OUT OF BROWSE HANDLES"}));
  EXPECT_TRUE(rows().empty());
  // Filtering must also cope with having no browse behind the list.
  pick("Chicken Dishes");
  desk.close(w);
  EXPECT_EQ(desk.window("Vantor Popup Example"), nullptr);
  EXPECT_EQ(messages.size(), 1u) << "nothing more to say";
  // The handles are not part of the fixture; left taken, they would be missing for later tests in
  // this process.
  for (int h : taken) QNB_CLOSE(static_cast<std::uint8_t>(h));
}

TEST_F(PopupExample, ALookupsSelectFollowsWhetherTheListHoldsRows) {
  addRecipes({"Beef Stew", "Chicken Curry"});
  start(REQUEST_SELECT);
  EXPECT_FALSE(w->disabled(PE_SELECT));
  pick("Beef Dishes");
  messageAnswer = rt::BUTTON_OK;
  // The beef filter stays on after the delete, so the list runs empty although Chicken Curry is
  // still in the file.
  pick("&Delete");  // the only beef dish
  ASSERT_TRUE(rows().empty());
  EXPECT_TRUE(w->disabled(PE_SELECT)) << "nothing left to select";
  pick("All Dishes");
  EXPECT_EQ(rows(), Names{"Chicken Curry"});
  EXPECT_FALSE(w->disabled(PE_SELECT));
}

}  // namespace
