// The toolbox's data grid: what it shows of a graph, editing a cell in
// place, new points and sets, and deleting sets and points, seen in what
// the host graph window applies and keeps.
#include <gtest/gtest.h>

#include "platform/runtime/input.h"
#include "toolbox_fixture.h"

using namespace charttest;
using Change = GraphHost::Change;
using Changes = std::vector<Change>;

namespace {

// Opens a graph in a host window with the toolbox on its data page, and addresses cells by grid
// row and column, both counted from 1. Row 1 holds the labels and column 1 the legends, so set s
// is in row s + 1 and point p in column p + 1. The last row and column are blank and take new sets
// and points.
class DataGrid : public ToolboxTest {
 protected:
  // The host comes first because the toolbox is opened for it. It is returned so that a test can
  // check what reached the graph as well as what the grid shows.
  GraphHost& Open(const std::vector<Row>& rows = kTwoByThree) {
    GraphHost& h = OpenHost(rows);
    OpenToolbox(h);
    Page("?DataPage");
    return h;
  }
  int grid() const { return feq("?DataGrid"); }
  // Relies on the cell editor being the first control the toolbox creates at run time; one created
  // earlier would be taken for it.
  int editor() const { return tb()->createdControls().at(0); }
  std::string Cell(int row, int column) const { return rt::cellShownText(*tb(), grid(), row, column); }
  std::vector<std::string> RowTexts(int row) const {
    std::vector<std::string> texts;
    // The count includes the legend column and the blank one, so a graph of three points gives
    // five texts.
    for (int c = 1; c <= rt::cellColumns(*tb(), grid()); ++c) texts.push_back(Cell(row, c));
    return texts;
  }
  // Clicks the cell, opens it with `key` and types `text` into the editor.
  void Edit(int row, int column, const std::string& text, int key = rt::KEY_CTRLENTER) {
    desk.clickCell(tb(), "?DataGrid", row, column);
    desk.press(tb(), "?DataGrid", key);
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep the text
    // from being typed into a hidden editor.
    ASSERT_FALSE(tb()->hidden(editor())) << "the editor opened on " << row << ", " << column;
    // Typing through the desk also accepts the entry, so the change has been applied when Edit
    // returns.
    desk.type(tb(), editor(), text);
  }
  // Looks for an equal row anywhere in the host's queue; the order of the rows plays no part.
  bool Has(GraphHost& h, const Row& r) const {
    for (const Row& each : RowsOf(h.queue))
      if (each == r) return true;
    return false;
  }
};

}  // namespace

TEST_F(DataGrid, ShowsLabelsLegendsAndValuesWithABlankRowAndColumn) {
  Open();
  // The labels, two sets and the blank row.
  ASSERT_EQ(gk::DataGridQueue.records(), 4);
  EXPECT_EQ(RowTexts(1), (std::vector<std::string>{"Labels-->", "Jan", "Feb", "Mar", ""}));
  EXPECT_EQ(RowTexts(2), (std::vector<std::string>{"North", "11", "12", "13", ""}));
  EXPECT_EQ(RowTexts(3), (std::vector<std::string>{"Data Set#2", "21", "22", "23", ""}));
  EXPECT_EQ(RowTexts(4), (std::vector<std::string>(5, "")));
  EXPECT_EQ(rt::fixedColumns(*tb(), grid()), 1) << "the legend column stays when the grid scrolls";
  // The grid opens on the first value, set 1 and point 1, not on the labels or legends.
  EXPECT_EQ(Selected("?DataGrid"), 2);
  EXPECT_EQ(rt::currentColumn(*tb(), grid()), 2);
  EXPECT_EQ(tb()->focus(), grid());
  const rt::Control& g = tb()->control(grid());
  EXPECT_EQ(g.format.substr(0, 18), "50L(1)|_MF#1#@s40@");
  EXPECT_NE(g.format.find("27L(1)|_M#5#@s40@"), std::string::npos);
}

