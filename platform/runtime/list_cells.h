// Cells of a list control, for controls that edit a list in place (a
// browse's row editor, a grid's cell editor): where a cell lies, which
// column is current, and laying a control over a cell with the cell's look.
// Rows are rows of the list's queue (or fixed items), columns those of its
// format, both from 1.
//
// The model lays cells out from the list format and the list metrics: a
// list the program scrolls itself shows the top row of its queue first, a
// list that scrolls itself the rows around its highlight
// (Control::firstRow). A backend that draws real lists places a control that lies over a
// cell exactly on the cell it draws (Control::overCell), and keeps it there
// while the list moves.
#pragma once

#include <string>

#include "platform/runtime/window.h"

namespace rt {

struct CellRect {
  int x = 0, y = 0, w = 0, h = 0;  // dialog units in the window
  bool empty() const { return w <= 0 || h <= 0; }
};

// Columns of a list's format (one when it has no format), and the column
// that shows queue field `field` (0 when none does).
int cellColumns(const Window& w, int list);
int columnOfField(const Window& w, int list, int field);

// A cell as the model lays it out: inside the list's frame and under its
// headings, rows one row height each, columns of their format widths (the
// last one cut at the list's edge). Empty when there is no such column, or
// the row is not one of the rows shown.
CellRect cellRect(const Window& w, int list, int row, int column);
// What the cell shows: the row's field through the column's picture.
std::string cellShownText(const Window& w, int list, int row, int column);

// The current column of a list whose cells are visited one at a time;
// 0 = none. The list scrolls sideways to show it.
void setCurrentColumn(Window& w, int list, int column);
int currentColumn(const Window& w, int list);

// Sideways scrolling of a list with fixed columns (format modifier F): the
// fixed columns stay, and the others show from firstScrolledColumn on.
int fixedColumns(const Window& w, int list);
int firstScrolledColumn(const Window& w, int list);
void scrollToColumn(Window& w, int list, int first);  // kept within the columns
// Whether a column is shown at all (not scrolled out to the left).
bool columnShown(const Window& w, int list, int column);

// Lays control `f` over a cell and gives it the cell's look: the list's
// font and colours, the column's alignment and the cell's text. False, with
// nothing changed, when the cell is not shown.
bool placeOverCell(Window& w, int f, int list, int row, int column);
// The control stays where it is, but no longer follows the cell.
void releaseFromCell(Window& w, int f);

}  // namespace rt
