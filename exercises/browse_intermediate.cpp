// BROWSEINTERMEDIATE: the second browse exercise. Recipes on the left (three
// sort orders, two of them filters, with marks and the update recipe form)
// and, beside them, the ingredients of the highlighted recipe in two orders,
// inserted, changed and deleted in place in their list by the row editor.
#include "exercises/browse_intermediate.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "app/standard_warning.h"
#include "app/window_position.h"
#include "browse/editrow.h"
#include "browse/qnbrowse.h"
#include "exercises/browse_handle.h"
#include "exercises/row_updaters.h"
#include "exercises/update_recipe.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/queue.h"

namespace {

using rt::control;
using rt::FieldType;

#pragma pack(push, 1)
struct RecipeRow {
  files::String<8> Mark;
  files::String<20> Name;
  files::String<5> Code;
  files::Decimal<3> RecipeNo;
  files::String<files::kPositionSize> Position;
};
struct IngredientRow {
  files::String<15> Ingredient;
  files::String<8> Measure;
  files::Decimal<2> Qty;
  files::String<files::kPositionSize> Position;
};
struct MarkEntry {
  files::Decimal<3> RecipeNo;
};
#pragma pack(pop)

const rt::Layout kRecipeRow{"",
                            sizeof(RecipeRow),
                            {{"Mark", FieldType::String, 0, 8},
                             {"Name", FieldType::String, 8, 20},
                             {"Code", FieldType::String, 28, 5},
                             {"RecipeNo", FieldType::Decimal, 33, 3},
                             {"Position", FieldType::String, 36, files::kPositionSize}}};
const rt::Layout kIngredientRow{"",
                                sizeof(IngredientRow),
                                {{"Ingredient", FieldType::String, 0, 15},
                                 {"Measure", FieldType::String, 15, 8},
                                 {"Qty", FieldType::Decimal, 23, 2},
                                 {"Position", FieldType::String, 25, files::kPositionSize}}};
const rt::Layout kMarkEntry{"", sizeof(MarkEntry), {{"RecipeNo", FieldType::Decimal, 0, 3}}};

// A sort order: the locator's picture, the name it is chosen by, the list's format.
struct SortOrder {
  const char* picture;
  const char* name;
  const char* format;
};
const SortOrder kRecipeSorts[] = {
    {"@S20", "By Name", "34L(1)|_#1#~Mark~@S8@80L(1)|_#2#~Name~@S20@20L(1)|_#3#~Code~@S5@"},
    {"@S20", "Beef Dishes Only",
     "34L(1)|_#1#~Mark~L(0)@S8@80L(1)|_#2#~Name~L(0)@S20@20L(1)|_#3#~Code~L(0)@S5@"},
    {"@S20", "Chicken Dishes Only", "34L(1)|_#1#~Mark~@S8@80L(1)|_#2#~Name~@S20@20L(1)|_#3#~Code~@S5@"},
};
const SortOrder kIngredientSorts[] = {
    {"@S15", "By Ingredient", "60L(1)|_#1#~Ingredient~@S15@32L(1)|_#2#~Measure~@S8@20L(1)|_#3#~Qty~@S5@"},
    {"@S8", "By Measure", "32L(1)|_#2#~Measure~@S8@20L(1)|_#3#~Qty~@S5@60L(1)|_#1#~Ingredient~@S15@"},
};
enum : int { SORT_BY_NAME = 1, SORT_BEEF = 2, SORT_CHICKEN = 3 };
enum : int { ORDER_BY_INGREDIENT = 1, ORDER_BY_MEASURE = 2 };
enum : int { MARKS_LISTED = 0, MARKS_ALL_BUT_LISTED = 1 };

// Every copy of the window runs on its own thread.
thread_local std::string recipeSearch;
thread_local std::string ingredientSearch;

// The window's own values, one set per copy of the window.
struct Intermediate {
  rt::Window& w;
  EntryRule& entry;
  rt::Queue<RecipeRow> recipes{kRecipeRow};
  rt::Queue<IngredientRow> ingredients{kIngredientRow};
  rt::Queue<MarkEntry> marks{kMarkEntry};  // sorted recipe numbers
  int markMode = MARKS_LISTED;  // after "Mark &All" the list holds the unmarked recipes
  std::uint8_t recipeHandle = 0;
  std::uint8_t ingredientHandle = 0;
  int recipeSort = SORT_BY_NAME;
  int ingredientOrder = ORDER_BY_INGREDIENT;
  // The highlighted recipe's number, the range of the ingredients shown.
  // RCP is shared by every window, so the ingredients keep their own copy.
  files::Decimal<3> recipeNo{};
  // The highlighted recipe and ingredient as shown below the lists: other
  // windows read into RCP and ING whenever this one waits.
  RCP_RECORD recipe{};
  ING_RECORD ingredient{};
  bool opened = false;
  int width = 0, height = 0;  // the size the controls were last fitted for
};

files::Key ingredientKey(const Intermediate& b) {
  return b.ingredientOrder == ORDER_BY_MEASURE ? ING_KEY_MEASURE : ING_KEY_INGREDIENT;
}

bool nameContains(const std::string& name, const char* word) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find(word) != std::string::npos;
}

