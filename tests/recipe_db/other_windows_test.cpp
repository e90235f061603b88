// A record being changed or deleted in one window while other windows of
// the program read the same file. The record buffers and each file's
// current record are program-wide, and another window's thread runs
// whenever this one waits for its user: a second browse scrolled, a list's
// refresh. The edit must still save or delete its own record, and a real
// change by another window must still be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/recipe_db.h"
#include "exercises/browse_advanced.h"
#include "exercises/browse_beginning.h"
#include "exercises/browse_intermediate.h"
#include "exercises/popup_example.h"
#include "exercises/row_updaters.h"
#include "platform/headless/desk.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/window_backend.h"
#include "tests/common/list_rows.h"
#include "tests/common/program_body.h"
#include "tests/common/recipe_folder.h"

namespace {

constexpr long APPLE_PIE = 24;  // Apples, Sugar, Cinnamon, Pie crust; steps 1..4

// The files as another user sees them, through connections of their own.
struct Look {
  RCP_RECORD rcp{};
  ING_RECORD ing{};
  INS_RECORD ins{};
  MEN_RECORD men{};
  files::KeyedFile recipe{"RECIPE", RCP_LAYOUT, &rcp, {RECIPE.keyDef(1), RECIPE.keyDef(2), RECIPE.keyDef(3)}};
  files::KeyedFile ingredient{"INGREDIENT", ING_LAYOUT, &ing, {INGREDIENT.keyDef(1), INGREDIENT.keyDef(2)}};
  files::KeyedFile instruction{"INSTRUCTION", INS_LAYOUT, &ins, {INSTRUCTION.keyDef(1)}};
  files::KeyedFile menu{"MENU", MEN_LAYOUT, &men, {MENU.keyDef(1)}};
  Look() {
    for (files::KeyedFile* f : {&recipe, &ingredient, &instruction, &menu}) EXPECT_TRUE(f->open()) << f->name();
  }
  ~Look() {
    for (files::KeyedFile* f : {&recipe, &ingredient, &instruction, &menu}) f->close();
  }
  // "" when there is no such recipe.
  std::string recipeName(long no) {
    rt::clearRecord(RCP_LAYOUT, &rcp);
    rcp.RECIPENO = no;
    bool found = recipe.setAt({&recipe, 1}) && recipe.next() && rcp.RECIPENO == no;
    return found ? rcp.NAME.str() : "";
  }
  long recipeNo(const std::string& name) {
    rt::clearRecord(RCP_LAYOUT, &rcp);
    rcp.NAME = name;
    return recipe.setAt({&recipe, 2}) && recipe.next() && rcp.NAME == name ? static_cast<long>(rcp.RECIPENO) : 0;
  }
  // Every ingredient of a recipe as "name measure quantity", in name order.
  std::vector<std::string> ingredients(long no) {
    std::vector<std::string> out;
    rt::clearRecord(ING_LAYOUT, &ing, -1);
    ing.RECIPENO = no;
    if (!ingredient.setAt({&ingredient, 1})) return out;
    while (ingredient.next() && ing.RECIPENO == no)
      out.push_back(ing.INGREDIENT.str() + " " + ing.MEASURE.str() + " " + std::to_string(ing.QUANTITY));
    return out;
  }
  std::vector<std::string> steps(long no) {
    std::vector<std::string> out;
    rt::clearRecord(INS_LAYOUT, &ins, -1);
    ins.RECIPENO = no;
    if (!instruction.setAt({&instruction, 1})) return out;
    while (instruction.next() && ins.RECIPENO == no)
      out.push_back(std::to_string(ins.STEP) + " " + ins.INSTRUCTION.str());
    return out;
  }
  // Every menu as "date main side dessert", in date order.
  std::vector<std::string> menus() {
    std::vector<std::string> out;
    if (!menu.set({&menu, 1})) return out;
    while (menu.next())
      out.push_back(std::to_string(men.DATE) + " " + std::to_string(men.MAINRCPNO) + " " +
                    std::to_string(men.SIDERCPNO) + " " + std::to_string(men.DESSERTRCPNO));
    return out;
  }
};

const rt::MenuEntry* entry(const std::vector<rt::MenuEntry>& menu, const std::string& text) {
  for (const rt::MenuEntry& e : menu) {
    if (e.text == text) return &e;
    if (const rt::MenuEntry* inner = entry(e.items, text)) return inner;
  }
  return nullptr;
}

class OtherWindows : public RecipeFolderTest {
 public:
  void SetUp() override {
    RecipeFolderTest::SetUp();
    sampleData();
    // Popup menus answer the item `choose`; messages their default button,
    // or what a test queued.
    desk.respond([this](hl::Asked& a) -> int {
      if (a.kind != rt::ModalRequest::Kind::PopupMenu) return a.defaultButton;
      const rt::MenuEntry* e = entry(a.popup, choose);
      return e ? e->id : 0;
    });
  }
  // The windows of `procs`, each on a thread of its own, in that order.
  std::vector<rt::Window*> open(std::vector<rt::Procedure> procs) {
    desk.start([procs] { programBody(procs); });
    std::vector<rt::Window*> out = desk.windows();
    out.erase(std::remove_if(out.begin(), out.end(), [](rt::Window* w) { return w->title() == "body"; }),
              out.end());
    EXPECT_EQ(out.size(), procs.size());
    return out;
  }
  static std::string cell(rt::Window* w, int list, int row, int col = 1) { return ListCell(*w, list, row, col); }
  std::string asked() const {
    std::string out;
    for (const hl::Asked& a : desk.asked())
      if (a.kind == rt::ModalRequest::Kind::Message) out += "[" + a.caption + ": " + a.text + "] ";
    return out;
  }

