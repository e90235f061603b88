// Record requests: insert placements and blank rows, inserts, changes and
// deletes served by the caller, records that vanished under another user,
// the empty-list answers, double-clicks, the append cycle and the row
// editor's continuation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browse/qnbrowse.h"
#include "tests/browse/browse_driver.h"

using namespace bt;
using namespace qnb;

namespace {

// The tail of the answers, for checks that do not care how the page got there.
std::vector<int> tail(const std::vector<int>& v, std::size_t n) {
  // The min keeps the start inside the vector: asking for 4 of 2 answers gives those 2, and the
  // comparison fails cleanly instead of reading before the beginning.
  return std::vector<int>(v.end() - static_cast<std::ptrdiff_t>(std::min(n, v.size())), v.end());
}

struct Placement {
  const char* name;
  // Copied to the handle's InsertPlacement: 0 leaves the page alone, 1 puts the blank row at the
  // top, 2 at the bottom and 3 at the highlight.
  int placement;
  std::vector<int> before;  // scroll events before the insert
  int selectRow;            // 0: leave the highlight
  // Names in page order, with "_" for the blank row.
  std::string rows;         // when the caller receives InsertRequest
  int highlighted;
};

// GoogleTest finds this by argument type and prints the name; without it a failure would show the
// struct as raw bytes.
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class InsertPlacement : public BrowseTest, public ::testing::WithParamInterface<Placement> {};

}  // namespace

// Everything is recorded inside serve, because the blank row belongs to the request: serve answers
// false, and a cancelled insert does not keep it on the page.
TEST_P(InsertPlacement, OpensTheBlankRowWhereAsked) {
  const Placement& p = GetParam();
  fill(20);
  // Set through afterOpen because the handle belongs to the browse and is there only once its
  // window has opened.
  browser.afterOpen = [&](BrowseDriver& b) { b.h().InsertPlacement = static_cast<std::uint8_t>(p.placement); };
  std::string rowsAtRequest, positionAtRequest, formerPosition;
  int highlightAtRequest = -1, requests = 0;
  browser.serve = [&](int state) {
    EXPECT_EQ(state, InsertRequest);
    ++requests;
    rowsAtRequest = browser.rows();
    highlightAtRequest = browser.highlighted();
    positionAtRequest = browser.queue.buffer.POSITION.str();
    return false;
  };
  open();
  for (int ev : p.before) scroll(ev);
  if (p.selectRow) select(p.selectRow);
  if (p.selectRow) {
    // Must be read before the Insert key, which shifts the rows and gives this position to the
    // blank one.
    formerPosition = static_cast<const Row*>(browser.queue.row(p.selectRow))->POSITION.str();
  }
  key(rt::KEY_INSERT);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(rowsAtRequest, p.rows);
  EXPECT_EQ(highlightAtRequest, p.highlighted);
  if (p.placement == 3) {
    EXPECT_EQ(positionAtRequest, formerPosition) << "the blank row stands where the highlighted row stood";
  }
  EXPECT_EQ(browser.answers.back(), Idle) << "a cancelled insert ends the loop";
}

// The page has five rows. Two page-downs from the top show R06 to R10 with row 5 highlighted. At
// highlighted row 4 the blank row pushes R04 down and R05 off the page; at the last row it goes
// below R05, and R01 leaves at the top.
INSTANTIATE_TEST_SUITE_P(
    Browse, InsertPlacement,
    ::testing::Values(
        Placement{"FormLeavesThePage", 0, {rt::EVENT_PAGEDOWN, rt::EVENT_PAGEDOWN}, 0, "R06 R07 R08 R09 R10", 5},
        Placement{"TopShowsTheFirstPageUnderABlankRow", 1, {rt::EVENT_PAGEDOWN, rt::EVENT_PAGEDOWN}, 0,
                  "_ R01 R02 R03 R04", 1},
        Placement{"BottomShowsTheLastPageAboveABlankRow", 2, {}, 0, "R17 R18 R19 R20 _", 5},
        Placement{"AtTheHighlightDropsTheLastRow", 3, {}, 4, "R01 R02 R03 _ R04", 4},
        Placement{"AtTheLastRowDropsRow1", 3, {}, 5, "R02 R03 R04 R05 _", 5}),
    [](const ::testing::TestParamInfo<Placement>& i) { return std::string(i.param.name); });

