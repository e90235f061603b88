// The graph control as a real widget: it shows the picture, a left click on
// a piece reaches the window procedure as "HotHit", a right click still
// brings the control's popup, a screen reader hears its title and type and
// reads its data as a table, and the arrow keys walk its elements.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>

#include <string>
#include <vector>

#include "platform/graph/graph_hit.h"
#include "platform/graph_model/graph_model.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/graph_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"
#include "tests/qt_common/qt_app.h"

namespace {

constexpr int kGraph = 1;

// Each test runs a window procedure through start and then drives the widget from outside it. The
// procedure appends control events to seen, so a test calls backend.settle() before it reads them.
class GraphViewTest : public ::testing::Test {
 protected:
  GraphViewTest() {
    app();
    qtb::installAccessibility();
  }

  void write(rt::Window& w, const char* name, double v) { w.setGraphProperty(kGraph, name, v); }

  // Returns once the backend has settled, with the window open and the procedure waiting in its
  // accept loop. Data and title are written first, then DrawMode, so the window opens with a
  // finished picture.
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
          // Values run from 10 + 5 = 15 to 30 + 20 = 50, and set 2, point 3 holds 35; the tests
          // below expect these numbers.
          write(w, "GraphData", 10 * s + 5 * p);
        }
      w.setGraphProperty(kGraph, "GraphTitle", "Sales by region");
      write(w, "DrawMode", 3);
      w.open();
      while (w.accept()) {
        // An entry joins the event's name with its set and point, as in HotHit 2,3.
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

  // Null if the window or its control is not found, so tests assert on it before going on.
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
  // Asks for the centre of set 2, point 3 with the widget's own size and resolution, so that the
  // point matches the layout on screen.
  ASSERT_TRUE(graph::pieceCentre(rt::graphModel(*w, kGraph)->picture(), g->width(), g->height(), 2, 3, x, y,
                                 g->logicalDpiY()));
  QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(x, y));
  // The corner holds no piece: the exact comparison below fails if this click adds an event.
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
  // A true comparison adds one, so this counts pure blue pixels; blended ones do not match.
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) blue += before.pixel(x, y) == qRgb(0, 0, 255);
  EXPECT_GT(blue, 100);

  rt::Window* w = backend.viewByTitle("Graph view")->model();
  // Two separate events let the picture be compared after the title is written and again after
  // DrawMode.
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
  EXPECT_EQ(a->text(QAccessible::Description).toStdString(), "2D Bar graph, 3 sets of 4 points, values 15 to 50");
  EXPECT_TRUE(g->focusPolicy() & Qt::ClickFocus);
}

TEST_F(GraphViewTest, AScreenReaderReadsTheDataAsATable) {
  start();
  qtb::GraphView* g = view();
  ASSERT_NE(g, nullptr);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(g);
  QAccessibleTableInterface* t = a ? a->tableInterface() : nullptr;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rowCount(), 3);
  EXPECT_EQ(t->columnCount(), 4);
  // No legends or labels written: named by their numbers.
  EXPECT_EQ(t->rowDescription(1), "Set 2");
  // Rows and columns count from 0 but sets and points from 1, so column 3 is point 4.
  EXPECT_EQ(t->columnDescription(3), "Point 4");
  QAccessibleInterface* cell = t->cellAt(1, 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name), "Set 2, Point 3: 35");
  EXPECT_EQ(cell->text(QAccessible::Value), "35");
  EXPECT_EQ(cell->role(), QAccessible::Cell);
  EXPECT_EQ(cell->parent(), a);
  // Children run row by row: row 1 times 4 columns plus column 2 is 6.
  EXPECT_EQ(a->indexOfChild(cell), 6);
  EXPECT_EQ(a->child(6), cell) << "the same cell, not a new one each time";
  // Three rows are numbered 0 to 2, so row 3 yields null.
  EXPECT_EQ(t->cellAt(3, 0), nullptr);
}

TEST_F(GraphViewTest, ArrowKeysWalkTheElementsAsClicksWould) {
  start();
  qtb::GraphView* g = view();
  ASSERT_NE(g, nullptr);
  g->setFocus();
  // Taken after the focus is set, so the difference found later comes from the keys.
  QImage before = g->grab().toImage();
  // With no element chosen yet, the first Right lands on 1,1 and the second on 1,2. Down gives 2,2
  // and End 2,4; Up keeps the point, 1,4, and Home returns to 1,1.
  for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_End, Qt::Key_End, Qt::Key_Up, Qt::Key_Home})
    QTest::keyClick(g, k);
  backend.settle();
  // The second End stays where the first left it: no second event.
  EXPECT_EQ(seen, (std::vector<std::string>{"HotHit 1,1", "HotHit 1,2", "HotHit 2,2", "HotHit 2,4", "HotHit 1,4",
                                            "HotHit 1,1"}));
  EXPECT_NE(g->grab().toImage(), before) << "the highlight is drawn";
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(g);
  QAccessibleInterface* focused = a->focusChild();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->text(QAccessible::Name), "Set 1, Point 1: 15");
  EXPECT_TRUE(focused->state().selected);
}

}  // namespace
