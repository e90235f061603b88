// Texts that fit: list columns and entries as wide as the widest text their
// picture allows, where the window has the room.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

#include <algorithm>
#include <cstring>

#include "platform/qt/fit_text.h"
#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"
#include "platform/units/units.h"
#include "tests/qt_common/qt_app.h"

namespace {

// Checks how wide list columns and entries become for their texts, first as sums and then in real
// widgets. The tables of cases call fitColumns and fitEntry with plain pixel widths, so their
// rules show in numbers without a window. The later tests open a window in a procedure on the
// runtime, let the backend settle and measure the widgets of the view found by its title. They
// finish with rt::shutdown, which ends the procedure's accept loop.
TEST(FitText, ColumnsTakeTheRoomTheirListLeavesTheNarrowestNeedFirstThenFromTheWidest) {
  struct Case {
    const char* what;
    // Pixels, one value per column from the left: the width the column has, and the width its
    // texts ask for.
    std::vector<int> own, needed;
    // What the list has left beyond the sum of own. Below zero the columns overflow the list by
    // that much; at zero a column can grow only by what another gives up.
    int room;
    std::vector<int> expected;
  };
  // With 50 of room the second column first gets the 20 it lacks (40 to 60) and the first gets the
  // other 30 (100 to 130). With no room {180, 37} becomes {167, 50}: 13 pixels change sides and
  // the sum stays 217. A widest column of 100 gives at most 25, so a room of -30 is not wholly
  // met: {75, 40} is still 5 wider than the 110 the list has.
  for (const Case& c : {
           Case{"everything fits already", {100, 40}, {90, 30}, 50, {100, 40}},
           Case{"room for all", {100, 40}, {120, 60}, 50, {120, 60}},
           Case{"the code first, the name gets the rest", {100, 40}, {200, 60}, 50, {130, 60}},
           Case{"no room: the code takes from the name", {180, 37}, {300, 50}, 0, {167, 50}},
           Case{"the widest keeps three quarters of its own", {100, 40}, {200, 90}, 0, {75, 65}},
           Case{"room first, then the widest", {100, 40}, {200, 80}, 10, {75, 75}},
           Case{"a lone column takes from nobody", {100}, {200}, 0, {100}},
           Case{"columns overflowing their list: the widest gives the overflow", {100, 40}, {100, 40}, -10,
                {90, 40}},
           Case{"then what it can to a column still short", {100, 40}, {200, 60}, -10, {75, 55}},
           Case{"never below three quarters of its own", {100, 40}, {200, 60}, -30, {75, 40}},
           Case{"a column wider than its text gives the rest to a cut one", {60, 50, 40}, {90, 50, 15}, 0,
                {85, 50, 15}},
           Case{"a mark column's spare room makes up for the overflow first, then a cut heading",
                {20, 40, 40}, {10, 40, 50}, -5, {10, 40, 45}},
           Case{"a giver keeps what its own text needs", {60, 40}, {100, 30}, 0, {70, 30}},
       })
    EXPECT_EQ(qtb::fitColumns(c.own, c.needed, c.room), c.expected) << c.what;
}

// What the rows show now says what a column uses: a wide date column and a
// mark column give what they do not use, to a name that is cut and to the
// overflow, but never below their own texts.
TEST(FitText, ColumnsGiveTheRoomTheirShownTextsLeave) {
  struct Case {
    const char* what;
    // A column wider than its shown text has width to spare even when needed is larger: own 60,
    // needed 93 and shown 53 leave 7 to give.
    std::vector<int> own, needed, shown;
    int room;
    std::vector<int> expected;
  };
  // In the first case the second column gives 7 (60 to 53): 2 for the overflow, 2 to bring the
  // name to its 110, and 3 for the last column. In the second case 240 pixels must become 213, and
  // the first two columns give 10 and 17. In the last case both columns are already narrower than
  // their shown texts, so one of them gives all 10 and stays above three quarters of its 50.
  for (const Case& c : {
           Case{"a name cut beside wide short columns", {108, 60, 47}, {169, 93, 60}, {110, 53, 25}, -2,
                {110, 53, 50}},
           Case{"the menu list: the overflow comes out of the mark column", {23, 69, 47, 47, 54},
                {17, 62, 60, 60, 60}, {6, 41, 45, 45, 49}, -27, {13, 52, 47, 47, 54}},
           Case{"nothing spare: the widest gives the overflow, as without rows", {50, 50}, {80, 80}, {60, 60}, -10,
                {40, 50}},
       })
    EXPECT_EQ(qtb::fitColumns(c.own, c.needed, c.room, c.shown), c.expected) << c.what;
}

TEST(FitText, AnEntryGrowsRightUpToTheNextControlOnItsLine) {
  // Its left side is at 50 and the edge passed below is 250, so it can be 200 wide at most.
  const QRect entry(50, 10, 40, 12);
  struct Case {
    const char* what;
    int needed;
    std::vector<QRect> others;
    int expected;
  };
  // The button at 120 leaves 70 pixels from the entry's left side, and the entry stops 3 short of
  // it, at 67. The button starts higher, but its rows 8 to 21 meet the entry's 10 to 21, so it is
  // on the same line. The prompt covers 5 to 44, left of the entry, and takes no room from it.
  for (const Case& c : {
           Case{"wide enough already", 30, {}, 40},
           Case{"free to the edge", 70, {}, 70},
           Case{"up to the edge at most", 500, {}, 200},
           Case{"a button on its line stops it", 100, {{120, 8, 40, 14}}, 67},
           Case{"a control on another line does not", 100, {{60, 40, 40, 14}}, 100},
           Case{"a prompt to its left does not", 100, {{5, 10, 40, 12}}, 100},
       })
    EXPECT_EQ(qtb::fitEntry(entry, c.needed, c.others, 250), c.expected) << c.what;
}

TEST(FitText, ThePicturesWidestText) {
  (void)app();
  // Both sides of each comparison measure with these metrics, so the test holds whichever font the
  // machine really supplies.
  QFontMetrics m(qtb::mapFont(rt::Font{"MS Sans Serif", 8, 0}));
  EXPECT_EQ(qtb::widestText("@S5", m), m.horizontalAdvance("WWWWW"));
  EXPECT_EQ(qtb::widestText("s7", m), m.horizontalAdvance("WWWWWWW")) << "a list column's picture";
  EXPECT_EQ(qtb::widestText("@N_5", m), m.horizontalAdvance("00000"));
  EXPECT_EQ(qtb::widestText("", m), 0);
  // The third argument is the field's length, which caps a text picture: five Ws, not twenty.
  EXPECT_EQ(qtb::widestText("@S20", m, 5), m.horizontalAdvance("WWWWW")) << "a field of five";
  EXPECT_EQ(qtb::widestText("@N_5", m, 2), m.horizontalAdvance("00000")) << "a number shows its digits";
}

#pragma pack(push, 1)
// The record in the queue's buffer, 25 bytes long. kRow repeats the offsets and lengths by hand (0
// and 20, 20 and 5), so a change to a field here needs the same change there.
struct Row {
  char name[20];
  char code[5];
};
#pragma pack(pop)
const rt::Layout kRow{"ROW", sizeof(Row), {{"ROW:NAME", rt::FieldType::String, 0, 20}, {"ROW:CODE", rt::FieldType::String, 20, 5}}};

// One row in a queue, shown by a window `d` (list control 1) on a runtime
// thread until the runtime is shut down.
void showRow(rt::Queue<Row>& rows, const char* name, const char* code, rt::WindowDef d) {
  rows.clear();
  // The smaller of the two lengths keeps a long text inside its field. The terminator is not
  // copied, so a text of full length ends without a null.
  std::memcpy(rows.buffer.name, name, std::min<std::size_t>(20, std::strlen(name)));
  std::memcpy(rows.buffer.code, code, std::min<std::size_t>(5, std::strlen(code)));
  rows.add();
  // The procedure outlives this call: d is copied into it, but rows is held by reference, so the
  // caller's queue must live until the runtime is shut down.
  rt::start([&rows, d] {
    rt::Window w(d);
    w.open();
    // 1 is the control's place in d.controls, counted from one, so the list has to be the first
    // control.
    w.bind(1, &rows);
    w.display();
    while (w.accept()) {
    }
  });
}

// A list too narrow for its format: the name gives the code what it needs,
// and a code column whose picture is wider than its field asks only for
// what the field holds.
TEST(FitText, ACodeColumnInATightListTakesFromTheName) {
  (void)app();
  qtb::QtBackend backend;
  rt::Queue<Row> rows(kRow);
  rt::WindowDef d;
  d.title = "Tight";
  d.w = 130;
  d.h = 80;
  rt::ControlDef list = rt::control(rt::ControlKind::List, "?LIST", "", 4, 4, 116, 60);
  // The columns take 84 + 24 = 108 of the list's 116 units before the frame and the scroll bar
  // have theirs. The code's picture allows 20 characters, while its field in Row holds 5.
  list.format = "84L(1)|_~Name~@S20@24L(1)|_~Code~@S20@";
  list.vscroll = true;
  d.controls = {list};
  showRow(rows, "Brownies", "BROWN", d);
  backend.settle();
  qtb::WindowView* v = backend.viewByTitle("Tight");
  ASSERT_NE(v, nullptr);
  auto* shown = qobject_cast<qtb::ListWidget*>(v->widget(1));
  ASSERT_NE(shown, nullptr);
  QTreeView* tree = shown->view();
  QFontMetrics cells(tree->font());
  EXPECT_GE(tree->columnWidth(1), cells.horizontalAdvance("WWWWW") + qtb::kCellMargin - 1);
  // Ten Ws lie between the five the field holds and the twenty the picture allows, so the limit
  // tells the two apart whatever the font.
  EXPECT_LT(tree->columnWidth(1), cells.horizontalAdvance("WWWWWWWWWW")) << "five characters, not twenty";
  EXPECT_GE(tree->columnWidth(0), v->units().px(84) * 3 / 4) << "the name keeps three quarters";
  // The viewport leaves out the scroll bar and the frame, so this is the room the columns really
  // have.
  EXPECT_LE(tree->columnWidth(0) + tree->columnWidth(1), tree->viewport()->width()) << "nothing cut at the edge";
  // Ends the window's loop while rows, which it reads by reference, still exists.
  rt::shutdown();
}

// The beginning browse's list and entries: a five-character code fits five
// capital Ws, in the column and in an entry.
TEST(FitText, ACodeColumnAndACodeEntryShowFiveCapitalWs) {
  (void)app();
  qtb::QtBackend backend;
  rt::Queue<Row> rows(kRow);
  std::string code = "WWWWW";
  rt::WindowDef d;
  d.title = "Fitting";
  d.w = 195;
  d.h = 100;
  rt::ControlDef listDef = rt::control(rt::ControlKind::List, "?LIST", "", 4, 4, 186, 60);
  listDef.format = "80L(1)|_~Name~@S20@24L(1)|_~Code~@S5@";
  listDef.vscroll = true;
  rt::ControlDef entry = rt::control(rt::ControlKind::Entry, "?CODE", "", 40, 70, 28, 10);
  entry.picture = "@S5";
  entry.use = rt::Use::of(code);
  // The order gives the numbers used below: list 1, prompt 2, entry 3. The prompt ends at 34, left
  // of the entry at 40, so it does not stop the entry from growing.
  d.controls = {listDef, rt::control(rt::ControlKind::Prompt, "?CODE:PROMPT", "Code:", 4, 70, 30, 10), entry};
  showRow(rows, "Wide Code", "WWWWW", d);
  backend.settle();
  qtb::WindowView* v = backend.viewByTitle("Fitting");
  ASSERT_NE(v, nullptr);
  auto* list = qobject_cast<qtb::ListWidget*>(v->widget(1));
  ASSERT_NE(list, nullptr);
  QTreeView* tree = list->view();
  QFontMetrics cells(tree->font());
  EXPECT_GE(tree->columnWidth(1), cells.horizontalAdvance("WWWWW") + qtb::kCellMargin - 1);
  // The columns take only 104 of the list's 186 units here, so the code can grow without taking
  // anything from the name.
  EXPECT_GE(tree->columnWidth(0), v->units().px(80)) << "the name keeps at least its own width";
  EXPECT_LE(tree->columnWidth(0) + tree->columnWidth(1), list->width()) << "the columns stay inside the list";

  auto* e = qobject_cast<QLineEdit*>(v->widget(3));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->text(), "WWWWW");
  EXPECT_GE(e->width(), QFontMetrics(e->font()).horizontalAdvance("WWWWW") + 6);
  EXPECT_GT(e->width(), v->units().px(28)) << "wider than the layout drew it";
  rt::shutdown();
}