TEST_F(BrowseTest, CompletedInsertStandsOnTheHighlightedRow) {
  fill(20);
  browser.serve = [&](int state) {
    EXPECT_EQ(state, InsertRequest);
    EXPECT_EQ(ITM.NAME.str(), "") << "an insert starts from a cleared record";
    // The name sorts between R07 and R08, far from the page on show, so the browse has to build a
    // new page around it.
    return add(75, "R075", 9);
  };
  open();
  select(2);
  key(rt::KEY_INSERT);
  // The highlight was on row 2 and stays there: one record, R07, is read above the new one and
  // three below it.
  EXPECT_EQ(browser.rows(), "R07 R075 R08 R09 R10");
  EXPECT_EQ(browser.highlighted(), 2);
  EXPECT_EQ(ITM.NAME.str(), "R075");
}

TEST_F(BrowseTest, CompletedChangeFollowsTheRecordToItsNewPlace) {
  fill(20);
  browser.serve = [&](int state) {
    EXPECT_EQ(state, ChangeRequest);
    EXPECT_EQ(ITM.NAME.str(), "R02") << "the request carries the highlighted record";
    // Changes the key field in the record buffer, so put() moves the record from the first page to
    // a place between R11 and R12.
    ITM.NAME = "R115";
    return ITEMS.put();
  };
  open();
  select(2);
  key(rt::KEY_ENTER);
  EXPECT_EQ(browser.rows(), "R11 R115 R12 R13 R14");
  EXPECT_EQ(browser.highlighted(), 2);
}

TEST_F(BrowseTest, CancelledRequestsLeaveThePage) {
  fill(20);
  std::vector<std::string> served;
  browser.serve = [&](int) {
    served.push_back(ITM.NAME.str());
    return false;
  };
  open();
  select(3);
  // Enter and Ctrl+Enter both ask for a change. Each cancelled request must leave the same page
  // and highlight, or the next key would be served with another record than R03.
  for (int k : {rt::KEY_ENTER, rt::KEY_CTRLENTER, rt::KEY_DELETE}) {
    key(k);
    EXPECT_EQ(browser.rows(), "R01 R02 R03 R04 R05");
    EXPECT_EQ(browser.highlighted(), 3);
    // Only the last four answers are compared, so answers given before the request do not matter.
    EXPECT_EQ(tail(browser.answers, 4), (std::vector<int>{k == rt::KEY_DELETE ? DeleteRequest : ChangeRequest,
                                                          Settled, Redraw, Idle}));
    EXPECT_EQ(ITM.NAME.str(), "R03") << "the highlighted record is read again";
  }
  EXPECT_EQ(served, (std::vector<std::string>{"R03", "R03", "R03"}));
}

TEST_F(BrowseTest, CompletedDeleteRebuildsThePageWhereTheRecordStood) {
  fill(20);
  browser.serve = [&](int state) {
    EXPECT_EQ(state, DeleteRequest);
    return ITEMS.erase();
  };
  open();
  scroll(rt::EVENT_PAGEDOWN);
  scroll(rt::EVENT_PAGEDOWN);  // R06..R10, R10 highlighted
  select(3);
  key(rt::KEY_DELETE);
  // R08 stood on row 3. The record before it, R07, takes that row, R05 and R06 fill in above, and
  // R09 and R10 follow.
  EXPECT_EQ(browser.rows(), "R05 R06 R07 R09 R10");
  EXPECT_EQ(browser.highlighted(), 3) << "the record before the deleted one";
}