  hl::Desk desk;
  std::string choose;  // the popup item the next right click picks
};

// ---- RECIPE: the update recipe form ---------------------------------------------

// A form's recipe, changed while another window scrolls over RECIPE: from a
// beginning browse and from the popup example.
struct FormCaller {
  const char* name;
  rt::Procedure proc;
  std::function<void(OtherWindows&, rt::Window*)> change;  // opens the form on row 2
};

class RecipeFormCaller : public OtherWindows, public ::testing::WithParamInterface<FormCaller> {};

TEST_P(RecipeFormCaller, SavesItsOwnRecipeWhateverAnotherWindowRead) {
  std::vector<rt::Window*> w = open({GetParam().proc, BROWSEBEGINNING});
  ASSERT_EQ(w.size(), 2u);
  const std::string name = cell(w[0], 1, 2);
  const long no = Look().recipeNo(name);
  ASSERT_NE(no, 0) << name;
  GetParam().change(*this, w[0]);
  rt::Window* form = desk.window("Update Recipe Records");
  ASSERT_NE(form, nullptr);

  desk.scroll(w[1], "?LIST", rt::EVENT_SCROLLBOTTOM);  // reads the last page into RCP
  const std::string last = cell(w[1], BB_LIST, w[1]->control(BB_LIST).from->records());
  desk.activate(form);  // and the form is shown anew
  EXPECT_EQ(rt::trimRight(form->text(form->feq("?RCP:NAME"))), name) << "the form shows its own recipe";

  desk.type(form, "?RCP:NAME", name + " Deluxe");
  desk.click(form, "?OK");
  EXPECT_EQ(asked(), "");
  EXPECT_EQ(desk.window("Update Recipe Records"), nullptr);
  Look look;
  EXPECT_EQ(look.recipeName(no), name + " Deluxe");
  EXPECT_NE(look.recipeNo(last), 0) << last << " is untouched";
  EXPECT_EQ(cell(w[0], 1, w[0]->selected(1)), name + " Deluxe") << "on the caller's highlighted row";
}

INSTANTIATE_TEST_SUITE_P(
    OtherWindows, RecipeFormCaller,
    ::testing::Values(FormCaller{"BeginningBrowse", BROWSEBEGINNING,
                                 [](OtherWindows& t, rt::Window* w) {
                                   t.desk.selectRow(w, "?LIST", 2);
                                   t.desk.click(w, "?CHANGE");
                                 }},
                      FormCaller{"PopupExample", POPUPEXAMPLE,
                                 [](OtherWindows& t, rt::Window* w) {
                                   t.desk.selectRow(w, "?LIST", 2);
                                   t.choose = "&Change";
                                   t.desk.rightClick(w, "?LIST");
                                 }}),
    [](const ::testing::TestParamInfo<FormCaller>& i) { return std::string(i.param.name); });

// While the confirmation is up, another window reads RECIPE: the recipe the
// user chose goes, with its ingredients and steps, and no other.
TEST_F(OtherWindows, TheRecipeFormDeletesItsOwnRecipeWhateverAnotherWindowRead) {
  std::vector<rt::Window*> w = open({BROWSEBEGINNING, BROWSEBEGINNING});
  ASSERT_EQ(w.size(), 2u);
  desk.selectRow(w[0], "?LIST", 2);
  const long no = Look().recipeNo(cell(w[0], BB_LIST, 2));
  Look before;
  const std::vector<std::string> applePie = before.ingredients(APPLE_PIE);
  ASSERT_FALSE(applePie.empty());
  desk.respond([](hl::Asked& a) -> int {
    if (a.caption == "Confirm Delete") {
      // As the other browse's page load does while the box waits.
      RECIPE.set(RCP_KEY_RECIPENO);
      while (RECIPE.next() && RCP.RECIPENO != APPLE_PIE) {
      }
      return rt::BUTTON_OK;
    }
    return a.defaultButton;
  });
  desk.click(w[0], "?DELETE");
  EXPECT_EQ(desk.asked().size(), 1u) << asked();
  Look look;
  EXPECT_EQ(look.recipeName(no), "");
  EXPECT_TRUE(look.ingredients(no).empty());
  EXPECT_TRUE(look.steps(no).empty());
  EXPECT_EQ(look.recipeName(APPLE_PIE), "Apple Pie");
  EXPECT_EQ(look.ingredients(APPLE_PIE), applePie);
}

// Both browses change one recipe; the second to save is refused, however
// the file was read in between.
TEST_F(OtherWindows, AChangeByAnotherWindowIsStillRefused) {
  std::vector<rt::Window*> w = open({BROWSEBEGINNING, BROWSEBEGINNING});
  ASSERT_EQ(w.size(), 2u);
  desk.selectRow(w[0], "?LIST", 2);
  desk.selectRow(w[1], "?LIST", 2);
  const std::string name = cell(w[0], BB_LIST, 2);
  const long no = Look().recipeNo(name);
  desk.click(w[0], "?CHANGE");
  rt::Window* mine = desk.window("Update Recipe Records");
  desk.click(w[1], "?CHANGE");
  rt::Window* theirs = desk.window("Update Recipe Records");
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, mine);
  desk.type(theirs, "?RCP:CODE", "THEIR");
  desk.click(theirs, "?OK");
  ASSERT_EQ(asked(), "");
  desk.scroll(w[1], "?LIST", rt::EVENT_SCROLLBOTTOM);

