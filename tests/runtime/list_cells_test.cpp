// Cells of a list and the controls laid over them: where a cell lies in the
// model, controls made while a window is open, alerted keys.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/headless/desk.h"
#include "platform/runtime/input.h"
#include "platform/runtime/list_cells.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"

using namespace rt;

namespace {

#pragma pack(push, 1)
// The byte offsets follow from the member order: ingredient at 0, measure at 15, qty at 23, 25
// bytes in all. kRow repeats those offsets and lengths by hand, so a change here has to be made
// there too.
struct Row {
  char ingredient[15];
  char measure[8];
  unsigned char qty[2];
};
#pragma pack(pop)

// The place in this list, counted from 1, is the field's number: Ingredient 1, Measure 2, Qty 3.
// The #n# marks in kByMeasure and the argument of columnOfField() are these numbers, so reordering
// the fields changes both.
const Layout kRow{"",
                  sizeof(Row),
                  {{"Ingredient", FieldType::String, 0, 15},
                   {"Measure", FieldType::String, 15, 8},
                   {"Qty", FieldType::Decimal, 23, 2}}};

// Measure, Qty, Ingredient: the fields in another order than the queue's.
constexpr const char* kByMeasure =
    "32L(1)|_#2#~Measure~@S8@20R(1)|_#3#~Qty~@N3@60L(1)|_#1#~Ingredient~@S15@";

// These are the positions, counted from 1, of the two controls in listWindow(). They must keep the
// order of d.controls.
enum : int { LIST = 1, OK = 2 };

// The sizes are chosen for the arithmetic in the tests: the list is 100 by 52, so inside a frame
// of 1 on each side there are 98 by 50 units. Font, style and colours are set so that a control
// laid over a cell has something recognisable to take on.
WindowDef listWindow() {
  WindowDef d;
  d.title = "Cells";
  ControlDef list = control(ControlKind::List, "?LIST", "", 10, 20, 100, 52);
  list.format = kByMeasure;
  list.imm = true;
  list.font = Font{"Arial", 10, FONT_BOLD};
  list.color = 0x102030;
  list.background = 0xFFFFE0;
  d.controls = {list, control(ControlKind::Button, "?OK", "OK", 120, 20, 30, 12)};
  return d;
}

// Tests on this fixture work on the model alone: the window is neither opened nor run by a thread,
// so calls go straight to it and results can be read at once.
class ListCells : public ::testing::Test {
 protected:
  // The metrics are given in hundredths of a unit, so 1200 stands for headings 12 units high. They
  // differ from the row height on purpose of the sums: a mix-up of the two shows in y.
  void SetUp() override {
    // A row is 10 units, the headings 12, the frame 2 (1 on each side).
    setListMetrics(1000, 1200, 200);
    for (const char* name : {"Salt", "Flour", "Milk"}) {
      // The buffer is cleared before it is filled, then add() appends it as the next row: Salt is
      // row 1, Flour row 2, Milk row 3.
      clearRecord(kRow, &rows.buffer);
      setString(rows.buffer.ingredient, 15, name);
      setString(rows.buffer.measure, 8, "cup");
      packDecimal(rows.buffer.qty, 2, 2);
      rows.add();
    }
    w.bind(LIST, &rows);
  }
  // The metrics are shared beyond this fixture, so the headings go back to 10 units for whatever
  // test runs next.
  void TearDown() override { setListMetrics(1000, 1000, 200); }

  // Declared before w, so that w, which is bound to this queue, is destroyed first.
  Queue<Row> rows{kRow};
  Window w{listWindow()};
};

}  // namespace

// Columns are 32, 20 and 60 wide, so they start at 11, 43 and 63. The third would reach 123, but
// the inner edge is at 10 + 100 - 1 = 109, which leaves 46. Row 3 starts at 33 + 2 * 10 = 53.
TEST_F(ListCells, CellsLieInsideTheFrameUnderTheHeadingsInFormatOrder) {
  struct Case {
    int row, column;
    CellRect want;
  };
  // x: 10 + 1 (frame) + the widths before; y: 20 + 1 + 12 (headings) + rows.
  for (Case c : {Case{1, 1, {11, 33, 32, 10}}, Case{1, 2, {43, 33, 20, 10}},
                 Case{3, 2, {43, 53, 20, 10}},
                 // The last column is cut at the list's inner edge (109).
                 Case{2, 3, {63, 43, 46, 10}}}) {
    CellRect r = cellRect(w, LIST, c.row, c.column);
    // The four numbers are compared as one vector, so a failure prints the whole rectangle.
    EXPECT_EQ(std::vector<int>({r.x, r.y, r.w, r.h}),
              std::vector<int>({c.want.x, c.want.y, c.want.w, c.want.h}))
        << "row " << c.row << " column " << c.column;
  }
}