struct Vanished {
  const char* name;
  int key;
  const char* caption;
};

void PrintTo(const Vanished& v, std::ostream* os) { *os << v.name; }

class VanishedRecord : public BrowseTest, public ::testing::WithParamInterface<Vanished> {};

TEST_P(VanishedRecord, IsReportedAndNoRequestReachesTheCaller) {
  fill(20);
  int served = 0;
  // Counts the call and answers false; the count must stay 0.
  browser.serve = [&](int) { return ++served, false; };
  open();
  select(2);
  OtherUser other;
  // The record goes from the file while the browse still shows it, so the browse finds out only
  // when it reads the record for the request.
  ASSERT_TRUE(other.erase("R02"));
  // Taken after the setup, so the difference counts only the beeps of the request itself.
  int beeps = desk.beeps();
  key(GetParam().key);
  EXPECT_EQ(served, 0);
  ASSERT_FALSE(desk.asked().empty());
  EXPECT_EQ(desk.asked().back().text, "The selected reord is no longer available!");
  EXPECT_EQ(desk.asked().back().caption, GetParam().caption);
  EXPECT_EQ(desk.beeps() - beeps, 1);
  // R02 is still listed although it is gone from the file: the failed request does not read the
  // page again.
  EXPECT_EQ(browser.rows(), "R01 R02 R03 R04 R05") << "the page stays as it was";
  EXPECT_EQ(browser.answers.back(), Idle);
  EXPECT_EQ(ITM.NAME.str(), "") << "a record that cannot be read leaves the buffer cleared";
}

INSTANTIATE_TEST_SUITE_P(Browse, VanishedRecord,
                         ::testing::Values(Vanished{"Change", rt::KEY_ENTER, "Error Chaning Record"},
                                           Vanished{"Delete", rt::KEY_DELETE, "Error Deleting Record"}),
                         [](const ::testing::TestParamInfo<Vanished>& i) { return std::string(i.param.name); });

TEST_F(BrowseTest, DeletingTheLastRecordOfTheFileEndsIdleAtOnce) {
  fill(1);
  browser.serve = [&](int) { return ITEMS.erase(); };
  open();
  key(rt::KEY_DELETE);
  EXPECT_EQ(browser.rows(), "");
  // With the whole file empty the loop goes straight to Idle. The next test empties only a range,
  // and there Settled, Redraw and ListEmpty come in between.
  EXPECT_EQ(tail(browser.answers, 2), (std::vector<int>{DeleteRequest, Idle}));
  EXPECT_EQ(browser.thumb(), 0);
  EXPECT_EQ(ITM.NAME.str(), "");
}

TEST_F(BrowseTest, DeletingTheLastRecordOfARangeAnswersListEmpty) {
  fill(6);  // group 2 holds R06 only
  std::int32_t grp = 2;
  // Ordering by group and name and giving both ends of the range the same value limits the list to
  // one group.
  browser.keyNumber = KEY_GRPNAME;
  browser.rangeField = qnb::ref(&ITM, browser.layout, "ITM:GRP");
  browser.rangeLow = qnb::ref(grp);
  browser.rangeHigh = qnb::ref(grp);
  browser.serve = [&](int) { return ITEMS.erase(); };
  open();
  ASSERT_EQ(browser.rows(), "R06");
  key(rt::KEY_DELETE);
  EXPECT_EQ(browser.rows(), "");
  EXPECT_EQ(tail(browser.answers, 5), (std::vector<int>{DeleteRequest, Settled, Redraw, ListEmpty, Idle}));
  // The driver's copy shows what the caller saw at ListEmpty; the global has been cleared by now.
  EXPECT_EQ(browser.emptyAfterRequest, 1);
  EXPECT_EQ(EmptyAfterRequest, 0) << "cleared once the caller answered ListEmpty";
}

