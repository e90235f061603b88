// A browse window's handle for one of its lists. When every handle is taken,
// QNB_OPEN says so and gives one outside the table; the window then goes on
// without that browse: its list stays empty, the controls that would act on
// its records are disabled, nothing calls the engine with that handle, and
// the window still closes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "browse/qnbrowse.h"
#include "platform/runtime/window.h"

// Opens the handle of `list` (select mode for a lookup). Refused, it
// disables `recordControls` and returns the refused handle, which the
// window keeps so that it does not ask again.
std::uint8_t OpenBrowseHandle(rt::Window& w, int list, bool selectMode, std::initializer_list<int> recordControls);

// The open was refused: the list has no browse (0, not yet opened, is no refusal).
inline bool BrowseRefused(std::uint8_t handle) { return handle > qnb::kHandles; }

// At the window's end: closes a handle it holds, nothing else.
void CloseBrowseHandle(std::uint8_t handle);