// The toolbox's Text page: three long titles in a group box narrower than
// the window. Their entries grow for the text, but stay inside the box.
TEST(FitText, AnEntryInAGroupBoxGrowsNoFurtherThanTheBox) {
  (void)app();
  qtb::QtBackend backend;
  rt::start([] {
    rt::WindowDef d;
    d.title = "Grouped";
    d.w = 200;
    d.h = 100;
    rt::ControlDef group = rt::control(rt::ControlKind::Group, "?GROUP", "Text Options", 2, 4, 140, 60);
    // The entry ends at 55 + 83 = 138 and the box at 2 + 140 = 142, while the window goes on to
    // 200. Forty wide characters would run past the box if only the window's edge stopped them.
    rt::ControlDef entry = rt::control(rt::ControlKind::Entry, "?TITLE", "", 55, 15, 83, 10);
    entry.picture = "@s40";
    d.controls = {group, entry};
    rt::Window w(d);
    w.open();
    while (w.accept()) {
    }
  });
  backend.settle();
  qtb::WindowView* v = backend.viewByTitle("Grouped");
  ASSERT_NE(v, nullptr);
  QWidget* g = v->widget(1);
  QWidget* e = v->widget(2);
  ASSERT_TRUE(g && e);
  EXPECT_GE(e->width(), v->units().px(83)) << "its own width at least";
  EXPECT_LT(e->geometry().right(), g->geometry().right()) << "inside the box's border";
  rt::shutdown();
}

}  // namespace
