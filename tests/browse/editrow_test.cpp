// The row editor's protocol, driven headless through a small window: a list
// of ingredient rows, Save, Abort and Other buttons, a second list, and the
// row updater's caller loop, which notes every EditState it is given.
#include <gtest/gtest.h>

#include <cstddef>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "browse/editrow.h"
#include "browse/qnbrowse.h"
#include "platform/headless/desk.h"
#include "platform/runtime/events.h"
#include "platform/runtime/list_cells.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"
#include "tests/browse/browse_driver.h"

using namespace qnb;

namespace {

// Not packed: the quantity is bound to its entry as an int32 of its own
// (rt::Use::of), which must be aligned.
struct Ing {
  // The lengths 10 and 8 are repeated in kIng and in the setString and text calls below, so a
  // change here has to be made there as well.
  char name[10];
  char measure[8];
  std::int32_t qty;
};

// The offsets come from offsetof because the struct has padding: name and measure fill 18 bytes,
// and the aligned qty starts at 20, not 18.
const rt::Layout kIng{"",
                      sizeof(Ing),
                      {{"Name", rt::FieldType::String, offsetof(Ing, name), 10},
                       {"Measure", rt::FieldType::String, offsetof(Ing, measure), 8},
                       {"Qty", rt::FieldType::Long, offsetof(Ing, qty), 4}}};

// These numbers follow the order of d.controls in run(): the list is 1, Save 2, Abort 3, Other 4
// and the recipes 5. Reordering that list without this enum would aim the tests at the wrong
// controls.
enum : int { LIST = 1, SAVE, ABORT, OTHER, RECIPES };
enum : int { EVENT_EDIT = rt::EVENT_USER + 100 };
// The editor numbers its controls by field, base + field - 1, so these names hold only while the
// base is 101 (or 0, which counts as 101).
enum : int { NAME_EDIT = 101, MEASURE_EDIT, QTY_EDIT };

// The number between the # signs is the queue field a column shows. Here columns 1, 2, 3 show
// fields 1, 2, 3.
constexpr const char* kInOrder = "40L(1)|_#1#~Name~@S10@32L(1)|_#2#~Measure~@S8@20R(1)|_#3#~Qty~@N3@";
// The same three columns moved: column 1 shows field 2, column 2 field 3 and column 3 field 1, so
// a column number and a field number can no longer be mistaken for each other.
constexpr const char* kByMeasure = "32L(1)|_#2#~Measure~@S8@20R(1)|_#3#~Qty~@N3@40L(1)|_#1#~Name~@S10@";

std::string text(const char* s, std::size_t n) { return rt::getString(s, n); }

// The window and its row updater.
struct EditWindow {
  // Set before the window starts.
  std::string format = kInOrder;
  // Field numbers in the order Tab visits them. It is separate from the order of the columns in
  // format.
  std::string order = "1,2,3";
  std::uint8_t base = 101;
  bool premade = false;  // the controls exist before the first edit
  // The caller's answers; empty = the usual ones.
  std::function<bool(int left)> refuse;     // EditFieldLeft: true refuses the field
  std::function<std::uint8_t()> onSave;     // EditSave: EditHold to leave
  std::function<std::uint8_t()> onStop;     // EditStopped: EditHold to leave

  // Live.
  rt::Window* w = nullptr;
  rt::Queue<Ing> rows{kIng};
  // A working copy of the row. The edit controls are bound to its members, so typing changes this
  // record and the queue row stays as it was until EditSave copies it back.
  Ing rec{};
  std::vector<int> states;  // every EditState the caller was given
  std::vector<int> left;    // EditLeftControl at each EditFieldLeft
  std::vector<int> after;   // events the window saw outside an edit
  std::vector<int> created; // controls that existed at EditConfigure/EditReady
  int resumeAt = 0;         // EditResumeControl at the last stop
  int saves = 0;
  // The variables as the last call left them (they belong to the window's thread).
  int rowEdited = 0, backedOut = 0;

