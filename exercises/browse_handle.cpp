/*
 * Opens a list's browse handle, disabling its record controls on refusal, and closes only handles
 * within the table.
 */
#include "exercises/browse_handle.h"

std::uint8_t OpenBrowseHandle(rt::Window& w, int list, bool selectMode, std::initializer_list<int> recordControls) {
  std::uint8_t handle = QNB_OPEN(static_cast<std::uint16_t>(list), static_cast<std::uint16_t>(w.id()), 0, 1);
  if (BrowseRefused(handle)) {
    for (int f : recordControls) w.disable(f);
    return handle;
  }
  // Must follow the refusal check, because a refused handle has no table entry to set.
  if (selectMode) qnb::handle(handle).SelectMode = 1;
  return handle;
}

void CloseBrowseHandle(std::uint8_t handle) {
  if (qnb::inTable(handle)) QNB_CLOSE(handle);
}
