// The pickers of the toolbox's last page: a click on a cell of a picture
// frames that cell and gives the selected element its pattern, line style
// or symbol.
#include <gtest/gtest.h>

#include "platform/graph_model/graph.h"
#include "toolbox_fixture.h"

using namespace charttest;
using Change = GraphHost::Change;
using Changes = std::vector<Change>;

namespace {

class Pickers : public ToolboxTest {
 protected:
  // The order matters: the toolbox works on the host's graph, and the page can be turned to once
  // the toolbox is open. The host is returned because the tests read the changes and the drawn
  // graph from it.
  GraphHost& Open(std::vector<Row> rows) {
    GraphHost& h = OpenHost(rows);
    OpenToolbox(h);
    Page("?PatternPage");
    return h;
  }
  // The cells of a picker whose frame shows, from 1.
  std::vector<int> Framed(const std::string& picker, int cells) const {
    // Collects all frames shown instead of stopping at the first, so a frame left behind on the
    // old cell fails the comparison; an empty result means no cell is framed.
    std::vector<int> framed;
    for (int k = 1; k <= cells; ++k)
      if (Shown("?" + picker + std::to_string(k) + "Frame")) framed.push_back(k);
    return framed;
  }
  // Reads the toolbox's own style list, whose rows count from 1, rather than the graph. A missing
  // row gives -99, which no test expects as a style.
  int StyleValue(int type, int set) const {
    for (int n = 1; n <= gk::SetStyleList.records(); ++n) {
      const auto* r = static_cast<const gk::SetStyleRow*>(gk::SetStyleList.row(n));
      if (r->DATATYPE == type && r->SETNUM == set) return std::stoi(r->DATAVALUE.str());
    }
    return -99;
  }
};

const std::vector<Row> kBars = {{10, 0, 0, "3"}, {1, 1, 1, "4"}, {1, 1, 2, "5"}, {1, 2, 1, "6"}, {1, 2, 2, "7"}};
// Set 1 starts with line style 0 and set 2 with 3; the code 45 row makes the toolbox open in
// Pattern mode.
const std::vector<Row> kLines = {{10, 0, 0, "6"}, {1, 1, 1, "4"}, {1, 1, 2, "5"}, {1, 2, 1, "6"}, {1, 2, 2, "7"},
                                 {6, 1, 0, "0"}, {6, 2, 0, "3"}, {45, 0, 0, "1"}};

}  // namespace

TEST_F(Pickers, AFillPatternCellGivesTheElementItsCode) {
  GraphHost& h = Open(kBars);
  EXPECT_TRUE(Shown("?PatternGroup"));
  EXPECT_FALSE(Shown("?LineGroup"));
  EXPECT_EQ(Framed("Pattern", 24), std::vector<int>{1}) << "no pattern stored: solid, cell 1";
  struct Case { int cell, code; };
  // The codes have a gap: cells 1 to 8 stand for 0 to 7, and from cell 9 on the code is the cell
  // plus 7, so 9 gives 16 and 24 gives 31.
  for (Case c : {Case{9, 16}, {6, 5}, {24, 31}, {1, 0}, {8, 7}}) {
    desk.click(tb(), "?Pattern" + std::to_string(c.cell));
    // A click must yield exactly one change, a type 6 row for set 1. Applied therefore has to
    // return just what came since it was last called.
    EXPECT_EQ(Applied(h), (Changes{{6, 1, 0, std::to_string(c.code)}})) << "cell " << c.cell;
    EXPECT_EQ(Framed("Pattern", 24), std::vector<int>{c.cell});
    EXPECT_EQ(Drawn(h).pattern(1), c.code);
  }
  // Clicking the element button moves on to the next element, so the following cell click writes
  // its pattern to set 2.
  desk.click(tb(), "?PatternElement");
  EXPECT_EQ(Text("?PatternElement"), "#2");
  desk.click(tb(), "?Pattern10");
  EXPECT_EQ(Applied(h), (Changes{{6, 2, 0, "17"}}));
}