  // The window's whole life, run through desk.start. Outside an edit, events arrive in the accept
  // loop here; during one, control stays in editRow(), whose loop gets its states from
  // QNB_EDITROW, until the edit is idle.
  void run() {
    for (const char* n : {"Salt", "Flour", "Milk"}) {
      // This clears the buffer and not the rows already added: after the loop Salt, Flour and Milk
      // are rows 1, 2 and 3.
      rows.clear();
      rt::setString(rows.buffer.name, 10, n);
      rt::setString(rows.buffer.measure, 8, "cup");
      rows.buffer.qty = 2;
      rows.add();
    }
    rt::WindowDef d;
    d.title = "Row Editor";
    d.w = 220;
    d.h = 120;
    d.resizable = true;
    auto list = rt::control(rt::ControlKind::List, "?LIST", "", 4, 4, 150, 60);
    list.format = format;
    list.imm = true;
    auto recipes = rt::control(rt::ControlKind::List, "?RECIPES", "", 160, 40, 50, 40);
    recipes.from = "Stew|Pie|Cake";
    d.controls = {list, rt::control(rt::ControlKind::Button, "?SAVE", "&Save", 4, 70, 40, 12),
                  rt::control(rt::ControlKind::Button, "?ABORT", "&Abort", 50, 70, 40, 12),
                  rt::control(rt::ControlKind::Button, "?OTHER", "Other", 96, 70, 40, 12), recipes};
    rt::Window win(d);
    win.bind(LIST, &rows);
    w = &win;
    win.open();
    // Row 2, Flour, is the row the tests edit, with a neighbour on each side.
    win.select(LIST, 2);
    // A known highlight in the second list, so that a test clicking row 3 can tell whether it was
    // put back to 1.
    win.setSelected(RECIPES, 1);
    if (premade) {
      win.create(NAME_EDIT, rt::ControlKind::Entry);
      win.create(MEASURE_EDIT, rt::ControlKind::DropList);
      win.create(QTY_EDIT, rt::ControlKind::Spin);
    }
    while (win.accept()) {
      // The opening event is left out of the notes, so an empty after means that nothing reached
      // the window besides edit requests.
      if (win.event() == EVENT_EDIT)
        editRow();
      else if (win.event() != rt::EVENT_OPENWINDOW)
        after.push_back(win.event());
    }
    // win is a local of this function, so the pointer would dangle after the return. The null also
    // tells the tests that the window has closed.
    w = nullptr;
  }

