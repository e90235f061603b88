// QNB_EDITROW: the protocol with the row updater. Each call picks the edit
// up where the caller's answer left it; the row's own event loop is in
// editrow_loop.cpp.
#include <algorithm>
#include <string>

#include "browse/editrow_engine.h"
#include "platform/runtime/list_cells.h"
#include "platform/runtime/queue.h"

namespace qnb {

thread_local std::uint8_t EditState = EditIdle;
thread_local std::uint8_t EditBase = 0;
thread_local std::uint8_t EditRow = 0;
thread_local std::uint8_t EditColumn = 0;
thread_local std::int32_t EditLeftControl = 0;
thread_local std::int32_t AbortKey = 0;
thread_local std::uint8_t AbortControl = 0;
thread_local std::int32_t SaveKey = 0;
thread_local std::uint8_t SaveControl = 0;
thread_local std::uint8_t EditHold = 0;
thread_local std::uint8_t FirstEntry = 0;
thread_local std::uint8_t BackedOut = 0;
thread_local std::int32_t EditNextKey = 0;
thread_local std::int32_t EditPreviousKey = 0;
thread_local std::int32_t EditDownKey = 0;
thread_local std::int32_t EditUpKey = 0;

}  // namespace qnb

using namespace qnb;

void QNB_EDITROW(std::int32_t listControl, std::int16_t columnCount, const std::int32_t* columnTypes,
                 std::string_view columnOrder) {
  edit::Session& s = edit::gSession;
  rt::Window* w = rt::currentWindow();
  // An edit left behind by a window that is gone (or another window of the
  // thread) is over.
  if (EditState != EditIdle && (!w || s.window != w->id())) {
    s = edit::Session{};
    EditState = EditIdle;
  }
  if (!w) return;
  edit::Edit e{*w, s};
  switch (EditState) {
    case EditIdle:
      e.startEdit(listControl, columnCount, columnTypes, columnOrder);
      return;
    case EditConfigure:
      e.showRecord();
      return;
    case EditReady:
      e.enterRow();
      return;
    case EditFieldLeft:
      e.afterFieldLeft();
      return;
    case EditSave:
      e.afterSave();
      return;
    case EditStopped:
      e.afterStop();
      return;
    default:
      e.endEdit(false);
      return;
  }
}

