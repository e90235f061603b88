// QNB_BROWSE: the driver. Each call picks up the handle where the caller
// left it (a new reset, the end of the previous step, a pending FormatRow
// answer, or the window's current event) and runs one step.
//
// Every step either finishes (the record buffer then holds the highlighted
// row's record) or hands the caller a request and returns; a FormatRow
// request leaves ResumeStep so that the next call goes on where this one
// stopped.
#include <cstring>

#include "browse/engine.h"
#include "platform/runtime/messages.h"

using namespace qnb;

void QNB_BROWSE(std::uint8_t handle, files::KeyedFile& file, void* recordBuffer,
                const rt::Layout& recordLayout, files::Key key, const qnb::PageQueue& pageQueue,
                const qnb::FieldRef& rangeField, const qnb::FieldRef& rangeLow,
                const qnb::FieldRef& rangeHigh, std::uint8_t textRange, std::uint16_t numericRange,
                const qnb::FieldRef& fixedField1, const qnb::FieldRef& fixedValue1,
                const qnb::FieldRef& fixedField2, const qnb::FieldRef& fixedValue2,
                const qnb::FieldRef& fixedField3, const qnb::FieldRef& fixedValue3) {
  if (handle < 1 || handle > kHandles) {
    rt::message("BROWSE HANDLE OUT OF RANGE");
    return;
  }
  Handle& h = HandleTable[handle - 1];
  // The references, not copies: the engine is called for every row of a page.
  detail::Call c(h, file, recordBuffer, recordLayout, key, pageQueue, rangeField, rangeLow, rangeHigh);
  c.rangeInForce = rangeField && rangeLow && rangeHigh;
  c.textMode = numericRange == 0 && textRange != 0;
  const FieldRef* fields[3] = {&fixedField1, &fixedField2, &fixedField3};
  const FieldRef* values[3] = {&fixedValue1, &fixedValue2, &fixedValue3};
  for (int i = 0; i < 3 && *fields[i] && *values[i]; ++i) {
    c.fixedField[i] = fields[i];
    c.fixedValue[i] = values[i];
    c.fixedCount = i + 1;
  }
  // One-shot: the caller sets it before every call that needs it.
  c.descending = DescendingKey != 0;
  DescendingKey = 0;
  c.win = rt::findWindow(h.Window);
  // One read transaction for the step's reads. It lasts over the caller's
  // FormatRow answers, which only copy fields, and ends with any other
  // answer: the caller may then wait for the user.
  detail::follow(handle, c);
  file.beginReads();
  c.run();
  if (h.State != FormatRow) file.endReads();
}