  desk.type(mine, "?RCP:CODE", "MINE");
  desk.answers({rt::BUTTON_OK, rt::BUTTON_CANCEL});  // then stay in the form
  desk.click(mine, "?OK");
  ASSERT_EQ(desk.asked().size(), 2u) << asked();
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
  EXPECT_EQ(rt::trimRight(mine->text(mine->feq("?RCP:CODE"))), "THEIR") << "the form shows their version";
  RCP_RECORD r{};
  files::KeyedFile other{"RECIPE", RCP_LAYOUT, &r, {RECIPE.keyDef(1), RECIPE.keyDef(2), RECIPE.keyDef(3)}};
  ASSERT_TRUE(other.open());
  r.RECIPENO = no;
  ASSERT_TRUE(other.setAt({&other, 1}) && other.next());
  EXPECT_EQ(r.CODE.str(), "THEIR");
  EXPECT_EQ(r.NAME.str(), name);
  other.close();
}

// Refused for another station's change, the form shows that station's
// version of its own recipe, however another window read RECIPE while the
// message was up.
TEST_F(OtherWindows, RefusedTheFormShowsTheOtherStationsVersionWhateverAnotherWindowReadMeanwhile) {
  std::vector<rt::Window*> w = open({BROWSEBEGINNING});
  ASSERT_EQ(w.size(), 1u);
  desk.selectRow(w[0], "?LIST", 2);
  const std::string name = cell(w[0], BB_LIST, 2);
  desk.click(w[0], "?CHANGE");
  rt::Window* form = desk.window("Update Recipe Records");
  ASSERT_NE(form, nullptr);
  Look station;
  const long no = station.recipeNo(name);
  ASSERT_NE(no, 0) << name;
  ASSERT_NE(no, APPLE_PIE);
  station.rcp.CODE = "THEIR";
  ASSERT_TRUE(station.recipe.put()) << files::errorText();

  desk.respond([](hl::Asked& a) -> int {
    if (a.text == "This record was changed by another station.") {
      // As another browse's page load does while the box waits.
      RECIPE.set(RCP_KEY_RECIPENO);
      while (RECIPE.next() && RCP.RECIPENO != APPLE_PIE) {
      }
      return rt::BUTTON_OK;
    }
    return rt::BUTTON_CANCEL;  // the offer to try again: stay in the form
  });
  desk.type(form, "?RCP:CODE", "MINE");
  desk.click(form, "?OK");
  ASSERT_EQ(desk.asked().size(), 2u) << asked();
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
  auto shown = [form](const char* id) { return rt::trimRight(form->text(form->feq(id))); };
  EXPECT_EQ(std::stol(shown("?RCP:RECIPENO")), no);
  EXPECT_EQ(shown("?RCP:NAME"), name);
  EXPECT_EQ(shown("?RCP:CODE"), "THEIR");
}

