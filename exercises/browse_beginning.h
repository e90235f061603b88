// The beginning browse exercise: recipes in name order, located by typing,
// inserted, changed and deleted through the update recipe form. With
// REQUESTCODE 4 it is a lookup that returns the chosen recipe in RCP.
#pragma once

#include "platform/files/fields.h"
#include "platform/runtime/window.h"

// The courses the beginning browse lists, one digit each ("123" = all).
extern files::String<3> RECIPETYPEFILTER;

void BROWSEBEGINNING();

rt::WindowDef BrowseBeginningWindow();

enum BrowseBeginningControl : int {
  BB_LIST = 1,
  BB_SEARCH_PROMPT,
  BB_SEARCH,
  BB_CLOSE,
  BB_SELECT,
  BB_RECIPENO_PROMPT,
  BB_RECIPENO,
  BB_NAME_PROMPT,
  BB_NAME,
  BB_INSERT,
  BB_CHANGE,
  BB_DELETE,
};
