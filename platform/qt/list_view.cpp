// The list control's widget: a model over the runtime's list source in its
// list format (columns, headings, borders, the current cell), the fixed
// columns, and the clicks and scrolling handed back to the runtime.
#include "platform/qt/list_view.h"

#include "platform/qt/accessibility.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "platform/qt/fit_text.h"
#include "platform/qt/keyboard_popup.h"
#include "platform/qt/qt_backend.h"
#include "platform/runtime/input.h"
#include "platform/runtime/queue.h"

namespace qtb {

namespace {

// 'D' is aligned like 'R', and an unknown letter like 'L'.
Qt::Alignment alignOf(char a) {
  switch (a) {
    case 'R':
    case 'D': return Qt::AlignRight | Qt::AlignVCenter;
    case 'C': return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Fixed items "Main|#1|Side|#2": the texts, without their values.
std::vector<std::string> itemTexts(const rt::Control& c) {
  // An item that begins with # is dropped once a text stands before it; at the very start it is
  // kept as a text. An empty item keeps its row.
  std::vector<std::string> out;
  for (const std::string& s : c.items)
    if (s.empty() || s[0] != '#' || out.empty()) out.push_back(s);
  return out;
}

// Right borders and underlines of the list format.
class BorderDelegate : public QStyledItemDelegate {
 public:
  BorderDelegate(ListModel* m, QObject* parent) : QStyledItemDelegate(parent), model_(m) {}
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    // The cell is painted first, so that the frame and lines drawn below lie on top of its
    // background and text.
    QStyledItemDelegate::paint(p, opt, index);
    const auto& cols = model_->columns();
    if (index.column() < 0 || index.column() >= static_cast<int>(cols.size())) return;
    if (model_->isCurrentCell(index.row() + 1, index.column() + 1)) {
      // The current cell of a list visited cell by cell.
      p->save();
      p->setPen(QPen(opt.palette.color(QPalette::HighlightedText), 2));
      // A pen 2 pixels wide reaches 1 pixel to either side of its line. In a cell 100 wide the
      // lines run at 1 and 98, so the frame covers 0 to 99 and leaves the neighbouring cells
      // alone.
      p->drawRect(opt.rect.adjusted(1, 1, -2, -2));
      p->restore();
    }
    const rt::ListColumn& col = cols[static_cast<std::size_t>(index.column())];
    if (!col.rightBorder && !col.underline) return;
    p->save();
    p->setPen(opt.palette.color(QPalette::Mid));
    if (col.rightBorder) p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    if (col.underline) p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    p->restore();
  }

 private:
  ListModel* model_;
};

}  // namespace

// ---- ListModel --------------------------------------------------------------

ListModel::ListModel(int windowId, int control, QObject* parent)
    : QAbstractTableModel(parent), windowId_(windowId), control_(control) {}

// Null when the window or the control is gone; callers must test it and not keep the pointer
// beyond the call.
const rt::Control* ListModel::control() const {
  rt::Window* w = rt::findWindow(windowId_);
  if (!w || !w->has(control_)) return nullptr;
  return &w->control(control_);
}

int ListModel::count(const rt::Control& c) const {
  if (c.from) return c.from->records();
  return static_cast<int>(itemTexts(c).size());
}

// Gives the count kept by refresh, not the live one: Qt requires that rows change only between the
// begin and end calls made there. A valid parent has no rows because the table is flat.
int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

namespace {

// A column without a heading that shows one character ("X" or nothing) is
// a mark column: a screen reader names it "Marked" and reads its cells as
// "marked" or "not marked", not as a letter or an empty cell.
bool isMarkColumn(const rt::ListColumn& col) {
  return col.heading.empty() && (col.picture == "S1" || col.picture == "s1");
}

}  // namespace

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= static_cast<int>(columns_.size())) return {};
  const rt::ListColumn& col = columns_[static_cast<std::size_t>(index.column())];
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignOf(col.align));
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const rt::Control* c = control();
  if (!c) return {};
  if (role == Qt::AccessibleTextRole && c->def.headedCells) return headedCellName(*this, index);
  if (c->from && role == Qt::AccessibleTextRole) {
    // What is read is what is shown, without the blanks a number's picture
    // pads it with.
    QString shown = qs(rt::cellText(col, *c->from, index.row() + 1)).trimmed();
    if (isMarkColumn(col)) return shown.isEmpty() ? QStringLiteral("not marked") : QStringLiteral("marked");
    return shown;
  }
  if (c->from) return qs(rt::cellText(col, *c->from, index.row() + 1));
  if (index.row() < static_cast<int>(items_.size())) return qs(items_[static_cast<std::size_t>(index.row())]);
  return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
  const rt::ListColumn& col = columns_[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return qs(col.heading);
  if (role == Qt::AccessibleTextRole) return isMarkColumn(col) ? QStringLiteral("Marked") : qs(col.heading);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignOf(col.headingAlign));
  return {};
}