// ---- marks --------------------------------------------------------------------

bool isMarked(Intermediate& b, std::int64_t recipeNo) {
  b.marks.buffer.RecipeNo = recipeNo;
  bool listed = b.marks.getBy({1});
  return listed != (b.markMode == MARKS_ALL_BUT_LISTED);
}

const char* markText(bool marked) { return marked ? "Marked" : "UnMarked"; }

// Mark or unmark the highlighted recipe.
void setMark(Intermediate& b, bool mark) {
  int row = qnb::handle(b.recipeHandle).CurrentRow;
  if (!b.recipes.get(row)) return;
  std::int64_t no = b.recipes.buffer.RecipeNo;
  if (isMarked(b, no) != mark) {
    bool listed = mark != (b.markMode == MARKS_ALL_BUT_LISTED);
    b.marks.buffer.RecipeNo = no;
    if (listed)
      b.marks.addSorted({1});
    else if (b.marks.getBy({1}))
      b.marks.remove();
  }
  b.recipes.get(row);
  b.recipes.buffer.Mark = markText(mark);
  b.recipes.put();
}

// "Mark &All" and "&Clear All": every recipe, on every page.
void markEvery(Intermediate& b, int mode) {
  b.markMode = mode;
  b.marks.free();
  for (int row = 1; b.recipes.get(row); ++row) {
    b.recipes.buffer.Mark = markText(mode == MARKS_ALL_BUT_LISTED);
    b.recipes.put();
  }
}

// ---- the ingredient row updater -------------------------------------------------