TEST_F(DataGrid, TypingIntoTheBlankColumnAddsAPoint) {
  GraphHost& h = Open();
  // Row 2, column 5 is set 1, point 4, one past the last point. Changes are compared in order: the
  // settings come first and the value last.
  Edit(2, 5, "7");
  EXPECT_EQ(Applied(h), (Changes{{53, 0, 0, "4"}, {52, 0, 0, "2"}, {54, 0, 0, "1"}, {55, 0, 0, "4"},
                                 {1, 1, 4, "7"}}));
  EXPECT_EQ(rt::cellColumns(*tb(), grid()), 6) << "a fifth data column for the next point";
  EXPECT_TRUE(Has(h, {1, 1, 4, "7"}));
  EXPECT_EQ(Drawn(h).numPoints, 4);
  EXPECT_EQ(Drawn(h).value(1, 4), 7);
  EXPECT_TRUE(tb()->hidden(editor()));
  EXPECT_EQ(tb()->focus(), grid());
}

TEST_F(DataGrid, TypingIntoTheBlankRowAddsASet) {
  GraphHost& h = Open();
  // Row 4, column 3 is set 3, point 2. The number of points stays the same, so unlike a new point
  // this sends no row of type 53.
  Edit(4, 3, "42");
  EXPECT_EQ(Applied(h), (Changes{{52, 0, 0, "3"}, {54, 0, 0, "3"}, {55, 0, 0, "2"}, {1, 3, 2, "42"}}));
  EXPECT_EQ(gk::DataGridQueue.records(), 5) << "a new blank row";
  EXPECT_EQ(RowTexts(4), (std::vector<std::string>{"Data Set#3", "", "42", "", ""}))
      << "the new set is named in the legend column at once, as a reload would name it";
  EXPECT_EQ(RowTexts(5), (std::vector<std::string>(5, ""))) << "the next blank row";
  EXPECT_EQ(Drawn(h).numSets, 3);
  EXPECT_EQ(Drawn(h).value(3, 2), 42);
}

TEST_F(DataGrid, LabelsAndLegendsAreEditedInTheirRowAndColumn) {
  GraphHost& h = Open();
  // A cell in row 1 becomes a label row with set 0 and its point, here 2. A cell in column 1
  // becomes a legend row with its set and point 0.
  Edit(1, 3, "February");
  EXPECT_EQ(Applied(h), (Changes{{54, 0, 0, "0"}, {55, 0, 0, "2"}, {2, 0, 2, "February"}}));
  EXPECT_EQ(Drawn(h).label(2), "February");
  Edit(3, 1, "South");
  EXPECT_EQ(Applied(h), (Changes{{54, 0, 0, "2"}, {55, 0, 0, "2"}, {3, 2, 0, "South"}}));
  EXPECT_TRUE(Has(h, {3, 2, 0, "South"}));
  EXPECT_EQ(Drawn(h).legend(2), "South");
}

TEST_F(DataGrid, EachWayOfOpeningACellEditsIt) {
  GraphHost& h = Open();
  struct Case { const char* name; int key; };
  int value = 30;
  for (Case c : {Case{"Ctrl+Enter", rt::KEY_CTRLENTER}, {"Tab", rt::KEY_TAB}, {"Shift+Tab", rt::KEY_SHIFTTAB}}) {
    // The value rises with each pass (31, 32, 33) because an unchanged cell queues nothing, and a
    // repeated number would leave no change to check.
    Edit(3, 2, std::to_string(++value), c.key);
    EXPECT_EQ(Applied(h).back(), (Change{1, 2, 1, std::to_string(value)})) << c.name;
  }
  desk.doubleClickCell(tb(), "?DataGrid", 2, 3);
  ASSERT_FALSE(tb()->hidden(editor()));
  EXPECT_EQ(tb()->text(editor()), "12") << "the editor starts with the cell's text";
  EXPECT_EQ(tb()->focus(), editor());
  desk.type(tb(), editor(), "99");
  EXPECT_EQ(Applied(h).back(), (Change{1, 1, 2, "99"}));
}

