// The graph control as a widget: paints the control's picture at the
// widget's size, and turns a left click into the control's "HotHit" through
// the same input path the headless desk uses. With the focus, the arrow
// keys move a highlight from element to element (graph_highlight.h), each
// step drawn, spoken and reported as the "HotHit" a click there gives.
//
// A screen reader hears the graph's title as its name and, as its
// description, its type, size and range ("3D Bar graph, 3 sets of 6 points,
// values 12 to 97"); it reads the data as a table: a row per set, named by
// its legend, a column per point, named by its label, a cell per value
// ("North, Jan: 12"). The highlighted element is the focused cell.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QAccessibleInterface;

namespace graph {
class GraphModel;
struct Graph;
}
namespace rt {
class Window;
}

namespace qtb {

// What a screen reader hears of graph control f: its title as drawn, else
// "Graph"; and, as its description, its type, size and value range.
QString graphName(const rt::Window& w, int f);
QString graphDescription(const rt::Window& w, int f);
QString graphDescription(const graph::Graph& g);
// The names of a graph's rows (sets), columns (points) and cells.
QString setName(const graph::Graph& g, int set);
QString pointName(const graph::Graph& g, int point);
QString valueText(const graph::Graph& g, int set, int point);  // "empty" when none
QString cellName(const graph::Graph& g, int set, int point);   // "North, Jan: 12"

class GraphView : public QWidget {
  Q_OBJECT
 public:
  GraphView(int windowId, int control, std::shared_ptr<graph::GraphModel> model);
  // Repaints when the picture changed (DrawMode 2 or 3).
  void sync();
  const graph::GraphModel* model() const { return model_.get(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  // Puts the highlight on (set, point) and tells the listener and the program.
  void highlight(int set, int point, bool report);
  void announce();

  int window_, control_;
  std::shared_ptr<graph::GraphModel> model_;
  std::uint64_t serial_ = 0;
};

// The accessible interface of a graph view (installed by accessibility.cpp).
QAccessibleInterface* graphAccessible(GraphView* view);

}  // namespace qtb