bool sameIngredient(const ING_RECORD& a, const ING_RECORD& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Delete: no edit, the standard confirmation first.
bool deleteIngredientRow() {
  // Another window may read INGREDIENT while the box is up.
  const KeptRecord<ING_RECORD> kept = KeepIngredient();
  if (StandardWarning(32) != rt::BUTTON_OK) return false;
  for (;;) {
    if (!INGREDIENT.reget(ING_KEY_INGREDIENT, kept.position)) return true;  // gone already
    rt::setBusyCursor(true);
    long failed = DeleteIngredient(kept);
    rt::setBusyCursor(false);
    if (failed == 0) return true;
    if (StandardWarning(18) != rt::BUTTON_YES) return false;
  }
}

// EditSave: writes the row and leaves EditHold as the edit should go on
// (0 done, 1 back into the row). True when the record was written.
bool saveIngredientRow(bool inserting, const KeptRecord<ING_RECORD>& kept, const ING_RECORD& row) {
  qnb::EditHold = 0;
  if (sameIngredient(row, kept.before)) return false;  // nothing to write
  for (;;) {
    ING = row;
    bool written = inserting ? INGREDIENT.add() : PutIngredient(kept) == 0;
    // The buffer shows the user's values again, whatever was refused.
    ING = row;
    if (written) return true;
    if (files::errorCode() == files::ERR_DUPLICATE) {
      rt::message("Updating this record creates a duplicate entry!", "Duplicate Key Error", rt::Icon::Exclamation);
      qnb::EditHold = 1;
      return false;
    }
    switch (StandardWarning(16)) {
      case rt::BUTTON_YES: continue;
      case rt::BUTTON_NO: return false;
      default:
        qnb::EditHold = 1;  // the row stays in edit
        return false;
    }
  }
}

// The controls edit `row`, the updater's own copy of the record: ING is
// read into by every other browse of INGREDIENT while the user types.
// `own` is the row as it was read: its own measure is offered too.
void configureEditControls(rt::Window& w, ING_RECORD& row, const ING_RECORD& own) {
  w.use(BI_EDIT_INGREDIENT, rt::Use::of(&row, ING_LAYOUT, "ING:INGREDIENT"));
  w.setPicture(BI_EDIT_INGREDIENT, "@S15");
  w.setTip(BI_EDIT_INGREDIENT, "Enter an  Ingredient");
  w.use(BI_EDIT_MEASURE, rt::Use::of(&row, ING_LAYOUT, "ING:MEASURE"));
  w.setTip(BI_EDIT_MEASURE, "Select a Measure");
  w.setItems(BI_EDIT_MEASURE, ChoicesWithOwn("cup|gallon|lb|ounce|pint|tsp", own.MEASURE.str()));
  w.setFormat(BI_EDIT_MEASURE, "32L@S8@");
  w.use(BI_EDIT_QUANTITY, rt::Use::of(&row, ING_LAYOUT, "ING:QUANTITY"));
  w.setTip(BI_EDIT_QUANTITY, "Select a Quantity");
  w.setRange(BI_EDIT_QUANTITY, 0, 99);
}

// Insert (InsertRequest on the blank row), change or delete one ingredient
// row; true when the request was completed. ING is left as the browse
// reloads around it: the row as saved, or its record as the file has it now.
bool updateIngredientRow(Intermediate& b, int request) {
  if (request == qnb::DeleteRequest) return deleteIngredientRow();
  rt::Window& w = b.w;
  const bool inserting = request == qnb::InsertRequest;
  KeptRecord<ING_RECORD> kept = KeepIngredient();
  ING_RECORD row = ING;
  if (inserting) {
    row.RECIPENO = b.recipeNo;
    row.QUANTITY = 1;
  }
  kept.before = row;
  const ING_RECORD& copy = kept.before;
  w.setText(BI_INGREDIENT_DELETE, "&Abort");
  w.setText(BI_INGREDIENT_CHANGE, "&Save");
  qnb::EditBase = 101;
  const std::int32_t types[3] = {qnb::CREATE_ENTRY, qnb::CREATE_DROPLIST, qnb::CREATE_SPIN};
  const char* order = b.ingredientOrder == ORDER_BY_MEASURE ? "2,3,1" : "1,2,3";
  bool completed = false;
  do {
    QNB_EDITROW(BI_INGREDIENTS, 3, types, order);
    switch (qnb::EditState) {
      case qnb::EditConfigure:
        configureEditControls(w, row, copy);
        break;
      case qnb::EditReady:
        // Controls kept from an earlier row were bound to that row's copy.
        configureEditControls(w, row, copy);
        for (int f : {BI_EDIT_INGREDIENT, BI_EDIT_MEASURE, BI_EDIT_QUANTITY}) w.display(f);
        qnb::AbortKey = rt::KEY_ESC;
        qnb::AbortControl = BI_INGREDIENT_DELETE;
        qnb::SaveKey = rt::KEY_CTRLENTER;
        qnb::SaveControl = BI_INGREDIENT_CHANGE;
        break;
      case qnb::EditFieldLeft:
        if (qnb::EditLeftControl == BI_EDIT_MEASURE && row.MEASURE.str().empty()) {
          rt::beep();
          w.select(BI_EDIT_MEASURE);
        }
        break;
      case qnb::EditSave:
        completed = saveIngredientRow(inserting, kept, row);
        break;
      case qnb::EditStopped:
        // EditHold stays 1: the edit ends and nothing is written.
        if (w.event() == rt::EVENT_SIZED || sameIngredient(row, copy)) break;
        if (StandardWarning(23) == rt::BUTTON_NO) qnb::EditHold = 0;
        break;
      case qnb::EditIdle:
        if (!qnb::EditContinuation) {
          w.setText(BI_INGREDIENT_DELETE, "Delete");
          w.setText(BI_INGREDIENT_CHANGE, "Change");
        }
        break;
      default:
        break;
    }
  } while (qnb::EditState != qnb::EditIdle);
  if (completed)
    ING = row;
  else if (!inserting && !INGREDIENT.reget(ING_KEY_INGREDIENT, kept.position))
    ING = copy;
  return completed;
}

// ---- the two browses ------------------------------------------------------------

void enableRecipeControls(Intermediate& b, bool on) {
  for (int f : {static_cast<int>(BI_INGREDIENTS), static_cast<int>(BI_MARK), static_cast<int>(BI_UNMARK),
                static_cast<int>(BI_MARK_ALL), static_cast<int>(BI_CLEAR_ALL),
                static_cast<int>(BI_RECIPE_CHANGE), static_cast<int>(BI_RECIPE_DELETE)})
    b.w.disable(f, !on);
  b.w.disable(BI_INGREDIENT_INSERT, !on || BrowseRefused(b.ingredientHandle));
}

void enableIngredientControls(Intermediate& b, bool on) {
  b.w.disable(BI_INGREDIENT_CHANGE, !on);
  b.w.disable(BI_INGREDIENT_DELETE, !on);
}

// A list that holds no rows shows no record below it.
template <typename Record>
void showNone(Intermediate& b, const rt::Layout& layout, Record& shown) {
  Record none{};
  rt::clearRecord(layout, &none);
  if (std::memcmp(&none, &shown, sizeof none) == 0) return;
  shown = none;
  b.w.display();
}

void refreshIngredients(Intermediate& b) {
  if (!b.opened) return;
  if (b.ingredientHandle == 0) {
    b.ingredientHandle = OpenBrowseHandle(b.w, BI_INGREDIENTS, false,
                                          {BI_INGREDIENT_INSERT, BI_INGREDIENT_CHANGE, BI_INGREDIENT_DELETE});
    qnb::handle(b.ingredientHandle).InsertPlacement = 1;  // a blank row at the top
    qnb::handle(b.ingredientHandle).QuietRefresh = 1;
  }
  if (!qnb::inTable(b.ingredientHandle)) return;
  for (;;) {
    QNB_BROWSE(b.ingredientHandle, INGREDIENT, &ING, ING_LAYOUT, ingredientKey(b), b.ingredients,
               b.ingredients.buffer.Position, qnb::ref(ING.RECIPENO), qnb::ref(b.recipeNo), qnb::ref(b.recipeNo));
    qnb::Handle& h = qnb::handle(b.ingredientHandle);
    switch (h.State) {
      case qnb::FormatRow:
        b.ingredients.buffer.Ingredient = ING.INGREDIENT.str();
        b.ingredients.buffer.Measure = ING.MEASURE.str();
        b.ingredients.buffer.Qty = ING.QUANTITY;
        break;
      case qnb::InsertRequest:
        rt::clearRecord(ING_LAYOUT, &ING);
        if (updateIngredientRow(b, qnb::InsertRequest)) {
          h.State = qnb::Reset;
          h.RefreshMode = 1;
        } else {
          // The blank row goes, and the list shows its first page again.
          if (b.ingredients.get(1) && b.ingredients.buffer.Position.str().empty()) b.ingredients.remove();
          b.w.post(rt::EVENT_SCROLLTOP, BI_INGREDIENTS);
        }
        break;
      case qnb::ChangeRequest:
        updateIngredientRow(b, qnb::ChangeRequest);
        h.State = qnb::Reset;
        h.RefreshMode = 1;
        break;
      case qnb::DeleteRequest:
        updateIngredientRow(b, qnb::DeleteRequest);
        h.State = qnb::Reset;
        h.TargetRow = 1;
        break;
      case qnb::Redraw:
        b.ingredient = ING;
        b.w.display();
        break;
      case qnb::ListEmpty:
        enableIngredientControls(b, false);
        break;
      case qnb::ListFilling:
        enableIngredientControls(b, true);
        break;
      case qnb::Idle:
        // An empty file answers no ListEmpty: the buttons follow the rows.
        enableIngredientControls(b, b.ingredients.records() > 0);
        if (b.ingredients.records() == 0) showNone(b, ING_LAYOUT, b.ingredient);
        return;
      default:
        break;
    }
  }
}

// The ingredients of the recipe now highlighted, without taking the focus.
void reloadIngredients(Intermediate& b) {
  b.recipe = RCP;
  b.recipeNo = RCP.RECIPENO;
  if (b.ingredientHandle != 0) {
    qnb::handle(b.ingredientHandle).State = qnb::Reset;
    qnb::handle(b.ingredientHandle).QuietRefresh = 1;
  }
  refreshIngredients(b);
}

bool recipeShown(const Intermediate& b) {
  switch (b.recipeSort) {
    case SORT_BEEF: return nameContains(RCP.NAME.str(), "BEEF");
    case SORT_CHICKEN: return nameContains(RCP.NAME.str(), "CHICKEN");
    default: return true;
  }
}

void refreshRecipes(Intermediate& b) {
  if (!b.opened) return;
  if (b.recipeHandle == 0) {
    // Without recipes there are no ingredients to show either.
    b.recipeHandle = OpenBrowseHandle(b.w, BI_RECIPES, b.entry.requested == REQUEST_SELECT,
                                      {BI_RECIPE_INSERT, BI_RECIPE_CHANGE, BI_RECIPE_DELETE, BI_MARK, BI_UNMARK,
                                       BI_MARK_ALL, BI_CLEAR_ALL, BI_INGREDIENTS, BI_INGREDIENT_INSERT,
                                       BI_INGREDIENT_CHANGE, BI_INGREDIENT_DELETE});
  }
  if (!qnb::inTable(b.recipeHandle)) return;
  for (;;) {
    QNB_BROWSE(b.recipeHandle, RECIPE, &RCP, RCP_LAYOUT, RCP_KEY_NAME, b.recipes, b.recipes.buffer.Position);
    qnb::Handle& h = qnb::handle(b.recipeHandle);
    switch (h.State) {
      case qnb::FormatRow:
        if (!recipeShown(b)) {
          h.RejectRecord = 1;
          break;
        }
        b.recipes.buffer.Mark = markText(isMarked(b, RCP.RECIPENO));
        b.recipes.buffer.Name = RCP.NAME.str();
        b.recipes.buffer.Code = RCP.CODE.str();
        b.recipes.buffer.RecipeNo = RCP.RECIPENO;
        break;
      case qnb::InsertRequest:
      case qnb::ChangeRequest:
      case qnb::DeleteRequest:
        ServeRecipeRequest(h);
        break;
      case qnb::RecordSelected:
        b.entry.response = RESPONSE_COMPLETED;
        b.w.post(rt::EVENT_CLOSEWINDOW);
        break;
      case qnb::Redraw:
        reloadIngredients(b);
        qnb::ActiveList = BI_RECIPES;
        b.w.display();
        break;
      case qnb::ListEmpty:
        enableRecipeControls(b, false);
        break;
      case qnb::ListFilling:
        enableRecipeControls(b, true);
        break;
      case qnb::Idle:
        enableRecipeControls(b, b.recipes.records() > 0);
        if (b.recipes.records() == 0) showNone(b, RCP_LAYOUT, b.recipe);
        return;
      default:
        break;
    }
  }
}

// ---- sort orders, locators, resizing ---------------------------------------------

void applyRecipeSort(Intermediate& b, int choice) {
  if (choice < 1 || choice > 3) return;
  b.recipeSort = choice;
  const SortOrder& s = kRecipeSorts[choice - 1];
  b.w.setPicture(BI_RECIPE_SEARCH, s.picture);
  b.w.setFormat(BI_RECIPES, s.format);
}

void applyIngredientOrder(Intermediate& b, int order) {
  b.ingredientOrder = order;
  const SortOrder& s = kIngredientSorts[order - 1];
  b.w.setPicture(BI_INGREDIENT_SEARCH, s.picture);
  b.w.setFormat(BI_INGREDIENTS, s.format);
}

// The ingredients in the other order, the highlighted one kept. Its row's
// position names it in the old key, so it is read back before the key
// changes; the reload then finds it in the new one.
void changeIngredientOrder(Intermediate& b, int order) {
  if (order == b.ingredientOrder) return;
  std::uint8_t refresh = 0;
  if (b.ingredientHandle != 0) {
    qnb::Handle& h = qnb::handle(b.ingredientHandle);
    if (b.ingredients.get(h.CurrentRow) && INGREDIENT.reget(ingredientKey(b), b.ingredients.buffer.Position.str()))
      refresh = 1;
  }
  applyIngredientOrder(b, order);
  if (b.ingredientHandle == 0) return;
  qnb::Handle& h = qnb::handle(b.ingredientHandle);
  h.State = qnb::Reset;
  h.RefreshMode = refresh;
  refreshIngredients(b);
}

// A letter or digit typed on a list: locate from that one character.
bool typedLocator(int key, char& c) {
  if (key >= rt::KEY_PAD0 && key <= rt::KEY_PAD0 + 9) key -= 0x30;
  if ((key & ~(rt::KEY_SHIFT | 0xFF)) != 0) return false;
  int plain = key & ~rt::KEY_SHIFT;
  if (!((plain >= '0' && plain <= '9') || (plain >= 'A' && plain <= 'Z'))) return false;
  c = static_cast<char>(plain);
  return true;
}

void locateRecipe(Intermediate& b, const std::string& value) {
  RCP.NAME = value.substr(0, 20);
  if (b.recipeHandle == 0) return;
  qnb::handle(b.recipeHandle).State = qnb::Reset;
  qnb::handle(b.recipeHandle).LocateMode = 1;
  b.recipes.free();
}

void locateIngredient(Intermediate& b, const std::string& value) {
  if (b.ingredientOrder == ORDER_BY_MEASURE)
    ING.MEASURE = value.substr(0, 8);
  else
    ING.INGREDIENT = value.substr(0, 15);
  ING.RECIPENO = b.recipeNo;
  if (b.ingredientHandle == 0) return;
  qnb::handle(b.ingredientHandle).State = qnb::Reset;
  qnb::handle(b.ingredientHandle).LocateMode = 1;
  b.ingredients.free();
}

// After a resize a list shows as many rows as now fit; its highlighted
// record stays where it was, or starts the page when its row is gone.
template <class Row>
void newPageSize(Intermediate& b, std::uint8_t handle, rt::Queue<Row>& rows, int list, files::KeyedFile& file,
                 files::Key key) {
  if (handle == 0) return;
  qnb::Handle& h = qnb::handle(handle);
  h.PageSize = static_cast<std::uint8_t>(std::min(b.w.visibleRows(list), 255));
  h.State = qnb::Reset;
  if (h.CurrentRow <= h.PageSize) {
    h.TargetRow = 1;
    return;
  }
  if (rows.get(h.CurrentRow)) file.reget(key, rows.buffer.Position.str());
  h.LocateMode = 1;
  rows.free();
}

void fitControls(Intermediate& b) {
  QNB_RESIZE(BI_RECIPES, b.width, 0, BI_INGREDIENTS, b.height);
  b.width = b.w.width();
  b.height = b.w.height();
}

// ---- events --------------------------------------------------------------------

// An event of either list: its locate request offers the list's search
// entry, a typed letter or digit locates, anything else clears the entry.
void onList(Intermediate& b, int search, std::string& searchText,
            void (*locate)(Intermediate&, const std::string&), void (*refresh)(Intermediate&)) {
  rt::Window& w = b.w;
  char c = 0;
  if (w.event() == rt::EVENT_LOCATE) {
    w.select(search);
  } else if (w.event() == rt::EVENT_PREALERTKEY) {
    if (typedLocator(w.keyCode(), c)) locate(b, std::string(1, c));
  } else {
    searchText.clear();
    w.display(search);
  }
  refresh(b);
}

void onControl(Intermediate& b) {
  rt::Window& w = b.w;
  const bool accepted = w.event() == rt::EVENT_ACCEPTED;
  switch (w.field()) {
    case BI_RECIPES:
      onList(b, BI_RECIPE_SEARCH, recipeSearch, locateRecipe, refreshRecipes);
      break;
    case BI_INGREDIENTS:
      onList(b, BI_INGREDIENT_SEARCH, ingredientSearch, locateIngredient, refreshIngredients);
      break;
    case BI_SORT:
      if (!accepted || b.recipeHandle == 0) break;
      applyRecipeSort(b, w.selected(BI_SORT));
      qnb::handle(b.recipeHandle).State = qnb::Reset;
      qnb::handle(b.recipeHandle).RefreshMode = 2;
      refreshRecipes(b);
      break;
    case BI_ORDER:
      if (accepted) changeIngredientOrder(b, w.selected(BI_ORDER) == BI_BY_MEASURE ? ORDER_BY_MEASURE : ORDER_BY_INGREDIENT);
      break;
    case BI_RECIPE_SEARCH:
      if (!accepted) break;
      locateRecipe(b, recipeSearch);
      recipeSearch.clear();
      w.display(BI_RECIPE_SEARCH);
      refreshRecipes(b);
      break;
    case BI_INGREDIENT_SEARCH:
      if (!accepted) break;
      locateIngredient(b, ingredientSearch);
      ingredientSearch.clear();
      w.display(BI_INGREDIENT_SEARCH);
      refreshIngredients(b);
      break;
    case BI_CLOSE:
      if (!accepted) break;
      b.entry.response = RESPONSE_CANCELLED;
      w.post(rt::EVENT_CLOSEWINDOW);
      break;
    case BI_RECIPE_INSERT:
    case BI_RECIPE_CHANGE:
    case BI_RECIPE_DELETE:
      if (accepted) w.post(QNB_INSERT_REQUEST + (w.field() - BI_RECIPE_INSERT), BI_RECIPES);
      break;
    case BI_INGREDIENT_INSERT:
    case BI_INGREDIENT_CHANGE:
    case BI_INGREDIENT_DELETE:
      if (accepted) w.post(QNB_INSERT_REQUEST + (w.field() - BI_INGREDIENT_INSERT), BI_INGREDIENTS);
      break;
    case BI_MARK:
    case BI_UNMARK:
      if (accepted) setMark(b, w.field() == BI_MARK);
      break;
    case BI_MARK_ALL:
    case BI_CLEAR_ALL:
      if (accepted) markEvery(b, w.field() == BI_MARK_ALL ? MARKS_ALL_BUT_LISTED : MARKS_LISTED);
      break;
    default:
      break;
  }
}

void onWindow(Intermediate& b) {
  rt::Window& w = b.w;
  switch (w.event()) {
    case rt::EVENT_OPENWINDOW:
      b.opened = true;
      refreshRecipes(b);
      w.select(BI_RECIPES);
      break;
    case rt::EVENT_GAINFOCUS:
      // Back in the window: the page is read again, the focus left where it is.
      if (b.recipeHandle != 0 && w.focus() != BI_RECIPES) qnb::handle(b.recipeHandle).QuietRefresh = 1;
      refreshRecipes(b);
      break;
    case rt::EVENT_SIZED:
      fitControls(b);
      newPageSize(b, b.recipeHandle, b.recipes, BI_RECIPES, RECIPE, RCP_KEY_NAME);
      newPageSize(b, b.ingredientHandle, b.ingredients, BI_INGREDIENTS, INGREDIENT, ingredientKey(b));
      refreshRecipes(b);
      break;
    default:
      break;
  }
}

}  // namespace