TEST_F(ListCells, CellsThatAreNotShownHaveNoRectangle) {
  // Rows and columns count from 1, so the pairs try 0 and one past the end in both directions,
  // with three rows and three columns.
  for (std::pair<int, int> rc : {std::pair{0, 1}, std::pair{4, 1}, std::pair{1, 0}, std::pair{1, 4}})
    EXPECT_TRUE(cellRect(w, LIST, rc.first, rc.second).empty()) << rc.first << "," << rc.second;
  EXPECT_TRUE(cellRect(w, OK, 1, 1).empty()) << "a button has no cells";
  // Three rows of 10 fit below the headings of a 52-unit list; a fourth
  // row exists but is not shown.
  rows.add();
  // Below the headings 52 - 2 - 12 = 38 units remain. Row 3 ends at 30 of them; row 4 would end at
  // 40, and a row that does not fit whole counts as not shown.
  EXPECT_FALSE(cellRect(w, LIST, 3, 1).empty());
  EXPECT_TRUE(cellRect(w, LIST, 4, 1).empty());
}

// The field number is looked up among the #n# marks of the format: #2# stands first, so field 2 is
// column 1. A field without a column gives 0, which is no valid column.
TEST_F(ListCells, ColumnsAreFoundByTheFieldTheyShow) {
  EXPECT_EQ(cellColumns(w, LIST), 3);
  EXPECT_EQ(columnOfField(w, LIST, 2), 1);
  EXPECT_EQ(columnOfField(w, LIST, 3), 2);
  EXPECT_EQ(columnOfField(w, LIST, 1), 3);
  EXPECT_EQ(columnOfField(w, LIST, 4), 0);
  EXPECT_EQ(cellShownText(w, LIST, 2, 3), "Flour");
  EXPECT_EQ(cellShownText(w, LIST, 2, 2), "  2") << "through the column's picture";
}

// Row 2, column 2 is the Qty of Flour. The position is the one cellRect() gives, 33 + 10 = 43
// down; font and colours come from the list, the alignment from the column's "20R" and the text
// from the cell as shown.
TEST_F(ListCells, APlacedControlTakesTheCellsPlaceAndLook) {
  ASSERT_TRUE(w.create(101, ControlKind::Entry));
  ASSERT_TRUE(placeOverCell(w, 101, LIST, 2, 2));
  const Control& e = w.control(101);
  EXPECT_EQ(std::vector<int>({e.x, e.y, e.w, e.h}), std::vector<int>({43, 43, 20, 10}));
  EXPECT_EQ(e.font.name, "Arial");
  EXPECT_EQ(e.font.style, FONT_BOLD);
  EXPECT_EQ(e.color, 0x102030);
  EXPECT_EQ(e.background, 0xFFFFE0);
  EXPECT_EQ(e.def.align, 'R');
  EXPECT_EQ(w.text(101), "  2");
  EXPECT_EQ(e.overCell.list, LIST);
  EXPECT_EQ(e.overCell.row, 2);
  EXPECT_EQ(e.overCell.column, 2);

  EXPECT_FALSE(placeOverCell(w, 101, LIST, 9, 1)) << "a row that is not there";
  EXPECT_EQ(w.control(101).overCell.row, 2) << "and nothing changed";
  releaseFromCell(w, 101);
  // A list number of 0 marks a control that lies over no cell.
  EXPECT_EQ(w.control(101).overCell.list, 0);
  EXPECT_EQ(w.control(101).x, 43) << "released, it stays where it was";
}

// 0 means that no column has been chosen yet. A number past the end is brought back to the last
// column, so 7 becomes 3.
TEST_F(ListCells, TheCurrentColumnStaysAmongTheColumns) {
  EXPECT_EQ(currentColumn(w, LIST), 0);
  setCurrentColumn(w, LIST, 2);
  EXPECT_EQ(currentColumn(w, LIST), 2);
  setCurrentColumn(w, LIST, 7);
  EXPECT_EQ(currentColumn(w, LIST), 3);
}