// ---- MENU: the update menu form of the advanced browse --------------------------

TEST_F(OtherWindows, TheMenuFormSavesAndDeletesItsOwnMenuWhateverAnotherWindowRead) {
  std::vector<rt::Window*> w = open({BROWSEADVANCED, BROWSEADVANCED});
  ASSERT_EQ(w.size(), 2u);
  std::vector<std::string> menus = Look().menus();
  ASSERT_GE(menus.size(), 3u);

  desk.selectRow(w[0], "?LIST4", 1);
  desk.click(w[0], "?CHANGE");
  rt::Window* form = desk.window("Update Menu Records");
  ASSERT_NE(form, nullptr);
  desk.scroll(w[1], "?LIST4", rt::EVENT_SCROLLBOTTOM);
  ASSERT_EQ(std::stol(menus[0]), rt::dateFromYMD(2024, 3, 4));
  desk.type(form, "?MEN:DATE", "3/3/24");
  desk.click(form, "?OK");
  EXPECT_EQ(asked(), "");
  menus[0].replace(0, menus[0].find(' '), std::to_string(rt::dateFromYMD(2024, 3, 3)));
  EXPECT_EQ(Look().menus(), menus) << "the first menu a day earlier, the others as they were";

  desk.respond([](hl::Asked& a) -> int {
    if (a.caption != "Confirm Delete") return a.defaultButton;
    MENU.setEnd(MEN_KEY_DATE);  // as the other browse's page load does
    MENU.previous();
    return rt::BUTTON_OK;
  });
  desk.selectRow(w[0], "?LIST4", 1);
  desk.click(w[0], "?DELETE");
  EXPECT_EQ(desk.asked().size(), 1u) << asked();
  menus.erase(menus.begin());
  EXPECT_EQ(Look().menus(), menus);
}

// ---- INGREDIENT and INSTRUCTION: the row updaters ---------------------------------

