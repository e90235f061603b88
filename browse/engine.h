// Inside the browse engine: one QNB_BROWSE call over one handle. Nothing here
// outlives the call; what must survive until the next call lives in the
// handle or in the engine-wide variables.
//
// The protocol, drawn. Every call starts in Call::run with the State the
// caller left, sets Idle (unless it resets), and returns with the State it
// answers. Each State code, the steps that answer it, and what the next call
// does with it:
//
//   State            answered by                      next call (run)
//   Reset            callers; a new handle (QNB_OPEN)  reset: load, or refreshAfterUpdate
//   FormatRow        formatRow(step) in backward,      resume(ResumeStep)
//                    forward, completionRead,
//                    lineUpRead, lineDownRead,
//                    appendContinue
//   AppendContinue   request(append), openBlankRow,    appendContinue
//                    appendRow
//   InsertRequest    request(insert), openBlankRow     finish: the caller cancelled
//   ChangeRequest    request(change)                   finish: the caller cancelled
//   DeleteRequest    request(delete)                   finish: the caller cancelled
//   RecordSelected   onEvent (a double click in        onEvent
//                    select mode)
//   ThumbMoved       thumbDragged (ThumbByCaller)      finish (resume, with a step pending)
//   Settled          finish (no page was reloaded)     redrawDecision
//   Redraw           redrawDecision (after a reload,   postRedraw
//                    a list event, RedrawNeeded)
//   ListEmpty        postRedraw (EmptyCheck)           clears EmptyAfterRequest; Idle
//   ListFilling      request(append, insert) on an     resume(StepAppendOnEmpty,
//                    empty page                        StepInsertOnEmpty)
//   Idle             postRedraw (nothing more to       resume(ResumeStep) when one is
//                    ask), reset of an empty file      pending, else onEvent
//
// A caller that completed an insert or change answers with State Reset and
// RefreshMode REFRESH_SAVED_RECORD (a delete: TargetRow 1); leaving the
// request standing cancels it.
//
// The resume steps (ResumeStep, below), each left with a FormatRow or
// ListFilling answer, and what resume does once the caller answered:
//
//   StepBackward       backward         the row goes on top; backward reads on
//   StepForward        forward          the row goes below; forward reads on
//   StepCompletion     completionRead   the row goes on top; completionRead
//   StepLineUp         lineUpRead       the last row gives way to it; finish
//   StepLineDown       lineDownRead     row 1 gives way to it; finish
//   StepAppendRow      appendContinue   appendRow: the row, and a new blank row
//   StepAppendOnEmpty  request          request(append) as if the page had rows
//   StepInsertOnEmpty  request          request(insert) as if the page had rows
//
// A FormatRow answered with RejectRecord set leaves the row out (a line step
// reads on instead).
#pragma once

#include <string>
#include <string_view>

#include "browse/qnbrowse.h"
#include "platform/runtime/window.h"

namespace qnb::detail {

// ResumeStep values: where a call goes on after the caller's FormatRow answer
// (and after ListFilling, steps 7 and 8).
enum : std::uint8_t {
  StepBackward = 1,
  StepForward = 2,
  StepCompletion = 3,
  StepLineUp = 4,
  StepLineDown = 5,
  StepAppendRow = 6,
  StepAppendOnEmpty = 7,
  StepInsertOnEmpty = 8,
};


// Counted reads: every record the engine reads goes through these.
bool readNext(files::KeyedFile& file);
bool readPrevious(files::KeyedFile& file);
bool readAt(files::KeyedFile& file, files::Key key, std::string_view position);

// Value comparisons and copies between a field and a value of maybe another
// type: numbers by value, anything else by its text without trailing blanks.
int compareValues(const FieldRef& a, const FieldRef& b, bool upperCase);
void assignValue(const FieldRef& dst, const FieldRef& src);

struct Call {
  Handle& h;
  files::KeyedFile& file;
  void* rec;
  const rt::Layout& layout;
  files::Key key;
  const PageQueue& q;
  const FieldRef& rangeField;
  const FieldRef& rangeLow;
  const FieldRef& rangeHigh;
  bool rangeInForce = false;
  bool textMode = false;
  const FieldRef* fixedField[3] = {};
  const FieldRef* fixedValue[3] = {};
  int fixedCount = 0;
  bool descending = false;
  rt::Window* win = nullptr;
  // A page scroll reads on from its edge row in one direction: the record it
  // read past the edge (and found inside) is in the record buffer and starts
  // the load's backward (-1) or forward (+1) phase, without being read again.
  int inHand = 0;
  // A reset asks the file nothing before its load: the load's reads show
  // whether the file holds a record, and an empty file then ends the reset
  // as if it had been known from the start (emptyFile).
  bool resetLoad = false;     // this call's reset began the load
  bool fromEnd = false;       // the next read is the first from an end of the key
  bool endFoundNone = false;  // a read from an end of the key found nothing
  bool sawRecord = false;     // a read found a record, inside or outside
  Handle atReset{};           // the handle as the reset found it

  Call(Handle& h, files::KeyedFile& file, void* rec, const rt::Layout& layout, files::Key key,
       const PageQueue& q, const FieldRef& rangeField, const FieldRef& rangeLow, const FieldRef& rangeHigh)
      : h(h), file(file), rec(rec), layout(layout), key(key), q(q), rangeField(rangeField),
        rangeLow(rangeLow), rangeHigh(rangeHigh) {}

  void run();

  // ---- the page queue
  int rows() const { return q.records(q.queue); }
  bool getRow(int n) { return n >= 1 && q.get(q.queue, n); }
  std::string_view rowPosition() const;
  void setRowPosition(std::string_view text);
  void takeRecordPosition() {
    char p[files::kPositionSize];
    setRowPosition(std::string_view(p, file.positionInto(key, p)));
  }

  // ---- the file
  void clearRecord(int mode) { rt::clearRecord(layout, rec, mode); }
  bool rereadRow(int row);
  bool standOn(bool forward);
  bool outside() const;
  void copyFixed();
  void positionAtRangeStart();
  void positionAtRangeEnd();

  // ---- the list and its window
  int event() const { return win ? win->event() : 0; }
  int keyCode() const { return win ? win->keyCode() : 0; }
  void consumeKey() {
    if (win) win->setKeyCode(0);
  }
  int highlighted();
  void highlight(int row);
  void focusList();
  void focusList(int row);
  void setThumb(int position);
  void bump();
  void recordActive();
  void editFocusBack();
  void postToList(int ev);

  // ---- steps
  void formatRow(std::uint8_t step) {
    h.State = FormatRow;
    h.ResumeStep = step;
  }
  bool takeRejected();
  void resume(std::uint8_t step);
  void reset();
  void reloadAroundHighlight();
  void load();
  bool takeInHand(int phase);
  void backward();
  void startForward();
  void forward();
  void completion();
  void completionRead();
  bool noteRead(bool found);
  void endLoad();
  void emptyFile();
  void finish();
  void redrawDecision();
  void postRedraw();

  void onEvent();
  void lineUp();
  void lineUpRead();
  void atTop();
  void lineDown();
  void lineDownRead();
  void atBottom();
  void pageUp();
  void pageDown();
  void goTop();
  void goBottom();
  void thumbDragged();
  void keyPressed();

  void request(int ev, bool pageHasRows = false);
  void openBlankRow();
  void appendContinue();
  void appendRow();
  void refreshAfterUpdate();
};

// The list of a handle follows its file's changes (follow.cpp): called at
// the start of every step.
void follow(int handle, Call& c);
void stopFollowing(int handle);

}  // namespace qnb::detail