TEST_F(DataGrid, TheArrowsMoveTheCurrentCell) {
  Open();
  desk.press(tb(), "?DataGrid", rt::KEY_RIGHT);
  desk.press(tb(), "?DataGrid", rt::KEY_RIGHT);
  // From row 2, column 2, where the grid opens, two steps right and one down lead to row 3, column
  // 4: set 2, point 3, with the value 23.
  desk.press(tb(), "?DataGrid", rt::KEY_DOWN);
  EXPECT_EQ(rt::currentColumn(*tb(), grid()), 4);
  EXPECT_EQ(Selected("?DataGrid"), 3);
  desk.press(tb(), "?DataGrid", rt::KEY_CTRLENTER);
  EXPECT_EQ(tb()->text(editor()), "23");
}

TEST_F(DataGrid, NothingIsQueuedForAnUnchangedCellOrTheLabelsHeading) {
  GraphHost& h = Open();
  // "11" is what the cell already holds, so accepting it must neither queue a change nor update
  // the host.
  Edit(2, 2, "11");
  EXPECT_TRUE(Applied(h).empty());
  EXPECT_EQ(h.updates, 0);
  // Done step by step because Edit asserts that the editor opens, and here it must stay hidden.
  desk.clickCell(tb(), "?DataGrid", 1, 1);
  desk.press(tb(), "?DataGrid", rt::KEY_CTRLENTER);
  EXPECT_TRUE(tb()->hidden(editor())) << "\"Labels-->\" is not edited";
}

TEST_F(DataGrid, MovingToAnotherRowCommitsTheEditWhereItWasMade) {
  GraphHost& h = Open();
  desk.clickCell(tb(), "?DataGrid", 2, 3);
  desk.press(tb(), "?DataGrid", rt::KEY_CTRLENTER);
  rt::input::edit(*tb(), editor(), "55");  // typed, not yet accepted
  tb()->update(editor());
  // The selection moves while the edit is still open, so the commit has to use the cell where the
  // editor was opened: 55 belongs to set 1, point 2, not to the newly selected set 2.
  desk.selectRow(tb(), "?DataGrid", 3);
  EXPECT_EQ(Applied(h), (Changes{{54, 0, 0, "1"}, {55, 0, 0, "2"}, {1, 1, 2, "55"}}));
  EXPECT_EQ(Cell(2, 3), "55");
  EXPECT_EQ(Cell(3, 3), "22") << "the row moved to keeps its own value";
  EXPECT_TRUE(tb()->hidden(editor()));
}

TEST_F(DataGrid, CtrlRDeletesTheHighlightedSetAndTheLaterSetsMoveUp) {
  std::vector<Row> rows = kTwoByThree;
  // A third set with a value and a legend, so that there is something to move up when set 2 goes.
  rows.push_back({1, 3, 1, "31"});
  rows.push_back({3, 3, 0, "West"});
  GraphHost& h = Open(rows);
  desk.selectRow(tb(), "?DataGrid", 3);  // set 2
  desk.press(tb(), "?DataGrid", rt::KEY_CTRL | 'R');
  // One change stands for the whole deletion; the renumbering of later sets is not queued row by
  // row.
  EXPECT_EQ(Applied(h), (Changes{{56, 2, 0, "0"}}));
  EXPECT_FALSE(Has(h, {1, 2, 1, "21"}));
  EXPECT_TRUE(Has(h, {1, 2, 1, "31"})) << "set 3 is set 2 now";
  EXPECT_TRUE(Has(h, {3, 2, 0, "West"}));
  EXPECT_EQ(gk::DataGridQueue.records(), 4) << "the grid was built anew from the graph";
  EXPECT_EQ(Cell(3, 1), "West");
  EXPECT_EQ(desk.beeps(), 0);
  // After the deletion row 4 is blank again: labels, two sets, blank. There is no set to delete,
  // so the key only beeps.
  desk.selectRow(tb(), "?DataGrid", 4);  // the blank row
  desk.press(tb(), "?DataGrid", rt::KEY_CTRL | 'R');
  EXPECT_EQ(desk.beeps(), 1);
  EXPECT_TRUE(Applied(h).empty());
}