  // The caller's side of the protocol. Each QNB_EDITROW call returns with one EditState, the
  // switch answers it through the editor's global variables, and the next call acts on those
  // answers. The loop has to go on until EditIdle, which is when the edit is over.
  void editRow() {
    rows.get(w->selected(LIST));
    rec = rows.buffer;
    // Set anew for each edit, because a test may change base between two edits in the same window.
    EditBase = base;
    // The types go by field and not by Tab order: with order "2,3,1" the drop list is still
    // control 102.
    const std::int32_t types[3] = {CREATE_ENTRY, CREATE_DROPLIST, CREATE_SPIN};
    do {
      QNB_EDITROW(LIST, 3, types, order);
      states.push_back(EditState);
      rowEdited = EditRow;
      backedOut = BackedOut;
      // One below the first control, so that field n is control b + n. A base of 0 or 101 gives b
      // = 100 and controls 101 to 103; a base of 11 gives b = 10 and controls 11 to 13.
      int b = (EditBase ? EditBase : 101) - 1;
      switch (EditState) {
        // Reached when the editor has just created the controls, which is the time to bind them to
        // rec and give them their items and range. Controls that were there before the edit skip
        // this state.
        case EditConfigure:
          w->use(b + 1, rt::Use::of(rec.name));
          w->setItems(b + 2, "cup|lb|tsp");
          w->use(b + 2, rt::Use::of(rec.measure));
          w->setRange(b + 3, 0, 99);
          w->use(b + 3, rt::Use::of(rec.qty));
          [[fallthrough]];
        // This state also follows EditConfigure as an answer of its own, so a first edit runs
        // these lines twice. They only assign, so the repeat does no harm, and an edit that starts
        // with EditReady still gets its keys and buttons.
        case EditReady:
          created = w->createdControls();
          // Zero does not take Escape away: the tests below still stop the edit with it.
          AbortKey = 0;
          AbortControl = ABORT;
          SaveKey = rt::KEY_CTRLENTER;
          SaveControl = SAVE;
          break;
        case EditFieldLeft:
          left.push_back(EditLeftControl);
          if (refuse && refuse(EditLeftControl)) {
            rt::beep();
            // Putting the focus back on the field is how the refusal reaches the editor; no
            // variable is set for it.
            w->select(EditLeftControl);
          }
          break;
        case EditSave:
          ++saves;
          // EditHold has opposite senses in the two states that use it: after EditSave 0 finishes
          // the edit and 1 goes back into the row, while after EditStopped 1 finishes it and 0
          // goes back.
          EditHold = onSave ? onSave() : 0;
          if (EditHold == 0) {
            // The get has to come first: it makes EditRow the current row for put(), and it fills
            // the buffer, so it would overwrite rec if it came after the copy.
            rows.get(EditRow);
            rows.buffer = rec;
            rows.put();
          }
          break;
        case EditStopped:
          resumeAt = EditResumeControl;
          // Without an onStop answer the edit ends, so an Escape at the end of a test is enough to
          // close the row.
          EditHold = onStop ? onStop() : 1;
          break;
        default:
          break;
      }
    } while (EditState != EditIdle);
  }

  // Reads the stored row and neither rec nor the buffer, so it shows what was really saved, for
  // example "Flour/cup/2".
  std::string row(int n) const {
    const Ing* r = static_cast<const Ing*>(rows.row(n));
    return text(r->name, 10) + "/" + text(r->measure, 8) + "/" + std::to_string(r->qty);
  }
};

// Turns a list of numbers into one string for comparing, so {1, 2, 5, 0} becomes "1 2 5 0" and an
// empty list "". In the expected strings 0 is EditIdle, 1 EditConfigure, 2 EditReady, 3
// EditFieldLeft, 4 EditSave and 5 EditStopped.
std::string joined(const std::vector<int>& v) {
  std::string out;
  for (int x : v) out += (out.empty() ? "" : " ") + std::to_string(x);
  return out;
}

class RowEditor : public ::testing::Test {
 protected:
  // These are globals that outlive a test; a value left by an earlier one could make the next
  // start with a continuation.
  void SetUp() override { EditContinuation = EditResumeControl = 0; }
  void TearDown() override {
    if (win.w) desk.close(win.w);
  }
  void open() {
    desk.start([this] { win.run(); });
    ASSERT_NE(win.w, nullptr);
  }
  // The tests read states straight after this call, so the desk has let the window work through
  // the event by the time it returns.
  void edit() { desk.post(win.w, EVENT_EDIT); }
  // A row being edited whose measure has not been chosen.
  void blankMeasure() {
    // Writes into the bound record behind the control's back, hence the display() to show it. It
    // must follow edit(): before that the control does not exist, and editRow() would overwrite
    // rec from the row.
    rt::setString(win.rec.measure, 8, "");
    win.w->display(MEASURE_EDIT);
  }
  int focus() const { return win.w->focus(); }

  hl::Desk desk;
  EditWindow win;
};

// One gesture-by-gesture path through the protocol.
struct Scenario {
  // Becomes the test's name, so it may hold only letters, digits and underscores and must be
  // unique in the suite.
  const char* name;
  const char* order;
  std::function<void(RowEditor&, EditWindow&, hl::Desk&)> gestures;
  const char* states;  // every EditState given to the caller
  const char* left;    // EditLeftControl at each EditFieldLeft
  const char* row2;    // the edited row afterwards
};

class RowEditorScenarios : public RowEditor, public ::testing::WithParamInterface<Scenario> {};

}  // namespace

