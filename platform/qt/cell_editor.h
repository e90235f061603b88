// Controls laid over list cells (rt::placeOverCell) in real widgets: the
// cell's rectangle where the list draws it, and a widget dressed to look
// like the cell it covers.
#pragma once

#include <QRect>

class QWidget;

namespace qtb {

class ListWidget;

// The cell (row and column from 1) in the coordinates of `canvas`, which
// holds the list; empty when the list does not show the cell.
QRect cellOnCanvas(const ListWidget& list, int row, int column, const QWidget& canvas);

// No frame of its own, the list's font and colours, the column's alignment
// ('L', 'C', 'R'), and its text where the cell's text starts. (A screen
// reader hears it by its column's heading: accessibility.cpp.)
void dressAsCell(QWidget& editor, const ListWidget& list, char align);

}  // namespace qtb
