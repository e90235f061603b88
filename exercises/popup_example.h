// POPUPEXAMPLE: recipes in name order whose right-click menu inserts,
// changes and deletes them through the update recipe form and filters the
// list by kind of dish. With REQUESTCODE 4 it is a lookup: Select returns
// the highlighted recipe in RCP and RESPONSECODE 1.
#pragma once

#include "platform/runtime/window.h"

void POPUPEXAMPLE();

rt::WindowDef PopupExampleWindow();

enum PopupExampleControl : int {
  PE_LIST = 1,
  PE_CLOSE,
  PE_SELECT,
  PE_STRING1,
};