// Opens the window with the scenario's order, starts an edit on row 2 and plays the gestures. Each
// scenario must end its own edit, since the checks afterwards expect the idle state, no controls
// and the focus on the list.
TEST_P(RowEditorScenarios, StatesFieldsAndTheRowSaved) {
  const Scenario& sc = GetParam();
  win.order = sc.order;
  open();
  edit();
  sc.gestures(*this, win, desk);
  EXPECT_EQ(joined(win.states), sc.states);
  EXPECT_EQ(joined(win.left), sc.left);
  EXPECT_EQ(win.row(2), sc.row2);
  EXPECT_EQ(win.states.back(), EditIdle) << "the edit is over";
  EXPECT_TRUE(win.w->createdControls().empty()) << "its controls are gone";
  EXPECT_EQ(focus(), LIST) << "the list has the focus back";
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, RowEditorScenarios,
    ::testing::Values(
        Scenario{"TabThroughTheRowSavesIt", "1,2,3",
                 [](RowEditor&, EditWindow& w, hl::Desk& d) {
                   EXPECT_EQ(w.w->focus(), NAME_EDIT) << "the first column first";
                   d.type(w.w, NAME_EDIT, "Sugar");
                   d.press(w.w, NAME_EDIT, rt::KEY_TAB);
                   EXPECT_EQ(w.w->focus(), MEASURE_EDIT);
                   d.choose(w.w, MEASURE_EDIT, 3);
                   d.press(w.w, MEASURE_EDIT, rt::KEY_TAB);
                   d.type(w.w, QTY_EDIT, "5");
                   // Tab past the last column starts the save check instead of reporting 103 by
                   // itself. The two earlier Tabs gave 101 and 102, the check adds 101 102 103,
                   // and so there are five 3s before the 4.
                   d.press(w.w, QTY_EDIT, rt::KEY_TAB);
                   EXPECT_EQ(w.backedOut, 1);
                 },
                 "1 2 3 3 3 3 3 4 0", "101 102 101 102 103", "Sugar/tsp/5"},
        Scenario{"ColumnOrder231TabsMeasureQtyNameThenTheList", "2,3,1",
                 [](RowEditor&, EditWindow& w, hl::Desk& d) {
                   EXPECT_EQ(w.w->focus(), MEASURE_EDIT) << "the measure is shown first";
                   d.press(w.w, MEASURE_EDIT, rt::KEY_TAB);
                   EXPECT_EQ(w.w->focus(), QTY_EDIT);
                   d.press(w.w, QTY_EDIT, rt::KEY_TAB);
                   EXPECT_EQ(w.w->focus(), NAME_EDIT);
                   // The save check follows the given order too: 102 and 103 from the first two
                   // Tabs, then 102 103 101 from this one.
                   d.press(w.w, NAME_EDIT, rt::KEY_TAB);
                 },
                 "1 2 3 3 3 3 3 4 0", "102 103 102 103 101", "Flour/cup/2"},
        Scenario{"ShiftTabBeforeTheFirstColumnSavesToo", "2,3,1",
                 [](RowEditor&, EditWindow& w, hl::Desk& d) {
                   d.press(w.w, MEASURE_EDIT, rt::KEY_TAB);
                   d.press(w.w, QTY_EDIT, rt::KEY_SHIFTTAB);
                   EXPECT_EQ(w.w->focus(), MEASURE_EDIT);
                   d.type(w.w, QTY_EDIT, "9");  // a click into a control is a focus change too
                   d.press(w.w, QTY_EDIT, rt::KEY_SHIFTTAB);
                   // Shift+Tab in the first column has nowhere to go back to, so it starts the
                   // save check. Four focus changes gave 102 103 102 103, and the check adds 102
                   // 103 101: seven 3s in all.
                   d.press(w.w, MEASURE_EDIT, rt::KEY_SHIFTTAB);
                 },
                 "1 2 3 3 3 3 3 3 3 4 0", "102 103 102 103 102 103 101", "Flour/cup/9"},
        Scenario{"EscapeAbandonsTheRow", "1,2,3",
                 [](RowEditor&, EditWindow& w, hl::Desk& d) {
                   d.type(w.w, NAME_EDIT, "Sugar");
                   d.press(w.w, NAME_EDIT, rt::KEY_TAB);
                   // Escape reports no field left for the measure, so left holds only the 101 from
                   // the Tab, and the typed name is dropped with rec.
                   d.press(w.w, MEASURE_EDIT, rt::KEY_ESC);
                   EXPECT_EQ(w.resumeAt, MEASURE_EDIT) << "where the focus was";
                 },
                 "1 2 3 5 0", "101", "Flour/cup/2"},
        Scenario{"TheSaveKeyChecksEveryColumnThenSaves", "1,2,3",
                 [](RowEditor&, EditWindow& w, hl::Desk& d) {
                   d.type(w.w, NAME_EDIT, "Sugar");
                   // The check already covers the focused column, so 101 is reported once and not
                   // twice.
                   d.press(w.w, NAME_EDIT, rt::KEY_CTRLENTER);
                   EXPECT_EQ(qnb::EditResumeControl, NAME_EDIT) << "where the save began";
                 },
                 "1 2 3 3 3 4 0", "101 102 103", "Sugar/cup/2"},
        Scenario{"TheSaveButtonSaves", "1,2,3",
                 [](RowEditor&, EditWindow& w, hl::Desk& d) {
                   // Typing into the quantity moves the focus out of the name, which gives the
                   // first 101. The click on Save then adds 101 102 103.
                   d.type(w.w, QTY_EDIT, "7");
                   d.click(w.w, "?SAVE");
                 },
                 "1 2 3 3 3 3 4 0", "101 101 102 103", "Flour/cup/7"},
        Scenario{"TheAbortButtonAbandons", "1,2,3",
                 [](RowEditor&, EditWindow& w, hl::Desk& d) {
                   // The name already has the focus, so typing here leaves no field, and left
                   // stays empty.
                   d.type(w.w, NAME_EDIT, "Sugar");
                   d.click(w.w, "?ABORT");
                 },
                 "1 2 5 0", "", "Flour/cup/2"}),
    [](const ::testing::TestParamInfo<Scenario>& i) { return std::string(i.param.name); });