namespace qnb::detail {

void Call::run() {
  switch (h.State) {
    case Reset:
      reset();
      return;
    case Settled:
      h.State = Idle;
      redrawDecision();
      return;
    case Redraw:
      h.State = Idle;
      postRedraw();
      return;
    case ListEmpty:
      EmptyAfterRequest = 0;
      h.State = Idle;
      return;
    case AppendContinue:
      appendContinue();
      return;
    case InsertRequest:
    case ChangeRequest:
    case DeleteRequest:
      // Left standing: the caller cancelled. Show the highlighted record again.
      h.State = Idle;
      finish();
      return;
    case ThumbMoved:
      // The caller has placed the page; looking at the same thumb event
      // again would only ask it once more, for ever.
      if (h.ResumeStep == 0) {
        h.State = Idle;
        finish();
        return;
      }
      break;
    default:
      break;
  }
  h.State = Idle;
  if (h.ResumeStep) {
    std::uint8_t step = h.ResumeStep;
    h.ResumeStep = 0;
    resume(step);
    return;
  }
  onEvent();
}

bool Call::takeRejected() {
  if (!h.RejectRecord) return false;
  h.RejectRecord = 0;
  return true;
}

void Call::resume(std::uint8_t step) {
  switch (step) {
    case StepBackward:
      if (!takeRejected()) {
        takeRecordPosition();
        q.add(q.queue, 1);
        ++h.RowsAbove;
      }
      backward();
      return;
    case StepForward:
      if (!takeRejected()) {
        takeRecordPosition();
        q.add(q.queue, rows() + 1);
      }
      forward();
      return;
    case StepCompletion:
      if (!takeRejected()) {
        takeRecordPosition();
        q.add(q.queue, 1);
        ++h.TargetRow;  // the current record keeps its row highlighted
      }
      completionRead();
      return;
    case StepLineUp:
      if (takeRejected()) {
        lineUpRead();
        return;
      }
      q.remove(q.queue);  // the last row, read before the exchange
      takeRecordPosition();
      q.add(q.queue, 1);
      finish();
      return;
    case StepLineDown:
      if (takeRejected()) {
        lineDownRead();
        return;
      }
      q.remove(q.queue);  // row 1, read before the exchange
      takeRecordPosition();
      q.add(q.queue, rows() + 1);
      finish();
      return;
    case StepAppendRow:
      appendRow();
      return;
    case StepAppendOnEmpty:
      request(QNB_APPEND_REQUEST, true);
      return;
    case StepInsertOnEmpty:
      request(QNB_INSERT_REQUEST, true);
      return;
    default:
      finish();
      return;
  }
}

// ---- queue, file and window helpers ------------------------------------------

// A view of the queue buffer's position field: good until the buffer changes.
std::string_view Call::rowPosition() const {
  // Most of the field is the blanks after the text: skipped eight at a time.
  std::size_t n = files::kPositionSize;
  while (n >= 8 && std::memcmp(q.position + n - 8, "        ", 8) == 0) n -= 8;
  while (n > 0 && (q.position[n - 1] == ' ' || q.position[n - 1] == '\0')) --n;
  return std::string_view(q.position, n);
}

void Call::setRowPosition(std::string_view text) {
  rt::setString(q.position, files::kPositionSize, text);
}

bool Call::rereadRow(int row) {
  if (getRow(row) && readAt(file, key, rowPosition())) return true;
  clearRecord(0);
  return false;
}

// Restores the file to the row in the queue buffer and reads that record.
// True when the read gave the row's own record: the file stands on it. When
// the record has gone (another user deleted it, or changed its key) the file
// is left at the place where it stood, which reads on in either direction as
// if it stood on it, and the answer is false.
bool Call::standOn(bool forward) {
  std::string_view pos = rowPosition();  // the buffer stays as it is meanwhile
  if (!file.reset(key, pos)) return false;
  bool read = forward ? readNext(file) : readPrevious(file);
  char now[files::kPositionSize];
  if (read && std::string_view(now, file.positionInto(key, now)) == pos) return true;
  file.reset(key, pos);
  return false;
}

bool Call::outside() const {
  for (int i = 0; i < fixedCount; ++i)
    if (compareValues(*fixedField[i], *fixedValue[i], false) != 0) return true;
  if (!rangeInForce) return false;
  return compareValues(rangeField, rangeLow, textMode) < 0 ||
         compareValues(rangeField, rangeHigh, textMode) > 0;
}

void Call::copyFixed() {
  for (int i = 0; i < fixedCount; ++i) assignValue(*fixedField[i], *fixedValue[i]);
}

void Call::positionAtRangeStart() {
  clearRecord(descending ? 1 : -1);
  copyFixed();
  assignValue(rangeField, rangeLow);
  file.setAt(key);
}

// The first key value past the range, so that reading backwards gives the
// range's last records. Past the end of the file the file manager's
// backward read already gives the last record, as from the start of the key.
void Call::positionAtRangeEnd() {
  clearRecord(descending ? 1 : -1);
  copyFixed();
  const rt::Field& f = rangeField.field;
  if (textMode) {
    std::string high = rt::trimRight(rt::fieldText(rangeHigh.field, rangeHigh.base));
    if (!high.empty()) high.back() = static_cast<char>(static_cast<unsigned char>(high.back()) + 1);
    rt::setFieldText(f, rangeField.base, high);
  } else if (f.type == rt::FieldType::Real || rangeHigh.field.type == rt::FieldType::Real) {
    double high = rt::fieldReal(rangeHigh.field, rangeHigh.base);
    rt::setFieldReal(f, rangeField.base, descending ? high - 1 : high + 1);
  } else if (rt::isNumeric(f) && rt::isNumeric(rangeHigh.field)) {
    std::int64_t high = rt::fieldNumber(rangeHigh.field, rangeHigh.base);
    rt::setFieldNumber(f, rangeField.base, descending ? high - 1 : high + 1);
  } else {
    assignValue(rangeField, rangeHigh);
  }
  file.setAt(key);
}

// The list's highlighted row. A real list never highlights a row it does
// not have, so a highlight left beyond the rows (the page shrank under a
// quiet load) or none on a filled list is brought back onto the rows.
int Call::highlighted() {
  if (!win) return 0;
  int n = rows();
  int s = win->selected(h.ListControl);
  if (n == 0) return 0;
  int row = s < 1 ? 1 : (s > n ? n : s);
  if (row != s) win->setSelected(h.ListControl, row);
  return row;
}

void Call::highlight(int row) {
  if (win) win->setSelected(h.ListControl, row);
}

void Call::focusList() {
  if (win) win->select(h.ListControl);
}

void Call::focusList(int row) {
  if (win) win->select(h.ListControl, row);
}

// The middle value belongs to a caller that keeps the thumb itself; the
// ends are always the engine's.
void Call::setThumb(int position) {
  if (position == 50 && h.ThumbByCaller) return;
  if (win) win->setThumb(h.ListControl, position);
}

void Call::bump() {
  if (!NoBeep && !h.QuietRefresh) rt::beep();
  PageReloaded = 1;
}

void Call::recordActive() {
  ActiveWindow = h.Window;
  ActiveList = h.ListControl;
  ActiveWindowHandle = h.Window;
}

void Call::editFocusBack() {
  if (EditContinuation && win) win->select(EditResumeControl);
}

void Call::postToList(int ev) {
  if (win) win->post(ev, h.ListControl);
}

}  // namespace qnb::detail
