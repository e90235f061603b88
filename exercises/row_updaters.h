// The advanced browse's row updaters: an ingredient or preparation step
// inserted or changed in place in its list, in edit controls the row editor
// (QNB_EDITROW) lays over the highlighted row, or deleted after the
// standard confirmation. Each answers in RESPONSECODE: 1 when the row was
// saved, found unchanged or deleted, 2 otherwise.
//
// For an insert the caller has cleared the record buffer and the list shows
// its blank row; for a change or a delete the buffer holds the highlighted
// row's record, as the browse read it for the request. `recipeNo` is the
// recipe the rows belong to: the browse's own copy of RCP:RECIPENO, since
// RCP is shared by every window. A new row is added only while that recipe
// still exists. When the updater returns, ING (INS) holds the row's record
// as saved, or as the file now has it, for the browse to reload around.
#pragma once

#include <cstdint>
#include <string>

// Edit controls, numbered from the row editor's base (column c is base - 1 + c).
enum : int {
  ING_EDIT_BASE = 101,
  ING_EDIT_INGREDIENT = 101,  // entry, ING:INGREDIENT
  ING_EDIT_MEASURE,           // drop list, ING:MEASURE
  ING_EDIT_QUANTITY,          // spin box, ING:QUANTITY, 1 to 99
  INS_EDIT_BASE = 104,
  INS_EDIT_STEP = 104,        // spin box, INS:STEP, 1 to 99
  INS_EDIT_INSTRUCTION,       // entry, INS:INSTRUCTION
};

// `request` 3 insert, 4 change, 5 delete (the browse's request codes);
// `order` 1 by ingredient, 2 by measure (the columns' order in the list).
void UpdateIngredientRow(int list, int request, int order, std::int64_t recipeNo);
void UpdateStepRow(int list, int request, std::int64_t recipeNo);

// The choices of a row's drop list ("|"-separated), with the row's own value
// added when it is none of them: the file holds measures no list offers
// ("each"), and the control shows what the row holds, not a blank.
std::string ChoicesWithOwn(const std::string& choices, const std::string& own);