// Row and column count from 1. A control column of 0 means the list is not visited cell by cell,
// so no cell is current.
bool ListModel::isCurrentCell(int row, int column) const {
  const rt::Control* c = control();
  return c && c->column > 0 && c->column == column && c->selected == row;
}

bool ListModel::hasHeadings() const {
  for (const rt::ListColumn& c : columns_)
    if (!c.heading.empty()) return true;
  return false;
}

// Brings the cached rows and columns in line with the control. True means the model was reset and
// the columns must be fitted again; added, removed or changed rows return false, as does a missing
// control.
bool ListModel::refresh() {
  const rt::Control* c = control();
  if (!c) return false;
  std::vector<std::string> items = c->from ? std::vector<std::string>{} : itemTexts(*c);
  // Missing columns count as a changed format, so the first refresh builds them whatever the
  // format says.
  bool formatChanged = c->format != format_ || columns_.empty();
  bool sourceChanged = c->from != source_;
  std::uint64_t version = c->from ? c->from->version() : 0;
  int rows = count(*c);
  if (formatChanged || sourceChanged) {
    beginResetModel();
    format_ = c->format;
    columns_ = rt::parseListFormat(format_);
    // A format that yields no columns still needs one to show its texts in, as wide as the
    // control.
    if (columns_.empty()) {
      rt::ListColumn one;
      one.width = c->w;
      columns_.push_back(one);
    }
    source_ = c->from;
    version_ = version;
    items_ = std::move(items);
    rows_ = rows;
    endResetModel();
    return true;
  }
  // Without this test each sync would repaint the whole list, even when nothing in it changed.
  if (version == version_ && items == items_ && rows == rows_) return false;
  // Keep the scroll position: new rows at the end, the rest repainted.
  if (rows > rows_) {
    // Going from 5 rows to 8 inserts rows 5 to 7, counted from 0. The count must change between
    // begin and end, or the view's idea of the rows and the model's drift apart.
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    items_ = std::move(items);
    endInsertRows();
  } else if (rows < rows_) {
    // Going from 8 rows to 5 removes rows 5 to 7, wherever in the queue the records really went;
    // the repaint below puts the right texts in the rows that stay.
    beginRemoveRows({}, rows, rows_ - 1);
    rows_ = rows;
    items_ = std::move(items);
    endRemoveRows();
  } else {
    items_ = std::move(items);
  }
  version_ = version;
  // The version tells that something changed but not which record, so all rows are announced.
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
  return false;
}

// ---- ListWidget -------------------------------------------------------------

