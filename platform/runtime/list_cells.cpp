/*
 * Works out where the cells of a list lie and what they show, keeps its current column and
 * sideways scroll position, and lays another control over a cell. The columns are parsed from the
 * list's format on each call, so a changed format takes effect at once. Rows and columns count
 * from 1, and 0 stands for no column. Positions are computed in hundredths of a unit and rounded
 * at the end. placeOverCell() relies on cellRect() to reject cells that cannot be seen.
 */
#include "platform/runtime/list_cells.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime/listformat.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window_backend.h"

namespace rt {

namespace {

// Narrower than the test of the same name in input.cpp: drop lists and combos do not count as
// lists here.
bool isList(const Window& w, int list) {
  return w.has(list) && list > 0 && w.control(list).def.kind == ControlKind::List;
}

// The columns as the list shows them; a list without a format shows its
// first field across its whole width.
std::vector<ListColumn> columnsOf(const Control& c) {
  std::vector<ListColumn> cols = parseListFormat(c.format);
  if (cols.empty()) {
    ListColumn one;
    one.width = c.w;
    cols.push_back(one);
  }
  return cols;
}

bool hasHeadings(const std::vector<ListColumn>& cols) {
  return std::any_of(cols.begin(), cols.end(), [](const ListColumn& c) { return !c.heading.empty(); });
}

int rowsOf(const Control& c) {
  if (c.from) return c.from->records();
  return static_cast<int>(c.items.size());
}

int round100(double v) { return static_cast<int>(std::lround(v / 100.0)); }

// Only the unbroken run of fixed columns at the left counts; one marked fixed after a scrolling
// column scrolls with the rest.
int fixedOf(const std::vector<ListColumn>& cols) {
  int n = 0;
  while (n < static_cast<int>(cols.size()) && cols[static_cast<std::size_t>(n)].fixed) ++n;
  return n;
}

// The first scrolled column shown: after the fixed ones, within the columns.
int firstOf(const Control& c, const std::vector<ListColumn>& cols) {
  const int fixed = fixedOf(cols);
  // Without fixed columns a list does not scroll sideways by column, whatever firstScrolled holds.
  if (fixed == 0) return 1;
  // With 2 fixed columns of 6, a stored 0 becomes 3 and a stored 9 becomes 6. The inner max()
  // keeps the upper bound from falling below the lower one when all columns are fixed, which
  // std::clamp requires.
  return std::clamp(c.firstScrolled, fixed + 1, std::max(fixed + 1, static_cast<int>(cols.size())));
}

// With 2 fixed columns and 5 as the first scrolled one, columns 3 and 4 are hidden. The right edge
// of the list plays no part here; cellRect() tests that.
bool shownIn(const Control& c, const std::vector<ListColumn>& cols, int column) {
  return column <= fixedOf(cols) || column >= firstOf(c, cols);
}

}  // namespace

int cellColumns(const Window& w, int list) {
  if (!isList(w, list)) return 0;
  return static_cast<int>(columnsOf(w.control(list)).size());
}

int columnOfField(const Window& w, int list, int field) {
  if (!isList(w, list)) return 0;
  std::vector<ListColumn> cols = columnsOf(w.control(list));
  for (std::size_t i = 0; i < cols.size(); ++i)
    if (cols[i].field == field) return static_cast<int>(i) + 1;
  return 0;
}

CellRect cellRect(const Window& w, int list, int row, int column) {
  if (!isList(w, list)) return {};
  const Control& c = w.control(list);
  std::vector<ListColumn> cols = columnsOf(c);
  if (column < 1 || column > static_cast<int>(cols.size())) return {};
  const int first = std::max(c.firstRow, 1);
  // Only rows on the visible page have a place: with first row 3 and 5 visible rows, rows 3 to 7.
  if (row < first || row > rowsOf(c) || row >= first + c.visibleRows()) return {};
  ListMetrics m = listMetrics();
  double left = c.x * 100.0 + m.frame100 / 2;
  double right = (c.x + c.w) * 100.0 - m.frame100 / 2;
  if (!shownIn(c, cols, column)) return {};
  // Columns scrolled out of view take no width, so the first scrolled column follows directly
  // after the fixed ones.
  for (int i = 0; i < column - 1; ++i)
    if (shownIn(c, cols, i + 1)) left += cols[static_cast<std::size_t>(i)].width * 100.0;
  // A cell that crosses the right edge is cut there; one that starts at or beyond it gives the
  // empty result.
  double cellRight = std::min(left + cols[static_cast<std::size_t>(column - 1)].width * 100.0, right);
  if (cellRight <= left) return {};
  double top = c.y * 100.0 + m.frame100 / 2 + (hasHeadings(cols) ? m.heading100 : 0) + (row - first) * m.row100;
  CellRect r;
  r.x = round100(left);
  r.y = round100(top);
  // Sizes come from the rounded edges, so neighbouring cells meet without gaps. With rows of 8.5
  // units and a top at 10, the first cell spans 10 to 19 and the next 19 to 27.
  r.w = std::max(round100(cellRight) - r.x, 1);
  r.h = std::max(round100(top + m.row100) - r.y, 1);
  return r;
}

std::string cellShownText(const Window& w, int list, int row, int column) {
  if (!isList(w, list)) return {};
  const Control& c = w.control(list);
  std::vector<ListColumn> cols = columnsOf(c);
  if (column < 1 || column > static_cast<int>(cols.size())) return {};
  if (c.from) return cellText(cols[static_cast<std::size_t>(column - 1)], *c.from, row);
  // A list with its own items has text in column 1 only.
  if (column == 1 && row >= 1 && row <= static_cast<int>(c.items.size()))
    return c.items[static_cast<std::size_t>(row - 1)];
  return {};
}

void setCurrentColumn(Window& w, int list, int column) {
  if (!isList(w, list)) return;
  Control& c = liveControl(w, list);
  // Set before the scrolling below, because widthFrom() measures up to c.column. Column 0 ends the
  // visit cell by cell and leaves the scroll position alone.
  c.column = std::clamp(column, 0, cellColumns(w, list));
  std::vector<ListColumn> cols = columnsOf(c);
  const int fixed = fixedOf(cols);
  if (fixed > 0 && c.column > fixed) {
    // Scrolled just far enough that the whole column shows, if it can.
    int first = std::min(firstOf(c, cols), c.column);
    auto widthFrom = [&](int from) {
      double units = 0;
      for (int i = 1; i <= c.column; ++i)
        if (i <= fixed || i >= from) units += cols[static_cast<std::size_t>(i - 1)].width;
      return units;
    };
    while (first < c.column && widthFrom(first) * 100.0 > c.w * 100.0 - listMetrics().frame100) ++first;
    c.firstScrolled = first;
  }
  w.touch();
}

int fixedColumns(const Window& w, int list) {
  return isList(w, list) ? fixedOf(columnsOf(w.control(list))) : 0;
}

int firstScrolledColumn(const Window& w, int list) {
  return isList(w, list) ? firstOf(w.control(list), columnsOf(w.control(list))) : 0;
}

void scrollToColumn(Window& w, int list, int first) {
  if (!isList(w, list)) return;
  Control& c = liveControl(w, list);
  c.firstScrolled = first;
  // firstOf() reads the value just stored and brings it into range, so the order of these two
  // lines matters.
  c.firstScrolled = firstOf(c, columnsOf(c));
  w.touch();
}

bool columnShown(const Window& w, int list, int column) {
  if (!isList(w, list)) return false;
  std::vector<ListColumn> cols = columnsOf(w.control(list));
  return column >= 1 && column <= static_cast<int>(cols.size()) && shownIn(w.control(list), cols, column);
}

int currentColumn(const Window& w, int list) { return isList(w, list) ? w.control(list).column : 0; }

bool placeOverCell(Window& w, int f, int list, int row, int column) {
  CellRect r = cellRect(w, list, row, column);
  // Refused before anything is changed, so on false the control keeps its place and look. Passing
  // this test also proves that column is a valid index for the line below.
  if (r.empty() || !w.has(f) || f == list) return false;
  const Control& l = w.control(list);
  const ListColumn col = columnsOf(l)[static_cast<std::size_t>(column - 1)];
  w.setPosition(f, r.x, r.y, r.w, r.h);
  w.setFont(f, l.font);
  w.setColors(f, l.color, l.background);
  // A column aligned 'D' gives the control 'R'; other alignments are taken over unchanged.
  w.setAlign(f, col.align == 'D' ? 'R' : col.align);
  w.setText(f, cellShownText(w, list, row, column));
  liveControl(w, f).overCell = CellPlace{list, row, column};
  return true;
}

// Only the tie to the cell is dropped; the position, font, colours and text taken from the list
// remain.
void releaseFromCell(Window& w, int f) {
  if (!w.has(f)) return;
  liveControl(w, f).overCell = CellPlace{};
  w.touch();
}

}  // namespace rt
