/*
 * Draws a graph from a shared model in a focusable widget, and offers the same graph to assistive
 * tools as a table with a row per set and a column per point. Painting, the descriptions and the
 * table read the model's current picture, so no copy of the data has to be kept in step. Clicks
 * and arrow keys move one highlight kept in the model, which is then painted, announced to a
 * screen reader and, for keys, reported to the window's input. After the model changes, sync must
 * run: it refreshes the description, drops outdated cells and asks for a repaint.
 */
#include "platform/qt/graph_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/graph/graph_highlight.h"
#include "platform/graph/graph_render.h"
#include "platform/graph_model/graph_model.h"
#include "platform/qt/qt_backend.h"
#include "platform/runtime/input.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"

namespace qtb {

// Falls back to the plain word when the control has no graph model or its title is empty, so the
// name is never blank.
QString graphName(const rt::Window& w, int f) {
  const graph::GraphModel* m = rt::graphModel(w, f);
  if (!m || m->picture().title.empty()) return QStringLiteral("Graph");
  return QString::fromStdString(m->picture().title);
}

namespace {
// Twelve significant digits hide binary rounding noise: the sum of 0.1 and 0.2 reads as 0.3. Very
// large or small values switch to exponent form, so 1e15 reads as 1e+15.
QString number(double v) { return QString::number(v, 'g', 12); }
}  // namespace

// Builds one sentence from type, size and value range. With an empty type name, two sets of four
// points and values from 1.5 to 9, it gives "Graph, 2 sets of 4 points, values 1.5 to 9".
QString graphDescription(const graph::Graph& g) {
  QString type = QString::fromUtf8(graph::typeName(g.type));
  QString s = type.isEmpty() ? QStringLiteral("Graph") : type + QStringLiteral(" graph");
  s += QStringLiteral(", %1 %2 of %3 points")
           .arg(g.numSets)
           .arg(g.numSets == 1 ? QStringLiteral("set") : QStringLiteral("sets"))
           .arg(g.numPoints);
  // The bounds start crossed, so they stay crossed when no cell holds a value; the test after the
  // loop relies on that to tell an empty graph from one with a range.
  double low = INFINITY, high = -INFINITY;
  for (int set = 1; set <= g.numSets; ++set)
    for (int point = 1; point <= g.numPoints; ++point)
      if (g.hasValue(set, point)) {
        low = std::min(low, g.value(set, point));
        high = std::max(high, g.value(set, point));
      }
  if (low > high) return s + QStringLiteral(", no values");
  if (low == high) return s + QStringLiteral(", every value ") + number(low);
  return s + QStringLiteral(", values %1 to %2").arg(number(low), number(high));
}

QString graphDescription(const rt::Window& w, int f) {
  const graph::GraphModel* m = rt::graphModel(w, f);
  return m ? graphDescription(m->picture()) : QStringLiteral("Graph");
}

// A set is named by its legend; in a graph of one set the legends name the
// points, and the set has none of its own.
QString setName(const graph::Graph& g, int set) {
  std::string s = g.numSets > 1 ? g.legend(set) : std::string();
  return s.empty() ? QStringLiteral("Set %1").arg(set) : QString::fromStdString(s);
}

// A point's own label wins. Without one, a graph of a single set may name it from the legends,
// which setName leaves unused in that case; the last resort is its number, such as "Point 3".
QString pointName(const graph::Graph& g, int point) {
  std::string s = g.label(point);
  if (s.empty() && g.numSets == 1) s = g.legend(point);
  return s.empty() ? QStringLiteral("Point %1").arg(point) : QString::fromStdString(s);
}

QString valueText(const graph::Graph& g, int set, int point) {
  return g.hasValue(set, point) ? number(g.value(set, point)) : QStringLiteral("empty");
}

// Set and point count from 1 here, as in the graph. An unnamed, unfilled cell reads "Set 2, Point
// 3: empty".
QString cellName(const graph::Graph& g, int set, int point) {
  return setName(g, set) + QStringLiteral(", ") + pointName(g, point) + QStringLiteral(": ") +
         valueText(g, set, point);
}

// ---- the graph as a table ----------------------------------------------------

namespace {

class GraphAccessible;

// One value of the table. It has no object of its own: the table makes it,
// registers it and deletes it.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // Row and column count from 0, as Qt's table interface does; add 1 to each before asking the
  // graph for a set or point.
  CellAccessible(GraphAccessible* table, int row, int column) : table_(table), row_(row), column_(column) {}
  // Qt finds the cell's row and column through this cast. Without it tableCellInterface() would
  // return null and the table's indexOfChild could not place the cell.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }
  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override;

  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  bool isSelected() const override;
  QAccessibleInterface* table() const override;