TEST_F(RowEditor, ARefusedFieldKeepsTheFocus) {
  // The refusal looks at rec and not at the control, so it relies on the chosen value having
  // reached the record before EditFieldLeft is given.
  win.refuse = [this](int left) {
    return left == MEASURE_EDIT && text(win.rec.measure, 8).empty();
  };
  open();
  edit();
  blankMeasure();
  desk.press(win.w, NAME_EDIT, rt::KEY_TAB);
  desk.press(win.w, MEASURE_EDIT, rt::KEY_TAB);
  EXPECT_EQ(desk.beeps(), 1);
  EXPECT_EQ(focus(), MEASURE_EDIT) << "refused: the focus stays";
  desk.choose(win.w, MEASURE_EDIT, 2);
  desk.press(win.w, MEASURE_EDIT, rt::KEY_TAB);
  EXPECT_EQ(focus(), QTY_EDIT);
  // The three 3s are the name accepted, the measure refused and the measure accepted on the second
  // try.
  EXPECT_EQ(joined(win.states), "1 2 3 3 3");
  desk.press(win.w, QTY_EDIT, rt::KEY_ESC);
}

TEST_F(RowEditor, ARefusedFieldInTheSaveCheckKeepsTheRowInEdit) {
  win.refuse = [this](int left) {
    return left == MEASURE_EDIT && text(win.rec.measure, 8).empty();
  };
  open();
  edit();
  blankMeasure();
  // The check stops at the first refused column: 101 passes, 102 is refused and 103 is not asked.
  desk.press(win.w, NAME_EDIT, rt::KEY_CTRLENTER);
  EXPECT_EQ(joined(win.states), "1 2 3 3") << "no save";
  EXPECT_EQ(win.saves, 0);
  EXPECT_EQ(focus(), MEASURE_EDIT);
  desk.choose(win.w, MEASURE_EDIT, 2);
  desk.press(win.w, MEASURE_EDIT, rt::KEY_CTRLENTER);
  // The second save key starts the check over from 101, so the two earlier 3s are followed by
  // three more.
  EXPECT_EQ(joined(win.states), "1 2 3 3 3 3 3 4 0");
  EXPECT_EQ(win.row(2), "Flour/lb/2");
}

