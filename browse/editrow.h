// QNB_EDITROW: the row editor. The highlighted row of a browse list is
// edited in place: one control per edited column, laid over that column's
// cell of the row and looking like it, with an event loop of its own while
// the row is edited.
//
// Like QNB_BROWSE it is a resumable procedure. The window's row updater
// calls it in a loop and acts on EditState until it is EditIdle again:
//
//   qnb::EditBase = 101;
//   do {
//     QNB_EDITROW(LIST, 3, types, "1,2,3");
//     switch (qnb::EditState) {
//       case qnb::EditConfigure: bind and configure the new controls; break;
//       case qnb::EditReady:     set AbortKey, AbortControl, SaveKey, SaveControl; break;
//       case qnb::EditFieldLeft: check EditLeftControl's field; refuse: beep, select it again; break;
//       case qnb::EditSave:      save the row; EditHold = 1 takes the user back into it; break;
//       case qnb::EditStopped:   EditHold = 1 ends the edit, 0 takes the user back in; break;
//     }
//   } while (qnb::EditState != qnb::EditIdle);
//
// EditState transitions, and the function performing each ("loop" is the
// engine's own event loop, which runs inside a call until the caller must
// act):
//
//   EditIdle      -> EditConfigure  controls made for the highlighted row   [startEdit]
//   EditIdle      -> EditReady      the controls existed: only moved         [startEdit]
//   EditIdle      -> EditIdle       no row highlighted, nothing to edit      [startEdit]
//   EditConfigure -> EditReady      the controls show the record             [showRecord]
//   EditReady     -> loop           the focus on column EditColumn           [enterRow]
//   loop          -> EditFieldLeft  Tab, Shift+Tab, a click into another
//                                   edit control                             [leaveField]
//   loop          -> EditFieldLeft  a save (SaveControl, SaveKey, Tab past the
//                                   last or Shift+Tab before the first
//                                   column): the check of the first column   [startSaveCheck]
//   EditFieldLeft -> EditFieldLeft  save check: the next column              [afterFieldLeft]
//   EditFieldLeft -> EditSave       save check: every column accepted        [afterFieldLeft]
//   EditFieldLeft -> loop           field accepted or refused; in a save
//                                   check a refusal ends the check           [afterFieldLeft]
//   loop          -> EditStopped    AbortControl, AbortKey, the focus leaving
//                                   the row, a list scrolled, the window
//                                   closed, resized or left                  [stop]
//   EditSave      -> EditIdle       EditHold 0: the row is done              [endEdit]
//   EditSave      -> loop           EditHold 1: back at EditResumeControl    [resume]
//   EditStopped   -> EditIdle       EditHold 1, or the stop was a resize     [endEdit]
//   EditStopped   -> loop           EditHold 0: back at EditResumeControl    [resume]
//   EditStopped   -> EditFieldLeft  EditHold 0 and EditResumeControl is the
//                                   list: every column checked again         [startSaveCheck]
//
// What a stop interrupted (the click, the close request, the resize) is
// done once the edit ends; when the user goes back into the row it is
// dropped. Every other event that arrives during the edit waits for its end.
// After a save through EditDownKey or EditUpKey the edit ends with
// EditContinuation set, and the browse goes on editing the row below or
// above (QNB_BROWSE's post-redraw step).
//
// The variables are the engine's interface: callers read and write them
// between calls. There is one set per thread, so two browse windows may
// each edit a row at once. EditContinuation and EditResumeControl, shared
// with the browse driver, are the browse engine's (qnbrowse.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace qnb {

enum : std::uint8_t {
  EditIdle = 0,       // nothing in progress
  EditConfigure = 1,  // new controls over the row: bind and configure them
  EditReady = 2,      // controls in place: set the keys and buttons
  EditFieldLeft = 3,  // the focus left EditLeftControl: check its field
  EditSave = 4,       // every column visited and checked: save the row
  EditStopped = 5,    // the edit was stopped: end it or go back in
};

// The events the editor's loop posts to itself. 1281 is also the popup
// engine's default choice event; no window uses both.
enum : int {
  EDIT_FOCUS_EVENT = 1281,  // give the focus to the control of EditColumn
  EDIT_SAVE_EVENT = 1282,   // save the row (SaveControl, SaveKey; a window may post it)
};

// Control types of the columns (the runtime's creation codes).
enum : std::int32_t { CREATE_ENTRY = 8, CREATE_SPIN = 16, CREATE_DROPLIST = 33 };

extern thread_local std::uint8_t EditState;
// Control of column c: EditBase - 1 + c; 0 numbers them from 101 as 101 does.
extern thread_local std::uint8_t EditBase;
extern thread_local std::uint8_t EditRow;     // the list row being edited
extern thread_local std::uint8_t EditColumn;  // position in the column order of the focused control
extern thread_local std::int32_t EditLeftControl;  // the control just left (EditFieldLeft)
extern thread_local std::int32_t AbortKey;    // abandons the row; 0 at the start means Escape
extern thread_local std::uint8_t AbortControl;
extern thread_local std::int32_t SaveKey;     // saves the row (the demo: Ctrl+Enter)
extern thread_local std::uint8_t SaveControl;
// End-of-edit hand-over: at EditSave 0 ends, 1 goes back into the row; at
// EditStopped 1 ends, 0 goes back in.
extern thread_local std::uint8_t EditHold;
extern thread_local std::uint8_t FirstEntry;  // 1 until the first focus change of the row
extern thread_local std::uint8_t BackedOut;   // Tab past the last or Shift+Tab before the first column
// Navigation keys, alerted on the edit controls when not 0: the next and
// previous column (as Tab and Shift+Tab), and save-then-edit the row below
// or above. No window of this program sets them.
extern thread_local std::int32_t EditNextKey;
extern thread_local std::int32_t EditPreviousKey;
extern thread_local std::int32_t EditDownKey;
extern thread_local std::int32_t EditUpKey;

}  // namespace qnb

// One step of the row edit of list `listControl` in the calling thread's
// window. `columnTypes[c - 1]` is the CREATE_* type of column c (queue field
// c, wherever the list's format shows it); `columnOrder` the columns in Tab
// order, "2,3,1" (at most 99; columns the list does not show are left out).
void QNB_EDITROW(std::int32_t listControl, std::int16_t columnCount, const std::int32_t* columnTypes,
                 std::string_view columnOrder);
