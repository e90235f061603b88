// The table of graph types against the facts the toolbox and the control
// fix: the list's order and names, which types draw lines, which style list
// each shows, and that the property model takes those types and no others.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/graph_model/graph_model.h"
#include "platform/graph_model/graph_types.h"

namespace {

// Compares the table of graph types with a written-out list, then checks the style lists its rows
// refer to and the types the model accepts. A row leads to its style list by a number, and a list
// translates between a position on screen, counted from 1, and the value stored for it. The last
// test ties the table to GraphModel, which must take the same fourteen codes, and 0 for no type.
TEST(GraphTypes, TheTableHoldsTheFourteenTypesInTheToolboxsOrder) {
  struct Expected {
    int code;
    const char* name;
    bool lines;
    const char* firstStyle;  // nullptr: no style list
  };
  // The order is not that of the codes: 14 follows 8, and 5 comes after 7. A position in the list
  // therefore cannot stand in for a code.
  const Expected expected[] = {
      {1, "2D Pie", false, "Lines join labels to pie"},
      {2, "3D Pie", false, "Lines join labels to pie"},
      {3, "2D Bar", false, "Vertical Bars"},
      {4, "3D Bar", false, "Vertical Bars"},
      {8, "2D Area", false, "Stacked Sets"},
      {14, "3D Area", false, "Stacked Sets"},
      {6, "Line", true, "Symbols"},
      {7, "Log/Line", true, "Symbols"},
      {5, "Gantt", false, "Adjacent Bars"},
      {9, "Scatter", true, "Symbols Only"},
      {10, "Polar", true, "Symbols"},
      {11, "Hi-Low-Close", true, "Bars"},
      {12, "Bubble", false, nullptr},
      {13, "Tape", false, nullptr},
  };
  const auto types = graph::graphTypes();
  // Stops the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(types.size(), std::size(expected));
  for (std::size_t i = 0; i < types.size(); ++i) {
    const graph::GraphType& t = types[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(t.code, e.code);
    EXPECT_STREQ(t.name, e.name);
    EXPECT_EQ(t.lines, e.lines);
    EXPECT_EQ(graph::lineType(e.code), e.lines);
    // Compares addresses: typeOf() must return the table's own row, not a copy.
    EXPECT_EQ(graph::typeOf(e.code), &t);
    // STYLES_NONE is no list number, so the row is left before it could be used as an index.
    if (!e.firstStyle) {
      EXPECT_EQ(t.styles, graph::STYLES_NONE);
      continue;
    }
    ASSERT_GE(t.styles, 0);
    ASSERT_LT(t.styles, graph::kStyleListCount);
    EXPECT_STREQ(graph::styleList(t.styles).names[0], e.firstStyle);
  }
  // 0 and 15 lie just outside the codes 1 to 14. The name of an unknown type is an empty text, so
  // it can be shown without a test for null.
  EXPECT_EQ(graph::typeOf(0), nullptr);
  EXPECT_STREQ(graph::typeName(0), "");
  EXPECT_EQ(graph::typeOf(15), nullptr);
}

TEST(GraphTypes, TwoDAndThreeDBarsDifferInTheirLastTwoStyles) {
  const graph::StyleList& flat = graph::styleList(graph::typeOf(graph::TYPE_BAR2D)->styles);
  const graph::StyleList& deep = graph::styleList(graph::typeOf(graph::TYPE_BAR3D)->styles);
  ASSERT_EQ(flat.names.size(), 6u);
  ASSERT_EQ(deep.names.size(), 8u);
  // The six flat styles must match the first six deep ones, so a style number keeps its meaning
  // when a bar graph changes between 2D and 3D.
  for (std::size_t i = 0; i < flat.names.size(); ++i) EXPECT_STREQ(flat.names[i], deep.names[i]);
  EXPECT_STREQ(deep.names[6], "Z-clustered");
  EXPECT_STREQ(deep.names[7], "Horizontal Z-Clustered");
}

TEST(GraphTypes, StyleListsMapPositionsToValues) {
  std::set<std::string> keys;
  for (int i = 0; i < graph::kStyleListCount; ++i) {
    const graph::StyleList& list = graph::styleList(i);
    SCOPED_TRACE(list.key);
    EXPECT_TRUE(keys.insert(list.key).second) << "each list has a control of its own";
    // Turns each position into its value and back; two positions sharing a value would fail here.
    for (int position = 1; position <= static_cast<int>(list.names.size()); ++position)
      EXPECT_EQ(list.position(list.value(position)), position);
  }
  // The line list's values are flags from 1: position = value, and 0 shows
  // as "Lines" (4).
  const graph::StyleList& lines = graph::styleList(graph::typeOf(graph::TYPE_LINE)->styles);
  EXPECT_EQ(lines.value(1), 1);
  EXPECT_EQ(lines.value(7), 7);
  EXPECT_EQ(lines.position(0), 4);
  EXPECT_STREQ(lines.names[3], "Lines");
  const graph::StyleList& pies = graph::styleList(graph::typeOf(graph::TYPE_PIE2D)->styles);
  // Pie values start at 0, so position 1 stands for 0, while in the line list position 1 stands
  // for 1.
  EXPECT_EQ(pies.value(1), 0);
  EXPECT_EQ(pies.position(0), 1);
}

TEST(GraphTypes, TheModelTakesNoTypeOrOneOfTheFourteenAndNothingElse) {
  for (int code = -2; code <= 20; ++code) {
    graph::GraphModel m;
    // Starting from a known type makes a refusal visible: code 15 must leave TYPE_TAPE in place,
    // while 0 must replace it.
    m.set("GraphType", graph::TYPE_TAPE);
    m.set("GraphType", code);
    const bool known = code >= 0 && code <= 14;  // 0: no type yet
    EXPECT_EQ(m.live().type, known ? code : graph::TYPE_TAPE) << "GraphType " << code;
  }
}

}  // namespace