TEST_F(RowEditor, ARefusedSaveGoesBackIntoTheRowWhereTheFocusWas) {
  int tries = 0;
  // Refuses the first save with 1 and lets the second through with 0.
  win.onSave = [&] { return static_cast<std::uint8_t>(++tries == 1 ? 1 : 0); };
  open();
  edit();
  desk.press(win.w, NAME_EDIT, rt::KEY_TAB);
  desk.choose(win.w, MEASURE_EDIT, 2);
  desk.press(win.w, MEASURE_EDIT, rt::KEY_CTRLENTER);
  // The caller has answered and called QNB_EDITROW again; that call is now waiting for a gesture
  // and has not returned, so EditSave is still the last state noted.
  EXPECT_EQ(win.states.back(), EditSave) << "still in the call after the refused save";
  EXPECT_EQ(focus(), MEASURE_EDIT);
  EXPECT_EQ(win.rowEdited, 2);
  EXPECT_FALSE(win.w->hidden(MEASURE_EDIT));
  desk.press(win.w, MEASURE_EDIT, rt::KEY_CTRLENTER);
  // One 3 for the Tab, then 3 3 3 4 for the refused save and 3 3 3 4 0 for the accepted one: a
  // retry checks every column again.
  EXPECT_EQ(joined(win.states), "1 2 3 3 3 3 4 3 3 3 4 0");
  EXPECT_EQ(win.saves, 2);
}

TEST_F(RowEditor, AResizeEndsTheEditEvenWhenTheCallerWouldGoOn) {
  // Zero would normally lead back into the row; a resize ends the edit all the same, and the typed
  // name is lost.
  win.onStop = [] { return static_cast<std::uint8_t>(0); };
  open();
  edit();
  desk.type(win.w, NAME_EDIT, "Sugar");
  desk.resize(win.w, 260, 140);
  EXPECT_EQ(joined(win.states), "1 2 5 0");
  EXPECT_EQ(win.row(2), "Flour/cup/2");
  ASSERT_FALSE(win.after.empty());
  EXPECT_EQ(win.after.back(), rt::EVENT_SIZED) << "the window still hears of its new size";
}

TEST_F(RowEditor, ClosingTheWindowWaitsForTheEdit) {
  // Captured by reference, so the edit must be over before this body returns: TearDown closes the
  // window after the locals are gone.
  std::uint8_t hold = 0;
  win.onStop = [&] { return hold; };
  open();
  edit();
  desk.close(win.w);
  ASSERT_NE(win.w, nullptr) << "back in the row: the window stays";
  EXPECT_EQ(focus(), NAME_EDIT);
  hold = 1;
  desk.close(win.w);
  EXPECT_EQ(joined(win.states), "1 2 5 5 0");
  EXPECT_EQ(win.w, nullptr) << "the close request was made again once the edit ended";
}

TEST_F(RowEditor, LeavingTheWindowOrScrollingTheListStops) {
  open();
  for (auto gesture : std::vector<std::function<void()>>{
           [&] { desk.deactivate(win.w); }, [&] { desk.scroll(win.w, "?LIST", rt::EVENT_PAGEDOWN); }}) {
    // Both gestures use the same window. The controls are removed after the first edit, so the
    // second starts with EditConfigure again and gives the same four states.
    win.states.clear();
    edit();
    gesture();
    EXPECT_EQ(joined(win.states), "1 2 5 0");
  }
}

