// The intermediate browse exercise: two linked browse lists, recipes with
// three sort orders (two of them filters), marks and the update recipe form,
// and the ingredients of the highlighted recipe in two orders, edited in
// place in their list.
#pragma once

#include "platform/runtime/window.h"

void BROWSEINTERMEDIATE();

rt::WindowDef BrowseIntermediateWindow();

enum BrowseIntermediateControl : int {
  BI_RECIPES = 1,
  BI_INGREDIENTS,
  BI_SORT_PROMPT,
  BI_SORT,
  BI_ORDER,
  BI_BY_INGREDIENT,
  BI_BY_MEASURE,
  BI_CLOSE,
  BI_RECIPE_SEARCH_PROMPT,
  BI_RECIPE_SEARCH,
  BI_INGREDIENT_SEARCH_PROMPT,
  BI_INGREDIENT_SEARCH,
  BI_RECIPE_INSERT,
  BI_RECIPE_CHANGE,
  BI_RECIPE_DELETE,
  BI_INGREDIENT_INSERT,
  BI_INGREDIENT_CHANGE,  // "&Save" while a row is edited
  BI_INGREDIENT_DELETE,  // "&Abort" while a row is edited
  BI_MARK,
  BI_UNMARK,
  BI_MARK_ALL,
  BI_CLEAR_ALL,
  BI_RECIPENO_PROMPT,
  BI_RCP_RECIPENO,
  BI_ING_RECIPENO,
  BI_NAME_PROMPT,
  BI_RCP_NAME,
  BI_INGREDIENT_PROMPT,
  BI_ING_INGREDIENT,
};

// The controls that edit an ingredient row in place (EditBase 101).
enum : int { BI_EDIT_INGREDIENT = 101, BI_EDIT_MEASURE, BI_EDIT_QUANTITY };