// A row edited in place in one browse while another browse of the same kind
// reads the row's file (another recipe chosen there), then deleted while
// the other reads it again. The rows are Apple Pie's, the first recipe.
struct RowCase {
  const char* name;
  rt::Procedure proc;
  const char *recipes, *rows, *change, *del;
  int editor;  // the edit control the new text goes into
  const char* typed;
  std::vector<std::string> (Look::*file)(long);  // the rows as the file has them
  void (*otherRead)();  // what the other browse's page load reads
  std::vector<std::string> saved, deleted;  // after the change of row 2, after the delete of row 1
};

class RowUpdater : public OtherWindows, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowUpdater, SavesAndDeletesItsOwnRowWhateverAnotherWindowRead) {
  const RowCase& c = GetParam();
  std::vector<rt::Window*> w = open({c.proc, c.proc});
  ASSERT_EQ(w.size(), 2u);
  desk.selectRow(w[0], c.rows, 2);
  desk.click(w[0], c.change);
  ASSERT_FALSE(w[0]->createdControls().empty()) << "the row is being edited";
  desk.selectRow(w[1], c.recipes, 5);  // loads another recipe's rows
  desk.type(w[0], c.editor, c.typed);
  desk.press(w[0], c.editor, rt::KEY_CTRLENTER);
  EXPECT_EQ(asked(), "");
  EXPECT_TRUE(w[0]->createdControls().empty()) << "saved";
  {
    Look look;
    EXPECT_EQ((look.*c.file)(APPLE_PIE), c.saved);
  }

  desk.respond([&](hl::Asked& a) -> int {
    if (a.caption != "Confirm Delete") return a.defaultButton;
    c.otherRead();
    return rt::BUTTON_OK;
  });
  desk.selectRow(w[0], c.rows, 1);
  desk.click(w[0], c.del);
  EXPECT_EQ(desk.asked().size(), 1u) << asked();
  Look look;
  EXPECT_EQ((look.*c.file)(APPLE_PIE), c.deleted) << asked();
}

// A row left as it was, stopped after the other browse read the row's file
// into the shared buffer: the edit controls still show the row when the
// window is shown anew, and Escape ends the edit without a question,
// writing nothing, with the list on the row it was on.
TEST_P(RowUpdater, AnUntouchedRowStopsQuietlyWhateverAnotherWindowRead) {
  const RowCase& c = GetParam();
  std::vector<rt::Window*> w = open({c.proc, c.proc});
  ASSERT_EQ(w.size(), 2u);
  const int list = w[0]->feq(c.rows);
  const std::vector<std::string> before = (Look().*c.file)(APPLE_PIE);
  const std::vector<std::string> rows = ListColumn(*w[0], list);
  desk.selectRow(w[0], c.rows, 2);
  desk.click(w[0], c.change);
  const std::vector<int> editors = w[0]->createdControls();
  ASSERT_FALSE(editors.empty()) << "the row is being edited";
  std::vector<std::string> shown;
  for (int f : editors) shown.push_back(w[0]->text(f));

  desk.selectRow(w[1], c.recipes, 5);  // loads another recipe's rows
  w[0]->display();
  for (std::size_t i = 0; i < editors.size(); ++i)
    EXPECT_EQ(w[0]->text(editors[i]), shown[i]) << "edit control " << editors[i];
  desk.press(w[0], c.editor, rt::KEY_ESC);
  EXPECT_EQ(asked(), "") << "nothing was typed: nothing to ask";
  EXPECT_TRUE(w[0]->createdControls().empty()) << "the edit is over";
  EXPECT_EQ((Look().*c.file)(APPLE_PIE), before) << "nothing was written";
  EXPECT_EQ(ListColumn(*w[0], list), rows);
  EXPECT_EQ(w[0]->selected(list), 2);
}

// The record shown below the lists is the one highlighted there, after
// another window of the same kind read other records into the shared
// buffers and the window is shown anew.
struct ShownCase {
  const char* name;
  rt::Procedure proc;
  const char* recipes;
  int nameColumn;
  const char* ingredients;  // null: the window shows no ingredient
};

