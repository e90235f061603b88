// Page loading and navigation: filling the page around a chosen record,
// scrolling by line and by page, the ends of the file, the thumb, and the
// end of every step.
#include "browse/engine.h"

namespace qnb::detail {

// ---- reset and load -----------------------------------------------------------

// An empty file's reset: the page and the record cleared, the thumb at the
// top, and no other answer (no ListEmpty, no Redraw); whatever the load set
// in the handle is undone.
void Call::emptyFile() {
  h = atReset;
  q.free(q.queue);
  clearRecord(0);
  h.State = Idle;
  setThumb(0);
  h.QuietRefresh = 0;
  inHand = 0;
}

// Every read of a load goes through here. A read from the start or the end
// of the key that finds nothing shows that the file holds no record.
bool Call::noteRead(bool found) {
  if (found)
    sawRecord = true;
  else if (fromEnd)
    endFoundNone = true;
  fromEnd = false;
  return found;
}

void Call::reset() {
  h.RedrawNeeded = 1;
  if (h.EmptyCheck == EMPTY_CHECK_NONE) h.EmptyCheck = EMPTY_CHECK_AFTER_RESET;
  if (!h.QuietRefresh) recordActive();
  // Whether the file is empty shows in the load (endLoad): no trip to ask.
  atReset = h;
  resetLoad = true;
  if (h.RefreshMode) {
    refreshAfterUpdate();
    return;
  }
  if (h.TargetRow) {
    reloadAroundHighlight();
    return;
  }
  if (h.LocateMode) setThumb(50);
  load();
}

void Call::reloadAroundHighlight() {
  q.clear(q.queue);
  h.TargetRow = highlighted();
  bool have = getRow(h.TargetRow);
  clearRecord(0);
  // Without a row to stand on, reading backwards would start wherever the
  // file was left: load afresh instead.
  if (!have || !file.reset(key, rowPosition())) h.TargetRow = 0;
  load();
}

// A load runs backward, forward, completion and endLoad in that order. Each FormatRow answer
// breaks it off and resume takes it up in a later call, so its progress sits in the handle and the
// queue, not in locals.
void Call::load() {
  q.free(q.queue);
  h.FillEvent = static_cast<std::uint16_t>(event());
  // Counting from 1 makes TargetRow the limit of the backward phase: with TargetRow 3 and no
  // reserved row the test there passes for 1, 2 and 3; with 0 the phase reads nothing.
  h.RowsAbove = 1;
  backward();
}

bool Call::takeInHand(int phase) {
  if (inHand != phase) return false;
  inHand = 0;
  return true;
}

// Rows above the current record, read backwards from it (it comes first and
// ends up lowest).
void Call::backward() {
  const int reserved = RowReserved ? 1 : 0;
  while (h.RowsAbove <= h.TargetRow - reserved) {
    if (takeInHand(-1)) {
      formatRow(StepBackward);
      return;
    }
    if (!noteRead(readPrevious(file))) break;
    if (outside()) {
      if (h.FillEvent == rt::EVENT_PAGEUP) {
        PageReloaded = 1;
        setThumb(0);
        bump();
      }
      break;
    }
    formatRow(StepBackward);
    return;
  }
  startForward();
}

void Call::startForward() {
  const int pageRows = h.PageSize - (RowReserved ? 1 : 0);
  const int n = rows();
  h.TargetRow = n > 0 ? n : 1;
  if (n > 0) {
    // A page already full reads nothing forward: no need to stand anywhere.
    if (n < pageRows && getRow(n)) standOn(true);
  } else if (h.LocateMode == LOCATE_CONTINUE) {
    h.LocateMode = LOCATE_AT_KEY;  // the file already stands where the page starts
  } else if (h.LocateMode == LOCATE_AT_KEY) {
    copyFixed();
    if (rangeInForce && (compareValues(rangeField, rangeLow, textMode) < 0 ||
                         compareValues(rangeField, rangeHigh, textMode) > 0))
      assignValue(rangeField, rangeLow);
    file.setAt(key);
  } else if (rangeInForce) {
    positionAtRangeStart();
  } else {
    fromEnd = file.set(key);
  }
  forward();
}

void Call::forward() {
  const int pageRows = h.PageSize - (RowReserved ? 1 : 0);
  while (rows() < pageRows) {
    if (takeInHand(1)) {
      formatRow(StepForward);
      return;
    }
    if (!noteRead(readNext(file))) break;
    if (outside()) {
      if (h.FillEvent == rt::EVENT_PAGEDOWN) {
        PageReloaded = 1;
        setThumb(100);
        bump();
      }
      break;
    }
    formatRow(StepForward);
    return;
  }
  completion();
}

// Near the end of the file (or range) the page is filled up from above.
void Call::completion() {
  const int pageRows = h.PageSize - (RowReserved ? 1 : 0);
  if (rows() >= pageRows) {
    endLoad();
    return;
  }
  if (rows() > 0) {
    getRow(1);
    standOn(false);
  } else if (rangeInForce) {
    positionAtRangeEnd();
  } else {
    fromEnd = file.set(key);
  }
  completionRead();
}

void Call::completionRead() {
  const int pageRows = h.PageSize - (RowReserved ? 1 : 0);
  while (rows() < pageRows) {
    if (!noteRead(readPrevious(file)) || outside()) break;
    formatRow(StepCompletion);
    return;
  }
  endLoad();
}

void Call::endLoad() {
  const int n = rows();
  // Nothing read at all (a range, or no read from an end of the key) asks
  // the file; a page that came out empty is rare enough to pay for it.
  if (n == 0 && resetLoad && (endFoundNone || (!sawRecord && file.empty()))) {
    emptyFile();
    return;
  }
  if (h.SelectFirstAfterLoad) {
    h.TargetRow = 1;
  } else if (h.SelectLastAfterLoad) {
    h.TargetRow = n;
  } else {
    if (h.TargetRow == 0) h.TargetRow = 1;
    if (h.TargetRow > n) {
      h.TargetRow = n;
      if (h.LocateMode) {
        PageReloaded = 1;
        setThumb(100);
        bump();
      }
    }
  }
  if (h.QuietRefresh) {
    // Without the focus. A page read afresh (nothing read back from a
    // highlighted row: a list loaded for another recipe) is highlighted on
    // the row the load chose, not on the row the list had; a page read
    // again around its highlight keeps that row.
    h.QuietRefresh = 0;
    if (h.RowsAbove <= 1) highlight(h.TargetRow);
  } else if (!RowReserved && !EditContinuation)
    focusList(h.TargetRow);
  if (n == 0) clearRecord(0);
  h.CurrentRow = static_cast<std::uint8_t>(h.TargetRow);
  h.RowsAbove = 0;
  h.FillEvent = 0;
  h.EdgeCache = 0;
  h.SelectFirstAfterLoad = 0;
  h.SelectLastAfterLoad = 0;
  h.TargetRow = 0;
  h.LocateMode = LOCATE_NONE;
  h.State = Idle;
  inHand = 0;
  finish();
}

// ---- the end of a step ----------------------------------------------------------

void Call::finish() {
  if (RowReserved) openBlankRow();
  // A State set earlier, such as RecordSelected or one that openBlankRow answers with, goes to the
  // caller as it stands.
  if (h.State != Idle) return;
  h.CurrentRow = static_cast<std::uint8_t>(highlighted());
  rereadRow(h.CurrentRow);
  if (!PageReloaded) {
    h.State = Settled;
    return;
  }
  PageReloaded = 0;
  redrawDecision();
}

void Call::redrawDecision() {
  int ev = event();
  // The range test takes in every event code between the two, so it depends on how the runtime
  // numbers its list events.
  if (ev == rt::EVENT_OPENWINDOW || (ev >= rt::EVENT_NEWSELECTION && ev <= rt::EVENT_SCROLLBOTTOM) ||
      h.RedrawNeeded) {
    h.State = Redraw;
    return;
  }
  postRedraw();
}

void Call::postRedraw() {
  h.RedrawNeeded = 0;
  switch (EditContinuation) {
    case EDIT_CONTINUE_CHANGE:
      EditContinuation = EDIT_CONTINUE_NONE;
      request(QNB_CHANGE_REQUEST);
      return;
    case EDIT_CONTINUE_DOWN:
      // An edit moving down takes two rounds: 2 becomes 1 here, the line step ends, and the next
      // postRedraw clears the 1 to 0 and asks for the change on the highlighted row. Changing the
      // value before the step keeps the step from repeating.
      EditContinuation = EDIT_CONTINUE_CHANGE;
      lineDown();
      return;
    case EDIT_CONTINUE_UP:
      EditContinuation = EDIT_CONTINUE_CHANGE;
      lineUp();
      return;
    default:
      break;
  }
  if (h.EmptyCheck != EMPTY_CHECK_NONE && rows() == 0) {
    if (h.EmptyCheck == EMPTY_CHECK_AFTER_REQUEST) EmptyAfterRequest = 1;
    h.State = ListEmpty;
  }
  // Cleared with rows or without, so one reset or request gives at most one ListEmpty answer.
  h.EmptyCheck = EMPTY_CHECK_NONE;
}

// ---- list events -------------------------------------------------------------------

void Call::onEvent() {
  switch (event()) {
    case rt::EVENT_NEWSELECTION: {
      int f = win ? win->field() : 0;
      int row = f == h.ListControl ? highlighted() : (win ? win->selected(f) : 0);
      h.CurrentRow = static_cast<std::uint8_t>(row);
      if (keyCode() == rt::KEY_MOUSELEFT2) {
        consumeKey();
        if (h.SelectMode == 1) {
          // The caller takes the record from the buffer: it must be this row's.
          rereadRow(h.CurrentRow);
          h.State = RecordSelected;
          finish();
        } else {
          request(QNB_CHANGE_REQUEST);
        }
        return;
      }
      finish();
      return;
    }
    case rt::EVENT_SCROLLUP:
      lineUp();
      return;
    case rt::EVENT_SCROLLDOWN:
      lineDown();
      return;
    case rt::EVENT_PAGEUP:
      pageUp();
      return;
    case rt::EVENT_PAGEDOWN:
      pageDown();
      return;
    case rt::EVENT_SCROLLTOP:
      goTop();
      return;
    case rt::EVENT_SCROLLBOTTOM:
      goBottom();
      return;
    case rt::EVENT_PREALERTKEY:
      keyPressed();
      return;
    case rt::EVENT_SCROLLDRAG:
      thumbDragged();
      return;
    case rt::EVENT_SELECTED:
      if (!h.QuietRefresh) recordActive();
      finish();
      return;
    case rt::EVENT_GAINFOCUS:
    case QNB_REFRESH_REQUEST:
      h.RedrawNeeded = 1;
      recordActive();
      reloadAroundHighlight();
      return;
    case QNB_APPEND_REQUEST:
    case QNB_INSERT_REQUEST:
    case QNB_CHANGE_REQUEST:
    case QNB_DELETE_REQUEST:
      request(event());
      return;
    default:
      finish();
      return;
  }
}

void Call::lineUp() {
  int row = highlighted();
  if (row > 1) {
    highlight(row - 1);
    consumeKey();
    editFocusBack();
    finish();
    return;
  }
  // Other browses over the same file move it between two scrolls: the
  // cache holds only while the file still stands on row 1's record.
  if (h.EdgeCache == -1 && !(getRow(1) && file.standsOn(key, rowPosition()))) h.EdgeCache = 0;
  if (h.EdgeCache != -1) {
    // When row 1's record cannot be stood on, or is no longer in the range, there is nothing to
    // scroll from and the page is loaded afresh.
    if (getRow(1) && (!standOn(false) || outside())) {
      load();
      return;
    }
    h.EdgeCache = -1;
  }
  lineUpRead();
}

void Call::lineUpRead() {
  if (!readPrevious(file)) {
    atTop();
    return;
  }
  if (outside()) {
    readNext(file);  // back onto row 1's record
    atTop();
    return;
  }
  setThumb(50);
  // The queue's put and remove act on the row last read, so this picks the last row as the one
  // that gives way. The clear after it blanks the buffer only, not that row.
  getRow(rows());
  q.clear(q.queue);
  formatRow(StepLineUp);
}

void Call::atTop() {
  // No page was loaded; the flag makes finish go to redrawDecision rather than answer Settled.
  PageReloaded = 1;
  setThumb(0);
  bump();
  editFocusBack();
  finish();
}

void Call::lineDown() {
  int row = highlighted();
  int n = rows();
  if (row < n) {
    highlight(row + 1);
    consumeKey();
    editFocusBack();
    finish();
    return;
  }
  if (h.EdgeCache == 1 && !(getRow(n) && file.standsOn(key, rowPosition()))) h.EdgeCache = 0;
  if (h.EdgeCache != 1) {
    if (getRow(n) && (!standOn(true) || outside())) {
      // Without a last row to stand on, the page goes to the end of the list, where lineUp loads
      // from the start.
      goBottom();
      return;
    }
    h.EdgeCache = 1;
  }
  lineDownRead();
}

void Call::lineDownRead() {
  if (!readNext(file)) {
    atBottom();
    return;
  }
  if (outside()) {
    readPrevious(file);  // back onto the last row's record
    atBottom();
    return;
  }
  setThumb(50);
  getRow(1);
  q.clear(q.queue);
  formatRow(StepLineDown);
}

void Call::atBottom() {
  PageReloaded = 1;
  setThumb(100);
  bump();
  editFocusBack();
  finish();
}

void Call::pageUp() {
  // The first page up only moves the highlight to row 1; a page is read when it is already there.
  if (highlighted() > 1) {
    highlight(1);
    finish();
    return;
  }
  if (rows() == 0) {
    finish();
    return;
  }
  setThumb(50);
  getRow(1);
  clearRecord(0);
  standOn(false);
  if (!readPrevious(file) || outside()) {
    clearRecord(0);
    // Row 1's position is still in the queue buffer, so this reset and the read after it put the
    // file back on that row's record.
    file.reset(key, rowPosition());
    readNext(file);
    PageReloaded = 1;
    setThumb(0);
    bump();
    finish();
    return;
  }
  // The record before row 1 is the new page's last row: the backward phase
  // starts with it and reads on from there.
  inHand = -1;
  // Asks for a full page upwards. With a page of 10 and only 4 records above, the forward phase
  // adds 6 of the old rows below them, and the highlight goes to row 1.
  h.TargetRow = h.PageSize;
  h.LocateMode = LOCATE_NONE;
  h.SelectFirstAfterLoad = 1;
  load();
}

void Call::pageDown() {
  int n = rows();
  if (highlighted() < n) {
    highlight(n);
    finish();
    return;
  }
  if (n == 0) {
    finish();
    return;
  }
  setThumb(50);
  getRow(n);
  clearRecord(0);
  standOn(true);
  if (!readNext(file)) {
    PageReloaded = 1;
    setThumb(100);
    bump();
    finish();
    return;
  }
  if (outside()) {
    readPrevious(file);
    PageReloaded = 1;
    setThumb(100);
    bump();
    finish();
    return;
  }
  // The record after the old last row starts the new page; the forward
  // phase reads on from it.
  inHand = 1;
  // Zero skips the backward phase. With 3 records left and a page of 10, completion puts 7 earlier
  // ones above them, and the highlight goes to the last row.
  h.TargetRow = 0;
  h.LocateMode = LOCATE_CONTINUE;
  h.SelectLastAfterLoad = 1;
  load();
}

void Call::goTop() {
  PageReloaded = 1;
  setThumb(0);
  load();
}

void Call::goBottom() {
  if (rangeInForce)
    positionAtRangeEnd();
  else
    file.set(key);
  // The flag is engine-wide, so it outlives the FormatRow answers of the load and is still set
  // when finish looks at it.
  PageReloaded = 1;
  setThumb(100);
  h.TargetRow = h.PageSize;
  h.LocateMode = LOCATE_NONE;
  h.SelectLastAfterLoad = 1;
  load();
}

void Call::thumbDragged() {
  int position = win ? win->control(h.ListControl).thumb : 0;
  if (!h.ThumbByCaller) {
    // Unless the caller positions the page itself, a drag has just two outcomes: 50 goes to the
    // top, 51 to the bottom.
    postToList(position <= 50 ? rt::EVENT_SCROLLTOP : rt::EVENT_SCROLLBOTTOM);
  } else if (position == 0) {
    postToList(rt::EVENT_SCROLLTOP);
  } else if (position == 100) {
    postToList(rt::EVENT_SCROLLBOTTOM);
  } else {
    h.State = ThumbMoved;
    return;
  }
  finish();
}

void Call::keyPressed() {
  int ev = 0;
  switch (keyCode()) {
    case rt::KEY_INSERT: ev = QNB_INSERT_REQUEST; break;
    case rt::KEY_ENTER:
    case rt::KEY_CTRLENTER: ev = QNB_CHANGE_REQUEST; break;
    case rt::KEY_DELETE: ev = QNB_DELETE_REQUEST; break;
    default: break;
  }
  if (ev) {
    // The request is posted to the list and served as an event of its own. A key that maps to no
    // request is left unconsumed.
    postToList(ev);
    consumeKey();
  }
  finish();
}

}  // namespace qnb::detail