rt::WindowDef BrowseIntermediateWindow() {
  using K = rt::ControlKind;
  rt::WindowDef d;
  d.title = "Intermediate Browse Exercise";
  d.w = 322;
  d.h = 218;
  d.resizable = true;
  d.maxBox = true;
  d.helpFile = "RKDEMO.HLP";
  d.help = "~IntermediateExample";
  d.font = {"MS Sans Serif", 8, 0};
  auto recipes = control(K::List, "?RECIPES", "", 4, 40, 168, 110);
  auto ingredients = control(K::List, "?INGREDIENTS", "", 178, 40, 140, 110);
  for (rt::ControlDef* l : {&recipes, &ingredients}) {
    l->imm = true;
    l->vscroll = true;
    l->tip = "Browsing Records";
  }
  recipes.format = kRecipeSorts[0].format;
  ingredients.format = kIngredientSorts[0].format;
  auto sort = control(K::DropList, "?SORTBY", "", 36, 4, 100, 12);
  sort.from = std::string(kRecipeSorts[0].name) + "|" + kRecipeSorts[1].name + "|" + kRecipeSorts[2].name;
  sort.drop = 3;
  auto order = control(K::Option, "?ORDER", "Ingredient Order", 178, 0, 104, 23);
  auto byIngredient = control(K::Radio, "?BYINGREDIENT", "Ingredient", 182, 11, 48, 10);
  auto byMeasure = control(K::Radio, "?BYMEASURE", "Measure", 232, 11, 44, 10);
  byIngredient.parent = byMeasure.parent = BI_ORDER;
  auto recipeSearchEntry = control(K::Entry, "?RCPSEARCH", "", 36, 24, 100, 11);
  recipeSearchEntry.use = rt::Use::of(recipeSearch);
  auto ingredientSearchEntry = control(K::Entry, "?INGSEARCH", "", 210, 24, 108, 11);
  ingredientSearchEntry.use = rt::Use::of(ingredientSearch);
  for (rt::ControlDef* e : {&recipeSearchEntry, &ingredientSearchEntry}) {
    e->picture = "@S40";
    e->tip = "Enter Search Criteria";
  }
  auto shown = [](const char* id, const rt::Layout& layout, void* record, const char* field, const char* picture,
                  int x, int y, int w) {
    auto e = control(K::Entry, id, "", x, y, w, 10);
    e.picture = picture;
    e.use = rt::Use::of(record, layout, field);
    e.readOnly = true;  // they show the highlighted rows' records
    return e;
  };
  auto button = [](const char* id, const char* text, int x, int y, int w) {
    return control(K::Button, id, text, x, y, w, 12);
  };
  d.controls = {
      recipes,
      ingredients,
      control(K::Prompt, "?SORTBY:PROMPT", "Sort By:", 4, 5, 30, 10),
      sort,
      order,
      byIngredient,
      byMeasure,
      button("?CLOSE", "Close", 288, 4, 30),
      control(K::Prompt, "?RCPSEARCH:PROMPT", "Search:", 4, 25, 30, 10),
      recipeSearchEntry,
      control(K::Prompt, "?INGSEARCH:PROMPT", "Search:", 178, 25, 30, 10),
      ingredientSearchEntry,
      button("?RCPINSERT", "Insert", 4, 154, 54),
      button("?RCPCHANGE", "Change", 61, 154, 54),
      button("?RCPDELETE", "Delete", 118, 154, 54),
      button("?INGINSERT", "Insert", 178, 154, 45),
      button("?INGCHANGE", "Change", 225, 154, 45),
      button("?INGDELETE", "Delete", 272, 154, 46),
      button("?MARK", "&Mark", 4, 170, 40),
      button("?UNMARK", "&Unmark", 46, 170, 40),
      button("?MARKALL", "Mark &All", 88, 170, 40),
      button("?CLEARALL", "&Clear All", 130, 170, 40),
      control(K::Prompt, "?RCP:RECIPENO:PROMPT", "&Recipe#:", 4, 189, 32, 10),
      shown("?RCP:RECIPENO", RCP_LAYOUT, &RCP, "RCP:RECIPENO", "@N_5", 38, 188, 28),
      shown("?ING:RECIPENO", ING_LAYOUT, &ING, "ING:RECIPENO", "@N_5", 70, 188, 28),
      control(K::Prompt, "?RCP:NAME:PROMPT", "&Name:", 4, 201, 32, 10),
      shown("?RCP:NAME", RCP_LAYOUT, &RCP, "RCP:NAME", "@S20", 38, 200, 84),
      control(K::Prompt, "?ING:INGREDIENT:PROMPT", "&Ingredient:", 178, 189, 40, 10),
      shown("?ING:INGREDIENT", ING_LAYOUT, &ING, "ING:INGREDIENT", "@S15", 220, 188, 64),
  };
  return d;
}