class RecordBelowTheLists : public OtherWindows, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(RecordBelowTheLists, IsTheHighlightedOneWhateverAnotherWindowRead) {
  const ShownCase& c = GetParam();
  std::vector<rt::Window*> w = open({c.proc, c.proc});
  ASSERT_EQ(w.size(), 2u);
  rt::Window& mine = *w[0];
  if (c.ingredients) desk.selectRow(&mine, c.ingredients, 2);
  const std::string recipe = HighlightedCell(mine, mine.feq(c.recipes), c.nameColumn);
  const std::string ingredient = c.ingredients ? HighlightedCell(mine, mine.feq(c.ingredients)) : "";
  ASSERT_EQ(mine.text(mine.feq("?RCP:NAME")), recipe);

  desk.selectRow(w[1], c.recipes, 5);  // reads another recipe (and its ingredients)
  ASSERT_NE(HighlightedCell(*w[1], w[1]->feq(c.recipes), c.nameColumn), recipe);
  mine.display();
  EXPECT_EQ(mine.text(mine.feq("?RCP:NAME")), recipe);
  EXPECT_EQ(std::stol(mine.text(mine.feq("?RCP:RECIPENO"))), APPLE_PIE);
  if (c.ingredients) {
    EXPECT_EQ(mine.text(mine.feq("?ING:INGREDIENT")), ingredient);
    EXPECT_EQ(std::stol(mine.text(mine.feq("?ING:RECIPENO"))), APPLE_PIE);
  }
}

INSTANTIATE_TEST_SUITE_P(OtherWindows, RecordBelowTheLists,
                         ::testing::Values(ShownCase{"Beginning", BROWSEBEGINNING, "?LIST", 1, nullptr},
                                           ShownCase{"Intermediate", BROWSEINTERMEDIATE, "?RECIPES", 2,
                                                     "?INGREDIENTS"}),
                         [](const ::testing::TestParamInfo<ShownCase>& i) { return std::string(i.param.name); });

void lastIngredient() {
  INGREDIENT.setEnd(ING_KEY_INGREDIENT);
  INGREDIENT.previous();
}
void lastStep() {
  INSTRUCTION.setEnd(INS_KEY_STEP);
  INSTRUCTION.previous();
}

