// Clicks on a host's graph select an element in the toolbox. The graph's
// hit test measures text, so these run with a Qt application.
#include <gtest/gtest.h>

#include "tests/chart/toolbox_fixture.h"
#include "tests/qt_common/qt_app.h"

using namespace charttest;

// ---- a click on the graph -------------------------------------------------------------

namespace {

void needApp() { app(); }

// Where on the drawn graph a click hits (set, point); false when no place
// does. Looked for inside that piece only: each hit test lays the graph out
// anew, and a scan of the whole picture outran the test's time under the
// sanitizers on a loaded machine.
bool FindHit(const graph::Graph& g, int width, int height, int set, int point, int& x, int& y) {
  return graph::pieceCentre(g, width, height, set, point, x, y);
}
}  // namespace

TEST_F(ToolboxTest, AHotHitSelectsItsElementAndTheToolboxFollows) {
  struct Case { const char* name; std::vector<Row> rows; int set, point, element; };
  const Case cases[] = {
      {"Gantt, three sets", {{10, 0, 0, "5"}, {1, 1, 1, "2"}, {1, 1, 2, "3"}, {1, 2, 1, "4"}, {1, 2, 2, "5"},
                             {1, 3, 1, "6"}, {1, 3, 2, "7"}}, 3, 2, 2},
      {"line, one set", {{10, 0, 0, "6"}, {1, 1, 1, "2"}, {1, 1, 2, "8"}, {1, 1, 3, "3"}}, 1, 2, 2},
      {"bars, two sets", kTwoByThree, 2, 3, 2},
  };
  needApp();
  for (const Case& c : cases) {
    GraphHost& h = OpenHost(c.rows, c.name);
    if (!tb()) OpenToolbox(h);
    int width = 0, height = 0, x = 0, y = 0;
    desk.graphSize(h.window(), "?GRAPH", width, height);
    ASSERT_TRUE(FindHit(Drawn(h), width, height, c.set, c.point, x, y)) << c.name;
    desk.clickGraph(h.window(), "?GRAPH", x, y);
    EXPECT_EQ(gk::ToolboxSettings.SelectedSet, c.set) << c.name;
    EXPECT_EQ(gk::ToolboxSettings.SelectedPoint, c.point) << c.name;
    EXPECT_EQ(gk::ToolboxSettings.SelectedElement, c.element) << c.name;
    EXPECT_EQ(Text("?ColorElement"), "#" + std::to_string(c.element)) << c.name;
  }
}

TEST_F(ToolboxTest, WithoutAToolboxAHotHitOnlySelects) {
  needApp();
  GraphHost& h = OpenHost(kTwoByThree);
  int width = 0, height = 0, x = 0, y = 0;
  desk.graphSize(h.window(), "?GRAPH", width, height);
  ASSERT_TRUE(FindHit(Drawn(h), width, height, 2, 1, x, y));
  desk.clickGraph(h.window(), "?GRAPH", x, y);
  EXPECT_EQ(gk::ToolboxSettings.SelectedElement, 2);
  EXPECT_EQ(h.toolboxStates, 1) << "nothing reached the graph window itself";
}