TEST_F(DataGrid, CtrlDeleteDeletesThePointOfTheCurrentColumnAndTheLaterPointsMoveLeft) {
  GraphHost& h = Open();
  desk.clickCell(tb(), "?DataGrid", 2, 3);  // point 2
  desk.press(tb(), "?DataGrid", rt::KEY_CTRL | rt::KEY_DELETE);
  EXPECT_EQ(Applied(h), (Changes{{57, 0, 2, "0"}}));
  EXPECT_TRUE(Has(h, {2, 0, 2, "Mar"})) << "the label moved with its point";
  EXPECT_TRUE(Has(h, {1, 2, 2, "23"}));
  // Point 3 of set 1 has moved to point 2, and no copy may remain at its old place.
  EXPECT_FALSE(Has(h, {1, 1, 3, "13"}));
  EXPECT_EQ(rt::cellColumns(*tb(), grid()), 4) << "evGraphReshaped set the columns anew";
  EXPECT_EQ(RowTexts(1), (std::vector<std::string>{"Labels-->", "Jan", "Mar", ""}));
  // The blank column is 4 now, not 5, since one point is gone. Each of the two refusals beeps
  // once.
  for (int column : {1, 4}) {  // the legend column and the blank one
    desk.clickCell(tb(), "?DataGrid", 2, column);
    desk.press(tb(), "?DataGrid", rt::KEY_CTRL | rt::KEY_DELETE);
  }
  EXPECT_EQ(desk.beeps(), 2);
  EXPECT_TRUE(Applied(h).empty());
}

TEST_F(DataGrid, AWideGridScrollsPastTheLegendColumn) {
  std::vector<Row> rows;
  for (int p = 1; p <= 12; ++p) rows.push_back({1, 1, p, std::to_string(p)});
  Open(rows);
  // The legend column, twelve points and the blank column.
  EXPECT_EQ(rt::cellColumns(*tb(), grid()), 14);
  // Ten steps from column 2 end at column 12, which is point 11; hence the "11" in the editor at
  // the end.
  for (int i = 0; i < 10; ++i) desk.press(tb(), "?DataGrid", rt::KEY_RIGHT);
  EXPECT_EQ(rt::currentColumn(*tb(), grid()), 12);
  EXPECT_GT(rt::firstScrolledColumn(*tb(), grid()), 2);
  EXPECT_FALSE(rt::columnShown(*tb(), grid(), 2));
  EXPECT_FALSE(rt::cellRect(*tb(), grid(), 2, 1).empty()) << "the legend column stays";
  rt::CellRect current = rt::cellRect(*tb(), grid(), 2, 12);
  const rt::Control& g = tb()->control(grid());
  ASSERT_FALSE(current.empty());
  // The current cell must be scrolled fully into view, its right edge included, or the editor
  // would reach beyond the grid.
  EXPECT_LE(current.x + current.w, g.x + g.w);
  desk.press(tb(), "?DataGrid", rt::KEY_CTRLENTER);
  EXPECT_EQ(tb()->text(editor()), "11");
}

TEST_F(DataGrid, SetsFurtherDownAreEditedWhereTheGridHasScrolledTo) {
  std::vector<Row> rows;
  for (int s = 1; s <= 12; ++s) rows.push_back({1, s, 1, std::to_string(10 * s)});
  GraphHost& h = Open(rows);
  // Without this the grid might show row 12 unscrolled, and the test would prove nothing about
  // scrolling.
  ASSERT_LT(tb()->visibleRows(grid()), 13) << "more sets than the grid shows at once";
  Edit(12, 2, "125");  // set 11
  EXPECT_EQ(Applied(h).back(), (Change{1, 11, 1, "125"}));
  const rt::Control& e = tb()->control(editor());
  const rt::Control& g = tb()->control(grid());
  // The editor has to be placed by the row's position on screen; placed by its number in the
  // queue, it would lie below the grid.
  EXPECT_LE(e.y + e.h, g.y + g.h) << "the editor lies inside the grid";
}

