// The advanced browse exercise: all four recipe files at once. Recipes in
// the left half, in two orders chosen on a tab strip, marked and deleted
// together; at the right the ingredients (two orders, a second tab strip)
// and the steps of the highlighted recipe, edited in place in their lists,
// and, apart from them, the dated menus, marked and deleted together too.
// Recipes and menus go through their update forms.
#pragma once

#include "platform/runtime/window.h"

void BROWSEADVANCED();

rt::WindowDef BrowseAdvancedWindow();

enum BrowseAdvancedControl : int {
  BA_RECIPES = 1,        // ?LIST1
  BA_SEARCH_PROMPT,
  BA_SEARCH,             // recipe locator
  BA_RECIPE_ORDER,       // tab strip ?CHANGEORDER1
  BA_INGREDIENTS,        // ?LIST2
  BA_SEARCH2_PROMPT,
  BA_SEARCH2,            // ingredient locator
  BA_STEPS,              // ?LIST3
  BA_MENUS,              // ?LIST4
  BA_SEARCH4_PROMPT,
  BA_SEARCH4,            // menu locator, a date
  BA_INSERT,             // these three act on the active list
  BA_CHANGE,
  BA_DELETE,
  BA_CLOSE,
  BA_MARK,               // recipe marks: hidden, pressed by Space and Shift+Space
  BA_UNMARK,
  BA_MARK_ALL,
  BA_CLEAR_ALL,
  BA_INGREDIENT_ORDER,   // tab strip ?CHANGEORDER2
  BA_RECIPENO_PROMPT,
  BA_MENU_MARK,          // menu marks, hidden like the recipes'
  BA_MENU_UNMARK,
  BA_MENU_MARK_ALL,
  BA_MENU_CLEAR_ALL,
  BA_RCP_RECIPENO,
  BA_NAME_PROMPT,
  BA_RCP_NAME,
};
