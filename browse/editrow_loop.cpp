// The row editor's own event loop: it runs while the user works in the
// row, and returns to the row updater whenever the updater has to act (a
// field was left, the row is to be saved, the edit was stopped).
#include "browse/editrow_engine.h"
#include "platform/runtime/events.h"
#include "platform/runtime/list_cells.h"

namespace qnb::edit {

namespace {

enum class Kind { Ours, Stops, Waits };

bool isScroll(int event) {
  return (event >= rt::EVENT_SCROLLUP && event <= rt::EVENT_LOCATE) || event == rt::EVENT_SCROLLDRAG;
}

// What the user does with another control takes the focus out of the row.
bool takesTheFocusAway(int event) {
  switch (event) {
    case rt::EVENT_ACCEPTED:
    case rt::EVENT_NEWSELECTION:
    case rt::EVENT_SELECTED:
    case rt::EVENT_PREALERTKEY:
    case rt::EVENT_ALERTKEY:
    case rt::EVENT_TABCHANGING:
      return true;
    default:
      return isScroll(event);
  }
}

}  // namespace

// After EditReady: the keys go on the controls, the focus on EditColumn.
void Edit::enterRow() {
  if (AbortKey == 0) AbortKey = rt::KEY_ESC;
  for (int p = 1; p <= count(); ++p) {
    int f = controlAt(p);
    for (int k : {static_cast<int>(rt::KEY_TAB), static_cast<int>(rt::KEY_SHIFTTAB), AbortKey, SaveKey,
                  EditNextKey, EditPreviousKey, EditDownKey, EditUpKey})
      w.alert(f, k);
  }
  snapshotHighlights();
  w.select(current());
  // What is queued already belongs to the gesture that started the edit
  // (the second half of a double-click): it must not stop it.
  s.dropping = true;
  w.post(EDIT_FOCUS_EVENT);
  loop();
}

void Edit::loop() {
  for (;;) {
    if (!w.accept()) {
      stop(Stop::Gone, nullptr);
      return;
    }
    rt::Event e{w.event(), w.field(), w.keyCode()};
    if (e.event == EDIT_FOCUS_EVENT && e.field == 0) {
      s.dropping = false;
      if (current()) w.select(current());
      continue;
    }
    if (e.event == EDIT_SAVE_EVENT && e.field == 0) {
      if (s.dropping) continue;
      startSaveCheck(true);
      return;
    }
    Kind kind = Kind::Waits;
    Stop cause = Stop::Away;
    if (e.event == rt::EVENT_CLOSEWINDOW || e.event == rt::EVENT_CLOSEDOWN) {
      // The window stays open until the edit is over; the request is made
      // again then.
      if (e.event == rt::EVENT_CLOSEWINDOW) w.cycle();
      kind = Kind::Stops;
      cause = Stop::Close;
    } else if (e.event == rt::EVENT_SIZED) {
      kind = Kind::Stops;
      cause = Stop::Resize;
    } else if (e.event == rt::EVENT_LOSEFOCUS) {
      kind = Kind::Stops;
    } else if (e.field != 0 && (positionOf(e.field) || e.field == SaveControl || e.field == AbortControl)) {
      kind = Kind::Ours;
    } else if (e.field != 0 && takesTheFocusAway(e.event)) {
      kind = Kind::Stops;
    }
    if (s.dropping && kind != Kind::Ours && e.field != 0) {
      // The rest of a gesture queued before the edit began or went on: it
      // neither stops the edit nor happens after it. The window's own
      // requests (close, resize) still count.
      if (kind == Kind::Waits) s.held.push_back(e);
      continue;
    }
    switch (kind) {
      case Kind::Ours:
        if (ownEvent(e)) return;
        break;
      case Kind::Stops:
        stop(cause, &e);
        return;
      case Kind::Waits:
        s.held.push_back(e);
        break;
    }
  }
}

// True when the caller has to act now (EditState says on what).
bool Edit::ownEvent(const rt::Event& e) {
  if (e.field == SaveControl && e.field != 0 && !positionOf(e.field)) {
    if (e.event == rt::EVENT_ACCEPTED) w.post(EDIT_SAVE_EVENT);
    return false;
  }
  if (e.field == AbortControl && e.field != 0 && !positionOf(e.field)) {
    if (e.event != rt::EVENT_ACCEPTED) return false;
    stop(Stop::Abort, nullptr);
    return true;
  }
  if (e.event == rt::EVENT_ALERTKEY) return key(e.key);
  if (e.event == rt::EVENT_SELECTED && e.field != current()) return leaveField(e.field, false);
  return false;  // a value typed or chosen: the control has written it back
}

bool Edit::key(int code) {
  if (code == AbortKey) {
    stop(Stop::Abort, nullptr);
    return true;
  }
  if (code == SaveKey || (code == EditDownKey && EditDownKey) || (code == EditUpKey && EditUpKey)) {
    if (code == EditDownKey) s.move = 2;
    if (code == EditUpKey) s.move = 3;
    w.post(EDIT_SAVE_EVENT);
    return false;
  }
  bool next = code == rt::KEY_TAB || (EditNextKey && code == EditNextKey);
  bool previous = code == rt::KEY_SHIFTTAB || (EditPreviousKey && code == EditPreviousKey);
  if (!next && !previous) return false;
  int to = EditColumn + (next ? 1 : -1);
  if (to >= 1 && to <= count()) return leaveField(controlAt(to), true);
  // Past either end of the row: back to the list, and the row is saved.
  BackedOut = 1;
  FirstEntry = 0;
  startSaveCheck(true);
  return true;
}

// The focus leaves the current control for `to`: the caller checks the
// field left. A refusal gives that control the focus back.
bool Edit::leaveField(int to, bool moveFocus) {
  int left = current();
  w.update(left);
  EditLeftControl = left;
  EditColumn = static_cast<std::uint8_t>(positionOf(to));
  if (moveFocus) w.select(to);
  FirstEntry = 0;
  EditState = EditFieldLeft;
  return true;
}

void Edit::afterFieldLeft() {
  if (s.saveCheck == 0) {
    if (int p = positionOf(w.focus())) EditColumn = static_cast<std::uint8_t>(p);
    loop();
    return;
  }
  int checked = controlAt(s.saveCheck);
  if (w.focus() == checked) {
    // Refused: the row stays in edit, at that field.
    EditColumn = static_cast<std::uint8_t>(s.saveCheck);
    s.saveCheck = 0;
    s.move = 0;
    BackedOut = 0;
    resume(false);
    return;
  }
  if (s.saveCheck < count()) {
    EditLeftControl = controlAt(++s.saveCheck);
    EditState = EditFieldLeft;
    return;
  }
  s.saveCheck = 0;
  EditHold = 0;
  EditState = EditSave;
}

// Saving: the focus goes to the list and every column is checked in Tab
// order before the caller is asked to save.
void Edit::startSaveCheck(bool fromLoop) {
  if (fromLoop) EditResumeControl = static_cast<std::uint8_t>(current());
  updateFields();
  w.select(s.list);
  s.saveCheck = 1;
  EditLeftControl = controlAt(1);
  EditState = EditFieldLeft;
}

void Edit::stop(Stop cause, const rt::Event* trigger) {
  updateFields();
  EditResumeControl = static_cast<std::uint8_t>(current());
  if (trigger) {
    s.trigger = static_cast<int>(s.held.size());
    s.held.push_back(*trigger);
  }
  s.stop = cause;
  EditHold = 1;
  EditState = EditStopped;
}

// Back into the row at EditColumn. After a stop, what stopped it is
// forgotten, and so is the rest of that gesture already queued (the click
// after a button took the focus); the marker posted here ends it.
void Edit::resume(bool dropGesture) {
  if (dropGesture) {
    if (s.trigger >= 0) s.held.erase(s.held.begin() + s.trigger);
    s.dropping = true;
  }
  s.trigger = -1;
  s.stop = Stop::None;
  restoreHighlights();
  place();
  w.select(current());
  w.post(EDIT_FOCUS_EVENT);
  loop();
}

void Edit::snapshotHighlights() {
  s.highlights.clear();
  for (int f = 1; f <= w.controlCount(); ++f)
    if (w.control(f).def.kind == rt::ControlKind::List) s.highlights.emplace_back(f, w.selected(f));
}

// A click that stopped the edit may have moved a list's highlight; going
// back into the row puts every list back as it was.
void Edit::restoreHighlights() {
  for (auto [f, row] : s.highlights)
    if (w.selected(f) != row) w.setSelected(f, row);
  w.setSelected(s.list, EditRow);
}

}  // namespace qnb::edit
