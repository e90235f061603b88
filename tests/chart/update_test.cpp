// GK_UPDATEGRAPH: each pending change reaching the window's queue, the
// control, or both; deleting sets and points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph_window.h"

using namespace charttest;

namespace {

using Writes = std::vector<std::string>;

// One pending change, with its fields in the order of a Row: {1, 2, 3, "42"} puts 42 at set 2,
// point 3.
struct Change {
  int type, set, point;
  std::string value;
};

// Adds the changes to the global pending queue through its one row buffer, clearing it before each
// so that no field carries over. The last change is still in the buffer afterwards, which is what
// the check for a cleared buffer relies on.
void Queue(const std::vector<Change>& changes) {
  for (const Change& c : changes) {
    gk::PendingChangeQueue.clear();
    gk::PendingChangeQueue.buffer.DATATYPE = static_cast<std::uint8_t>(c.type);
    gk::PendingChangeQueue.buffer.SETNUM = static_cast<std::int16_t>(c.set);
    gk::PendingChangeQueue.buffer.POINTNUM = static_cast<std::int16_t>(c.point);
    gk::PendingChangeQueue.buffer.DATAVALUE = c.value;
    gk::PendingChangeQueue.add();
  }
}

struct UpdateCase {
  const char* name;
  std::vector<Row> before;
  std::vector<Change> changes;
  // Listed by type, not by arrival: a legend text (3) added to a graph that already holds a type
  // 14 row comes out ahead of it.
  std::vector<Row> after;
  Writes writes;  // before the closing DrawMode=3
};

// Fifty characters, ten more than a graph row keeps: its case expects 40 in the row and all 50 in
// GraphTitle.
const std::string k50 = "12345678901234567890123456789012345678901234567890";

// Writes are compared in exact order, because ThisSet and ThisPoint address the value written
// after them. A colour for set 3 puts 3 in both, while extra data and symbols keep ThisSet at 1
// and carry the set in ThisPoint. Types 54 and 55 leave no row and no write of their own; the
// addressed change after them writes both. With type 14 at -1 a legend text is stored but not
// written, so changing it to 1 has to send the stored texts before LegendStyle.
const std::vector<UpdateCase> kUpdateCases = {
    {"a colour goes to the set's element", {{4, 3, 0, "1"}}, {{4, 3, 0, "12"}}, {{4, 3, 0, "12"}},
     {"ThisSet=3", "ThisPoint=3", "ColorData=12"}},
    {"an extra value goes through set 1", {}, {{5, 3, 0, "1"}}, {{5, 3, 0, "1"}},
     {"ThisSet=1", "ThisPoint=3", "ExtraData=1"}},
    {"a symbol likewise", {}, {{7, 2, 0, "4"}}, {{7, 2, 0, "4"}}, {"ThisSet=1", "ThisPoint=2", "SymbolData=4"}},
    {"a data value after its ThisSet and ThisPoint", {{1, 2, 3, "1"}},
     {{54, 0, 0, "2"}, {55, 0, 0, "3"}, {1, 2, 3, "42"}}, {{1, 2, 3, "42"}},
     {"ThisSet=2", "ThisPoint=3", "GraphData=42"}},
    {"a label", {}, {{55, 0, 0, "2"}, {2, 0, 2, "Feb"}}, {{2, 0, 2, "Feb"}}, {"ThisPoint=2", "LabelText=Feb"}},
    {"DrawMode reaches only the control", {{39, 0, 0, "T"}}, {{49, 0, 0, "2"}}, {{39, 0, 0, "T"}}, {"DrawMode=2"}},
    {"NumSets reaches only the control", {}, {{52, 0, 0, "4"}}, {}, {"NumSets=4"}},
    {"a font style is translated", {{35, 0, 0, "400"}}, {{35, 0, 0, "4796"}}, {{35, 0, 0, "4796"}},
     {"FontUse=2", "FontFamily=2", "FontStyle=3"}},
    {"a legend font face", {}, {{36, 0, 0, "Serif"}}, {{36, 0, 0, "Serif"}},
     {"FontUse=3", "FontFamily=2", "FontName=Serif"}},
    {"a title font size", {}, {{28, 0, 0, "240"}}, {{28, 0, 0, "240"}}, {"FontUse=0", "FontFamily=0", "FontSize=240"}},
    {"a legend text while there is no legend", {{14, 0, 0, "-1"}}, {{3, 2, 0, "Costs"}},
     {{3, 2, 0, "Costs"}, {14, 0, 0, "-1"}}, {}},
    {"a legend text", {{14, 0, 0, "0"}}, {{54, 0, 0, "2"}, {55, 0, 0, "2"}, {3, 2, 0, "Costs"}},
     {{3, 2, 0, "Costs"}, {14, 0, 0, "0"}}, {"ThisSet=2", "ThisPoint=2", "LegendText=Costs"}},
    {"patterned lines off leave the graph", {{45, 0, 0, "1"}}, {{45, 0, 0, "0"}}, {}, {"PatternedLines=0"}},
    {"thick lines on stay", {}, {{46, 0, 0, "1"}}, {{46, 0, 0, "1"}}, {"ThickLines=1"}},
    {"a legend style re-sends the legend texts", {{3, 1, 0, "Sales"}, {3, 2, 0, "Costs"}, {14, 0, 0, "-1"}},
     {{14, 0, 0, "1"}}, {{3, 1, 0, "Sales"}, {3, 2, 0, "Costs"}, {14, 0, 0, "1"}},
     {"ThisSet=1", "ThisPoint=1", "LegendText=Sales", "ThisSet=2", "ThisPoint=2", "LegendText=Costs",
      "LegendStyle=1"}},
    {"no legend: the texts are cleared and no style written", {{3, 1, 0, "Sales"}, {14, 0, 0, "1"}},
     {{51, 0, 0, "5"}, {14, 0, 0, "-1"}}, {{3, 1, 0, "Sales"}, {14, 0, 0, "-1"}}, {"DataReset=5"}},
    {"a long value is cut in the graph, not on the control", {}, {{39, 0, 0, k50}}, {{39, 0, 0, k50.substr(0, 40)}},
     {"GraphTitle=" + k50}},
    {"changes apply in the order queued", {}, {{10, 0, 0, "3"}, {10, 0, 0, "6"}}, {{10, 0, 0, "6"}},
     {"GraphType=3", "GraphType=6"}},
};

class Update : public GraphWindowTest, public ::testing::WithParamInterface<UpdateCase> {};

// Found by argument-dependent lookup, so it has to stay in the namespace of UpdateCase; without it
// a failing case would be printed as raw bytes.
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

TEST_P(Update, ReachesTheQueueAndTheControl) {
  const UpdateCase& c = GetParam();
  GraphDataQueue q;
  Fill(q, c.before);
  Queue(c.changes);
  OnGraphThread([&] { GK_UPDATEGRAPH(kGraph, &q); });
  EXPECT_EQ(RowsOf(q), c.after);
  Writes expected = c.writes;
  // Even a case with no writes of its own ends with this one, and the DrawMode=2 case expects 2
  // and then 3.
  expected.push_back("DrawMode=3");
  EXPECT_EQ(TakeWrites(), expected);
  EXPECT_EQ(gk::PendingChangeQueue.records(), 0);
  EXPECT_EQ(gk::PendingChangeQueue.buffer.DATATYPE, 0) << "the row buffer is cleared";
}

// Test names may not hold spaces or punctuation, so "a symbol likewise" becomes a_symbol_likewise.
// Two case names that differ only in such characters would collide, and gtest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Changes, Update, ::testing::ValuesIn(kUpdateCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

namespace {

// A graph of three sets of four points with labels, legends and colours.
const std::vector<Row> kThreeByFour = {
    {1, 1, 1, "11"}, {1, 1, 2, "12"}, {1, 1, 3, "13"}, {1, 1, 4, "14"},
    {1, 2, 1, "21"}, {1, 2, 2, "22"}, {1, 2, 3, "23"}, {1, 2, 4, "24"},
    {1, 3, 1, "31"}, {1, 3, 2, "32"}, {1, 3, 3, "33"}, {1, 3, 4, "34"},
    {2, 0, 1, "Q1"}, {2, 0, 2, "Q2"}, {2, 0, 3, "Q3"}, {2, 0, 4, "Q4"},
    {3, 1, 0, "North"}, {3, 2, 0, "South"}, {3, 3, 0, "West"},
    {4, 1, 0, "9"}, {4, 2, 0, "12"}, {4, 3, 0, "10"},
    {39, 0, 0, "Sales"},
};

// The toolbox, as far as a graph's reshaping concerns it.
struct ToolboxThread {
  // Raised by the accept loop through the captured this, once for each evGraphReshaped; other
  // events leave it alone.
  int reshaped = 0;
  rt::Procedure procedure() {
    return [this] {
      rt::WindowDef def;
      def.title = "Toolbox";
      rt::Window w(def);
      w.open();
      while (w.accept())
        if (w.event() == evGraphReshaped) ++reshaped;
    };
  }
};

}  // namespace

// Set 2 loses its values, legend and colour, and set 3 takes its number, so 31 moves from set 3 to
// set 2. Labels and the title carry set 0 and stay as they are.
TEST_F(GraphWindowTest, DeletingASetRenumbersTheSetsAfterIt) {
  GraphDataQueue q;
  Fill(q, kThreeByFour);
  Queue({{56, 2, 0, ""}});
  OnGraphThread([&] { GK_UPDATEGRAPH(kGraph, &q); });
  EXPECT_EQ(RowsOf(q), (std::vector<Row>{
                           {1, 1, 1, "11"}, {1, 1, 2, "12"}, {1, 1, 3, "13"}, {1, 1, 4, "14"},
                           {1, 2, 1, "31"}, {1, 2, 2, "32"}, {1, 2, 3, "33"}, {1, 2, 4, "34"},
                           {2, 0, 1, "Q1"}, {2, 0, 2, "Q2"}, {2, 0, 3, "Q3"}, {2, 0, 4, "Q4"},
                           {3, 1, 0, "North"}, {3, 2, 0, "West"},
                           {4, 1, 0, "9"}, {4, 2, 0, "10"},
                           {39, 0, 0, "Sales"},
                       }));
  Writes w = TakeWrites();
  ASSERT_GE(w.size(), 2u);
  // Only the first and last writes are pinned down, since showing the whole graph again writes
  // much more in between.
  EXPECT_EQ(w[0], "NumSets=2") << "the graph is displayed anew";
  EXPECT_EQ(w.back(), "DrawMode=3");
  const graph::Graph& g = model().picture();
  EXPECT_EQ(g.numSets, 2);
  // This was set 3, point 4 before the deletion.
  EXPECT_DOUBLE_EQ(g.value(2, 4), 34);
  EXPECT_EQ(g.legend(2), "West");
  EXPECT_EQ(g.colour(2), 10);
  EXPECT_EQ(gk::GraphNumSets, 2);
}

TEST_F(GraphWindowTest, DeletingAPointMovesTheLaterPointsAndTheirLabelsAndTellsTheToolbox) {
  ToolboxThread toolbox;
  // The thread number has to be in place before the update, which looks there for someone to tell.
  OnGraphThread([&] { QN_GKW_TOOLSTHREAD = rt::start(toolbox.procedure()); });
  GraphDataQueue q;
  Fill(q, kThreeByFour);
  // Type 57 takes its number from the point field, where type 56 uses the set field. Point 2 goes
  // from all three sets together with label Q2, while legends and colours, which have point 0, are
  // untouched.
  Queue({{57, 0, 2, ""}});
  OnGraphThread([&] { GK_UPDATEGRAPH(kGraph, &q); });
  std::vector<Row> expected = {
      {1, 1, 1, "11"}, {1, 1, 2, "13"}, {1, 1, 3, "14"},
      {1, 2, 1, "21"}, {1, 2, 2, "23"}, {1, 2, 3, "24"},
      {1, 3, 1, "31"}, {1, 3, 2, "33"}, {1, 3, 3, "34"},
      {2, 0, 1, "Q1"}, {2, 0, 2, "Q3"}, {2, 0, 3, "Q4"},
      {3, 1, 0, "North"}, {3, 2, 0, "South"}, {3, 3, 0, "West"},
      {4, 1, 0, "9"}, {4, 2, 0, "12"}, {4, 3, 0, "10"},
      {39, 0, 0, "Sales"},
  };
  EXPECT_EQ(RowsOf(q), expected);
  const graph::Graph& g = model().picture();
  EXPECT_EQ(g.numPoints, 3);
  EXPECT_EQ(g.label(2), "Q3");
  EXPECT_DOUBLE_EQ(g.value(3, 3), 34);
  EXPECT_EQ(gk::GraphNumPoints, 3);
  EXPECT_EQ(toolbox.reshaped, 1) << "the toolbox thread heard evGraphReshaped";
}

// Zero is also what rows without a set or point carry. Taken as a match, point 0 would remove the
// legends, colours and title, and set 0 the labels and title.
TEST_F(GraphWindowTest, DeletingPointZeroDeletesNothingButShowsTheGraphAgain) {
  GraphDataQueue q;
  Fill(q, kThreeByFour);
  Queue({{57, 0, 0, ""}, {56, 0, 0, ""}});
  OnGraphThread([&] { GK_UPDATEGRAPH(kGraph, &q); });
  EXPECT_EQ(RowsOf(q), kThreeByFour);
  EXPECT_EQ(model().picture().numPoints, 4);
}

TEST_F(GraphWindowTest, WithoutAToolboxAReshapeTellsNoOne) {
  // Thread 0 would have meant the graph window itself.
  GraphDataQueue q;
  Fill(q, kThreeByFour);
  Queue({{57, 0, 1, ""}});
  OnGraphThread([&] { GK_UPDATEGRAPH(kGraph, &q); });
  // Comes before the count, as an event still under way would otherwise be missed.
  desk.settle();
  EXPECT_EQ(otherUserEvents_, 0);
  // Point 1 takes one value from each of the three sets and the label Q1: 23 rows become 19.
  EXPECT_EQ(RowsOf(q).size(), kThreeByFour.size() - 4);
}

// With nothing pending, the closing DrawMode=3 is the one write and the stored row stays.
TEST_F(GraphWindowTest, AnEmptyPendingQueueOnlyRepaints) {
  GraphDataQueue q;
  Fill(q, {{39, 0, 0, "T"}});
  OnGraphThread([&] { GK_UPDATEGRAPH(kGraph, &q); });
  EXPECT_EQ(TakeWrites(), Writes{"DrawMode=3"});
  EXPECT_EQ(RowsOf(q).size(), 1u);
}
