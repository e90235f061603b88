// BROWSEADVANCED: the third browse exercise, all four recipe files in one
// window. Four browse lists, each with its own handle and page queue:
//
//   list 1  recipes     by name or by code (tab strip 4), marks, the recipe form
//   list 5  ingredients of the highlighted recipe, by ingredient or by
//           measure (tab strip 20), edited in place (row updater)
//   list 8  steps of the highlighted recipe, edited in place (row updater)
//   list 9  menus by date, marks, the menu form
//
// "Insert", "Change" and "Delete" act on the list the user was last in.
#include "exercises/browse_advanced.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "app/window_position.h"
#include "browse/qnbrowse.h"
#include "exercises/browse_handle.h"
#include "exercises/row_updaters.h"
#include "exercises/update_menu.h"
#include "exercises/update_recipe.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/queue.h"

namespace {

using rt::control;
using rt::FieldType;
constexpr std::size_t kPos = files::kPositionSize;

#pragma pack(push, 1)
struct RecipeRow {
  files::String<15> Mark;
  files::String<20> Name;
  files::String<5> Code;
  files::Decimal<3> RecipeNo;
  files::String<kPos> Position;
};
struct IngredientRow {
  files::String<15> Ingredient;
  files::String<8> Measure;
  files::Decimal<2> Quantity;
  files::String<kPos> Position;
};
struct StepRow {
  files::Decimal<2> Step;
  files::String<20> Instruction;
  files::String<kPos> Position;
};
struct MenuRow {
  files::String<1> Mark;
  std::int32_t Date;
  files::String<5> Main;
  files::String<5> Side;
  files::String<5> Dessert;
  files::String<kPos> Position;
};
// A mark: a recipe number or a menu date.
struct MarkEntry {
  std::int32_t Key;
};
// An order of a list: the tab's label, the locator's picture, the list's format.
struct SortEntry {
  files::String<60> Label;
  files::String<30> Picture;
  files::String<500> Format;
};
#pragma pack(pop)

const rt::Layout kRecipeRow{"", sizeof(RecipeRow),
                            {{"Mark", FieldType::String, 0, 15},
                             {"Name", FieldType::String, 15, 20},
                             {"Code", FieldType::String, 35, 5},
                             {"RecipeNo", FieldType::Decimal, 40, 3},
                             {"Position", FieldType::String, 43, kPos}}};
const rt::Layout kIngredientRow{"", sizeof(IngredientRow),
                                {{"Ingredient", FieldType::String, 0, 15},
                                 {"Measure", FieldType::String, 15, 8},
                                 {"Quantity", FieldType::Decimal, 23, 2},
                                 {"Position", FieldType::String, 25, kPos}}};
const rt::Layout kStepRow{"", sizeof(StepRow),
                          {{"Step", FieldType::Decimal, 0, 2},
                           {"Instruction", FieldType::String, 2, 20},
                           {"Position", FieldType::String, 22, kPos}}};
const rt::Layout kMenuRow{"", sizeof(MenuRow),
                          {{"Mark", FieldType::String, 0, 1},
                           {"Date", FieldType::Long, 1, 4},
                           {"Main", FieldType::String, 5, 5},
                           {"Side", FieldType::String, 10, 5},
                           {"Dessert", FieldType::String, 15, 5},
                           {"Position", FieldType::String, 20, kPos}}};
const rt::Layout kMarkEntry{"", sizeof(MarkEntry), {{"Key", FieldType::Long, 0, 4}}};
const rt::Layout kSortEntry{"", sizeof(SortEntry),
                            {{"Label", FieldType::String, 0, 60},
                             {"Picture", FieldType::String, 60, 30},
                             {"Format", FieldType::String, 90, 500}}};

const char* kTabs = "Tab 0|Tab 1|Tab 2|Tab 3";
const char* kStepFormat = "18L(1)|_~Step~@N2@80L(1)|_~Instruction~@S20@";
const char* kMenuFormat =
    "10L(1)|_@s1@37L(1)|_~Date~@D1@24L(1)|_~Main~@s5@24L(1)|_~Side~@s5@28L(1)|_~Dessert~@s5@";

struct Order {
  const char* label;
  const char* picture;
  const char* format;
};
const Order kRecipeOrders[] = {
    {"By Name", "@S20", "10L(1)|_#1#~~@S1@84L(1)|_#2#~Name~@S20@24L(1)|_#3#~Code~@S20@"},
    {"By Code", "@S5", "10L(1)|_#1#~~@S1@24L(1)|_#3#~Code~@S5@84L(1)|_#2#~Name~@S20@"},
};
const Order kIngredientOrders[] = {
    {"By Ingredient", "@S15", "60L(1)|_#1#~Ingredient~@S15@32L(1)|_#2#~Measure~@S8@24L(1)|_#3#~Qty~@S5@"},
    {"By Measure", "@S15", "32L(1)|_#2#~Measure~@S8@24L(1)|_#3#~Qty~@S5@60L(1)|_#1#~Ingredient~@S15@"},
};
enum : int { BY_NAME = 1, BY_CODE = 2 };
enum : int { BY_INGREDIENT = 1, BY_MEASURE = 2 };
enum : int { MARKS_LISTED = 0, MARKS_ALL_BUT_LISTED = 1 };

// A mark set: in mode MARKS_LISTED the list holds the marked keys, in mode
// MARKS_ALL_BUT_LISTED (after "Mark &All") the unmarked ones.
struct Marks {
  rt::Queue<MarkEntry> list{kMarkEntry};
  int mode = MARKS_LISTED;
};

// The window's own values, one set per copy of the window.
struct Advanced {
  rt::Window& w;
  EntryRule& entry;
  rt::Queue<RecipeRow> recipes{kRecipeRow};
  rt::Queue<IngredientRow> ingredients{kIngredientRow};
  rt::Queue<StepRow> steps{kStepRow};
  rt::Queue<MenuRow> menus{kMenuRow};
  rt::Queue<SortEntry> recipeOrders{kSortEntry};
  rt::Queue<SortEntry> ingredientOrders{kSortEntry};
  Marks recipeMarks{}, menuMarks{};
  std::uint8_t recipeHandle = 0, ingredientHandle = 0, stepHandle = 0, menuHandle = 0;
  int recipeOrder = BY_NAME;
  int ingredientOrder = BY_INGREDIENT;
  std::string recipeSearch{}, ingredientSearch{}, menuSearch{};
  // The highlighted recipe: the range of the ingredients and steps shown,
  // and what entries 26 and 28 show. RCP is shared by every window (and
  // the menu rows read recipes through it), so the window keeps its own copy.
  RCP_RECORD recipe{};
  int activeList = BA_RECIPES;  // the list "Insert", "Change" and "Delete" act on
  bool opened = false;
  int width = 0, height = 0;  // the size the controls were last fitted for
};

files::Key recipeKey(const Advanced& b) { return b.recipeOrder == BY_CODE ? RCP_KEY_CODE : RCP_KEY_NAME; }
files::Key ingredientKey(const Advanced& b) {
  return b.ingredientOrder == BY_MEASURE ? ING_KEY_MEASURE : ING_KEY_INGREDIENT;
}

std::int64_t recipeNo(Advanced& b) { return b.recipe.RECIPENO; }

// ---- marks ------------------------------------------------------------------------

bool isMarked(Marks& m, std::int32_t key) {
  m.list.buffer.Key = key;
  return m.list.getBy({1}) != (m.mode == MARKS_ALL_BUT_LISTED);
}

bool anyMarked(const Marks& m) { return m.list.records() > 0 || m.mode == MARKS_ALL_BUT_LISTED; }

// "&Mark" (on) and "&Unmark" (off) of one key; false when it already was so.
bool setMark(Marks& m, std::int32_t key, bool on) {
  if (isMarked(m, key) == on) return false;
  m.list.buffer.Key = key;
  if (on != (m.mode == MARKS_ALL_BUT_LISTED))
    m.list.addSorted({1});
  else if (m.list.getBy({1}))
    m.list.remove();
  return true;
}

void clearMarks(Marks& m, int mode) {
  m.mode = mode;
  m.list.free();
}

// The highlighted row's mark, shown and kept; then the highlight moves on.
template <class Row>
void markRow(Advanced& b, rt::Queue<Row>& rows, Marks& m, std::uint8_t handle, int list, bool on,
             std::int32_t (*keyOf)(const Row&), const char* shown) {
  if (handle == 0 || !rows.get(qnb::handle(handle).CurrentRow)) return;
  if (setMark(m, keyOf(rows.buffer), on)) {
    rows.buffer.Mark = on ? shown : "";
    rows.put();
    b.w.touch();
  }
  b.w.post(rt::EVENT_SCROLLDOWN, list);
}

// "Mark &All" and "&Clear All": every row, on every page.
template <class Row>
void markEvery(Advanced& b, rt::Queue<Row>& rows, Marks& m, int list, int mode) {
  clearMarks(m, mode);
  for (int r = 1; rows.get(r); ++r) {
    rows.buffer.Mark = mode == MARKS_ALL_BUT_LISTED ? "X" : "";
    rows.put();
  }
  b.w.touch();
  b.w.select(list);
}

std::int32_t recipeKeyOf(const RecipeRow& r) { return static_cast<std::int32_t>(r.RecipeNo); }
std::int32_t menuKeyOf(const MenuRow& r) { return r.Date; }

// "Delete" with recipes marked: every marked recipe, with its ingredients
// and steps, each in a transaction of its own (DeleteRecipe).
void deleteMarkedRecipes(Advanced& b) {
  if (rt::message("Delete ALL MARKED Recipes?", "", rt::Icon::Exclamation, rt::BUTTON_YES | rt::BUTTON_NO,
                  rt::BUTTON_YES) != rt::BUTTON_YES)
    return;
  rt::setBusyCursor(true);
  std::vector<std::int64_t> doomed;
  if (b.recipeMarks.mode == MARKS_LISTED) {
    for (int i = 1; b.recipeMarks.list.get(i); ++i) doomed.push_back(b.recipeMarks.list.buffer.Key);
  } else {
    RECIPE.set(RCP_KEY_RECIPENO);
    while (RECIPE.next())
      if (isMarked(b.recipeMarks, static_cast<std::int32_t>(RCP.RECIPENO))) doomed.push_back(RCP.RECIPENO);
  }
  for (std::int64_t no : doomed) {
    rt::clearRecord(RCP_LAYOUT, &RCP);
    RCP.RECIPENO = no;
    // Each one reports its own failure; the others go on.
    if (RECIPE.setAt(RCP_KEY_RECIPENO) && RECIPE.next() && RCP.RECIPENO == no) DeleteRecipe(KeepRecipe());
  }
  clearMarks(b.recipeMarks, MARKS_LISTED);
  rt::setBusyCursor(false);
  b.w.post(rt::EVENT_SCROLLTOP, BA_RECIPES);
}

void deleteMarkedMenus(Advanced& b) {
  if (rt::message("Delete ALL MARKED Menu Items?", "", rt::Icon::Exclamation, rt::BUTTON_YES | rt::BUTTON_NO,
                  rt::BUTTON_YES) != rt::BUTTON_YES)
    return;
  rt::setBusyCursor(true);
  std::vector<std::int32_t> doomed;
  if (b.menuMarks.mode == MARKS_LISTED) {
    for (int i = 1; b.menuMarks.list.get(i); ++i) doomed.push_back(b.menuMarks.list.buffer.Key);
  } else {
    MENU.set(MEN_KEY_DATE);
    while (MENU.next())
      if (isMarked(b.menuMarks, MEN.DATE)) doomed.push_back(MEN.DATE);
  }
  for (std::int32_t date : doomed) {
    rt::clearRecord(MEN_LAYOUT, &MEN);
    MEN.DATE = date;
    if (MENU.setAt(MEN_KEY_DATE) && MENU.next() && MEN.DATE == date) DeleteMenu(KeepMenu());
  }
  clearMarks(b.menuMarks, MARKS_LISTED);
  rt::setBusyCursor(false);
  b.w.post(rt::EVENT_SCROLLTOP, BA_MENUS);
}

// ---- the four browses ---------------------------------------------------------------

// A list without its browse cannot be entered: "Insert", "Change" and
// "Delete" then never act on another list than the one the user is in.
std::uint8_t openHandle(Advanced& b, int list) {
  const bool lookup = b.entry.requested == REQUEST_SELECT;
  switch (list) {
    case BA_RECIPES:
      return OpenBrowseHandle(b.w, list, lookup,
                              {BA_INSERT, BA_CHANGE, BA_DELETE, BA_MARK, BA_UNMARK, BA_MARK_ALL, BA_CLEAR_ALL,
                               BA_INGREDIENTS, BA_STEPS});
    case BA_MENUS:
      return OpenBrowseHandle(b.w, list, lookup,
                              {BA_MENUS, BA_MENU_MARK, BA_MENU_UNMARK, BA_MENU_MARK_ALL, BA_MENU_CLEAR_ALL});
    default: {
      // The two lists edited in place: a new row at the top (ingredients) or
      // at the highlighted row (steps), and their first page read quietly.
      std::uint8_t handle = OpenBrowseHandle(b.w, list, lookup, {list});
      qnb::handle(handle).InsertPlacement = list == BA_STEPS ? qnb::INSERT_AT_HIGHLIGHT : qnb::INSERT_AT_TOP;
      qnb::handle(handle).QuietRefresh = 1;
      return handle;
    }
  }
}

void selected(Advanced& b) {
  b.entry.response = RESPONSE_COMPLETED;
  b.w.post(rt::EVENT_CLOSEWINDOW);
}

// An insert in place that was not saved: its blank row goes.
template <class Row>
void removeBlankRow(Advanced& b, rt::Queue<Row>& rows, int list) {
  if (rows.get(b.w.selected(list))) rows.remove();
  b.w.touch();
}

// Every list's refresh is the caller's loop of the browse engine, one shape
// for the four: open the list's browse the first time, then call QNB_BROWSE
// (the list's `step`) until the engine is idle, and let the list act on each
// State it leaves (`answer`). A list whose browse could not be had stays
// empty. A record picked in a lookup ends the window, whichever list holds it.
void browseList(Advanced& b, std::uint8_t& handle, int list, void (*step)(Advanced&),
                void (*answer)(Advanced&, qnb::Handle&)) {
  if (!b.opened) return;
  if (handle == 0) handle = openHandle(b, list);
  if (!qnb::inTable(handle)) return;
  for (;;) {
    step(b);
    qnb::Handle& h = qnb::handle(handle);
    const auto state = h.State;
    if (state == qnb::RecordSelected)
      selected(b);
    else
      answer(b, h);
    if (state == qnb::Idle) return;
  }
}

// ---- ingredients

void browseIngredients(Advanced& b) {
  QNB_BROWSE(b.ingredientHandle, INGREDIENT, &ING, ING_LAYOUT, ingredientKey(b), b.ingredients,
             b.ingredients.buffer.Position, qnb::ref(ING.RECIPENO), qnb::ref(b.recipe.RECIPENO),
             qnb::ref(b.recipe.RECIPENO));
}

void answerIngredients(Advanced& b, qnb::Handle& h) {
  switch (h.State) {
    case qnb::FormatRow:
      b.ingredients.buffer.Ingredient = ING.INGREDIENT.str();
      b.ingredients.buffer.Measure = ING.MEASURE.str();
      b.ingredients.buffer.Quantity = ING.QUANTITY;
      break;
    case qnb::InsertRequest:
      rt::clearRecord(ING_LAYOUT, &ING);
      UpdateIngredientRow(BA_INGREDIENTS, qnb::InsertRequest, b.ingredientOrder, recipeNo(b));
      if (RESPONSECODE == RESPONSE_COMPLETED) {
        h.State = qnb::Reset;
        h.RefreshMode = qnb::REFRESH_SAVED_RECORD;
      } else {
        removeBlankRow(b, b.ingredients, BA_INGREDIENTS);
        b.w.post(rt::EVENT_SCROLLTOP, BA_INGREDIENTS);
      }
      break;
    case qnb::ChangeRequest:
      UpdateIngredientRow(BA_INGREDIENTS, qnb::ChangeRequest, b.ingredientOrder, recipeNo(b));
      h.State = qnb::Reset;
      h.RefreshMode = qnb::REFRESH_SAVED_RECORD;
      break;
    case qnb::DeleteRequest:
      UpdateIngredientRow(BA_INGREDIENTS, qnb::DeleteRequest, b.ingredientOrder, recipeNo(b));
      h.State = qnb::Reset;
      h.TargetRow = 1;
      break;
    default:
      break;
  }
}

void refreshIngredients(Advanced& b) {
  browseList(b, b.ingredientHandle, BA_INGREDIENTS, browseIngredients, answerIngredients);
}

// ---- steps

void browseSteps(Advanced& b) {
  QNB_BROWSE(b.stepHandle, INSTRUCTION, &INS, INS_LAYOUT, INS_KEY_STEP, b.steps, b.steps.buffer.Position,
             qnb::ref(INS.RECIPENO), qnb::ref(b.recipe.RECIPENO), qnb::ref(b.recipe.RECIPENO));
}

void answerSteps(Advanced& b, qnb::Handle& h) {
  switch (h.State) {
    case qnb::FormatRow:
      b.steps.buffer.Step = INS.STEP;
      b.steps.buffer.Instruction = INS.INSTRUCTION.str();
      break;
    case qnb::InsertRequest:
      rt::clearRecord(INS_LAYOUT, &INS);
      UpdateStepRow(BA_STEPS, qnb::InsertRequest, recipeNo(b));
      h.State = qnb::Reset;
      if (RESPONSECODE == RESPONSE_COMPLETED) {
        h.RefreshMode = qnb::REFRESH_SAVED_RECORD;
      } else {
        // The blank row took the highlighted row's place: that row comes back.
        removeBlankRow(b, b.steps, BA_STEPS);
        h.RefreshMode = qnb::REFRESH_HIGHLIGHTED_ROW;
      }
      break;
    case qnb::ChangeRequest:
      UpdateStepRow(BA_STEPS, qnb::ChangeRequest, recipeNo(b));
      h.State = qnb::Reset;
      h.RefreshMode = qnb::REFRESH_SAVED_RECORD;
      break;
    case qnb::DeleteRequest:
      UpdateStepRow(BA_STEPS, qnb::DeleteRequest, recipeNo(b));
      h.State = qnb::Reset;
      h.TargetRow = 1;
      break;
    default:
      break;
  }
}

void refreshSteps(Advanced& b) { browseList(b, b.stepHandle, BA_STEPS, browseSteps, answerSteps); }

// ---- recipes

// The lists that need a highlighted recipe follow whether there is one.
void enableRecipeControls(Advanced& b, bool on) {
  for (int f : {BA_MARK, BA_UNMARK, BA_MARK_ALL, BA_CLEAR_ALL, BA_CHANGE, BA_DELETE}) b.w.disable(f, !on);
  b.w.disable(BA_INGREDIENTS, !on || BrowseRefused(b.ingredientHandle));
  b.w.disable(BA_STEPS, !on || BrowseRefused(b.stepHandle));
}

// The ingredients and steps of the recipe now highlighted, without the
// focus. When it is still the same recipe (the page was only read again,
// after a form or a message box) they keep their highlighted rows.
void reloadChildren(Advanced& b) {
  const bool same = b.recipe.RECIPENO == RCP.RECIPENO;
  b.recipe = RCP;
  for (std::uint8_t handle : {b.ingredientHandle, b.stepHandle}) {
    if (handle == 0) continue;
    qnb::handle(handle).State = qnb::Reset;
    qnb::handle(handle).QuietRefresh = 1;
    if (same) qnb::handle(handle).TargetRow = 1;
  }
  refreshIngredients(b);
  refreshSteps(b);
}

void refreshMenus(Advanced& b);

void browseRecipes(Advanced& b) {
  QNB_BROWSE(b.recipeHandle, RECIPE, &RCP, RCP_LAYOUT, recipeKey(b), b.recipes, b.recipes.buffer.Position);
}

void answerRecipes(Advanced& b, qnb::Handle& h) {
  switch (h.State) {
    case qnb::FormatRow:
      b.recipes.buffer.Mark = isMarked(b.recipeMarks, static_cast<std::int32_t>(RCP.RECIPENO)) ? "X" : "";
      b.recipes.buffer.Name = RCP.NAME.str();
      b.recipes.buffer.Code = RCP.CODE.str();
      b.recipes.buffer.RecipeNo = RCP.RECIPENO;
      break;
    case qnb::InsertRequest:
    case qnb::DeleteRequest:
      ServeRecipeRequest(h);
      break;
    case qnb::ChangeRequest:
      ServeRecipeRequest(h);
      // The menu rows show recipe codes.
      if (RESPONSECODE == RESPONSE_COMPLETED && b.menuHandle != 0) {
        qnb::handle(b.menuHandle).QuietRefresh = 1;
        b.w.post(QNB_REFRESH_REQUEST, BA_MENUS);
      }
      break;
    case qnb::Redraw:
      reloadChildren(b);
      qnb::ActiveList = BA_RECIPES;
      b.activeList = BA_RECIPES;
      b.w.display();
      break;
    case qnb::ListEmpty:
      enableRecipeControls(b, false);
      break;
    case qnb::ListFilling:
      enableRecipeControls(b, true);
      break;
    case qnb::Idle:
      // An empty file answers no ListEmpty after a reset: the controls
      // follow the rows, however the list came to hold them or lose them.
      enableRecipeControls(b, b.recipes.records() > 0);
      if (b.recipes.records() == 0 && b.recipe.RECIPENO != 0) {
        rt::clearRecord(RCP_LAYOUT, &b.recipe);
        reloadChildren(b);
        b.w.display();
      }
      break;
    default:
      break;
  }
}

void refreshRecipes(Advanced& b) { browseList(b, b.recipeHandle, BA_RECIPES, browseRecipes, answerRecipes); }

// ---- menus

void serveMenuRequest(qnb::Handle& h) {
  const bool deleting = h.State == qnb::DeleteRequest;
  if (h.State == qnb::InsertRequest) rt::clearRecord(MEN_LAYOUT, &MEN);
  REQUESTCODE = h.State == qnb::InsertRequest ? REQUEST_INSERT : deleting ? REQUEST_DELETE : REQUEST_CHANGE;
  UPDATEMENU();
  if (RESPONSECODE != RESPONSE_COMPLETED) return;
  h.State = qnb::Reset;
  if (deleting)
    h.TargetRow = 1;
  else
    h.RefreshMode = qnb::REFRESH_SAVED_RECORD;
}

void enableMenuControls(Advanced& b, bool on) {
  for (int f : {BA_MENU_MARK, BA_MENU_UNMARK, BA_MENU_MARK_ALL, BA_MENU_CLEAR_ALL}) b.w.disable(f, !on);
}

void browseMenus(Advanced& b) {
  QNB_BROWSE(b.menuHandle, MENU, &MEN, MEN_LAYOUT, MEN_KEY_DATE, b.menus, b.menus.buffer.Position);
}

void answerMenus(Advanced& b, qnb::Handle& h) {
  switch (h.State) {
    case qnb::FormatRow:
      b.menus.buffer.Mark = isMarked(b.menuMarks, MEN.DATE) ? "X" : "";
      b.menus.buffer.Date = MEN.DATE;
      b.menus.buffer.Main = RecipeCode(MEN.MAINRCPNO);
      b.menus.buffer.Side = RecipeCode(MEN.SIDERCPNO);
      b.menus.buffer.Dessert = RecipeCode(MEN.DESSERTRCPNO);
      break;
    case qnb::InsertRequest:
    case qnb::ChangeRequest:
    case qnb::DeleteRequest:
      serveMenuRequest(h);
      break;
    case qnb::Redraw:
      b.w.display();
      break;
    case qnb::ListEmpty:
      enableMenuControls(b, false);
      break;
    case qnb::ListFilling:
      enableMenuControls(b, true);
      break;
    case qnb::Idle:
      enableMenuControls(b, b.menus.records() > 0);
      break;
    default:
      break;
  }
}

void refreshMenus(Advanced& b) { browseList(b, b.menuHandle, BA_MENUS, browseMenus, answerMenus); }

// ---- orders, locators, resizing ----------------------------------------------------

void followActive(Advanced& b);

void fillOrders(rt::Queue<SortEntry>& table, const Order (&orders)[2]) {
  table.free();
  for (const Order& o : orders) {
    table.buffer.Label = o.label;
    table.buffer.Picture = o.picture;
    table.buffer.Format = o.format;
    table.add();
  }
}

std::string labels(rt::Queue<SortEntry>& table) {
  std::string out;
  for (int i = 1; table.get(i); ++i) out += (i > 1 ? "|" : "") + table.buffer.Label.str();
  return out;
}

// The order's entry in force: its picture on the locator, its format on the list.
void applyOrder(Advanced& b, rt::Queue<SortEntry>& table, int order, int search, int list) {
  if (!table.get(order)) return;
  b.w.setPicture(search, table.buffer.Picture.str());
  b.w.setFormat(list, table.buffer.Format.str());
}

// A tab chosen: the list in that order, the highlighted record kept. Its
// row's position names it in the old key, so it is read back before the
// key changes, and the reload then finds it in the new one.
template <class Row>
void changeOrder(Advanced& b, int strip, rt::Queue<SortEntry>& table, int& order, std::uint8_t handle,
                 rt::Queue<Row>& rows, files::KeyedFile& file, files::Key oldKey, int search, int list,
                 void (*refresh)(Advanced&)) {
  const int n = std::atoi(b.w.tabProperty(strip, "ActiveTab").c_str()) + 1;
  if (n < 1 || n > table.records() || n == order) return;
  bool kept = false;
  if (handle != 0 && rows.get(qnb::handle(handle).CurrentRow))
    kept = file.reget(oldKey, rows.buffer.Position.str());
  order = n;
  applyOrder(b, table, order, search, list);
  if (handle == 0) return;
  qnb::Handle& h = qnb::handle(handle);
  h.PageSize = static_cast<std::uint8_t>(std::min(b.w.visibleRows(list), 255));
  h.State = qnb::Reset;
  h.RefreshMode = kept ? qnb::REFRESH_SAVED_RECORD : qnb::REFRESH_NONE;
  // The focus stays on the strip, so its keys go on switching tabs.
  if (b.w.focus() == strip) h.QuietRefresh = 1;
  refresh(b);
  followActive(b);
}

void fitControls(Advanced& b) {
  qnb::MatchWidth = 1;
  qnb::Companion1 = BA_RECIPE_ORDER;
  QNB_RESIZE(BA_RECIPES, b.width, 0, BA_STEPS, b.height);
  b.width = b.w.width();
  b.height = b.w.height();
}

void resized(Advanced& b) {
  fitControls(b);
  if (b.stepHandle != 0) {
    qnb::handle(b.stepHandle).PageSize = static_cast<std::uint8_t>(std::min(b.w.visibleRows(BA_STEPS), 255));
    b.steps.free();
  }
  if (b.recipeHandle != 0) {
    qnb::Handle& h = qnb::handle(b.recipeHandle);
    h.PageSize = static_cast<std::uint8_t>(std::min(b.w.visibleRows(BA_RECIPES), 255));
    h.State = qnb::Reset;
    if (h.CurrentRow <= h.PageSize) {
      h.TargetRow = 1;
    } else {
      if (b.recipes.get(h.CurrentRow)) RECIPE.reget(recipeKey(b), b.recipes.buffer.Position.str());
      h.LocateMode = qnb::LOCATE_AT_KEY;
      b.recipes.free();
    }
  }
  b.w.display();
  refreshRecipes(b);
}

// A letter or digit (also on the keypad, also shifted) typed on a list.
bool typedLocator(int key, char& c) {
  if (key >= rt::KEY_PAD0 && key <= rt::KEY_PAD0 + 9) key -= rt::KEY_PAD0 - rt::KEY_0;
  if ((key & ~(rt::KEY_SHIFT | 0xFF)) != 0) return false;
  int plain = key & ~rt::KEY_SHIFT;
  if (plain < '0' || plain > 'Z') return false;
  c = static_cast<char>(plain);
  return true;
}

// A text taken as a number, as a numeric field takes it: its leading digits.
long numericValue(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// Where a locate starts: the value goes into the list's locator field.
void locate(Advanced& b, int list, const std::string& value) {
  std::uint8_t handle = 0;
  switch (list) {
    case BA_RECIPES:
      if (b.recipeOrder == BY_CODE)
        RCP.CODE = value;
      else
        RCP.NAME = value;
      handle = b.recipeHandle;
      break;
    case BA_INGREDIENTS:
      if (b.ingredientOrder == BY_MEASURE)
        ING.MEASURE = value;
      else
        ING.INGREDIENT = value;
      ING.RECIPENO = recipeNo(b);
      handle = b.ingredientHandle;
      break;
    case BA_STEPS:
      INS.STEP = numericValue(value);
      INS.RECIPENO = recipeNo(b);
      handle = b.stepHandle;
      break;
    case BA_MENUS:
      MEN.DATE = static_cast<std::int32_t>(numericValue(value));
      handle = b.menuHandle;
      break;
    default:
      return;
  }
  if (handle == 0) return;
  qnb::handle(handle).State = qnb::Reset;
  qnb::handle(handle).LocateMode = qnb::LOCATE_AT_KEY;
}

void refreshList(Advanced& b, int list) {
  switch (list) {
    case BA_RECIPES: refreshRecipes(b); break;
    case BA_INGREDIENTS: refreshIngredients(b); break;
    case BA_STEPS: refreshSteps(b); break;
    case BA_MENUS: refreshMenus(b); break;
    default: break;
  }
}

int searchOf(int list) {
  switch (list) {
    case BA_RECIPES: return BA_SEARCH;
    case BA_INGREDIENTS: return BA_SEARCH2;
    case BA_MENUS: return BA_SEARCH4;
    default: return 0;
  }
}

// Space marks or unmarks the highlighted row, Shift+Space marks or clears
// them all: the hidden mark buttons are pressed for the user.
bool markKey(Advanced& b, int list, int key) {
  const bool recipes = list == BA_RECIPES;
  if (!recipes && list != BA_MENUS) return false;
  if (key != rt::KEY_SPACE && key != (rt::KEY_SHIFT | rt::KEY_SPACE)) return false;
  Marks& m = recipes ? b.recipeMarks : b.menuMarks;
  const int mark = recipes ? BA_MARK : BA_MENU_MARK;  // then Unmark, Mark All, Clear All
  if (key == rt::KEY_SPACE) {
    std::uint8_t handle = recipes ? b.recipeHandle : b.menuHandle;
    if (handle == 0) return true;
    const int row = qnb::handle(handle).CurrentRow;
    bool marked = recipes ? b.recipes.get(row) && isMarked(m, recipeKeyOf(b.recipes.buffer))
                          : b.menus.get(row) && isMarked(m, menuKeyOf(b.menus.buffer));
    b.w.post(rt::EVENT_ACCEPTED, marked ? mark + 1 : mark);
  } else {
    b.w.post(rt::EVENT_ACCEPTED, m.mode == MARKS_LISTED ? mark + 2 : mark + 3);
  }
  return true;
}

// The list the user was last in, as the engine recorded it (its ActiveList
// is shared by every browse window, so the window keeps its own copy).
void followActive(Advanced& b) {
  const int list = qnb::ActiveList;
  if (qnb::ActiveWindow != b.w.id()) return;
  if (list == BA_RECIPES || list == BA_INGREDIENTS || list == BA_STEPS || list == BA_MENUS) b.activeList = list;
}

// A list the window reads on its own (at opening, back in the window, the
// menus after a recipe change) is recorded by the engine as if the user
// were in it. The user's list goes back, or the next step in a list that
// keeps the focus (a new row picked) would follow the list read last.
void putBackActive(Advanced& b) {
  if (qnb::ActiveWindow == b.w.id()) qnb::ActiveList = static_cast<std::uint16_t>(b.activeList);
}

void onList(Advanced& b, int list) {
  rt::Window& w = b.w;
  const int event = w.event();
  if (event == rt::EVENT_LOCATE && searchOf(list)) w.select(searchOf(list));
  if (event == rt::EVENT_PREALERTKEY) {
    char c = 0;
    if (typedLocator(w.keyCode(), c)) {
      locate(b, list, std::string(1, c));
    } else if (markKey(b, list, w.keyCode())) {
      w.setKeyCode(0);  // consumed
      return;
    }
  }
  if (event != rt::EVENT_PREALERTKEY && event != rt::EVENT_ALERTKEY) {
    b.recipeSearch.clear();
    b.ingredientSearch.clear();
    b.menuSearch.clear();
    for (int f : {BA_SEARCH, BA_SEARCH2, BA_SEARCH4}) w.display(f);
  }
  refreshList(b, list);
  // A refresh the window asked for itself (the menus after a recipe
  // change) is no step of the user's.
  if (event == QNB_REFRESH_REQUEST)
    putBackActive(b);
  else
    followActive(b);
}

// A locator entry accepted: the list starts at what was typed.
void onSearch(Advanced& b, int list, std::string& text, const std::string& value) {
  locate(b, list, value);
  text.clear();
  b.w.display(searchOf(list));
  // Giving the list the focus is an event of the list, whose refresh locates.
  b.w.select(list);
  b.w.post(rt::EVENT_SELECTED, list);
}

void onControl(Advanced& b) {
  rt::Window& w = b.w;
  const int f = w.field();
  if (f == BA_RECIPES || f == BA_INGREDIENTS || f == BA_STEPS || f == BA_MENUS) {
    onList(b, f);
    return;
  }
  if (w.event() == rt::EVENT_TABCHANGING) {
    if (f == BA_RECIPE_ORDER)
      changeOrder(b, f, b.recipeOrders, b.recipeOrder, b.recipeHandle, b.recipes, RECIPE, recipeKey(b), BA_SEARCH,
                  BA_RECIPES, refreshRecipes);
    if (f == BA_INGREDIENT_ORDER)
      changeOrder(b, f, b.ingredientOrders, b.ingredientOrder, b.ingredientHandle, b.ingredients, INGREDIENT,
                  ingredientKey(b), BA_SEARCH2, BA_INGREDIENTS, refreshIngredients);
    return;
  }
  if (w.event() != rt::EVENT_ACCEPTED) return;
  switch (f) {
    case BA_SEARCH: onSearch(b, BA_RECIPES, b.recipeSearch, b.recipeSearch); break;
    case BA_SEARCH2: onSearch(b, BA_INGREDIENTS, b.ingredientSearch, b.ingredientSearch); break;
    case BA_SEARCH4: onSearch(b, BA_MENUS, b.menuSearch, b.menuSearch); break;
    case BA_INSERT: w.post(QNB_INSERT_REQUEST, b.activeList); break;
    case BA_CHANGE: w.post(QNB_CHANGE_REQUEST, b.activeList); break;
    case BA_DELETE:
      if (b.activeList == BA_RECIPES && anyMarked(b.recipeMarks))
        deleteMarkedRecipes(b);
      else if (b.activeList == BA_MENUS && anyMarked(b.menuMarks))
        deleteMarkedMenus(b);
      else
        w.post(QNB_DELETE_REQUEST, b.activeList);
      break;
    case BA_CLOSE:
      b.entry.response = RESPONSE_CANCELLED;
      w.post(rt::EVENT_CLOSEWINDOW);
      break;
    case BA_MARK:
    case BA_UNMARK:
      markRow(b, b.recipes, b.recipeMarks, b.recipeHandle, BA_RECIPES, f == BA_MARK, recipeKeyOf, "X");
      break;
    case BA_MARK_ALL:
    case BA_CLEAR_ALL:
      markEvery(b, b.recipes, b.recipeMarks, BA_RECIPES, f == BA_MARK_ALL ? MARKS_ALL_BUT_LISTED : MARKS_LISTED);
      break;
    case BA_MENU_MARK:
    case BA_MENU_UNMARK:
      markRow(b, b.menus, b.menuMarks, b.menuHandle, BA_MENUS, f == BA_MENU_MARK, menuKeyOf, "X");
      break;
    case BA_MENU_MARK_ALL:
    case BA_MENU_CLEAR_ALL:
      markEvery(b, b.menus, b.menuMarks, BA_MENUS, f == BA_MENU_MARK_ALL ? MARKS_ALL_BUT_LISTED : MARKS_LISTED);
      break;
    default:
      break;
  }
}

void onWindow(Advanced& b) {
  rt::Window& w = b.w;
  switch (w.event()) {
    case rt::EVENT_OPENWINDOW:
      b.opened = true;
      refreshRecipes(b);
      refreshMenus(b);
      w.select(BA_RECIPES);
      putBackActive(b);
      break;
    case rt::EVENT_GAINFOCUS: {
      // Back in the window: the pages are read again, the focus stays where
      // it was and the buttons go on acting on the same list.
      const int active = b.activeList;
      if (b.recipeHandle != 0 && w.focus() != BA_RECIPES) qnb::handle(b.recipeHandle).QuietRefresh = 1;
      if (b.menuHandle != 0 && w.focus() != BA_MENUS) qnb::handle(b.menuHandle).QuietRefresh = 1;
      refreshRecipes(b);
      refreshMenus(b);
      b.activeList = active;
      putBackActive(b);
      break;
    }
    case rt::EVENT_SIZED:
      resized(b);
      break;
    default:
      break;
  }
}

}  // namespace

rt::WindowDef BrowseAdvancedWindow() {
  using K = rt::ControlKind;
  rt::WindowDef d;
  d.title = "Advanced Browse Exercise";
  d.w = 315;
  d.h = 190;
  d.resizable = true;
  d.maxBox = true;
  d.helpFile = "RKDEMO.HLP";
  d.help = "~AdvancedExample";
  d.font = {"MS Sans Serif", 8, 0};
  auto list = [](const char* id, const char* format, int x, int y, int w, int h) {
    auto l = control(K::List, id, "", x, y, w, h);
    l.format = format;
    l.imm = true;
    l.vscroll = true;
    l.msg = "Browsing Records";
    return l;
  };
  // The menus' five columns are wider than their list in the fonts
  // installed here, and the list does not grow with the window: the rest
  // of a row is scrolled to.
  auto menuList = [&] {
    auto l = list("?LIST4", kMenuFormat, 175, 137, 135, 49);
    l.hscroll = true;
    return l;
  };
  auto search = [](const char* id, const char* picture, int x, int y) {
    auto e = control(K::Entry, id, "", x, y, 80, 10);
    e.picture = picture;
    e.msg = "Enter Search Criteria";
    return e;
  };
  auto strip = [](const char* id, const char* tip, int x, int y, int w) {
    auto t = control(K::Tab, id, kTabs, x, y, w, 15);
    t.tip = tip;  // what the strip is for, to a screen reader too
    return t;
  };
  auto button = [](const char* id, const char* text, int x, int y, bool hidden = false) {
    auto b = control(K::Button, id, text, x, y, 40, 10);
    b.hidden = hidden;
    return b;
  };
  auto shown = [](const char* id, const char* picture, int x, int y, int w) {
    auto e = control(K::Entry, id, "", x, y, w, 10);
    e.picture = picture;
    e.readOnly = true;  // they show the highlighted recipe
    return e;
  };
  d.controls = {
      list("?LIST1", kRecipeOrders[0].format, 6, 19, 160, 98),
      control(K::Prompt, "?SEARCH:PROMPT", "Search:", 7, 5, 25, 10),
      search("?SEARCH", "@S40", 34, 5),
      strip("?CHANGEORDER1", "Recipe Order", 6, 117, 160),
      list("?LIST2", kIngredientOrders[0].format, 175, 19, 135, 41),
      control(K::Prompt, "?SEARCH:PROMPT:1", "Search:", 175, 5, 25, 10),
      search("?SEARCH2", "@S40", 202, 5),
      list("?LIST3", kStepFormat, 175, 77, 135, 41),
      menuList(),
      control(K::Prompt, "?SEARCH:PROMPT:2", "Search:", 176, 126, 25, 10),
      search("?SEARCH4", "@D1", 203, 125),
      button("?INSERT", "Insert", 4, 176),
      button("?CHANGE", "Change", 44, 176),
      button("?DELETE", "Delete", 84, 176),
      button("?CLOSE", "Close", 124, 176),
      button("?MARK", "&Mark", 1, 26, true),
      button("?UNMARK", "&Unmark", 1, 37, true),
      button("?MARKALL", "Mark &All", 1, 47, true),
      button("?UNMARKALL", "&Clear All", 1, 58, true),
      strip("?CHANGEORDER2", "Ingredient Order", 175, 60, 135),
      control(K::Prompt, "?RCP:RECIPENO:PROMPT", "&Recipe#:", 10, 145, 32, 10),
      button("?MARK:1", "&Mark", 178, 142, true),
      button("?UNMARK:1", "&Unmark", 178, 150, true),
      button("?MARKALL:1", "Mark &All", 178, 159, true),
      button("?UNMARKALL:1", "&Clear All", 178, 166, true),
      shown("?RCP:RECIPENO", "@N_5", 44, 144, 28),
      control(K::Prompt, "?RCP:NAME:PROMPT", "&Name:", 17, 161, 25, 10),
      shown("?RCP:NAME", "@S20", 44, 160, 84),
  };
  return d;
}

void BROWSEADVANCED() {
  EntryRule entry;
  rt::Window w(BrowseAdvancedWindow());
  Advanced b{w, entry};
  w.bind(BA_RECIPES, &b.recipes);
  w.bind(BA_INGREDIENTS, &b.ingredients);
  w.bind(BA_STEPS, &b.steps);
  w.bind(BA_MENUS, &b.menus);
  w.use(BA_SEARCH, rt::Use::of(b.recipeSearch));
  w.use(BA_SEARCH2, rt::Use::of(b.ingredientSearch));
  w.use(BA_SEARCH4, rt::Use::of(b.menuSearch));
  w.use(BA_RCP_RECIPENO, rt::Use::of(&b.recipe, RCP_LAYOUT, "RCP:RECIPENO"));
  w.use(BA_RCP_NAME, rt::Use::of(&b.recipe, RCP_LAYOUT, "RCP:NAME"));
  for (int strip : {BA_RECIPE_ORDER, BA_INGREDIENT_ORDER}) {
    w.setTabProperty(strip, "ActiveTabColor", "65280");
    w.setTabProperty(strip, "BackColor", "12632256");
    w.setTabProperty(strip, "InactiveTabColor", "8421504");
  }
  CheckOpen(INGREDIENT);
  CheckOpen(INSTRUCTION);
  CheckOpen(MENU);
  CheckOpen(RECIPE);

  w.open();
  fillOrders(b.recipeOrders, kRecipeOrders);
  b.recipeOrder = BY_NAME;
  w.setTabProperty(BA_RECIPE_ORDER, "ActiveTab", "0");
  applyOrder(b, b.recipeOrders, b.recipeOrder, BA_SEARCH, BA_RECIPES);
  w.setText(BA_RECIPE_ORDER, labels(b.recipeOrders));
  fillOrders(b.ingredientOrders, kIngredientOrders);
  b.ingredientOrder = BY_INGREDIENT;
  w.setTabProperty(BA_INGREDIENT_ORDER, "ActiveTab", "0");
  applyOrder(b, b.ingredientOrders, b.ingredientOrder, BA_SEARCH2, BA_INGREDIENTS);
  w.setText(BA_INGREDIENT_ORDER, labels(b.ingredientOrders));
  w.select(BA_RECIPES);
  w.suspendSizeEvents(true);
  b.width = w.width();
  b.height = w.height();
  RestoreWindowPosition("RKDEMO.INI", "BrowseAdvanced");
  fitControls(b);
  w.suspendSizeEvents(false);

  while (w.accept()) {
    onWindow(b);
    if (w.field() != 0) onControl(b);
  }

  ReleaseFile(INGREDIENT);
  ReleaseFile(INSTRUCTION);
  ReleaseFile(MENU);
  ReleaseFile(RECIPE);
  if (b.opened) SaveWindowPosition("RKDEMO.INI", "BrowseAdvanced");
  w.close();
  for (std::uint8_t handle : {b.recipeHandle, b.ingredientHandle, b.stepHandle, b.menuHandle})
    CloseBrowseHandle(handle);
  b.recipes.free();
  b.ingredients.free();
  b.steps.free();
  b.menus.free();
  b.recipeOrders.free();
  b.ingredientOrders.free();
  b.recipeMarks.list.free();
  b.menuMarks.list.free();
}