// A click on another control stops the edit; going back into the row drops
// the click (and the highlight it moved), ending the edit lets it happen.
TEST_F(RowEditor, AClickElsewhereStopsAndHappensOnlyWhenTheEditEnds) {
  std::uint8_t hold = 0;
  win.onStop = [&] { return hold; };
  open();
  edit();
  desk.press(win.w, NAME_EDIT, rt::KEY_TAB);
  // Drops whatever was noted before the clicks, so the last check counts only what they let
  // through.
  win.after.clear();
  desk.selectRow(win.w, "?RECIPES", 3);
  EXPECT_EQ(win.resumeAt, MEASURE_EDIT);
  EXPECT_EQ(focus(), MEASURE_EDIT) << "back into the row";
  EXPECT_EQ(win.w->selected(RECIPES), 1) << "the other list's highlight is back too";
  EXPECT_EQ(win.w->selected(LIST), 2);
  desk.click(win.w, "?OTHER");
  EXPECT_EQ(joined(win.states), "1 2 3 5 5");
  hold = 1;
  desk.click(win.w, "?OTHER");
  EXPECT_EQ(joined(win.states), "1 2 3 5 5 5 0");
  EXPECT_EQ(win.after, (std::vector<int>{rt::EVENT_ACCEPTED})) << "only the last click reached the window";
}

TEST_F(RowEditor, BackToTheListChecksEveryColumnAgainAndSaves) {
  win.onStop = [] {
    // Naming the list as the place to resume, with 0 as the answer, turns a stop into a save: the
    // editor checks 102 103 101 and goes on to EditSave.
    EditResumeControl = LIST;
    return static_cast<std::uint8_t>(0);
  };
  win.order = "2,3,1";
  open();
  edit();
  desk.choose(win.w, MEASURE_EDIT, 3);
  desk.press(win.w, MEASURE_EDIT, rt::KEY_ESC);
  EXPECT_EQ(joined(win.states), "1 2 5 3 3 3 4 0");
  EXPECT_EQ(joined(win.left), "102 103 101");
  EXPECT_EQ(win.row(2), "Flour/tsp/2");
}

TEST_F(RowEditor, ControlsThatExistOnlyMove) {
  // With no EditConfigure the caller binds nothing to these controls, so this test checks where
  // they stand and not what they show.
  win.premade = true;
  open();
  edit();
  EXPECT_EQ(joined(win.states), "2") << "no EditConfigure for controls that are there";
  EXPECT_EQ(win.created, (std::vector<int>{101, 102, 103}));
  rt::CellRect cell = rt::cellRect(*win.w, LIST, 2, 1);
  EXPECT_EQ(win.w->control(NAME_EDIT).x, cell.x);
  EXPECT_EQ(win.w->control(NAME_EDIT).y, cell.y);
  EXPECT_FALSE(win.w->hidden(NAME_EDIT));
  desk.press(win.w, NAME_EDIT, rt::KEY_ESC);
}

TEST_F(RowEditor, TheBaseNumbersTheControls) {
  struct Case {
    std::uint8_t base;
    std::vector<int> controls;
  };
  open();
  // A base of 0 must give the same controls as 101. Each round ends with Escape, so the next one
  // creates its controls afresh.
  for (const Case& c : {Case{0, {101, 102, 103}}, Case{101, {101, 102, 103}}, Case{11, {11, 12, 13}}}) {
    win.base = c.base;
    win.states.clear();
    edit();
    EXPECT_EQ(win.created, c.controls) << int(c.base);
    EXPECT_EQ(focus(), c.controls.front());
    desk.press(win.w, c.controls.front(), rt::KEY_ESC);
    EXPECT_EQ(joined(win.states), "1 2 5 0");
  }
}