 private:
  // Not owned. The table deletes its cells in forgetCells, which its destructor also calls, so
  // this pointer stays good for as long as the cell lives.
  GraphAccessible* table_;
  int row_, column_;
};

class GraphAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit GraphAccessible(GraphView* v) : QAccessibleWidget(v, QAccessible::Chart) {}
  ~GraphAccessible() override { forgetCells(); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // Fetched anew on each call and not to be stored. Null without a model, which makes rowCount and
  // columnCount 0 and so leaves the table empty.
  const graph::Graph* graph() const {
    const graph::GraphModel* m = static_cast<GraphView*>(widget())->model();
    return m ? &m->picture() : nullptr;
  }
  // The highlighted cell, -1 for none.
  int highlightedChild() const {
    const graph::GraphModel* m = static_cast<GraphView*>(widget())->model();
    if (!m || m->highlight.set < 1 || m->highlight.point < 1) return -1;
    // The highlight may lie outside a picture that has since shrunk; it then counts as none, so
    // that no index past the last cell gets out.
    if (m->highlight.set > rowCount() || m->highlight.point > columnCount()) return -1;
    // Cells are numbered row by row. With 5 points a set, set 2 and point 3 give 1 * 5 + 2 = 7,
    // and child(7) turns that back into row 1, column 2.
    return (m->highlight.set - 1) * columnCount() + m->highlight.point - 1;
  }
  bool hasFocus() const { return widget()->hasFocus(); }

  // QAccessibleInterface: the cells are the children, row by row.
  int childCount() const override { return rowCount() * columnCount(); }
  QAccessibleInterface* child(int i) const override {
    int columns = columnCount();
    if (i < 0 || i >= childCount() || columns == 0) return nullptr;
    return cellAt(i / columns, i % columns);
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    // The role is checked first, then the owning table, since a cell of another graph would give a
    // row and column that mean nothing here.
    if (!c || c->role() != QAccessible::Cell) return -1;
    auto* cell = const_cast<QAccessibleInterface*>(c)->tableCellInterface();
    if (!cell || cell->table() != this) return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
  }
  // With the keyboard focus on the widget, the highlighted cell is the one reported as focused;
  // otherwise the base class answers.
  QAccessibleInterface* focusChild() const override {
    int i = hasFocus() ? highlightedChild() : -1;
    return i >= 0 ? child(i) : QAccessibleWidget::focusChild();
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
    // Looking up a new position inserts an id of 0, which means the cell is not made yet. It is
    // made at the first request and the same one is returned until forgetCells, so a listener can
    // compare cells by identity. The map is mutable because this happens in const calls.
    auto& id = cells_[{row, column}];
    if (id == 0) id = QAccessible::registerAccessibleInterface(new CellAccessible(const_cast<GraphAccessible*>(this), row, column));
    return QAccessible::accessibleInterface(id);
  }
  int selectedCellCount() const override { return highlightedChild() >= 0 ? 1 : 0; }
  QList<QAccessibleInterface*> selectedCells() const override {
    int i = highlightedChild();
    return i >= 0 ? QList<QAccessibleInterface*>{child(i)} : QList<QAccessibleInterface*>{};
  }
  QString columnDescription(int column) const override {
    const graph::Graph* g = graph();
    return g && column >= 0 && column < columnCount() ? pointName(*g, column + 1) : QString();
  }
  QString rowDescription(int row) const override {
    const graph::Graph* g = graph();
    return g && row >= 0 && row < rowCount() ? setName(*g, row + 1) : QString();
  }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override {
    const graph::Graph* g = graph();
    return g ? g->numPoints : 0;
  }
  int rowCount() const override {
    const graph::Graph* g = graph();
    return g ? g->numSets : 0;
  }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  // Rows and columns cannot be selected through this interface: the request is refused and the
  // highlight stays where it is.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Nothing is left to do here, as GraphView::sync drops the cells before it sends the reset
  // event.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  // The shape changed: cells made for the old one go.
  void forgetCells() {
    // The ids must be released through QAccessible, which holds the registered cells; clearing the
    // map alone would leave them registered with a pointer to this table.
    for (const auto& [at, id] : cells_) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

 private:
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

bool CellAccessible::isValid() const {
  // Between a change of the picture and the next sync, a cell can lie outside the new shape. It
  // then reports itself invalid, and text() returns nothing instead of asking the graph for a
  // missing point.
  return table_->isValid() && row_ < table_->rowCount() && column_ < table_->columnCount();
}
QWindow* CellAccessible::window() const { return table_->window(); }
QAccessibleInterface* CellAccessible::parent() const { return table_; }
QAccessibleInterface* CellAccessible::table() const { return table_; }

QString CellAccessible::text(QAccessible::Text t) const {
  const graph::Graph* g = table_->graph();
  if (!g || !isValid()) return {};
  switch (t) {
    case QAccessible::Name: return cellName(*g, row_ + 1, column_ + 1);
    case QAccessible::Value: return valueText(*g, row_ + 1, column_ + 1);
    default: return {};
  }
}

// Where the value is drawn: the element's piece would need a layout per
// call; the graph's own rectangle is where a magnifier should look.
QRect CellAccessible::rect() const { return table_->rect(); }

bool CellAccessible::isSelected() const {
  // Without a highlight the left side is -1, which matches no cell, since cell numbers start at 0.
  return table_->highlightedChild() == row_ * table_->columnCount() + column_;
}

QAccessible::State CellAccessible::state() const {
  QAccessible::State s;
  s.focusable = true;
  s.selectable = true;
  s.selected = isSelected();
  // One highlight serves as both selection and focus: the cell stays selected when the widget
  // loses the focus, but is no longer focused.
  s.focused = s.selected && table_->hasFocus();
  s.readOnly = true;
  return s;
}

}  // namespace

// sync and announce look this object up again through QAccessible and cast it to GraphAccessible;
// should the cast fail, they skip the work on cells.
QAccessibleInterface* graphAccessible(GraphView* view) { return new GraphAccessible(view); }

// ---- the widget ------------------------------------------------------------------

GraphView::GraphView(int windowId, int control, std::shared_ptr<graph::GraphModel> model)
    : window_(windowId), control_(control), model_(std::move(model)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Graph"));
}

void GraphView::sync() {
  if (!model_) return;
  // Building the description walks over every value, so an unchanged serial ends the call before
  // that.
  if (model_->pictureSerial() == serial_) return;
  const graph::Graph& g = model_->picture();
  // The name comes with every control's (accessibility.cpp); the type,
  // size and range are the graph's own.
  QString d = graphDescription(g);
  if (accessibleDescription() != d) setAccessibleDescription(d);
  if (QAccessible::isActive()) {
    auto* table = dynamic_cast<GraphAccessible*>(QAccessible::queryAccessibleInterface(this));
    // The size holds points as width and sets as height. An unset property gives an invalid size,
    // so the first active sync counts as a change. New values in the same shape keep the cells,
    // which read their text from the model when asked.
    if (table && (property("rtShape").toSize() != QSize(g.numPoints, g.numSets))) {
      table->forgetCells();
      QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
      QAccessible::updateAccessibility(&reset);
    }
  }
  setProperty("rtShape", QSize(g.numPoints, g.numSets));
  serial_ = model_->pictureSerial();
  update();
}

void GraphView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!model_) return;
  // Runtime threads never run while the GUI thread paints: the picture
  // holds still.
  graph::drawGraph(model_->picture(), p, rect());
  // Drawn after the graph, over the same rectangle, so that the mark lies on top of the element.
  graph::drawHighlight(model_->picture(), p, rect(), model_->highlight.set, model_->highlight.point);
}

