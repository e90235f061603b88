// GK_DISPLAYGRAPH against the graph control's model: counts, the write
// order, the row-to-property rule and the picture it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph_window.h"

using namespace charttest;

namespace {

using Writes = std::vector<std::string>;

// These eight writes must stay one unbroken run in exactly this order. RowWrites looks for the
// whole run to find where the row writes begin, so a property added, dropped or moved in the
// display has to be changed here too, or the row tests all get the marker text instead of their
// writes.
const Writes kFixed = {"DataReset=9",    "RandomData=0", "AutoInc=0", "Hot=1",
                       "GraphCaption=", "PrintStyle=0", "DrawStyle=1", "SeeThru=0"};
// RowWrites drops these by number and doesn't compare them; the empty graph test is the one that
// checks their text.
const Writes kEnd = {"ThisSet=1", "ThisPoint=1", "DrawMode=3"};

// The writes of the rows: what lies between the fixed properties and the end.
Writes RowWrites(const Writes& all) {
  auto from = std::search(all.begin(), all.end(), kFixed.begin(), kFixed.end());
  // The marker equals no case's expected writes, so a missing run shows up as a readable mismatch,
  // even for the row that expects no writes at all.
  if (from == all.end() || all.size() < kEnd.size()) return {"(no fixed properties)"};
  // An empty graph logs 2 counts, 8 fixed properties and 3 end writes: the run starts at index 2,
  // so the slice goes from 10 to 10 and is empty.
  return Writes(from + static_cast<long>(kFixed.size()), all.end() - static_cast<long>(kEnd.size()));
}

// A row reads type, set, point, value. The writes are those of that row alone, without counts,
// fixed properties or end.
struct RowCase {
  const char* name;
  Row row;
  Writes writes;
};

// Data and label rows pass their set and point straight through. A legend's set number goes into
// both ThisSet and ThisPoint, while types 4 to 7 write ThisSet=1 and put the set number into
// ThisPoint. In the font rows, the type less 27, divided by 3, gives FontUse, and the remainder
// picks face, size or style: 31 gives 4, so use 1 and remainder 1, the size. FontFamily follows
// the use except that use 3 shares family 2.
const std::vector<RowCase> kRowCases = {
    {"data value", {1, 2, 3, "15"}, {"ThisSet=2", "ThisPoint=3", "GraphData=15"}},
    {"label", {2, 0, 4, "Apr"}, {"ThisSet=0", "ThisPoint=4", "LabelText=Apr"}},
    {"legend goes to the set's element", {3, 2, 0, "Costs"}, {"ThisSet=2", "ThisPoint=2", "LegendText=Costs"}},
    {"colour of a set", {4, 3, 0, "12"}, {"ThisSet=1", "ThisPoint=3", "ColorData=12"}},
    {"extra of a set", {5, 2, 0, "1"}, {"ThisSet=1", "ThisPoint=2", "ExtraData=1"}},
    {"pattern of a set", {6, 4, 0, "3"}, {"ThisSet=1", "ThisPoint=4", "PatternData=3"}},
    {"symbol of a set", {7, 2, 0, "5"}, {"ThisSet=1", "ThisPoint=2", "SymbolData=5"}},
    {"graph name", {8, 0, 0, "Sales"}, {"ThisSet=0", "ThisPoint=0", "GraphName=Sales"}},
    {"title font face", {27, 0, 0, "Arial"},
     {"ThisSet=0", "ThisPoint=0", "FontUse=0", "FontFamily=0", "FontName=Arial"}},
    {"axis title font size", {31, 0, 0, "140"},
     {"ThisSet=0", "ThisPoint=0", "FontUse=1", "FontFamily=1", "FontSize=140"}},
    {"label font bold italic", {35, 0, 0, "4796"},
     {"ThisSet=0", "ThisPoint=0", "FontUse=2", "FontFamily=2", "FontStyle=3"}},
    {"legend font underline bold", {38, 0, 0, "8892"},
     {"ThisSet=0", "ThisPoint=0", "FontUse=3", "FontFamily=2", "FontStyle=6"}},
    {"legend font face shares the labels' family", {36, 0, 0, "Serif"},
     {"ThisSet=0", "ThisPoint=0", "FontUse=3", "FontFamily=2", "FontName=Serif"}},
    {"unknown style number is regular", {29, 0, 0, "500"},
     {"ThisSet=0", "ThisPoint=0", "FontUse=0", "FontFamily=0", "FontStyle=0"}},
    {"no legend clears the legend texts", {14, 0, 0, "-1"}, {"ThisSet=0", "ThisPoint=0", "DataReset=5"}},
    {"a legend style", {14, 0, 0, "1"}, {"ThisSet=0", "ThisPoint=0", "LegendStyle=1"}},
    {"title", {39, 0, 0, "Quarterly Sales"}, {"ThisSet=0", "ThisPoint=0", "GraphTitle=Quarterly Sales"}},
    {"colour setting", {43, 0, 0, "15"}, {"ThisSet=0", "ThisPoint=0", "Background=15"}},
    {"a code without a property is skipped", {60, 0, 0, "odd"}, {}},
};

class DisplayRow : public GraphWindowTest, public ::testing::WithParamInterface<RowCase> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowCase; a failure then prints the case's name instead of its raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

TEST_P(DisplayRow, IsWrittenByTheRowToPropertyRule) {
  GraphDataQueue q;
  Fill(q, {GetParam().row});
  OnGraphThread([&] { GK_DISPLAYGRAPH(kGraph, &q); });
  EXPECT_EQ(RowWrites(TakeWrites()), GetParam().writes);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique.
// "title font face" becomes "title_font_face", so two cases whose names differ only in spaces or
// punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Rows, DisplayRow, ::testing::ValuesIn(kRowCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// With no rows the counts fall back to their minimums, 1 set and 2 points, while the legend count
// stays 0. The whole log is compared, so an extra write anywhere fails.
TEST_F(GraphWindowTest, AnEmptyGraphIsOneSetOfTwoPointsInTheFixedOrder) {
  GraphDataQueue q;
  OnGraphThread([&] { GK_DISPLAYGRAPH(kGraph, &q); });
  Writes expected = {"NumSets=1", "NumPoints=2"};
  expected.insert(expected.end(), kFixed.begin(), kFixed.end());
  expected.insert(expected.end(), kEnd.begin(), kEnd.end());
  EXPECT_EQ(TakeWrites(), expected);
  EXPECT_EQ(gk::GraphNumSets, 1);
  EXPECT_EQ(gk::GraphNumPoints, 2);
  EXPECT_EQ(gk::LegendCount, 0);
}

// Labels raise the point count as data does: a label at point 9 beats data at point 7. Legends
// don't raise the set count: a legend for set 5 beside two data sets leaves 2 sets but 5 legends.
// In the first case three data sets with two legends give a legend count of 3.
TEST_F(GraphWindowTest, CountsComeFromDataLegendsAndTheHighestPoint) {
  struct Case {
    std::vector<Row> rows;
    int sets, points, legends;
  } cases[] = {
      {{{1, 1, 1, "1"}, {1, 2, 1, "2"}, {1, 3, 4, "3"}, {3, 1, 0, "a"}, {3, 2, 0, "b"}}, 3, 4, 3},
      {{{1, 1, 1, "1"}, {1, 2, 3, "2"}, {3, 1, 0, "a"}, {3, 5, 0, "e"}}, 2, 3, 5},
      {{{1, 1, 7, "1"}, {2, 0, 9, "Sep"}}, 1, 9, 1},
      {{{3, 2, 0, "b"}, {39, 0, 0, "t"}}, 1, 2, 2},
  };
  for (const Case& c : cases) {
    GraphDataQueue q;
    Fill(q, c.rows);
    OnGraphThread([&] { GK_DISPLAYGRAPH(kGraph, &q); });
    Writes w = TakeWrites();
    // Stops the test before w[0] and w[1] are read from a log too short to hold them.
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[0], "NumSets=" + std::to_string(c.sets));
    EXPECT_EQ(w[1], "NumPoints=" + std::to_string(c.points));
    EXPECT_EQ(gk::GraphNumSets, c.sets);
    EXPECT_EQ(gk::GraphNumPoints, c.points);
    EXPECT_EQ(gk::LegendCount, c.legends);
  }
}

// The rows go in unsorted, and the caller's own queue is checked afterwards because the display
// sorts it in place. Set 1 point 2 comes before set 2 point 1, since the set outranks the point.
TEST_F(GraphWindowTest, RowsAreWrittenAndLeftInTypeSetPointOrder) {
  GraphDataQueue q;
  Fill(q, {{39, 0, 0, "T"}, {1, 2, 1, "b"}, {1, 1, 2, "a"}, {2, 0, 1, "Jan"}});
  OnGraphThread([&] { GK_DISPLAYGRAPH(kGraph, &q); });
  EXPECT_EQ(RowWrites(TakeWrites()), (Writes{"ThisSet=1", "ThisPoint=2", "GraphData=a", "ThisSet=2", "ThisPoint=1",
                                         "GraphData=b", "ThisSet=0", "ThisPoint=1", "LabelText=Jan",
                                         "ThisSet=0", "ThisPoint=0", "GraphTitle=T"}));
  EXPECT_EQ(RowsOf(q), (std::vector<Row>{{1, 1, 2, "a"}, {1, 2, 1, "b"}, {2, 0, 1, "Jan"}, {39, 0, 0, "T"}}));
}

TEST_F(GraphWindowTest, TheControlShowsTheGraph) {
  GraphDataQueue q;
  Fill(q, {{1, 1, 1, "10"}, {1, 1, 2, "20"}, {1, 2, 1, "5"}, {1, 2, 2, "15"}, {2, 0, 1, "Jan"}, {2, 0, 2, "Feb"},
           {3, 1, 0, "Sales"}, {3, 2, 0, "Costs"}, {4, 2, 0, "12"}, {10, 0, 0, "6"}, {39, 0, 0, "Quarter"},
           {29, 0, 0, "4796"}});
  OnGraphThread([&] { GK_DISPLAYGRAPH(kGraph, &q); });
  const graph::Graph& g = model().picture();
  EXPECT_EQ(g.numSets, 2);
  EXPECT_EQ(g.numPoints, 2);
  EXPECT_DOUBLE_EQ(g.value(2, 2), 15);
  EXPECT_EQ(g.label(2), "Feb");
  EXPECT_EQ(g.legend(2), "Costs");
  EXPECT_EQ(g.colour(2), 12);
  EXPECT_EQ(g.type, 6);
  EXPECT_EQ(g.title, "Quarter");
  EXPECT_EQ(g.fonts[graph::TEXT_TITLE].style, graph::STYLE_BOLD | graph::STYLE_ITALIC);
  EXPECT_TRUE(model().hot());
}

// The first graph reaches set 3 and point 4, so anything left over would show in the counts or in
// the third legend. The second has a single value, yet still gets the minimum of 2 points.
TEST_F(GraphWindowTest, ADisplayReplacesWhatTheControlShowedBefore) {
  GraphDataQueue first, second;
  Fill(first, {{1, 1, 1, "10"}, {1, 3, 4, "9"}, {3, 3, 0, "Old"}});
  Fill(second, {{1, 1, 1, "7"}});
  OnGraphThread([&] {
    GK_DISPLAYGRAPH(kGraph, &first);
    GK_DISPLAYGRAPH(kGraph, &second);
  });
  const graph::Graph& g = model().picture();
  EXPECT_EQ(g.numSets, 1);
  EXPECT_EQ(g.numPoints, 2);
  EXPECT_DOUBLE_EQ(g.value(1, 1), 7);
  EXPECT_EQ(g.legend(3), "");
}

TEST_F(GraphWindowTest, ACallersQueueResetsTheToolboxSelectionTheStagingDataDoesNot) {
  // 5 differs from the 1 that a reset stores, so both a reset and its absence can be seen.
  gk::ToolboxSettings.SelectedPoint = gk::ToolboxSettings.SelectedSet = gk::ToolboxSettings.SelectedElement = 5;
  std::int32_t set = 1;
  GK_ADDDATA(1, &set, nullptr, "3|4|5");
  // A null queue shows the staging data, which GK_ADDDATA has just filled with three points for
  // set 1 from the bar-separated text.
  OnGraphThread([&] { GK_DISPLAYGRAPH(kGraph, nullptr); });
  EXPECT_EQ(gk::GraphNumPoints, 3) << "the staging data was shown";
  EXPECT_DOUBLE_EQ(model().picture().value(1, 3), 5);
  EXPECT_EQ(gk::ToolboxSettings.SelectedElement, 5);
  GraphDataQueue q;
  OnGraphThread([&] { GK_DISPLAYGRAPH(kGraph, &q); });
  EXPECT_EQ(gk::ToolboxSettings.SelectedPoint, 1);
  EXPECT_EQ(gk::ToolboxSettings.SelectedSet, 1);
  EXPECT_EQ(gk::ToolboxSettings.SelectedElement, 1);
  EXPECT_FALSE(desk.busy()) << "the wait cursor is back to normal";
}

// A graph control shows 256 sets of 4,096 points: a row past them is said so
// and left out, never drawn on the last set or point; the rest is shown and
// the graph's own rows stay.
TEST_F(GraphWindowTest, RowsPastTheControlsCapsAreSaidSoAndLeftOut) {
  struct Case {
    const char* what;
    Row past;
    int shownSet, shownPoint;  // where today's cap would have put it
  };
  // Each case names the spot a clamped row would hit: set 300 would land on set 256, point 1. That
  // spot must stay empty.
  const Case cases[] = {
      {"set 300", {1, 300, 1, "7"}, 256, 1},
      {"point 5000", {1, 2, 5000, "7"}, 2, 4096},
      {"label of point 4097", {2, 0, 4097, "Far"}, 0, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphDataQueue q;
    Fill(q, {{1, 1, 1, "10"}, {1, 1, 2, "20"}, {1, 2, 1, "5"}, c.past});
    OnGraphThread([&] { GK_DISPLAYGRAPH(kGraph, &q); });
    EXPECT_EQ(Messages(), std::vector<std::string>{"Graph Too Large - Only the First 256 Sets and 4096 Points Are Shown"});
    const graph::Graph& g = model().picture();
    EXPECT_DOUBLE_EQ(g.value(1, 2), 20) << "what fits is shown";
    if (c.past.type == 1)
      EXPECT_FALSE(g.hasValue(c.shownSet, c.shownPoint)) << "a value landed on set " << c.shownSet;
    else
      EXPECT_EQ(g.label(c.shownPoint), "");
    // The display leaves the queue sorted, and each case's row past the caps sorts behind the
    // other three, so it is the last one.
    EXPECT_EQ(RowsOf(q).back(), c.past) << "the graph keeps its row";
  }
  // Both caps are inclusive: set 256 and point 4096 are used at once and must bring no message.
  GraphDataQueue fits;
  Fill(fits, {{1, 256, 4096, "1"}, {2, 0, 4096, "Last"}});
  OnGraphThread([&] { GK_DISPLAYGRAPH(kGraph, &fits); });
  EXPECT_TRUE(Messages().empty()) << "the last set and point themselves fit";
  EXPECT_DOUBLE_EQ(model().picture().value(256, 4096), 1);
}
