// Record requests (insert, change, delete, append), the blank insert row, and
// the reload after the caller has updated the file.
#include "browse/engine.h"
#include "platform/runtime/messages.h"

namespace qnb::detail {

void Call::request(int ev, bool pageHasRows) {
  const bool adds = ev == QNB_APPEND_REQUEST || ev == QNB_INSERT_REQUEST;
  if (adds && !pageHasRows && rows() == 0) {
    // The caller enables its record buttons first; the next call goes on here.
    h.EmptyCheck = EMPTY_CHECK_AFTER_REQUEST;
    h.State = ListFilling;
    h.ResumeStep = ev == QNB_APPEND_REQUEST ? StepAppendOnEmpty : StepInsertOnEmpty;
    return;
  }
  if (ev == QNB_DELETE_REQUEST) h.EmptyCheck = EMPTY_CHECK_AFTER_REQUEST;
  switch (ev) {
    case QNB_APPEND_REQUEST: h.State = AppendContinue; break;
    case QNB_INSERT_REQUEST: h.State = InsertRequest; break;
    case QNB_CHANGE_REQUEST: h.State = ChangeRequest; break;
    default: h.State = DeleteRequest; break;
  }
  h.RedrawNeeded = 1;
  if (!EditContinuation) focusList();
  h.CurrentRow = static_cast<std::uint8_t>(highlighted());
  bool have = getRow(h.CurrentRow);
  clearRecord(0);

  if (!adds) {
    if (!have) {
      h.State = Idle;
      bump();
    } else if (!readAt(file, key, rowPosition())) {
      // Another user deleted it since the page was read.
      bool change = ev == QNB_CHANGE_REQUEST;
      h.State = Idle;
      bump();
      rt::message("The selected reord is no longer available!",
                  change ? "Error Chaning Record" : "Error Deleting Record");
    }
    consumeKey();
    finish();
    return;
  }

  int placement = h.InsertPlacement;
  if (ev == QNB_APPEND_REQUEST) {
    placement = INSERT_AT_BOTTOM;
    AppendBlankPending = APPEND_PENDING;
  }
  switch (placement) {
    case INSERT_AT_TOP:
      consumeKey();
      RowReserved = 1;
      goTop();
      return;
    case INSERT_AT_BOTTOM:
      consumeKey();
      RowReserved = 1;
      goBottom();
      return;
    case INSERT_AT_HIGHLIGHT:
      RowReserved = 1;
      finish();
      return;
    default:
      consumeKey();
      finish();
      return;
  }
}

// The page was loaded one row short (or is left as it is, INSERT_AT_HIGHLIGHT): the
// blank row goes in now and the caller gets its request.
void Call::openBlankRow() {
  RowReserved = 0;
  int placement = AppendBlankPending == APPEND_PENDING ? int{INSERT_AT_BOTTOM} : h.InsertPlacement;
  switch (placement) {
    case INSERT_AT_TOP:
      q.clear(q.queue);
      q.add(q.queue, 1);
      highlight(1);
      break;
    case INSERT_AT_BOTTOM:
      q.clear(q.queue);
      q.add(q.queue, rows() + 1);
      highlight(rows());
      break;
    default: {
      // At the highlighted row: the blank row takes that row's place in the
      // file, so a reload after the insert is cancelled comes back there.
      int s = highlighted();
      std::string kept = getRow(s) ? std::string(rowPosition()) : std::string();
      if (rows() >= h.PageSize) {
        getRow(s == rows() ? 1 : rows());
        q.remove(q.queue);
      }
      int at = s == 0 ? 1 : s;
      q.clear(q.queue);
      setRowPosition(kept);
      q.add(q.queue, at);
      getRow(at);
      highlight(at);
      break;
    }
  }
  if (win) win->touch();
  if (AppendBlankPending == APPEND_PENDING) {
    AppendBlankPending = 0;
    h.State = AppendContinue;
  } else {
    h.State = InsertRequest;
  }
}

void Call::appendContinue() {
  if (AppendBlankPending) {
    h.RedrawNeeded = 0;
    h.State = Idle;
    finish();
    return;
  }
  q.remove(q.queue);  // the blank row
  q.clear(q.queue);
  formatRow(StepAppendRow);
}

// The caller has formatted the appended record: it becomes a row, and a new
// blank row opens below it.
void Call::appendRow() {
  if (!takeRejected()) {
    takeRecordPosition();
    q.add(q.queue, rows() + 1);
  }
  q.clear(q.queue);
  q.add(q.queue, rows() + 1);
  if (rows() > h.PageSize) {
    getRow(1);
    q.remove(q.queue);
  }
  getRow(rows());  // the next continuation removes the blank row again
  highlight(rows());
  if (win) win->touch();
  h.State = AppendContinue;
}

void Call::refreshAfterUpdate() {
  if (h.RefreshMode == REFRESH_HIGHLIGHTED_ROW) {
    setThumb(50);
    rereadRow(h.CurrentRow);
  }
  h.RefreshMode = REFRESH_NONE;
  // The highlighted row now names the record just written (or re-read), so
  // the reload puts that record on it.
  if (getRow(highlighted())) {
    takeRecordPosition();
    q.put(q.queue);
  }
  reloadAroundHighlight();
}

}  // namespace qnb::detail