TEST_F(Pickers, AStoredPatternFramesItsCell) {
  struct Case { const char* code; std::vector<int> framed; };
  // Codes 8 to 15 have no cells of their own and frame the cell of the code 8 lower: 12 counts as
  // 4, which is cell 5, and 8 counts as 0, cell 1. Code 40 is beyond the last cell and frames
  // none.
  for (Case c : {Case{"5", {6}}, {"16", {9}}, {"12", {5}}, {"8", {1}}, {"31", {24}}, {"40", {}}}) {
    std::vector<Row> rows = kBars;
    rows.push_back({6, 1, 0, c.code});
    Open(rows);
    EXPECT_EQ(Framed("Pattern", 24), c.framed) << "code " << c.code;
    desk.close(tb());
  }
}

TEST_F(Pickers, ASymbolCellGivesTheElementItsSymbol) {
  GraphHost& h = Open(kLines);
  EXPECT_TRUE(Shown("?LineGroup"));
  EXPECT_FALSE(Shown("?PatternGroup"));
  EXPECT_EQ(Text("?PatternPage"), "Lines");
  struct Case { int cell, code; };
  // Symbol cells are not in code order: code 1 sits in cell 6, the first of the bottom row, so
  // cell 2 gives 2 while cell 7 gives 6.
  for (Case c : {Case{6, 1}, {1, 0}, {2, 2}, {10, 9}, {7, 6}}) {
    desk.click(tb(), "?Symbol" + std::to_string(c.cell));
    EXPECT_EQ(Applied(h), (Changes{{7, 1, 0, std::to_string(c.code)}})) << "cell " << c.cell;
    EXPECT_EQ(Framed("Symbol", 10), std::vector<int>{c.cell});
    EXPECT_EQ(Drawn(h).symbol(1), c.code);
  }
}

TEST_F(Pickers, WithoutASymbolOfItsOwnTheGraphsDefaultIsFramed) {
  // The cells carry codes 0, 2, 3, 4, 5 (top row) and 1, 6, 7, 8, 9.
  const int cellOf[] = {1, 6, 2, 3, 4, 5, 7, 8, 9, 10};
  // cellOf is indexed by symbol code and gives the cell counted from 1, for example code 8 in cell
  // 9.
  std::vector<Row> rows = kLines;
  rows.push_back({7, 2, 0, "4"});  // set 2 has a symbol of its own
  GraphHost& h = Open(rows);
  EXPECT_EQ(Drawn(h).symbol(1), -1) << "set 1 has none written";
  EXPECT_EQ(Framed("Symbol", 10), std::vector<int>{cellOf[graph::defaultSymbol(1)]}) << "what set 1 is drawn with";
  desk.click(tb(), "?LineElement");
  EXPECT_EQ(Framed("Symbol", 10), std::vector<int>{cellOf[4]}) << "set 2's own";
  // A one-set line graph draws every point without a symbol as element 1.
  desk.close(tb());
  // Here the elements are the points of the one set. Point 2 has no symbol row, so element 1's
  // code 8 applies and cell 9 is framed, not the default for element 2.
  Open({{10, 0, 0, "6"}, {1, 1, 1, "4"}, {1, 1, 2, "5"}, {1, 1, 3, "6"}, {7, 1, 0, "8"}});
  desk.click(tb(), "?LineElement");
  EXPECT_EQ(Text("?LineElement"), "#2");
  EXPECT_EQ(Framed("Symbol", 10), std::vector<int>{cellOf[8]});
}

TEST_F(Pickers, ALineCellGivesTheElementItsStyle) {
  GraphHost& h = Open(kLines);
  EXPECT_TRUE(Shown("?Dashed"));
  EXPECT_FALSE(Shown("?Thick"));
  EXPECT_EQ(Framed("Dashed", 5), std::vector<int>{1});
  desk.click(tb(), "?LineElement");
  // Dashed styles count from 0: the stored 3 is cell 4, and a click on cell 3 below stores 2.
  EXPECT_EQ(Framed("Dashed", 5), std::vector<int>{4}) << "set 2 is dash-dot";
  desk.click(tb(), "?Dashed3");
  EXPECT_EQ(Applied(h), (Changes{{6, 2, 0, "2"}}));
  EXPECT_EQ(Framed("Dashed", 5), std::vector<int>{3});
}