void GraphView::mousePressEvent(QMouseEvent* e) {
  QWidget::mousePressEvent(e);
  if (e->button() != Qt::LeftButton || QtBackend::syncing() || !model_) return;
  QPoint at = e->position().toPoint();
  // The element clicked is where the keys go on from.
  graph::Hit h = graph::hitTest(model_->picture(), width(), height(), at.x(), at.y(), logicalDpiY());
  // Not reported as a selection, because graphClick below tells the window about the press. A
  // press that hits no element leaves the highlight alone but is still sent.
  if (h.hit()) highlight(h.set, h.point, false);
  // The window is looked up by its id each time, as it may be gone by now.
  if (rt::Window* w = rt::findWindow(window_))
    rt::input::graphClick(*w, control_, at.x(), at.y(), width(), height(), logicalDpiY());
}

void GraphView::keyPressEvent(QKeyEvent* e) {
  graph::Move m;
  switch (e->key()) {
    case Qt::Key_Left: m = graph::Move::Left; break;
    case Qt::Key_Right: m = graph::Move::Right; break;
    case Qt::Key_Up: m = graph::Move::Up; break;
    case Qt::Key_Down: m = graph::Move::Down; break;
    case Qt::Key_Home: m = graph::Move::Home; break;
    case Qt::Key_End: m = graph::Move::End; break;
    default: QWidget::keyPressEvent(e); return;
  }
  // Arrows on the numeric keypad carry KeypadModifier and count as plain ones. With Ctrl, Shift or
  // Alt the key goes to the base class, so it stays free for other uses.
  if (!model_ || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QWidget::keyPressEvent(e);
    return;
  }
  const graph::Graph& g = model_->picture();
  // The elements are laid out for the current size and resolution, the same measures the mouse's
  // hit test uses, so keys and clicks agree on what is where.
  graph::Hit to = graph::moveHighlight(graph::elementsOf(g, width(), height(), logicalDpiY()),
                                       {model_->highlight.set, model_->highlight.point}, m);
  if (to.hit()) highlight(to.set, to.point, true);
}