void BROWSEINTERMEDIATE() {
  recipeSearch.clear();
  ingredientSearch.clear();
  EntryRule entry;
  rt::Window w(BrowseIntermediateWindow());
  Intermediate b{w, entry};
  w.bind(BI_RECIPES, &b.recipes);
  w.bind(BI_INGREDIENTS, &b.ingredients);
  w.use(BI_RCP_RECIPENO, rt::Use::of(&b.recipe, RCP_LAYOUT, "RCP:RECIPENO"));
  w.use(BI_ING_RECIPENO, rt::Use::of(&b.ingredient, ING_LAYOUT, "ING:RECIPENO"));
  w.use(BI_RCP_NAME, rt::Use::of(&b.recipe, RCP_LAYOUT, "RCP:NAME"));
  w.use(BI_ING_INGREDIENT, rt::Use::of(&b.ingredient, ING_LAYOUT, "ING:INGREDIENT"));
  CheckOpen(RECIPE);
  CheckOpen(INGREDIENT);

  w.open();
  w.suspendSizeEvents(true);
  b.width = w.width();
  b.height = w.height();
  RestoreWindowPosition("RKDEMO.INI", "BrowseIntermediate");
  fitControls(b);
  w.suspendSizeEvents(false);
  applyRecipeSort(b, SORT_BY_NAME);
  w.setSelected(BI_SORT, SORT_BY_NAME);
  applyIngredientOrder(b, ORDER_BY_INGREDIENT);
  w.setSelected(BI_ORDER, BI_BY_INGREDIENT);

  while (w.accept()) {
    onWindow(b);
    if (w.field() != 0) onControl(b);
  }

  ReleaseFile(INGREDIENT);
  ReleaseFile(RECIPE);
  if (b.opened) {
    SaveWindowPosition("RKDEMO.INI", "BrowseIntermediate");
    w.close();
  }
  CloseBrowseHandle(b.ingredientHandle);
  CloseBrowseHandle(b.recipeHandle);
  b.ingredients.free();
  b.recipes.free();
  b.marks.free();
}
