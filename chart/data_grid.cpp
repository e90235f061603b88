// The "Data" page: a grid over DataGridQueue with a fixed legend column, a
// current cell and an in-place CellEditor. A committed edit queues the
// changes that put the value on the graph; new points and sets come from
// typing into the blank column and the blank last row.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/graph_data.h"
#include "chart/state.h"
#include "chart/toolbox.h"
#include "chart/toolbox_window.h"
#include "platform/runtime/clipboard.h"
#include "platform/runtime/list_cells.h"
#include "platform/runtime/messages.h"

namespace gk {

namespace {

enum : int { LEGEND_COLUMN = 1, LABELS_ROW = 1 };
constexpr int kMaxColumns = 150;

bool StartsEditing(int key) {
  return key == rt::KEY_MOUSELEFT2 || key == rt::KEY_CTRLENTER || key == rt::KEY_TAB || key == rt::KEY_SHIFTTAB;
}

// The keys that type a character: letters, digits, the keypad's and the
// punctuation keys, with and without Shift.
std::vector<int> PrintableKeys() {
  std::vector<int> keys;
  auto both = [&keys](int code) {
    keys.push_back(code);
    keys.push_back(code | rt::KEY_SHIFT);
  };
  for (int c = 'A'; c <= 'Z'; ++c) both(c);
  for (int c = '0'; c <= '9'; ++c) both(c);
  for (int c = rt::KEY_PAD0; c <= rt::KEY_DIVIDE; ++c) both(c);
  for (int c = rt::KEY_SEMICOLON; c <= rt::KEY_BACKQUOTE; ++c) both(c);
  for (int c = rt::KEY_LBRACKET; c <= rt::KEY_QUOTE; ++c) both(c);
  return keys;
}

std::string GridFormat(int dataColumns) {
  std::string f = "50L(1)|_MF#1#@s40@";
  for (int p = 1; p <= dataColumns; ++p) f += "27L(1)|_M#" + std::to_string(p + 1) + "#@s40@";
  return f;
}

// The editor out of sight and off its cell.
void HideEditor(Toolbox& t) {
  t.w.hide(t.cellEditor);
  rt::releaseFromCell(t.w, t.cellEditor);
  t.w.setPosition(t.cellEditor, 0, 0, 0, 0);
}

void StartEdit(Toolbox& t) {
  const int row = t.w.selected(TB.DataGrid);
  const int column = rt::currentColumn(t.w, TB.DataGrid);
  if (row == LABELS_ROW && column == LEGEND_COLUMN) return;  // "Labels-->" is no cell of the graph
  if (!DataGridQueue.get(row) || column < 1) return;
  t.editRow = row;
  t.editColumn = column;
  t.before = t.editText = DataGridQueue.buffer.CELL[column - 1].str();
  if (!rt::placeOverCell(t.w, t.cellEditor, TB.DataGrid, row, column)) {
    t.editColumn = 0;
    return;
  }
  t.w.display(t.cellEditor);
  t.w.unhide(t.cellEditor);
  t.w.select(t.cellEditor);
}

void QueueCell(int row, int column, const std::string& text) {
  const int s = row - 1;
  if (column == LEGEND_COLUMN && row > LABELS_ROW) {
    AddPendingChange(dt::ThisSet, s);
    AddPendingChange(dt::ThisPoint, s);
    AddPendingChange(dt::LegendText, text, s);
  } else if (row == LABELS_ROW && column > LEGEND_COLUMN) {
    AddPendingChange(dt::ThisSet, 0);
    AddPendingChange(dt::ThisPoint, column - 1);
    AddPendingChange(dt::LabelText, text, 0, column - 1);
  } else if (row > LABELS_ROW && column > LEGEND_COLUMN) {
    if (s > GraphNumSets) {
      GraphNumSets = s;
      AddPendingChange(dt::NumSets, s);
      LegendCount = std::max(LegendCount, GraphNumSets);
    }
    AddPendingChange(dt::ThisSet, s);
    AddPendingChange(dt::ThisPoint, column - 1);
    AddPendingChange(dt::GraphData, text, s, column - 1);
  }
}

bool IsNumber(const std::string& text) {
  const std::string t = rt::trimRight(text);
  std::size_t from = t.find_first_not_of(' ');
  if (from == std::string::npos) return false;
  char* end = nullptr;
  std::strtod(t.c_str() + from, &end);
  return end == t.c_str() + t.size();
}

// Puts `text` into cell (r, c) as a committed edit does and queues what
// puts it on the graph; false when nothing changed. A value cell takes
// numbers only: anything else beeps and is left out.
bool PutCell(Toolbox& t, int r, int c, const std::string& text) {
  if (r == LABELS_ROW && c == LEGEND_COLUMN) return false;  // "Labels-->" is no cell of the graph
  if (c < 1 || c > kMaxColumns || !DataGridQueue.get(r)) return false;
  if (DataGridQueue.buffer.CELL[c - 1].str() == rt::trimRight(text)) return false;
  if (r > LABELS_ROW && c > LEGEND_COLUMN && !text.empty() && !IsNumber(text)) {
    rt::beep();
    return false;
  }
  DataGridQueue.buffer.CELL[c - 1] = text;
  // A value that makes a new set names it in the legend column as the
  // grid's build does, so the row shows what it will show after a reload.
  if (r > LABELS_ROW && c > LEGEND_COLUMN && r - 1 > GraphNumSets && DataGridQueue.buffer.CELL[0].str().empty())
    DataGridQueue.buffer.CELL[0] = "Data Set#" + std::to_string(r - 1);
  DataGridQueue.put();
  if (c > GraphNumPoints + 1 && c < kMaxColumns) {
    ++GraphNumPoints;
    SetGridColumns(t);
    AddPendingChange(dt::NumPoints, GraphNumPoints);
    AddPendingChange(dt::NumSets, GraphNumSets);
  }
  QueueCell(r, c, text);
  if (r == DataGridQueue.records()) {
    DataGridQueue.clear();
    DataGridQueue.add();
  }
  return true;
}

// The edit goes into the row it was taken from: the highlight may have
// moved on to another row already.
void CommitEdit(Toolbox& t) {
  HideEditor(t);
  t.w.update(t.cellEditor);
  if (t.editText != t.before && PutCell(t, t.editRow, t.editColumn, t.editText)) PostApplyChanges();
  t.editColumn = 0;
  t.w.select(TB.DataGrid);
}

// Escape: the cell keeps what it had.
void AbandonEdit(Toolbox& t) {
  HideEditor(t);
  t.editColumn = 0;
  t.w.select(TB.DataGrid);
}

// The highlight to (row, column), kept within the grid.
void MoveTo(Toolbox& t, int row, int column) {
  row = std::clamp(row, 1, std::max(DataGridQueue.records(), 1));
  column = std::clamp(column, 1, rt::cellColumns(t.w, TB.DataGrid));
  rt::setCurrentColumn(t.w, TB.DataGrid, column);
  t.w.setSelected(TB.DataGrid, row);
  t.w.select(TB.DataGrid);
}

// The keys of an open edit, as a spreadsheet's: Return commits and goes
// down (back to the column a run of Tabs began in), Tab and Shift+Tab
// commit and go right and left, Up and Down commit and go there, Escape
// gives the edit up.
void EditorKey(Toolbox& t, int key) {
  const int row = t.editRow, column = t.editColumn;
  if (key == rt::KEY_ESC) return AbandonEdit(t);
  CommitEdit(t);
  switch (key) {
    case rt::KEY_ENTER:
      MoveTo(t, row + 1, t.tabStart ? t.tabStart : column);
      t.tabStart = 0;
      break;
    case rt::KEY_DOWN: MoveTo(t, row + 1, column); break;
    case rt::KEY_UP: MoveTo(t, row - 1, column); break;
    case rt::KEY_TAB:
      if (!t.tabStart) t.tabStart = column;
      MoveTo(t, row, column + 1);
      break;
    case rt::KEY_SHIFTTAB: MoveTo(t, row, column - 1); break;
    default: break;
  }
}

// A character typed on the highlighted cell starts its edit with that
// character, as in a spreadsheet; characters that arrive before the editor
// has the keyboard go on the end of it.
void TypeIntoCell(Toolbox& t, const std::string& text) {
  if (t.editColumn == 0) {
    StartEdit(t);
    if (t.editColumn == 0) return;
    t.editText.clear();
  }
  t.editText += text;
  t.w.display(t.cellEditor);
}

// Ctrl+V: a block of rows of tab- (or, without tabs, comma-) separated
// values from the highlighted cell on, cell by cell as typing would put
// them, so new points and sets are made as they are reached.
void Paste(Toolbox& t, const std::string& text) {
  if (t.editColumn != 0) CommitEdit(t);
  const char separator = text.find('\t') != std::string::npos ? '\t' : ',';
  const int top = t.w.selected(TB.DataGrid), left = rt::currentColumn(t.w, TB.DataGrid);
  if (top < 1 || left < 1) return;
  bool changed = false;
  int r = top;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t eol = text.find('\n', at);
    std::string line = text.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
    at = eol == std::string::npos ? text.size() : eol + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int c = left;
    std::size_t from = 0;
    for (;;) {
      std::size_t cut = line.find(separator, from);
      std::string cell = line.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
      if (cell.size() > 40) cell.resize(40);
      // A cell left empty in the block leaves the grid's cell as it is.
      if (!cell.empty() && r <= DataGridQueue.records()) changed = PutCell(t, r, c, cell) || changed;
      if (cut == std::string::npos) break;
      from = cut + 1;
      ++c;
    }
    ++r;
  }
  if (changed) PostApplyChanges();
  t.w.select(TB.DataGrid);
}

// Ctrl+C: the highlighted cell, or on "Labels-->", the head of the legend
// column, the whole grid (without its blank row and column), as tab-
// separated text.
void Copy(Toolbox& t) {
  const int row = t.w.selected(TB.DataGrid), column = rt::currentColumn(t.w, TB.DataGrid);
  std::string text;
  if (row == LABELS_ROW && column == LEGEND_COLUMN) {
    const int columns = std::min(GraphNumPoints + 1, kMaxColumns);
    for (int r = 1; r < DataGridQueue.records(); ++r) {
      DataGridQueue.get(r);
      for (int c = 1; c <= columns; ++c) {
        if (c > 1) text += '\t';
        text += DataGridQueue.buffer.CELL[c - 1].str();
      }
      text += '\n';
    }
  } else if (DataGridQueue.get(row) && column >= 1 && column <= kMaxColumns + 1) {
    text = DataGridQueue.buffer.CELL[column - 1].str();
  }
  rt::setClipboard({{"text/plain", text}});
}

void DeleteSet(Toolbox& t) {
  const int row = t.w.selected(TB.DataGrid);
  if (row >= DataGridQueue.records()) return rt::beep();  // the blank row is no set yet
  AddPendingChange(dt::DeleteRow, 0, row - 1);
  PostApplyChanges();
}

void DeletePoint(Toolbox& t) {
  const int column = rt::currentColumn(t.w, TB.DataGrid);
  if (column <= LEGEND_COLUMN || column == GraphNumPoints + 2) return rt::beep();
  AddPendingChange(dt::DeleteCol, 0, 0, column - 1);
  PostApplyChanges();
}

}  // namespace

