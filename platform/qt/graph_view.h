// The graph control as a widget: paints the control's picture at the
// widget's size, and turns a left click into the control's "HotHit" through
// the same input path the headless desk uses. A screen reader hears the
// graph's title, and its type as the description.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace graph {
class GraphModel;
}
namespace rt {
class Window;
}

namespace qtb {

// What a screen reader hears of graph control f: its title as drawn, else
// "Graph"; and, as its description, its type ("2D Bar graph").
QString graphName(const rt::Window& w, int f);
QString graphDescription(const rt::Window& w, int f);

class GraphView : public QWidget {
  Q_OBJECT
 public:
  GraphView(int windowId, int control, std::shared_ptr<graph::GraphModel> model);
  // Repaints when the picture changed (DrawMode 2 or 3).
  void sync();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int window_, control_;
  std::shared_ptr<graph::GraphModel> model_;
  std::uint64_t serial_ = 0;
};

}  // namespace qtb