TEST_F(BrowseTest, InsertOnAnEmptyListStartsWithListFilling) {
  fill(10);
  std::int32_t grp = 9;  // no such group
  browser.keyNumber = KEY_GRPNAME;
  browser.rangeField = qnb::ref(&ITM, browser.layout, "ITM:GRP");
  browser.rangeLow = qnb::ref(grp);
  browser.rangeHigh = qnb::ref(grp);
  bool complete = false;
  browser.serve = [&](int state) {
    EXPECT_EQ(state, InsertRequest);
    // While complete is false the add is skipped, so the insert is cancelled and nothing is
    // written. Group 9 puts the new record inside the range.
    return complete && add(50, "R50", 9);
  };
  open();
  EXPECT_EQ(tail(browser.answers, 3), (std::vector<int>{Redraw, ListEmpty, Idle}));
  EXPECT_EQ(browser.emptyAfterRequest, 0) << "a reset that finds nothing is not a request";

  post(QNB_INSERT_REQUEST);  // cancelled
  // ListFilling comes before the request because the list is about to stop being empty. The
  // cancelled insert leaves it empty after all, so ListEmpty is answered again.
  EXPECT_EQ(browser.answers, (std::vector<int>{ListFilling, InsertRequest, Settled, Redraw, ListEmpty, Idle}));
  EXPECT_EQ(browser.emptyAfterRequest, 1);

  complete = true;
  post(QNB_INSERT_REQUEST);
  EXPECT_EQ(browser.answers.front(), ListFilling);
  EXPECT_EQ(browser.rows(), "R50");
  EXPECT_EQ(browser.highlighted(), 1);
  EXPECT_EQ(browser.answers.back(), Idle);
}

TEST_F(BrowseTest, AnEmptyFileAnswersListEmptyLaterAndChangeOrDeleteOnlyBump) {
  open();  // empty file
  EXPECT_EQ(browser.answers, (std::vector<int>{Idle})) << "an empty file answers nothing else";
  // The focus change below does not clear the answers, so the Idle from the open would stand in
  // front of the expected ones.
  browser.answers.clear();
  desk.focus(browser.w, "?LIST");
  EXPECT_EQ(browser.answers, (std::vector<int>{Settled, Redraw, ListEmpty, Idle}))
      << "the reset's empty check answers with the list's next event";
  int served = 0;
  browser.serve = [&](int) { return ++served, false; };
  // Unlike a record that vanished, which brings up a message, a request without any record gives
  // just the beep.
  for (int ev : {QNB_CHANGE_REQUEST, QNB_DELETE_REQUEST}) {
    int beeps = desk.beeps();
    post(ev);
    EXPECT_EQ(desk.beeps() - beeps, 1);
    EXPECT_TRUE(desk.asked().empty()) << "no message: there was no record to miss";
  }
  EXPECT_EQ(served, 0);
}

// A reset finds the file empty from its own reads: whatever the reset was
// asked (a locator value, a row to keep, a range), it ends as the empty
// file's reset does, with nothing but Idle, and leaves nothing of the load.
struct EmptyReset {
  const char* name;
  int records;  // in the file at the open; all erased before the reset
  bool range;
  // A plain function pointer, so the cases cannot capture anything and get the running test as
  // their argument.
  void (*ask)(BrowseTest&);  // sets up the reset
};

void PrintTo(const EmptyReset& e, std::ostream* os) { *os << e.name; }

class ResetOfAnEmptyFile : public BrowseTest, public ::testing::WithParamInterface<EmptyReset> {};

