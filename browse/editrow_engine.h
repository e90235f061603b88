// Inside the row editor: what one row edit keeps between calls (one per
// thread, like the variables), and one QNB_EDITROW call over it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "browse/editrow.h"
#include "browse/qnbrowse.h"
#include "platform/runtime/window.h"

namespace qnb::edit {

// Why the loop stopped the edit (EditStopped).
enum class Stop { None, Abort, Away, Resize, Close, Gone };

struct Session {
  int window = 0;  // id of the window whose row is edited; 0 = none
  int list = 0;
  std::vector<int> columns;  // column numbers in Tab order
  std::vector<rt::ControlKind> kinds;  // of the columns in Tab order
  int saveCheck = 0;      // position checked by a save check, 0 = none
  std::uint8_t move = 0;  // EditContinuation once the row is saved: 2 below, 3 above
  Stop stop = Stop::None;
  std::vector<rt::Event> held;  // events for the window once the edit ends
  int trigger = -1;             // the event in `held` that stopped the edit
  bool dropping = false;        // back in the row: the rest of the stop's gesture goes
  std::vector<std::pair<int, int>> highlights;  // each list's row when the edit began
};

extern thread_local Session gSession;

struct Edit {
  rt::Window& w;
  Session& s;

  // ---- the controls
  int count() const { return static_cast<int>(s.columns.size()); }
  // 0 numbers the controls from 101, as base 101 does.
  int base() const { return EditBase ? EditBase : 101; }
  int controlAt(int position) const;  // control of a position in the Tab order
  int positionOf(int control) const;  // 0 when it is no edit control
  int current() const { return controlAt(EditColumn); }
  bool place();
  void updateFields();

  // ---- the protocol (editrow.cpp)
  void startEdit(std::int32_t list, std::int16_t columnCount, const std::int32_t* types,
                 std::string_view order);
  void showRecord();
  void afterSave();
  void afterStop();
  void endEdit(bool saved);

  // ---- the row's own event loop (editrow_loop.cpp)
  void enterRow();
  void loop();
  void afterFieldLeft();
  void resume(bool dropGesture);
  void startSaveCheck(bool fromLoop);
  void stop(Stop cause, const rt::Event* trigger);
  bool ownEvent(const rt::Event& e);
  bool key(int code);
  bool leaveField(int to, bool moveFocus);
  void snapshotHighlights();
  void restoreHighlights();
};

}  // namespace qnb::edit
