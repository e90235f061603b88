// QNBROWSE: the browse engine. A list control becomes a scrolling window over
// a keyed file: the list holds one page of rows, read a page or a line at a
// time in the order of one key.
//
// The engine is a resumable procedure. The window that owns the list calls
// QNB_BROWSE in a loop and acts on the code left in its handle's State:
//
//   if (handle == 0) handle = QNB_OPEN(LIST, w.id(), 0, 1);
//   for (;;) {
//     QNB_BROWSE(handle, FILE, &REC, LAYOUT, KEY, pageQueue, pageQueue.buffer.Position);
//     switch (qnb::handle(handle).State) {
//       case qnb::FormatRow: ...fill pageQueue.buffer from REC...; continue;
//       case qnb::Idle: break;
//       ...
//     }
//   }
//
// The handle fields and the engine-wide variables are part of the interface:
// callers read and write them between calls. The engine keeps nothing else
// between calls and takes no lock; all browse windows run on cooperatively
// scheduled threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/files/fields.h"
#include "platform/files/keyed_file.h"
#include "platform/runtime/layout.h"
#include "platform/runtime/queue.h"

// The engine's own events, posted to a browse list (0x401..0x405).
enum : int {
  QNB_REFRESH_REQUEST = 1025,  // re-read the page around the highlighted row
  QNB_APPEND_REQUEST = 1026,   // open a blank row at the bottom
  QNB_INSERT_REQUEST = 1027,
  QNB_CHANGE_REQUEST = 1028,
  QNB_DELETE_REQUEST = 1029,
};