namespace qnb::edit {

thread_local Session gSession;

namespace {

rt::ControlKind kindOf(std::int32_t type) {
  switch (type) {
    case CREATE_SPIN: return rt::ControlKind::Spin;
    case CREATE_DROPLIST: return rt::ControlKind::DropList;
    default: return rt::ControlKind::Entry;
  }
}

// "2,3,1": the columns in Tab order, each once, those the list shows.
std::vector<int> parseOrder(const rt::Window& w, int list, int columnCount, std::string_view order) {
  std::vector<int> out;
  std::size_t at = 0;
  while (at <= order.size() && out.size() < 99) {
    std::size_t comma = std::min(order.find(',', at), order.size());
    std::string item(order.substr(at, comma - at));
    int c = std::atoi(item.c_str());
    if (c >= 1 && c <= columnCount && rt::columnOfField(w, list, c) > 0 &&
        std::find(out.begin(), out.end(), c) == out.end())
      out.push_back(c);
    at = comma + 1;
  }
  return out;
}

int rowsOf(const rt::Control& list) { return list.from ? list.from->records() : 0; }

}  // namespace

int Edit::controlAt(int position) const {
  if (position < 1 || position > count()) return 0;
  return base() - 1 + s.columns[static_cast<std::size_t>(position - 1)];
}

int Edit::positionOf(int control) const {
  for (int p = 1; p <= count(); ++p)
    if (controlAt(p) == control) return p;
  return 0;
}

// Every control over its cell of EditRow, shown.
bool Edit::place() {
  for (int p = 1; p <= count(); ++p) {
    int f = controlAt(p);
    int column = s.columns[static_cast<std::size_t>(p - 1)];
    if (!rt::placeOverCell(w, f, s.list, EditRow, rt::columnOfField(w, s.list, column))) return false;
    w.unhide(f);
  }
  return true;
}

void Edit::updateFields() {
  for (int p = 1; p <= count(); ++p) w.update(controlAt(p));
}

void Edit::startEdit(std::int32_t list, std::int16_t columnCount, const std::int32_t* types,
                     std::string_view order) {
  s = Session{};
  EditState = EditIdle;
  if (!w.has(list) || columnCount < 1 || !types) return;
  s.window = w.id();
  s.list = list;
  s.columns = parseOrder(w, list, columnCount, order);
  for (int c : s.columns) s.kinds.push_back(kindOf(types[c - 1]));
  int row = w.selected(list);
  if (s.columns.empty() || row < 1 || row > rowsOf(w.control(list))) {
    s = Session{};
    return;
  }
  EditRow = static_cast<std::uint8_t>(row);
  bool made = false;
  for (int p = 1; p <= count(); ++p) {
    int f = controlAt(p);
    rt::ControlKind kind = s.kinds[static_cast<std::size_t>(p - 1)];
    if (w.has(f) && w.control(f).created && w.control(f).def.kind == kind) continue;
    if (!w.create(f, kind)) {  // a number of the window's own controls
      s = Session{};
      return;
    }
    made = true;
  }
  if (!place()) {
    endEdit(false);
    return;
  }
  FirstEntry = 1;
  BackedOut = 0;
  if (made) {
    EditColumn = 1;
    EditState = EditConfigure;
    return;
  }
  // Controls from an earlier row: they go on at the column they had.
  if (EditColumn < 1 || EditColumn > count()) EditColumn = 1;
  showRecord();
}

void Edit::showRecord() {
  for (int p = 1; p <= count(); ++p) w.display(controlAt(p));
  EditState = EditReady;
}

void Edit::afterSave() {
  if (EditHold == 1) {
    if (int p = positionOf(EditResumeControl)) EditColumn = static_cast<std::uint8_t>(p);
    resume(false);
    return;
  }
  endEdit(true);
}

void Edit::afterStop() {
  if (EditHold == 1 || s.stop == Stop::Resize || s.stop == Stop::Gone) {
    endEdit(false);
    return;
  }
  if (EditResumeControl == s.list) {
    // Back to the list: the row is saved after all, every column checked
    // again from the first.
    if (s.trigger >= 0) s.held.erase(s.held.begin() + s.trigger);
    s.trigger = -1;
    s.stop = Stop::None;
    restoreHighlights();
    startSaveCheck(false);
    return;
  }
  if (int p = positionOf(EditResumeControl)) EditColumn = static_cast<std::uint8_t>(p);
  resume(true);
}

// The edit is over. After a save through EditDownKey or EditUpKey the
// controls stay (hidden) for the next row, which the browse opens through
// EditContinuation; otherwise they go.
void Edit::endEdit(bool saved) {
  const bool continuing = saved && s.move != 0;
  const int resumeAt = current();
  for (int p = 1; p <= count(); ++p) w.unalert(controlAt(p));
  // The row's own controls and buttons give the focus back to the list; a
  // control the user went to keeps it.
  int f = w.focus();
  if (f == 0 || positionOf(f) || (f == SaveControl && f) || (f == AbortControl && f)) w.select(s.list);
  for (int p = 1; p <= count(); ++p) {
    f = controlAt(p);
    if (continuing) {
      rt::releaseFromCell(w, f);
      w.hide(f);
    } else {
      w.destroy(f);
    }
  }
  if (continuing) {
    EditContinuation = s.move;
    EditResumeControl = static_cast<std::uint8_t>(resumeAt);
  }
  std::vector<rt::Event> held = std::move(s.held);
  s = Session{};
  EditState = EditIdle;
  // What waited for the edit (the click or close that stopped it among
  // them) happens now.
  for (const rt::Event& e : held) w.post(e);
}

}  // namespace qnb::edit