// Created controls have numbers picked by the caller, above those of the definition and with gaps
// allowed: 101 and 103 exist here without 102. They are listed by createdControls() and left out
// of controlCount().
TEST(CreatedControls, LiveAboveTheDefinitionUntilDestroyed) {
  Window w(listWindow());
  EXPECT_FALSE(w.create(2, ControlKind::Entry)) << "a number of the definition";
  EXPECT_FALSE(w.create(-1, ControlKind::Entry));
  EXPECT_FALSE(w.has(101));
  ASSERT_TRUE(w.create(101, ControlKind::Entry));
  ASSERT_TRUE(w.create(103, ControlKind::Spin));
  EXPECT_TRUE(w.has(101));
  EXPECT_FALSE(w.has(102));
  EXPECT_TRUE(w.hidden(101)) << "shown once it is placed";
  EXPECT_EQ(w.controlCount(), 2) << "the definition's numbering does not move";
  EXPECT_EQ(w.createdControls(), (std::vector<int>{101, 103}));

  ASSERT_TRUE(w.create(101, ControlKind::DropList));
  EXPECT_EQ(w.control(101).def.kind, ControlKind::DropList) << "made anew";
  // Gives 103 the focus first, so that destroying it has a focus to clear.
  w.select(103);
  w.destroy(103);
  EXPECT_FALSE(w.has(103));
  EXPECT_EQ(w.focus(), 0) << "the focus goes with it";
  EXPECT_EQ(w.createdControls(), (std::vector<int>{101}));
}

// The bound variables belong to the test and not to the body, so they can be read here after the
// desk has typed into the window.
TEST(CreatedControls, ShowAndWriteBackTheirVariables) {
  hl::Desk desk;
  char measure[8];
  setString(measure, 8, "lb");
  std::string name = "Salt";
  std::int32_t qty = 3;
  desk.start([&] {
    Window w(listWindow());
    w.open();
    w.create(101, ControlKind::Entry);
    w.use(101, Use::of(name));
    w.create(102, ControlKind::DropList);
    w.setItems(102, "cup|gallon|lb");
    w.use(102, Use::of(measure));
    w.create(103, ControlKind::Spin);
    w.setRange(103, 0, 99);
    w.use(103, Use::of(qty));
    // Comes after the last use(), so the three variables are bound when the controls are
    // displayed.
    w.display();
    while (w.accept()) {
    }
  });
  Window* w = desk.window("Cells");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->text(101), "Salt");
  // "lb" is the third of the items, and choices count from 1.
  EXPECT_EQ(w->selected(102), 3);
  EXPECT_EQ(w->text(103), "3");
  EXPECT_EQ(w->control(103).def.rangeHigh, 99);
  // Created controls start hidden and none is placed over a cell here, so they are shown by hand
  // before the desk uses them.
  for (int f : {101, 102, 103}) w->unhide(f);
  desk.type(w, 101, "Pepper");
  desk.choose(w, 102, 1);
  desk.type(w, 103, "7");
  EXPECT_EQ(name, "Pepper");
  EXPECT_EQ(getString(measure, 8), "cup");
  EXPECT_EQ(qty, 7);
  desk.close(w);
}

TEST(AlertedKeys, AreReportedInsteadOfActedOn) {
  hl::Desk desk;
  std::vector<std::pair<int, int>> events;  // event, key
  desk.start([&] {
    Window w(listWindow());
    w.alert(LIST, KEY_DOWN);
    w.alert(OK, KEY_ENTER);
    w.open();
    // Events of the window itself have field 0 and are dropped, except the loss of focus, which
    // the last step looks for.
    while (w.accept())
      if (w.field() != 0 || w.event() == EVENT_LOSEFOCUS) events.emplace_back(w.event(), w.keyCode());
  });
  Window* w = desk.window("Cells");
  ASSERT_NE(w, nullptr);
  using Events = std::vector<std::pair<int, int>>;
  desk.press(w, "?LIST", KEY_DOWN);
  EXPECT_EQ(events, (Events{{EVENT_ALERTKEY, KEY_DOWN}})) << "no line down";
  events.clear();
  desk.press(w, "?OK", KEY_ENTER);
  // Moving from the list to the button reports EVENT_SELECTED with key 0 first; the alerted key
  // follows in place of EVENT_ACCEPTED.
  EXPECT_EQ(events, (Events{{EVENT_SELECTED, 0}, {EVENT_ALERTKEY, KEY_ENTER}})) << "the button is not pressed";
  events.clear();
  w->unalert(LIST);
  desk.press(w, "?LIST", KEY_DOWN);
  // With the alert gone the key has its usual effect. The list has imm set, so that effect is a
  // scroll event for the program.
  EXPECT_EQ(events, (Events{{EVENT_SELECTED, 0}, {EVENT_SCROLLDOWN, KEY_DOWN}}));
  events.clear();
  desk.deactivate(w);
  EXPECT_EQ(events, (Events{{EVENT_LOSEFOCUS, 0}}));
  desk.close(w);
}