TEST_F(RowEditor, EachControlLiesOverItsColumnsCellOfTheRow) {
  win.format = kByMeasure;
  open();
  edit();
  for (int field : {1, 2, 3}) {
    // The column has to be looked up from the field: in this format field 1, the name, is column
    // 3.
    rt::CellRect cell = rt::cellRect(*win.w, LIST, 2, rt::columnOfField(*win.w, LIST, field));
    const rt::Control& c = win.w->control(100 + field);
    EXPECT_EQ(std::vector<int>({c.x, c.y, c.w, c.h}), std::vector<int>({cell.x, cell.y, cell.w, cell.h}))
        << "field " << field;
  }
  EXPECT_EQ(win.w->text(NAME_EDIT), "Flour") << "showing the row's record";
  // "cup" is the first item of "cup|lb|tsp".
  EXPECT_EQ(win.w->selected(MEASURE_EDIT), 1);
  desk.press(win.w, NAME_EDIT, rt::KEY_ESC);
}

TEST_F(RowEditor, TheRestOfTheGestureThatStartedTheEditDoesNotStopIt) {
  open();
  // A double-click: the change request, then the list's second event.
  win.w->post(EVENT_EDIT);
  win.w->post(rt::EVENT_ACCEPTED, LIST);
  desk.settle();
  EXPECT_EQ(joined(win.states), "1 2");
  EXPECT_EQ(focus(), NAME_EDIT);
  desk.press(win.w, NAME_EDIT, rt::KEY_ESC);
  EXPECT_TRUE(win.after.empty()) << "nor does it happen afterwards";
}

TEST_F(RowEditor, NoHighlightedRowNothingToEdit) {
  open();
  // Zero means no highlight. The very first call then answers EditIdle, so the caller's loop runs
  // once and nothing is created.
  win.w->setSelected(LIST, 0);
  edit();
  EXPECT_EQ(joined(win.states), "0");
  EXPECT_TRUE(win.w->createdControls().empty());
}

// After a save through EditDownKey the browse moves one row down and asks
// for a change there; the controls from the row above only move (EditReady
// straight away).
using bt::BrowseTest;

TEST_F(BrowseTest, RowEditorContinuesOnTheRowBelow) {
  fill(8);
  std::vector<int> states;
  std::vector<std::string> edited;
  // Serves a change by running the row editor inside the browse's request. The result tells the
  // browse whether the change was completed.
  browser.serve = [&](int request) {
    if (request != ChangeRequest) return false;
    edited.push_back(ITM.NAME.str());
    EditBase = 101;
    EditDownKey = rt::KEY_DOWN;
    const std::int32_t types[1] = {CREATE_ENTRY};
    bool saved = false;
    do {
      QNB_EDITROW(bt::LIST, 1, types, "1");
      states.push_back(EditState);
      switch (EditState) {
        case EditConfigure:
          // Bound to the file's record itself and not to a copy, so put() writes what was typed.
          // The binding stays good for the row below, where this state does not come again.
          browser.w->use(101, rt::Use::of(&ITM, browser.layout, "ITM:NAME"));
          break;
        case EditSave:
          saved = ITEMS.put();
          EditHold = 0;
          break;
        default:
          break;
      }
    } while (EditState != EditIdle);
    return saved;
  };
  open();
  select(2);
  post(QNB_CHANGE_REQUEST);
  EXPECT_EQ(edited, (std::vector<std::string>{"R02"}));
  desk.type(browser.w, 101, "R02x");
  // The key ends the first edit with 3 4 0. The browse then moves to row 3 and calls serve a
  // second time, whose only state so far is 2.
  desk.press(browser.w, 101, rt::KEY_DOWN);
  EXPECT_EQ(edited, (std::vector<std::string>{"R02", "R03"})) << "the row below is edited next";
  EXPECT_EQ(browser.highlighted(), 3);
  EXPECT_EQ(browser.rows(), "R01 R02x R03 R04 R05");
  EXPECT_EQ(joined(states), "1 2 3 4 0 2") << "the second row's controls only moved";
  EXPECT_EQ(browser.w->focus(), 101);
  // Stopping leads to no further row, so now the controls are removed.
  desk.press(browser.w, 101, rt::KEY_ESC);
  EXPECT_TRUE(browser.w->createdControls().empty());
}