TEST_F(Pickers, SwitchingToThickKeepsEachElementsCell) {
  GraphHost& h = Open(kLines);
  desk.click(tb(), "?ThickMode");
  EXPECT_EQ(gk::ToolboxSettings.LineMode.str(), "Thick");
  // Thick styles count from 1 where dashed ones count from 0, so keeping the cell means changing
  // the code: set 1 goes from 0 to 1 and set 2 from 3 to 4.
  EXPECT_EQ(StyleValue(6, 1), 1);
  EXPECT_EQ(StyleValue(6, 2), 4);
  Changes a = Applied(h);
  // At least two, because further changes may follow the pair that is checked: the old mode's row
  // is set to 0 first, then the new mode's to 1.
  ASSERT_GE(a.size(), 2u);
  EXPECT_EQ(a[0], (Change{45, 0, 0, "0"}));
  EXPECT_EQ(a[1], (Change{46, 0, 0, "1"}));
  EXPECT_TRUE(Drawn(h).thickLines);
  EXPECT_EQ(Drawn(h).pattern(2), 4) << "the graph draws what the picker frames";
  EXPECT_TRUE(Shown("?Thick"));
  EXPECT_FALSE(Shown("?Dashed"));
  for (int k = 1; k <= 5; ++k) EXPECT_FALSE(Shown("?Dashed" + std::to_string(k))) << k;
  EXPECT_EQ(Framed("Thick", 5), std::vector<int>{1});
  desk.click(tb(), "?Thick5");
  EXPECT_EQ(Applied(h), (Changes{{6, 1, 0, "5"}}));

  desk.click(tb(), "?PatternMode");
  // Back again each code drops by one: set 1, just given thick style 5, becomes 4 and stays on
  // cell 5, and set 2 returns to 3.
  EXPECT_EQ(StyleValue(6, 1), 4);
  EXPECT_EQ(StyleValue(6, 2), 3);
  a = Applied(h);
  ASSERT_GE(a.size(), 2u);
  EXPECT_EQ(a[0], (Change{46, 0, 0, "0"}));
  EXPECT_EQ(a[1], (Change{45, 0, 0, "1"}));
  EXPECT_EQ(Framed("Dashed", 5), std::vector<int>{5});
  desk.click(tb(), "?PatternMode");
  EXPECT_TRUE(Applied(h).empty()) << "the radio already on changes nothing";
}

TEST_F(Pickers, TheGraphsLineRowsChooseTheModeTheToolboxOpensIn) {
  struct Case { const char* name; std::vector<Row> extra; const char* mode; };
  // The presence of a code 46 row selects Thick, whatever its value: 0 does so as well as 1. The
  // Pattern cases come after the Thick ones, so they also show that the mode does not carry over
  // from the toolbox opened before.
  const Case cases[] = {{"a code 46 row of 0", {{46, 0, 0, "0"}}, "Thick"},
                        {"a code 46 row of 1", {{46, 0, 0, "1"}}, "Thick"},
                        {"a code 45 row", {{45, 0, 0, "1"}}, "Pattern"},
                        {"neither", {}, "Pattern"}};
  for (const Case& c : cases) {
    std::vector<Row> rows = {{10, 0, 0, "7"}, {1, 1, 1, "4"}, {1, 1, 2, "5"}};
    rows.insert(rows.end(), c.extra.begin(), c.extra.end());
    Open(rows);
    EXPECT_EQ(gk::ToolboxSettings.LineMode.str(), c.mode) << c.name;
    const bool thick = std::string(c.mode) == "Thick";
    EXPECT_EQ(tb()->checked(feq("?ThickMode")), thick) << c.name;
    EXPECT_EQ(Shown("?Thick"), thick) << c.name;
    EXPECT_EQ(Shown("?Dashed"), !thick) << c.name;
    EXPECT_EQ(Framed(thick ? "Thick" : "Dashed", 5), std::vector<int>{1}) << c.name;
    desk.close(tb());
  }
}