ListWidget::ListWidget(int windowId, int control, QWidget* parent)
    : QWidget(parent), windowId_(windowId), control_(control) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  outer->addLayout(layout);
  row_ = layout;
  view_ = new QTreeView(this);
  model_ = new ListModel(windowId, control, this);
  view_->setModel(model_);
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  view_->setItemsExpandable(false);
  view_->setAllColumnsShowFocus(true);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setTextElideMode(Qt::ElideNone);
  view_->header()->setStretchLastSection(false);
  // A mark column is as narrow as its mark: the style's least width would
  // take room the other columns' texts are cut for.
  view_->header()->setMinimumSectionSize(1);
  view_->header()->setSectionsMovable(false);
  view_->setItemDelegate(new BorderDelegate(model_, view_));
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(view_);
  setFocusProxy(view_);

  connect(view_, &QAbstractItemView::pressed, this, [this](const QModelIndex& i) {
    rt::Window* w = window();
    if (!w || QtBackend::syncing() || !(QApplication::mouseButtons() & Qt::LeftButton)) return;
    rt::input::selectCell(*w, control_, i.row() + 1, i.column() + 1);
  });
  connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    rt::Window* w = window();
    if (!w || QtBackend::syncing()) return;
    rt::input::doubleClickCell(*w, control_, i.row() + 1, i.column() + 1);
  });
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    rt::Window* w = window();
    if (!w) return;
    QPoint g = view_->viewport()->mapToGlobal(p);
    rt::input::rightClick(*w, control_, g.x(), g.y());
  });
}

// Hides QWidget::window(): inside this class the name means the runtime's window. The result can
// be null, so it is tested before each use.
rt::Window* ListWidget::window() const { return rt::findWindow(windowId_); }