// The file is filled, opened and then emptied by the other user, so the browse still believes in
// its rows when the reset starts.
TEST_P(ResetOfAnEmptyFile, AnswersIdleAloneWithTheThumbAtTheTop) {
  const EmptyReset& e = GetParam();
  fill(e.records);
  // Group 1 holds the first records of the fill, so the range case opens on a list with rows in
  // it.
  std::int32_t grp = 1;
  if (e.range) {
    browser.keyNumber = KEY_GRPNAME;
    browser.rangeField = qnb::ref(&ITM, browser.layout, "ITM:GRP");
    browser.rangeLow = qnb::ref(grp);
    browser.rangeHigh = qnb::ref(grp);
  }
  open();
  {
    OtherUser other;
    for (int i = 1; i <= e.records; ++i) ASSERT_TRUE(other.erase(nameOf(i, 2)));
  }
  int beeps = desk.beeps();
  e.ask(*this);
  // The order matters: the case sets its options first, then the state asks for a reset, and the
  // event below only wakes the loop so that the reset runs.
  browser.h().State = qnb::Reset;
  post(rt::EVENT_USER + 100);
  EXPECT_EQ(browser.answers, (std::vector<int>{Idle}));
  EXPECT_EQ(browser.rows(), "");
  EXPECT_EQ(browser.thumb(), 0);
  EXPECT_EQ(desk.beeps(), beeps) << "an empty file is no move past an end";
  EXPECT_EQ(ITM.NAME.str(), "") << "the record buffer is cleared";
  // The one-shot flag is used up even when the reset finds nothing; left set, it would silence a
  // later load.
  EXPECT_EQ(browser.h().QuietRefresh, 0);

  browser.answers.clear();
  desk.focus(browser.w, "?LIST");
  EXPECT_EQ(browser.answers, (std::vector<int>{Settled, Redraw, ListEmpty, Idle}))
      << "the reset's empty check answers with the list's next event";
}

INSTANTIATE_TEST_SUITE_P(
    Browse, ResetOfAnEmptyFile,
    ::testing::Values(
        EmptyReset{"Plain", 0, false, [](BrowseTest&) {}},
        EmptyReset{"LocatorValue", 0, false,
                   [](BrowseTest& t) {
                     // The value to look for goes into the record's own key field, and LocateMode
                     // makes the reset search for it.
                     t.ITM.NAME = "R07";
                     t.browser.h().LocateMode = 1;
                   }},
        EmptyReset{"LocatorValueInARange", 0, true,
                   [](BrowseTest& t) {
                     t.ITM.NAME = "R07";
                     t.browser.h().LocateMode = 1;
                   }},
        EmptyReset{"KeepTheHighlightedRow", 8, false, [](BrowseTest& t) { t.browser.h().TargetRow = 1; }},
        EmptyReset{"QuietInARange", 3, true, [](BrowseTest& t) { t.browser.h().QuietRefresh = 1; }},
        EmptyReset{"AfterAChange", 4, false,
                   [](BrowseTest& t) { t.browser.h().RefreshMode = REFRESH_HIGHLIGHTED_ROW; }}),
    [](const ::testing::TestParamInfo<EmptyReset>& i) { return std::string(i.param.name); });

TEST_F(BrowseTest, DoubleClickSelectsInSelectModeAndChangesOtherwise) {
  fill(20);
  std::string changed;
  browser.serve = [&](int state) {
    EXPECT_EQ(state, ChangeRequest);
    changed = ITM.NAME.str();
    return false;
  };
  open();
  // Without SelectMode a double-click is a change request for the clicked row, and nothing is
  // selected.
  doubleClick(4);
  EXPECT_EQ(changed, "R04");
  EXPECT_TRUE(browser.selected.empty());

  browser.h().SelectMode = 1;
  // Moves the highlight off the row to be clicked, so R03 can come only from the double-click.
  select(1);
  doubleClick(3);
  EXPECT_EQ(browser.selected, "R03") << "the buffer holds the double-clicked row's record";
  EXPECT_EQ(browser.answers.front(), RecordSelected);
  EXPECT_EQ(browser.answers.back(), Idle);
}

