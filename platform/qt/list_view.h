// A list control: a QTreeView over the control's queue (or fixed items),
// laid out by the list format. Its selection mirrors Control::selected.
// A list the program scrolls itself (imm) never scrolls here: keys, the
// wheel and its own scroll bar become scroll events for the program.
#pragma once

#include <QAbstractTableModel>
#include <QTreeView>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/runtime/listformat.h"
#include "platform/units/units.h"

class QHBoxLayout;
class QScrollBar;

namespace qtb {

// Pixels a list cell adds to its column's text width for its own margins.
constexpr int kCellMargin = 6;

// Reads rows from the model's control on demand. Only touched on the GUI
// thread, so only while no runtime thread runs.
class ListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ListModel(int windowId, int control, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

  // Brings the view up to the control: a new format resets, new rows are
  // inserted or removed at the end, changed rows repainted. True when the
  // columns changed.
  bool refresh();
  // Changes whenever the rows' texts may have changed.
  std::uint64_t contentVersion() const { return version_ * 1000003u + static_cast<std::uint64_t>(rows_); }
  const std::vector<rt::ListColumn>& columns() const { return columns_; }
  bool hasHeadings() const;
  // Row and column (from 1) of the current cell of a list visited cell by cell.
  bool isCurrentCell(int row, int column) const;

 private:
  const rt::Control* control() const;
  int count(const rt::Control& c) const;
  int windowId_, control_;
  std::vector<rt::ListColumn> columns_;
  std::string format_;
  const void* source_ = nullptr;
  std::uint64_t version_ = 0;
  std::vector<std::string> items_;
  int rows_ = 0;
};

class ListWidget : public QWidget {
  Q_OBJECT
 public:
  ListWidget(int windowId, int control, QWidget* parent);
  QTreeView* view() const { return view_; }
  ListModel* model() const { return model_; }
  // Mirrors the control; `units` of the window's font for column widths.
  void sync(const rt::Control& c, const Units& units);
  // Where the list draws a cell (row and column from 1), in this widget's
  // coordinates; empty when the cell is not shown.
  QRect cellRect(int row, int column) const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  rt::Window* window() const;
  void scrollAction(int action);
  // Column widths from the format, grown where the list has room for the
  // widest text of each column's picture (fit_text.h).
  void fitColumns(const rt::Control& c, const Units& units);
  int fittedWidth_ = -1;  // the widget's width the columns were fitted to
  std::uint64_t fittedContent_ = 0;  // and the rows' texts (ListModel::contentVersion)
  void syncFixedColumns(const rt::Control& c);
  int windowId_, control_;
  QTreeView* view_;
  ListModel* model_;
  QScrollBar* bar_ = nullptr;  // imm lists: the program's thumb
  QScrollBar* hbar_ = nullptr;  // lists with fixed columns: sideways by columns
  QHBoxLayout* row_ = nullptr;
  int column_ = 0;  // the current column last drawn
  int fixedShown_ = 0;
  bool syncingBar_ = false;
  bool imm_ = false;
};

}  // namespace qtb
