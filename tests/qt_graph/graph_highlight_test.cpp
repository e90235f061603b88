// The keyboard's walk over a graph's elements: which elements there are in
// each type, where each key takes the highlight, and that a key reports
// what a click on that element would.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/graph/graph_highlight.h"
#include "platform/graph_model/graph_model.h"
#include "tests/qt_common/qt_app.h"

namespace graph {
bool operator==(const Hit& a, const Hit& b) { return a.set == b.set && a.point == b.point; }
void PrintTo(const Hit& h, std::ostream* os) { *os << "(" << h.set << ", " << h.point << ")"; }
}  // namespace graph

namespace {

constexpr int kW = 400, kH = 300;

// 3 sets of 6 points, as the chart library writes them.
graph::Graph sixMonths(int type) {
  graph::GraphModel m;
  m.set("NumSets", 3);
  m.set("NumPoints", 6);
  m.set("DataReset", 9);
  m.set("GraphType", type);
  const double values[3][6] = {{12, 31, 42, 27, 55, 61}, {47, 38, 97, 64, 20, 33}, {70, 15, 29, 88, 51, 44}};
  for (int s = 1; s <= 3; ++s)
    for (int p = 1; p <= 6; ++p) {
      m.set("ThisSet", s);
      m.set("ThisPoint", p);
      m.set("GraphData", values[s - 1][p - 1]);
    }
  m.set("DrawMode", 3);
  return m.picture();
}

TEST(GraphHighlight, EveryElementOfEveryTypeIsWhereAClickFindsIt) {
  app();
  for (const graph::GraphType& t : graph::kGraphTypes) {
    SCOPED_TRACE(t.name);
    graph::Graph g = sixMonths(t.code);
    std::vector<graph::Hit> elements = graph::elementsOf(g, kW, kH);
    ASSERT_FALSE(elements.empty());
    for (const graph::Hit& e : elements) {
      int x = 0, y = 0;
      // Pieces that lie wholly under others (a 3D graph's back rows) take
      // no click; the rest report the same set and point as a key.
      if (!graph::pieceCentre(g, kW, kH, e.set, e.point, x, y)) continue;
      EXPECT_EQ(graph::hitTest(g, kW, kH, x, y), e) << e.set << "," << e.point;
    }
  }
}

TEST(GraphHighlight, TheElementsFollowEachTypesNumbering) {
  app();
  struct Case {
    int type;
    int count;       // elements
    int firstSet;    // the set the walk starts in
  };
  // A scatter's first set holds the x values; a Gantt's its start times.
  for (Case c : {Case{graph::TYPE_BAR2D, 18, 1}, Case{graph::TYPE_PIE2D, 18, 1}, Case{graph::TYPE_SCATTER, 12, 2},
                 Case{graph::TYPE_GANTT, 12, 2}, Case{graph::TYPE_LINE, 18, 1}}) {
    SCOPED_TRACE(graph::typeName(c.type));
    std::vector<graph::Hit> elements = graph::elementsOf(sixMonths(c.type), kW, kH);
    EXPECT_EQ(static_cast<int>(elements.size()), c.count);
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().set, c.firstSet);
  }
}

TEST(GraphHighlight, KeysMoveAlongPointsAndAcrossSets) {
  // Set 2 has no point 3 (a value that was never written).
  const std::vector<graph::Hit> e = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 4}, {3, 3}};
  using M = graph::Move;
  struct Case {
    graph::Hit from;
    M move;
    graph::Hit to;
  };
  const Case cases[] = {
      {{0, 0}, M::Right, {1, 1}},  // nothing yet: the first element
      {{5, 5}, M::Down, {1, 1}},   // no longer drawn: the first again
      {{1, 1}, M::Right, {1, 2}},  {{1, 3}, M::Right, {1, 3}},  // stays at the end
      {{1, 1}, M::Left, {1, 1}},   {{2, 4}, M::Left, {2, 2}},   // over the gap
      {{1, 2}, M::Down, {2, 2}},   {{1, 3}, M::Down, {2, 2}},   // nearest point where 3 is missing
      {{2, 4}, M::Down, {3, 3}},   {{3, 3}, M::Down, {3, 3}},   {{3, 3}, M::Up, {2, 2}},
      {{1, 2}, M::Up, {1, 2}},     {{2, 2}, M::End, {2, 4}},    {{2, 4}, M::Home, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.set) + "," + std::to_string(c.from.point));
    EXPECT_EQ(graph::moveHighlight(e, c.from, c.move), c.to);
  }
  EXPECT_EQ(graph::moveHighlight({}, {1, 1}, M::Right), graph::Hit{});
}

}  // namespace
