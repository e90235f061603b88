// The "Data" page: a grid over DataGridQueue with a fixed legend column, a
// current cell and an in-place CellEditor. A committed edit queues the
// changes that put the value on the graph; new points and sets come from
// typing into the blank column and the blank last row.
#include <algorithm>
#include <string>

#include "chart/graph_data.h"
#include "chart/state.h"
#include "chart/toolbox.h"
#include "chart/toolbox_window.h"
#include "platform/runtime/list_cells.h"
#include "platform/runtime/messages.h"

namespace gk {

namespace {

enum : int { LEGEND_COLUMN = 1, LABELS_ROW = 1 };
constexpr int kMaxColumns = 150;

bool StartsEditing(int key) {
  return key == rt::KEY_MOUSELEFT2 || key == rt::KEY_CTRLENTER || key == rt::KEY_TAB || key == rt::KEY_SHIFTTAB;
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

// The edit goes into the row it was taken from: the highlight may have
// moved on to another row already.
void CommitEdit(Toolbox& t) {
  HideEditor(t);
  t.w.update(t.cellEditor);
  const int c = t.editColumn, r = t.editRow;
  if (t.editText != t.before && DataGridQueue.get(r)) {
    DataGridQueue.buffer.CELL[c - 1] = t.editText;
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
    QueueCell(r, c, t.editText);
    if (r == DataGridQueue.records()) {
      DataGridQueue.clear();
      DataGridQueue.add();
    }
    PostApplyChanges();
  }
  t.editColumn = 0;
  t.w.select(TB.DataGrid);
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
  for (int key : {int(rt::KEY_CTRLENTER), int(rt::KEY_TAB), int(rt::KEY_SHIFTTAB), rt::KEY_CTRL | 'R', rt::KEY_CTRL | 'C'})
    t.w.alert(TB.DataGrid, key);
  t.cellEditor = t.w.controlCount() + 1;
  t.w.create(t.cellEditor, rt::ControlKind::Entry, TB.DataGrid);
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
        case rt::KEY_CTRL | 'C': return DeletePoint(t);
        default: return;
      }
    default: return;
  }
}

bool CellEditorEvent(Toolbox& t) {
  if (t.w.field() != t.cellEditor || t.cellEditor == 0) return false;
  if (t.w.event() == rt::EVENT_ACCEPTED && t.editColumn != 0) CommitEdit(t);
  return true;
}

}  // namespace gk