namespace qnb {

// State codes: what the caller is asked to do when QNB_BROWSE returns.
// browse/engine.h draws which step answers each and where the next call
// goes on.
enum : std::uint8_t {
  Reset = 0,           // set by callers: load the page anew
  FormatRow = 1,       // the record buffer holds a record that will become a row
  AppendContinue = 2,  // an append-blank-row step continues
  InsertRequest = 3,
  ChangeRequest = 4,
  DeleteRequest = 5,
  RecordSelected = 6,  // select mode: a row was double-clicked
  ThumbMoved = 7,      // the caller positions the page itself (ThumbByCaller)
  Settled = 8,
  Redraw = 9,
  ListEmpty = 10,
  ListFilling = 11,    // an insert starts on an empty list
  Idle = 12,
};

// The values of the handle's mode fields and of the engine-wide flags;
// the numbers are the system's.
enum : std::uint8_t {  // LocateMode
  LOCATE_NONE = 0,
  LOCATE_AT_KEY = 1,     // set by callers: the load starts at the key value in the record buffer
  LOCATE_CONTINUE = 99,  // set by a page down: the load goes on from where the file stands
};
enum : std::uint8_t {  // RefreshMode, set by callers after an update
  REFRESH_NONE = 0,
  REFRESH_SAVED_RECORD = 1,     // reload with the record just written on the highlighted row
  REFRESH_HIGHLIGHTED_ROW = 2,  // re-read the highlighted row's own record, then reload
};
enum : std::uint8_t {  // InsertPlacement: where an insert happens
  INSERT_BY_FORM = 0,       // in a form: no blank row
  INSERT_AT_TOP = 1,        // a blank row above the first page
  INSERT_AT_BOTTOM = 2,     // a blank row below the last page (appends too)
  INSERT_AT_HIGHLIGHT = 3,  // a blank row in place of the highlighted row
};
enum : std::uint8_t {  // EmptyCheck: an empty list answers ListEmpty at the end of the step
  EMPTY_CHECK_NONE = 0,
  EMPTY_CHECK_AFTER_RESET = 1,
  EMPTY_CHECK_AFTER_REQUEST = 2,  // and sets EmptyAfterRequest
};
enum : std::uint8_t {  // EditContinuation, set by the row editor
  EDIT_CONTINUE_NONE = 0,
  EDIT_CONTINUE_CHANGE = 1,  // a change request on the highlighted row
  EDIT_CONTINUE_DOWN = 2,    // a line down, then the change request
  EDIT_CONTINUE_UP = 3,      // a line up, then the change request
};
inline constexpr std::uint8_t APPEND_PENDING = 255;  // AppendBlankPending while an append is served

constexpr int kHandles = 64;

// One browse handle. Widths are the system's; all fields start at zero.
struct Handle {
  std::uint8_t InUse;
  std::uint16_t ListControl;
  std::uint16_t Window;  // runtime id of the window that holds the list
  std::uint8_t PageSize;
  std::uint8_t State;
  std::uint8_t ResumeStep;  // where to go on after a FormatRow answer, 0 = nothing pending
  std::uint8_t CurrentRow;
  std::int32_t TargetRow;    // row for the current record in the next load; 1 = keep the highlight
  std::uint8_t LocateMode;   // LOCATE_*
  std::uint8_t RefreshMode;  // REFRESH_*
  std::uint8_t SelectMode;
  std::uint8_t RejectRecord;
  std::uint8_t QuietRefresh;     // one-shot: the next load neither takes the focus nor beeps
  std::uint8_t InsertPlacement;  // INSERT_*
  std::uint16_t FillEvent;
  std::uint8_t RowsAbove;
  std::int16_t EdgeCache;  // -1 file stands before row 1, +1 after the last row, 0 unknown
  std::uint8_t SelectFirstAfterLoad;
  std::uint8_t SelectLastAfterLoad;
  std::uint8_t EmptyCheck;  // EMPTY_CHECK_*
  std::uint8_t RedrawNeeded;
  std::uint8_t ThumbByCaller;
};

// The table, slots 1..64 at [0..63], zero when the program starts.
extern Handle HandleTable[kHandles];
// A handle's slot. Handles outside 1..64 (0, or the 65 of a failed open) get
// a scratch slot, so a window that works without a browse may still set
// fields; the engine's operations reject those handles.
Handle& handle(int h);
// A handle of the table (1..64): not 0, nor the 65 of a failed QNB_OPEN,
// after which the window works without a browse.
inline bool inTable(int h) { return h >= 1 && h <= kHandles; }

// Engine-wide variables, one copy for every browse.
extern std::uint16_t ActiveList;
extern std::uint16_t ActiveWindow;
extern std::uint16_t ActiveWindowHandle;  // the runtime has no OS handles: the window id
extern std::uint8_t NoBeep;
extern std::uint8_t EmptyAfterRequest;
extern std::uint8_t DescendingKey;  // one-shot, read and cleared by each QNB_BROWSE call
extern std::uint8_t AppendBlankPending;  // APPEND_PENDING or 0
extern std::uint8_t RowReserved;
extern std::uint8_t PageReloaded;
extern std::uint8_t EditContinuation;  // EDIT_CONTINUE_*
extern std::uint8_t EditResumeControl;

// One-shot options of QNB_RESIZE, cleared by every call.
extern std::uint8_t MatchWidth;
extern std::uint8_t MatchHeight;
extern std::uint8_t Companion1;
extern std::uint8_t Companion2;

// A value the engine compares or copies: a field of a record, or a program
// variable described as one. An empty reference (no base) means "absent".
struct FieldRef {
  void* base = nullptr;
  rt::Field field;
  explicit operator bool() const { return base != nullptr; }
};
// A field of a record by name; absent when the layout has no such field.
// The absent reference: QNB_BROWSE's defaults, so a call makes none.
inline const FieldRef kNoField{};
FieldRef ref(void* record, const rt::Layout& layout, std::string_view fieldName);
template <std::size_t N>
FieldRef ref(files::Decimal<N>& v) {
  return {&v, rt::Field{"", rt::FieldType::Decimal, 0, N}};
}
template <std::size_t N>
FieldRef ref(files::String<N>& v) {
  return {&v, rt::Field{"", rt::FieldType::String, 0, N}};
}
inline FieldRef ref(std::int32_t& v) { return {&v, rt::Field{"", rt::FieldType::Long, 0, 4}}; }
inline FieldRef ref(std::int16_t& v) { return {&v, rt::Field{"", rt::FieldType::Short, 0, 2}}; }
inline FieldRef ref(std::uint8_t& v) { return {&v, rt::Field{"", rt::FieldType::Byte, 0, 1}}; }
inline FieldRef ref(double& v) { return {&v, rt::Field{"", rt::FieldType::Real, 0, 8}}; }

// The page queue as the engine uses it: the operations on the caller's queue
// and its one-entry buffer, and the 255-character position field inside that
// buffer. Built from an rt::Queue by pageQueue().
struct PageQueue {
  void* queue = nullptr;
  char* position = nullptr;
  int (*records)(const void* q) = nullptr;
  bool (*get)(void* q, int n) = nullptr;  // row n into the buffer
  bool (*put)(void* q) = nullptr;         // the buffer back into the row last read or added
  void (*add)(void* q, int n) = nullptr;  // the buffer inserted as row n; beyond the last row appends
  bool (*remove)(void* q) = nullptr;      // deletes the row last read or added
  void (*free)(void* q) = nullptr;        // empties the queue
  void (*clear)(void* q) = nullptr;       // the buffer to blanks and zeros
};

template <class T>
PageQueue pageQueue(rt::Queue<T>& q, char* positionField) {
  auto* begin = reinterpret_cast<char*>(&q.buffer);
  if (positionField < begin || positionField + files::kPositionSize > begin + sizeof(T))
    throw std::invalid_argument("the position field must lie inside the queue buffer");
  PageQueue p;
  p.queue = &q;
  p.position = positionField;
  p.records = [](const void* v) { return static_cast<const rt::Queue<T>*>(v)->records(); };
  p.get = [](void* v, int n) { return static_cast<rt::Queue<T>*>(v)->get(n); };
  p.put = [](void* v) { return static_cast<rt::Queue<T>*>(v)->put(); };
  p.add = [](void* v, int n) { static_cast<rt::Queue<T>*>(v)->add(n); };
  p.remove = [](void* v) { return static_cast<rt::Queue<T>*>(v)->remove(); };
  p.free = [](void* v) { static_cast<rt::Queue<T>*>(v)->free(); };
  p.clear = [](void* v) { static_cast<rt::Queue<T>*>(v)->clear(); };
  return p;
}
template <class T>
PageQueue pageQueue(rt::Queue<T>& q, files::String<files::kPositionSize>& positionField) {
  return pageQueue(q, positionField.bytes);
}

// Records the engine read, for the performance checks of tests and
// benchmarks: `sequential` counts reads next/previous, `byPosition` the
// re-reads of a row's record by its position text.
struct ReadCount {
  std::uint64_t sequential = 0;
  std::uint64_t byPosition = 0;
};
ReadCount reads();
void resetReads();

}  // namespace qnb

