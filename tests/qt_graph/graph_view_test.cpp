// The graph control as a real widget: it shows the picture, a left click on
// a piece reaches the window procedure as "HotHit", a right click still
// brings the control's popup, and a screen reader hears its title and type.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>

#include <string>
#include <vector>

#include "platform/graph/graph_hit.h"
#include "platform/graph_model/graph_model.h"
#include "platform/qt/graph_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"
#include "tests/qt_common/qt_app.h"

namespace {

constexpr int kGraph = 1;

class GraphViewTest : public ::testing::Test {
 protected:
  GraphViewTest() { app(); }

  void write(rt::Window& w, const char* name, double v) { w.setGraphProperty(kGraph, name, v); }

  void start() {
    rt::start([this] {
      rt::WindowDef d;
      d.title = "Graph view";
      d.w = 240;
      d.h = 160;
      d.controls = {rt::control(rt::ControlKind::Graph, "?GRAPH", "", 0, 0, 240, 160)};
      rt::Window w(d);
      write(w, "NumSets", 3);
      write(w, "NumPoints", 4);
      write(w, "DataReset", 9);
      write(w, "Hot", 1);
      write(w, "GraphType", graph::TYPE_BAR2D);
      for (int s = 1; s <= 3; ++s)
        for (int p = 1; p <= 4; ++p) {
          write(w, "ThisSet", s);
          write(w, "ThisPoint", p);
          write(w, "GraphData", 10 * s + 5 * p);
        }
      w.setGraphProperty(kGraph, "GraphTitle", "Sales by region");
      write(w, "DrawMode", 3);
      w.open();
      while (w.accept()) {
        if (w.event() == rt::EVENT_CONTROLEVENT)
          seen.push_back(w.controlEventName(kGraph) + " " + w.controlEventArg(kGraph, 1) + "," +
                         w.controlEventArg(kGraph, 2));
        // A title written without DrawMode does not show yet.
        if (w.event() == rt::EVENT_USER) w.setGraphProperty(kGraph, "GraphTitle", "Costs");
        if (w.event() == rt::EVENT_USER + 1) write(w, "DrawMode", 3);
      }
    });
    backend.settle();
  }

  qtb::GraphView* view() {
    qtb::WindowView* v = backend.viewByTitle("Graph view");
    return v ? v->findChild<qtb::GraphView*>("?GRAPH") : nullptr;
  }

  qtb::QtBackend backend;
  std::vector<std::string> seen;
};

TEST_F(GraphViewTest, ALeftClickOnABarReachesTheProcedureAsHotHit) {
  start();
  qtb::GraphView* g = view();
  ASSERT_NE(g, nullptr);
  rt::Window* w = backend.viewByTitle("Graph view")->model();
  int x = 0, y = 0;
  ASSERT_TRUE(graph::pieceCentre(rt::graphModel(*w, kGraph)->picture(), g->width(), g->height(), 2, 3, x, y,
                                 g->logicalDpiY()));
  QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(x, y));
  QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(1, 1));
  backend.settle();
  EXPECT_EQ(seen, (std::vector<std::string>{"HotHit 2,3"}));
}

TEST_F(GraphViewTest, TheWidgetShowsThePictureAndChangesOnlyOnDrawMode) {
  start();
  qtb::GraphView* g = view();
  ASSERT_NE(g, nullptr);
  QImage before = g->grab().toImage();
  // Drawn: the bars' colours are there.
  int blue = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) blue += before.pixel(x, y) == qRgb(0, 0, 255);
  EXPECT_GT(blue, 100);

  rt::Window* w = backend.viewByTitle("Graph view")->model();
  w->post(rt::EVENT_USER);
  backend.settle();
  EXPECT_EQ(g->grab().toImage(), before) << "written, not drawn";
  w->post(rt::EVENT_USER + 1);
  backend.settle();
  EXPECT_NE(g->grab().toImage(), before);
}

TEST_F(GraphViewTest, AScreenReaderHearsTheTitleAndTheType) {
  start();
  qtb::GraphView* g = view();
  ASSERT_NE(g, nullptr);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(g);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(QAccessible::Name), "Sales by region");
  EXPECT_EQ(a->text(QAccessible::Description), "2D Bar graph");
  EXPECT_TRUE(g->focusPolicy() & Qt::ClickFocus);
}

}  // namespace