void GraphView::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // Coming back, the listener hears where the highlight is.
  if (model_ && model_->highlight.set > 0) announce();
}

// Needs a model: both callers check for one first. With `report` set, a key that cannot move
// further is announced again but sends no second graphSelect; a click on the element already
// highlighted does neither.
void GraphView::highlight(int set, int point, bool report) {
  bool moved = model_->highlight.set != set || model_->highlight.point != point;
  model_->highlight = {set, point};
  update();
  // A key at an end says again where the highlight stays.
  if (moved || report) announce();
  if (moved && report && !QtBackend::syncing())
    if (rt::Window* w = rt::findWindow(window_)) rt::input::graphSelect(*w, control_, set, point);
}

void GraphView::announce() {
  // Without the focus nothing is said, so a graph in the background does not draw the listener
  // away; focusInEvent catches up when the focus returns.
  if (!QAccessible::isActive() || !hasFocus()) return;
  auto* table = dynamic_cast<GraphAccessible*>(QAccessible::queryAccessibleInterface(this));
  int child = table ? table->highlightedChild() : -1;
  if (child < 0) return;
  QAccessibleEvent focus(this, QAccessible::Focus);
  // The event carries the cell's number, not the cell, and child() must resolve it to the same
  // one; a change to the numbering has to be made in both places.
  focus.setChild(child);
  QAccessible::updateAccessibility(&focus);
  QAccessibleEvent selection(this, QAccessible::SelectionAdd);
  selection.setChild(child);
  QAccessible::updateAccessibility(&selection);
}

}  // namespace qtb