TEST_F(BrowseTest, EditContinuationMovesDownThenAsksForAChange) {
  fill(20);
  std::vector<std::string> changed;
  browser.serve = [&](int) {
    changed.push_back(ITM.NAME.str());
    return false;
  };
  open();
  // Set by hand in place of a row editor that saved through its down key; the browse acts on it at
  // the next list event.
  EditContinuation = 2;
  EditResumeControl = OTHER;
  // Selecting row 2 supplies that event. The continuation moves on to row 3 first, so the change
  // is asked for R03 and not R02.
  select(2);
  EXPECT_EQ(changed, (std::vector<std::string>{"R03"}));
  EXPECT_EQ(browser.highlighted(), 3);
  // Used once; if it stayed set, the next list event would move down and ask again.
  EXPECT_EQ(EditContinuation, 0);
}

TEST_F(BrowseTest, AppendCycleAddsRowsUnderABlankRow) {
  fill(20);
  std::vector<std::string> seen;
  // Called for each blank row. The first call adds a record, which makes the browse offer another
  // blank row; the second sets Reset, which is what ends the cycle.
  browser.onAppend = [&](BrowseDriver& b) {
    seen.push_back(b.rows());
    if (seen.size() == 1) {
      EXPECT_TRUE(add(21, "S01", 9));  // the caller fills the appended row
    } else {
      b.h().State = Reset;  // done appending
    }
  };
  open();
  post(QNB_APPEND_REQUEST);
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "R17 R18 R19 R20 _");
  // S01 sorts after R20, so it takes the row above the new blank one, and R17 leaves at the top.
  EXPECT_EQ(seen[1], "R18 R19 R20 S01 _");
  EXPECT_EQ(AppendBlankPending, 0);
  EXPECT_EQ(RowReserved, 0);
}

TEST_F(BrowseTest, ThumbKeptByTheCallerIsAskedOnce) {
  fill(20);
  // With this set, the caller is told of a moved thumb through ThumbMoved, and the page does not
  // move by itself.
  browser.afterOpen = [](BrowseDriver& b) { b.h().ThumbByCaller = 1; };
  open();
  thumb(40);
  EXPECT_EQ(browser.answers, (std::vector<int>{ThumbMoved, Settled, Idle}));
  scroll(rt::EVENT_SCROLLDOWN);
  scroll(rt::EVENT_SCROLLDOWN);
  scroll(rt::EVENT_SCROLLDOWN);
  scroll(rt::EVENT_SCROLLDOWN);
  scroll(rt::EVENT_SCROLLDOWN);
  // Five scrolls move the page by one row only: the others just walk the highlight down the five
  // rows.
  EXPECT_EQ(browser.rows(), "R02 R03 R04 R05 R06");
  EXPECT_EQ(browser.thumb(), 40) << "the middle value is the caller's";
  thumb(100);
  EXPECT_EQ(browser.rows(), "R16 R17 R18 R19 R20");
  EXPECT_EQ(browser.thumb(), 100) << "the end values are always the engine's";
}

TEST_F(BrowseTest, GainingTheFocusRereadsThePageAroundTheHighlight) {
  fill(20);
  open();
  scroll(rt::EVENT_PAGEDOWN);
  scroll(rt::EVENT_PAGEDOWN);  // R06..R10, R10 highlighted
  OtherUser other;
  // R085 sorts between R08 and R09, inside the page on show, so a reread page must include it.
  other.rec.NO = 85;
  other.rec.NAME = "R085";
  other.rec.GRP = 9;
  ASSERT_TRUE(other.file.add());
  browser.answers.clear();
  desk.activate(browser.w);
  // The highlighted R10 keeps row 5 and the page is filled upwards from it, so the extra record
  // pushes R06 off the top.
  EXPECT_EQ(browser.rows(), "R07 R08 R085 R09 R10");
  EXPECT_EQ(browser.highlighted(), 5);
  EXPECT_EQ(ActiveList, LIST);
  EXPECT_EQ(ActiveWindow, browser.w->id());
}

