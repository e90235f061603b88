// The update recipe form: inserts, changes or deletes one RECIPE record for
// the browse that calls it, on the caller's thread.
//
// In: REQUESTCODE (1 insert, 2 change, 3 delete) and the RCP record buffer.
// Out: RESPONSECODE (1 completed, 2 cancelled); when completed RCP holds the
// stored record.
#pragma once

#include "platform/runtime/window.h"

void UPDATERECIPE();

namespace qnb {
struct Handle;
}
// A browse of recipes asked for an insert, change or delete (its State says
// which): runs the form for it and, when the form completed, sets the
// handle up to reload around the record. False for any other State.
bool ServeRecipeRequest(qnb::Handle& h);

// The form's window definition (controls 1..11 in tab order).
rt::WindowDef UpdateRecipeWindow();

// Control numbers of the form.
enum UpdateRecipeControl : int {
  URC_RECIPENO_PROMPT = 1,
  URC_RECIPENO,
  URC_NAME_PROMPT,
  URC_NAME,
  URC_CODE_PROMPT,
  URC_CODE,
  URC_TYPELIST_PROMPT,
  URC_TYPELIST,
  URC_OK,
  URC_CANCEL,
  URC_ACTIONMESSAGE,
};