void CreateCellEditor(Toolbox& t) {
  t.w.bind(TB.DataGrid, &DataGridQueue);
  for (int key : {int(rt::KEY_CTRLENTER), int(rt::KEY_TAB), int(rt::KEY_SHIFTTAB), rt::KEY_CTRL | 'R',
                  rt::KEY_CTRL | rt::KEY_DELETE, rt::KEY_CTRL | 'C', rt::KEY_CTRL | 'V', int(rt::KEY_ENTER),
                  int(rt::KEY_F2)})
    t.w.alert(TB.DataGrid, key);
  for (int key : PrintableKeys()) t.w.alert(TB.DataGrid, key);
  t.cellEditor = t.w.controlCount() + 1;
  t.w.create(t.cellEditor, rt::ControlKind::Entry, TB.DataGrid);
  for (int key : {int(rt::KEY_ENTER), int(rt::KEY_TAB), int(rt::KEY_SHIFTTAB), int(rt::KEY_ESC), int(rt::KEY_UP),
                  int(rt::KEY_DOWN), int(rt::KEY_F6)})
    t.w.alert(t.cellEditor, key);
  t.w.use(t.cellEditor, rt::Use::of(t.editText));
  t.w.setPicture(t.cellEditor, "@s40");
  HideEditor(t);
}

