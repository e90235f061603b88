// The update menu form: inserts, changes or deletes one MENU record (a
// dated menu of a main course, a side dish and a dessert) for the browse
// that calls it, on the caller's thread. Each course is picked in the
// beginning browse, run as a lookup of that course alone.
//
// In: REQUESTCODE (1 insert, 2 change, 3 delete) and the MEN record buffer;
// RECIPE open (the caller keeps it open; the form opens only MENU).
// Out: RESPONSECODE (1 completed, 2 cancelled); when completed MEN holds the
// stored record. RCP is as the caller left it.
#pragma once

#include <string>

#include "platform/runtime/window.h"

void UPDATEMENU();

// The code of the recipe with number `recipeNo`, "" when there is none.
// Reads through the RCP buffer and leaves it as it was.
std::string RecipeCode(long recipeNo);

// The form's window definition (controls 1..11 in tab order). The entries
// are bound by UPDATEMENU to the menu it edits.
rt::WindowDef UpdateMenuWindow();

enum UpdateMenuControl : int {
  UMN_DATE_PROMPT = 1,
  UMN_DATE,
  UMN_MAIN_PROMPT,
  UMN_MAIN,
  UMN_SIDE_PROMPT,
  UMN_SIDE,
  UMN_DESSERT_PROMPT,
  UMN_DESSERT,
  UMN_OK,
  UMN_CANCEL,
  UMN_ACTIONMESSAGE,
};