TEST_F(BrowseTest, QuietRefreshKeepsTheFocusAndTheBeepAway) {
  fill(20);
  open();
  // The focus starts on another control and the active numbers at 0, so any change made by the
  // quiet load would show.
  desk.focus(browser.w, "?OTHER");
  ActiveList = ActiveWindow = 0;
  browser.h().QuietRefresh = 1;
  int beeps = desk.beeps();
  locate("S");  // beyond every key: would bump
  EXPECT_EQ(browser.rows(), "R16 R17 R18 R19 R20");
  EXPECT_EQ(desk.beeps(), beeps);
  EXPECT_EQ(browser.w->focus(), OTHER);
  EXPECT_EQ(browser.h().QuietRefresh, 0) << "one-shot";
  EXPECT_EQ(ActiveList, 0) << "a quiet reset does not make the browse active";
  // The same search again, now without the flag: it beeps and takes the focus, which proves that
  // the first one was quiet because of the flag.
  locate("S");
  EXPECT_EQ(desk.beeps(), beeps + 1) << "the next load is loud again";
  EXPECT_EQ(browser.w->focus(), LIST);
}

TEST_F(BrowseTest, NoBeepSilencesEveryBump) {
  fill(3);
  open();
  NoBeep = 1;
  // The first two events push against the top of the list. The third goes to the end, so the
  // fourth pushes against the bottom.
  scroll(rt::EVENT_SCROLLUP);
  scroll(rt::EVENT_PAGEUP);
  scroll(rt::EVENT_SCROLLBOTTOM);
  scroll(rt::EVENT_SCROLLDOWN);
  EXPECT_EQ(desk.beeps(), 0);
  EXPECT_EQ(browser.thumb(), 100);
  // The flag is a global and would silence the beeps that later tests count.
  NoBeep = 0;
}

TEST_F(BrowseTest, ResizingTheWindowTakesTheNewPageSizeAtTheNextReset) {
  fill(20);
  int lastW = browser.windowWidth, lastH = browser.windowHeight;
  // The caller's part of a resize: fit the controls, take the new page size, then ask for a reset
  // that keeps the highlighted record on the page. The last width and height are kept here because
  // the next resize needs the size before it.
  browser.onSized = [&](BrowseDriver& b) {
    QNB_RESIZE(LIST, lastW, 1, 0, lastH);
    lastW = b.w->width();
    lastH = b.w->height();
    qnb::Handle& h = b.h();
    // Must be updated before the comparison below, which asks whether the highlighted row still
    // fits on the new page.
    h.PageSize = static_cast<std::uint8_t>(b.w->visibleRows(LIST));
    h.State = Reset;
    if (h.CurrentRow <= h.PageSize) {
      h.TargetRow = 1;
    } else {
      // The row no longer fits, so the reset searches for its record instead. Its position is
      // taken from the queue before free() empties it, and reget brings the record back so that
      // LocateMode has a key to look for.
      b.queue.get(h.CurrentRow);
      b.file.reget(files::Key{&b.file, b.keyNumber}, b.queue.buffer.POSITION.str());
      h.LocateMode = 1;
      b.queue.free();
    }
  };
  open();
  scroll(rt::EVENT_PAGEDOWN);
  scroll(rt::EVENT_PAGEDOWN);  // R06..R10, R10 highlighted
  desk.resize(browser.w, 200, 180);  // 30 units taller: three rows more
  EXPECT_EQ(browser.h().PageSize, 8);
  // Rows are ten units high, so the page grows from 5 to 8. Row 5 still fits, so the page keeps
  // R06 at the top and three records are added below.
  EXPECT_EQ(browser.rows(), "R06 R07 R08 R09 R10 R11 R12 R13");
  EXPECT_EQ(browser.highlighted(), 5);
  desk.resize(browser.w, 200, 130);  // down to three rows: row 5 is beyond the page
  EXPECT_EQ(browser.h().PageSize, 3);
  // Fifty units less leave three rows. Row 5 is beyond that, so R10 is located again and becomes
  // row 1.
  EXPECT_EQ(browser.rows(), "R10 R11 R12");
  EXPECT_EQ(browser.highlighted(), 1);
}