// Takes the first free handle (1..64) for a list control of a window, with a
// page size given or, when pageFromList is not 0, the list's visible rows.
// Shows "OUT OF BROWSE HANDLES" and returns 65 when none is free.
std::uint8_t QNB_OPEN(std::uint16_t listControl, std::uint16_t window, std::uint8_t pageSize,
                      std::uint16_t pageFromList);
// Frees a handle (0 does nothing). The page queue stays the caller's to free.
void QNB_CLOSE(std::uint8_t handle);

// One step of the browse. `key.file` must be `file`; the record buffer is the
// file's. The range (field of the record buffer, low, high) is in force when
// all three are given; a fixed pair (field of the record buffer, value) is
// used when both are given.
void QNB_BROWSE(std::uint8_t handle, files::KeyedFile& file, void* recordBuffer,
                const rt::Layout& recordLayout, files::Key key, const qnb::PageQueue& pageQueue,
                const qnb::FieldRef& rangeField = qnb::kNoField, const qnb::FieldRef& rangeLow = qnb::kNoField,
                const qnb::FieldRef& rangeHigh = qnb::kNoField, std::uint8_t textRange = 0,
                std::uint16_t numericRange = 1, const qnb::FieldRef& fixedField1 = qnb::kNoField,
                const qnb::FieldRef& fixedValue1 = qnb::kNoField, const qnb::FieldRef& fixedField2 = qnb::kNoField,
                const qnb::FieldRef& fixedValue2 = qnb::kNoField, const qnb::FieldRef& fixedField3 = qnb::kNoField,
                const qnb::FieldRef& fixedValue3 = qnb::kNoField);

template <class T>
void QNB_BROWSE(std::uint8_t handle, files::KeyedFile& file, void* recordBuffer,
                const rt::Layout& recordLayout, files::Key key, rt::Queue<T>& pageQueue,
                files::String<files::kPositionSize>& positionField, const qnb::FieldRef& rangeField = qnb::kNoField,
                const qnb::FieldRef& rangeLow = qnb::kNoField, const qnb::FieldRef& rangeHigh = qnb::kNoField,
                std::uint8_t textRange = 0, std::uint16_t numericRange = 1,
                const qnb::FieldRef& fixedField1 = qnb::kNoField, const qnb::FieldRef& fixedValue1 = qnb::kNoField,
                const qnb::FieldRef& fixedField2 = qnb::kNoField, const qnb::FieldRef& fixedValue2 = qnb::kNoField,
                const qnb::FieldRef& fixedField3 = qnb::kNoField, const qnb::FieldRef& fixedValue3 = qnb::kNoField) {
  QNB_BROWSE(handle, file, recordBuffer, recordLayout, key, qnb::pageQueue(pageQueue, positionField),
             rangeField, rangeLow, rangeHigh, textRange, numericRange, fixedField1, fixedValue1,
             fixedField2, fixedValue2, fixedField3, fixedValue3);
}

// Fits the current window's controls to its size: the anchor list grows with
// the window, controls right of and below it keep their distance to the
// window's edges, and the window is kept at least as large as its controls
// need. The sizes are those the controls were last fitted for.
void QNB_RESIZE(std::int32_t anchorControl, std::int32_t originalWidth, std::int16_t singleList,
                std::int32_t secondControl, std::int32_t originalHeight);