void SetGridColumns(Toolbox& t) {
  t.w.setFormat(TB.DataGrid, GridFormat(std::min(GraphNumPoints + 1, kMaxColumns)));
}

void ResetGrid(Toolbox& t) {
  HideEditor(t);
  t.editColumn = 0;
  SetGridColumns(t);
  rt::setCurrentColumn(t.w, TB.DataGrid, 2);
  t.w.setSelected(TB.DataGrid, 2);
}

void GridEvent(Toolbox& t) {
  switch (t.w.event()) {
    case rt::EVENT_NEWSELECTION:
      // The user moved the highlight: a run of Tabs is over.
      t.tabStart = 0;
      if (t.editColumn != 0) CommitEdit(t);
      if (StartsEditing(t.w.keyCode())) StartEdit(t);
      else t.w.select(TB.DataGrid);
      return;
    case rt::EVENT_ALERTKEY:
      switch (t.w.keyCode()) {
        case rt::KEY_CTRLENTER:
        case rt::KEY_TAB:
        case rt::KEY_SHIFTTAB: t.w.post(rt::EVENT_NEWSELECTION, TB.DataGrid, t.w.keyCode()); return;
        case rt::KEY_CTRL | 'R': return DeleteSet(t);
        // Ctrl+C copies, as everywhere else; deleting a point is Ctrl+Delete.
        case rt::KEY_CTRL | rt::KEY_DELETE: return DeletePoint(t);
        case rt::KEY_CTRL | 'C': return Copy(t);
        case rt::KEY_CTRL | 'V': return Paste(t, t.w.keyText());
        case rt::KEY_F2: return StartEdit(t);
        case rt::KEY_ENTER: {
          const int column = t.tabStart ? t.tabStart : rt::currentColumn(t.w, TB.DataGrid);
          t.tabStart = 0;
          return MoveTo(t, t.w.selected(TB.DataGrid) + 1, column);
        }
        default:
          if (!t.w.keyText().empty()) TypeIntoCell(t, t.w.keyText());
          return;
      }
    default: return;
  }
}

bool CellEditorEvent(Toolbox& t) {
  if (t.w.field() != t.cellEditor || t.cellEditor == 0) return false;
  if (t.editColumn == 0) return true;
  if (t.w.event() == rt::EVENT_ACCEPTED) CommitEdit(t);
  else if (t.w.event() == rt::EVENT_ALERTKEY) EditorKey(t, t.w.keyCode());
  return true;
}

}  // namespace gk