void ListWidget::sync(const rt::Control& c, const Units& units) {
  bool imm = c.def.imm;
  if (imm != imm_ || (imm && !bar_)) {
    imm_ = imm;
    if (imm && c.def.vscroll && !bar_) {
      bar_ = new QScrollBar(Qt::Vertical, this);
      bar_->setRange(0, 100);
      bar_->setPageStep(10);
      row_->addWidget(bar_);
      connect(bar_, &QAbstractSlider::actionTriggered, this, &ListWidget::scrollAction);
      connect(bar_, &QAbstractSlider::sliderReleased, this, [this] {
        rt::Window* w = window();
        if (w && !QtBackend::syncing()) rt::input::thumb(*w, control_, bar_->sliderPosition());
      });
    }
  }
  view_->setVerticalScrollBarPolicy(imm ? Qt::ScrollBarAlwaysOff
                                        : (c.def.vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff));
  syncFixedColumns(c);
  if (c.column != column_) {
    column_ = c.column;
    view_->viewport()->update();
  }
  view_->setAutoScroll(!imm);
  bool reset = model_->refresh();
  view_->setHeaderHidden(!model_->hasHeadings());
  // Again when the rows' texts changed: a column's spare room follows them.
  if (reset || width() != fittedWidth_ || model_->contentVersion() != fittedContent_) fitColumns(c, units);
  if (bar_ && !bar_->isSliderDown()) bar_->setValue(c.thumb);
  // Highlight = the control's selected row.
  QItemSelectionModel* sel = view_->selectionModel();
  int row = c.selected;
  if (row >= 1 && row <= model_->rowCount()) {
    QModelIndex idx = model_->index(row - 1, 0);
    if (sel->currentIndex().row() != row - 1 || !sel->isRowSelected(row - 1, {})) {
      sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (!imm) view_->scrollTo(idx);
  } else if (sel->hasSelection() || sel->currentIndex().isValid()) {
    sel->clearSelection();
    sel->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
  }
  if (imm) view_->verticalScrollBar()->setValue(0);
}

// A list with fixed columns scrolls the others by whole columns, with a
// scroll bar of its own: the view's would slide the fixed ones away too.
void ListWidget::syncFixedColumns(const rt::Control& c) {
  const auto& cols = model_->columns();
  // Only the unbroken run of fixed columns from the left counts; a fixed column after a scrolling
  // one scrolls with the rest.
  int fixed = 0;
  while (fixed < static_cast<int>(cols.size()) && cols[static_cast<std::size_t>(fixed)].fixed) ++fixed;
  if (fixed == 0) {
    view_->setHorizontalScrollBarPolicy(c.def.hscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (hbar_) hbar_->hide();
    return;
  }
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int count = static_cast<int>(cols.size());
  // The first scrolled column shown, counted from 1. With 5 columns, 2 of them fixed, it lies
  // between 3 and 5. The inner max keeps the upper bound from falling below the lower one when all
  // columns are fixed, which std::clamp does not allow.
  const int first = std::clamp(c.firstScrolled, fixed + 1, std::max(fixed + 1, count));
  // With 2 fixed columns and first = 4, column 3 is hidden, and 4 and 5 stand right after the
  // fixed ones.
  for (int i = fixed; i < count; ++i)
    if (view_->isColumnHidden(i) != (i + 1 < first)) view_->setColumnHidden(i, i + 1 < first);
  if (!c.def.hscroll) return;
  if (!hbar_) {
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    // The constructor gave this widget a QVBoxLayout, which the cast relies on; the bar goes below
    // the list.
    static_cast<QVBoxLayout*>(layout())->addWidget(hbar_);
    connect(hbar_, &QAbstractSlider::valueChanged, this, [this](int v) {
      rt::Window* w = window();
      if (!w || QtBackend::syncing() || syncingBar_) return;
      // The way back from bar to column: with 2 fixed columns a bar value of 2 asks for column 2 +
      // 1 + 2 = 5.
      rt::input::scrollColumns(*w, control_, fixedShown_ + 1 + v);
    });
  }
  fixedShown_ = fixed;
  // Changing the range or the value sends valueChanged; the flag keeps that from reaching the
  // program as a scroll by the user.
  syncingBar_ = true;
  // For 5 columns with 2 fixed the bar runs from 0 to 2, and first = 4 stands at 1.
  hbar_->setRange(0, std::max(0, count - fixed - 1));
  hbar_->setPageStep(1);
  hbar_->setValue(first - fixed - 1);
  syncingBar_ = false;
  // With a single scrolling column there is nowhere to scroll to, so the bar is hidden.
  hbar_->setVisible(count > fixed + 1);
}

// Row and column count from 1. The result is in this widget's coordinates and cut to what the
// viewport shows; it is empty for a cell that does not exist or is scrolled out of sight.
QRect ListWidget::cellRect(int row, int column) const {
  QModelIndex i = model_->index(row - 1, column - 1);
  if (!i.isValid()) return {};
  QRect r = view_->visualRect(i).intersected(view_->viewport()->rect());
  if (r.isEmpty()) return {};
  return QRect(view_->viewport()->mapTo(this, r.topLeft()), r.size());
}

void ListWidget::fitColumns(const rt::Control& c, const Units& units) {
  fittedWidth_ = width();
  fittedContent_ = model_->contentVersion();
  const auto& cols = model_->columns();
  QFontMetrics metrics(view_->font());
  QFontMetrics headings(view_->header()->font());
  std::vector<int> own, needed, shown;
  for (const rt::ListColumn& col : cols) {
    // The width is the text's; the cell's own margins come on top, as
    // they did on the system this was drawn for.
    own.push_back(units.px(col.width) + kCellMargin);
    int heading = col.heading.empty() ? 0 : headings.horizontalAdvance(qs(col.heading)) + kCellMargin;
    // A text column shows no more characters than its field holds.
    int most = INT_MAX;
    if (c.from && col.field >= 1 && col.field <= static_cast<int>(c.from->layout().fields.size())) {
      const rt::Field& f = c.from->layout().fields[static_cast<std::size_t>(col.field - 1)];
      if (f.type == rt::FieldType::String) most = static_cast<int>(f.size);
    }
    needed.push_back(std::max(widestText(col.picture, metrics, most) + kCellMargin, heading));
    // And what its rows show now.
    int widest = heading;
    const int column = static_cast<int>(shown.size());
    for (int r = 0; r < model_->rowCount(); ++r)
      widest = std::max(widest, metrics.horizontalAdvance(model_->index(r, column).data().toString()) + kCellMargin);
    shown.push_back(widest);
  }
  int inside = width() - 2 * view_->frameWidth() - (bar_ ? bar_->sizeHint().width() : 0);
  if (!imm_ && c.def.vscroll) inside -= view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
  int room = inside;
  for (int w : own) room -= w;
  std::vector<int> widths = qtb::fitColumns(own, needed, room, shown);
  for (int i = 0; i < static_cast<int>(widths.size()); ++i)
    if (view_->columnWidth(i) != widths[static_cast<std::size_t>(i)])
      view_->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
}

void ListWidget::scrollAction(int action) {
  rt::Window* w = window();
  if (!w || QtBackend::syncing()) return;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: rt::input::scroll(*w, control_, rt::EVENT_SCROLLDOWN); break;
    case QAbstractSlider::SliderSingleStepSub: rt::input::scroll(*w, control_, rt::EVENT_SCROLLUP); break;
    case QAbstractSlider::SliderPageStepAdd: rt::input::scroll(*w, control_, rt::EVENT_PAGEDOWN); break;
    case QAbstractSlider::SliderPageStepSub: rt::input::scroll(*w, control_, rt::EVENT_PAGEUP); break;
    case QAbstractSlider::SliderToMinimum: rt::input::scroll(*w, control_, rt::EVENT_SCROLLTOP); break;
    case QAbstractSlider::SliderToMaximum: rt::input::scroll(*w, control_, rt::EVENT_SCROLLBOTTOM); break;
    default: return;  // a drag reports its thumb when released
  }
  // The thumb stays where the program puts it.
  if (w->has(control_)) bar_->setSliderPosition(w->control(control_).thumb);
}

// True ends the event here, false from a key branch leaves it to the view.
bool ListWidget::eventFilter(QObject* o, QEvent* e) {
  rt::Window* w = window();
  if (!w) return QWidget::eventFilter(o, e);
  // Must come before the key handling below, or Shift+F10 would be taken as an ordinary key.
  if (o == view_ && asksForPopup(e)) {
    QPoint at = popupPointOf(view_);
    rt::input::rightClick(*w, control_, at.x(), at.y());
    return true;
  }
  if (o == view_ && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return false;  // focus moves on
    int code = keyCode(*k);
    // A key the runtime has no code for is left to the view.
    if (code == 0) return false;
    // Every key goes through the runtime: it moves the highlight of a plain
    // list, and tells an imm list's program to scroll.
    rt::input::key(*w, control_, code);
    // Left and right scroll a wide plain list sideways, as they always did.
    // (A list visited cell by cell moves its current column instead.)
    if (!imm_ && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) && k->modifiers() == Qt::NoModifier &&
        w->has(control_) && w->control(control_).column == 0)
      return false;
    // The runtime has dealt with the key; passing it on would let the view move the highlight a
    // second time.
    return true;
  }
  if (o == view_->viewport() && e->type() == QEvent::Wheel && imm_) {
    auto* we = static_cast<QWheelEvent*>(e);
    // A wheel notch is 120 units. A turn of -240 at 3 lines a notch gives -2 * 3 = -6, sent as six
    // single steps down.
    int notches = we->angleDelta().y() / 120;
    int lines = notches * QApplication::wheelScrollLines();
    for (int i = 0; i < std::abs(lines); ++i)
      rt::input::scroll(*w, control_, lines > 0 ? rt::EVENT_SCROLLUP : rt::EVENT_SCROLLDOWN);
    return true;
  }
  if (o == view_ && e->type() == QEvent::FocusIn && !QtBackend::syncing()) {
    // Reported only when the runtime has its focus elsewhere, so that a focus it set itself does
    // not come back as a new one. The event then goes on to the view as usual.
    if (w->focus() != control_) rt::input::focus(*w, control_);
  }
  return QWidget::eventFilter(o, e);
}

void ListWidget::resizeEvent(QResizeEvent* e) {
  // The rows a list shows follow from its height in the model and the
  // measured row height (QtBackend::measureLists), not from the widget,
  // which may be hidden or not yet laid out when the program asks.
  QWidget::resizeEvent(e);
}

}  // namespace qtb