INSTANTIATE_TEST_SUITE_P(
    OtherWindows, RowUpdater,
    ::testing::Values(
        RowCase{"IntermediateIngredient", BROWSEINTERMEDIATE, "?RECIPES", "?INGREDIENTS", "?INGCHANGE",
                "?INGDELETE", BI_EDIT_QUANTITY, "5", &Look::ingredients, lastIngredient,
                {"Apples each 6", "Cinnamon tsp 5", "Pie crust each 2", "Sugar cup 1"},
                {"Cinnamon tsp 5", "Pie crust each 2", "Sugar cup 1"}},
        RowCase{"AdvancedIngredient", BROWSEADVANCED, "?LIST1", "?LIST2", "?CHANGE", "?DELETE", ING_EDIT_QUANTITY,
                "5", &Look::ingredients, lastIngredient,
                {"Apples each 6", "Cinnamon tsp 5", "Pie crust each 2", "Sugar cup 1"},
                {"Cinnamon tsp 5", "Pie crust each 2", "Sugar cup 1"}},
        RowCase{"AdvancedStep", BROWSEADVANCED, "?LIST1", "?LIST3", "?CHANGE", "?DELETE", INS_EDIT_INSTRUCTION,
                "Mix with sugar", &Look::steps, lastStep,
                {"1 Slice the apples", "2 Mix with sugar", "3 Fill the crust", "4 Bake 50 minutes"},
                {"2 Mix with sugar", "3 Fill the crust", "4 Bake 50 minutes"}}),
    [](const ::testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

// ---- following another copy while a form or a row editor is open ------------

// Another copy deletes the recipe a second window has highlighted while the
// first window's change form is open: the second list drops it at the next
// tick, its neighbour takes the highlight, and the form goes on with what the
// user typed and saves it.
TEST_F(OtherWindows, WhileAFormIsOpenTheOtherBrowsesFollowAnotherCopy) {
  std::vector<rt::Window*> w = open({BROWSEBEGINNING, BROWSEBEGINNING});
  ASSERT_EQ(w.size(), 2u);
  desk.selectRow(w[0], "?LIST", 2);
  const std::string mine = cell(w[0], BB_LIST, 2);
  const long no = Look().recipeNo(mine);
  desk.click(w[0], "?CHANGE");
  rt::Window* form = desk.window("Update Recipe Records");
  ASSERT_NE(form, nullptr);
  desk.type(form, "?RCP:NAME", mine + " Deluxe");

  desk.selectRow(w[1], "?LIST", 3);
  const std::string gone = cell(w[1], BB_LIST, 3);
  const std::string below = cell(w[1], BB_LIST, 4);
  ASSERT_NE(gone, mine);
  {
    Look other;
    ASSERT_NE(other.recipeNo(gone), 0);
    ASSERT_TRUE(other.recipe.erase()) << files::errorText();
  }
  desk.tick();
  std::vector<std::string> names = ListColumn(*w[1], BB_LIST, 1);
  EXPECT_EQ(std::find(names.begin(), names.end(), gone), names.end()) << "the deleted recipe has left the list";
  EXPECT_EQ(cell(w[1], BB_LIST, w[1]->selected(BB_LIST)), below) << "its neighbour is highlighted";
  EXPECT_TRUE(w[1]->enabled(BB_CHANGE));
  EXPECT_EQ(rt::trimRight(form->text(form->feq("?RCP:NAME"))), mine + " Deluxe") << "the form keeps the typing";

  desk.click(form, "?OK");
  EXPECT_EQ(asked(), "");
  EXPECT_EQ(Look().recipeName(no), mine + " Deluxe");
  desk.tick();
  names = ListColumn(*w[1], BB_LIST, 1);
  EXPECT_NE(std::find(names.begin(), names.end(), mine + " Deluxe"), names.end()) << "the save shows there too";
}

// The form's own recipe, changed by another copy meanwhile, is held as the
// user sees it; the other window shows the other copy's version, and the
// save is refused as before.
TEST_F(OtherWindows, WhileAFormIsOpenItsRecipeIsHeldAndItsSaveStillMeetsTheOtherChange) {
  std::vector<rt::Window*> w = open({BROWSEBEGINNING, BROWSEBEGINNING});
  ASSERT_EQ(w.size(), 2u);
  desk.selectRow(w[0], "?LIST", 2);
  const std::string name = cell(w[0], BB_LIST, 2);
  desk.click(w[0], "?CHANGE");
  rt::Window* form = desk.window("Update Recipe Records");
  ASSERT_NE(form, nullptr);
  desk.type(form, "?RCP:CODE", "MINE");
  {
    Look other;
    ASSERT_NE(other.recipeNo(name), 0);
    other.rcp.CODE = "THEIR";
    ASSERT_TRUE(other.recipe.put()) << files::errorText();
  }
  desk.tick();
  EXPECT_EQ(rt::trimRight(form->text(form->feq("?RCP:CODE"))), "MINE");
  const std::vector<std::string> names = ListColumn(*w[1], BB_LIST, 1);
  const auto at = std::find(names.begin(), names.end(), name);
  ASSERT_NE(at, names.end());
  EXPECT_EQ(cell(w[1], BB_LIST, static_cast<int>(at - names.begin()) + 1, 2), "THEIR");

  desk.answers({rt::BUTTON_OK, rt::BUTTON_CANCEL});
  desk.click(form, "?OK");
  ASSERT_GE(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "This record was changed by another station.");
}

// A row being edited in one window; another copy deletes an ingredient of
// the same recipe. The second window's list drops it, the edit goes on.
TEST_F(OtherWindows, WhileARowIsEditedTheOtherWindowsListsFollowAnotherCopy) {
  std::vector<rt::Window*> w = open({BROWSEINTERMEDIATE, BROWSEINTERMEDIATE});
  ASSERT_EQ(w.size(), 2u);
  desk.selectRow(w[0], "?INGREDIENTS", 2);  // Apple Pie's Cinnamon
  desk.click(w[0], "?INGCHANGE");
  const std::vector<int> editors = w[0]->createdControls();
  ASSERT_FALSE(editors.empty());
  desk.type(w[0], BI_EDIT_QUANTITY, "5");
  {
    Look other;
    rt::clearRecord(ING_LAYOUT, &other.ing);
    other.ing.RECIPENO = APPLE_PIE;
    other.ing.INGREDIENT = "Sugar";
    ASSERT_TRUE(other.ingredient.setAt({&other.ingredient, 1}) && other.ingredient.next() &&
                other.ing.INGREDIENT == "Sugar");
    ASSERT_TRUE(other.ingredient.erase()) << files::errorText();
  }
  desk.tick();
  std::vector<std::string> ingredients = ListColumn(*w[1], BI_INGREDIENTS, 1);
  EXPECT_EQ(std::find(ingredients.begin(), ingredients.end(), "Sugar"), ingredients.end());
  EXPECT_EQ(w[0]->createdControls(), editors) << "the edit goes on";
  EXPECT_EQ(w[0]->text(BI_EDIT_QUANTITY).substr(0, 1), "5");

  desk.press(w[0], BI_EDIT_QUANTITY, rt::KEY_CTRLENTER);
  EXPECT_EQ(asked(), "");
  EXPECT_EQ(Look().ingredients(APPLE_PIE),
            (std::vector<std::string>{"Apples each 6", "Cinnamon tsp 5", "Pie crust each 2"}));
}

// A save that failed (another copy deleted the record) and the user's No to
// trying again: the form closes without asking about the changes once more.
struct FailedSave {
  const char* name;
  rt::Procedure proc;
  const char *list, *form, *entry, *typed;
  void (*removeFirst)(Look&);  // the other copy deletes the record on the list's row 1
};

void PrintTo(const FailedSave& c, std::ostream* os) { *os << c.name; }

class FailedSaveForm : public OtherWindows, public ::testing::WithParamInterface<FailedSave> {};

TEST_P(FailedSaveForm, ANoToTryingAgainClosesTheFormWithoutAskingAgain) {
  const FailedSave& c = GetParam();
  std::vector<rt::Window*> w = open({c.proc});
  ASSERT_EQ(w.size(), 1u);
  desk.selectRow(w[0], c.list, 1);
  desk.click(w[0], "?CHANGE");
  rt::Window* form = desk.window(c.form);
  ASSERT_NE(form, nullptr);
  desk.type(form, c.entry, c.typed);
  {
    Look other;
    c.removeFirst(other);
  }
  desk.answers({rt::BUTTON_OK, rt::BUTTON_NO});
  desk.click(form, "?OK");
  EXPECT_EQ(desk.window(c.form), nullptr) << "No closes the form";
  std::vector<std::string> texts;
  for (const hl::Asked& a : desk.asked())
    if (a.kind == rt::ModalRequest::Kind::Message) texts.push_back(a.text);
  ASSERT_EQ(texts.size(), 2u) << asked();
  EXPECT_EQ(texts[1], "An error was experienced changing this record.  Do you want to try to save again?");
}

INSTANTIATE_TEST_SUITE_P(
    OtherWindows, FailedSaveForm,
    ::testing::Values(FailedSave{"Recipe", BROWSEBEGINNING, "?LIST", "Update Recipe Records", "?RCP:CODE", "MINE",
                                 [](Look& l) {
                                   ASSERT_TRUE(l.recipe.set({&l.recipe, 2}) && l.recipe.next());
                                   ASSERT_TRUE(l.recipe.erase()) << files::errorText();
                                 }},
                      FailedSave{"Menu", BROWSEADVANCED, "?LIST4", "Update Menu Records", "?MEN:DATE", "3/3/24",
                                 [](Look& l) {
                                   ASSERT_TRUE(l.menu.set({&l.menu, 1}) && l.menu.next());
                                   ASSERT_TRUE(l.menu.erase()) << files::errorText();
                                 }}),
    [](const ::testing::TestParamInfo<FailedSave>& i) { return std::string(i.param.name); });

}  // namespace
