// A browse and another station in a process of its own: between two steps the
// browse holds no lock of the file, so the station's write never waits for it
// (the station waits for no lock at all), and the next step shows what the
// station wrote.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browse/qnbrowse.h"
#include "platform/runtime/messages.h"
#include "tests/browse/browse_driver.h"
#include "tests/common/sql_station.h"

using namespace bt;

namespace {

// The number a record R0007 was given (7), before the station's changes.
int numberOf(const std::string& name) { return std::stoi(name.substr(1)); }

const Row& rowOf(const BrowseDriver& b, int n) { return *static_cast<const Row*>(b.queue.row(n)); }

}  // namespace

TEST_F(BrowseTest, AnotherStationWritesBetweenStepsAndTheNextStepShowsIt) {
  fill(200, 4);  // R0001..R0200, NO 1..200
  browser.pageSize = 10;
  open();
  const std::filesystem::path db = folder.path() / "ITEMS.db";

  // The station does notice a reader that keeps its read lock.
  ITEMS.beginReads();
  ASSERT_TRUE(ITEMS.set({&ITEMS, KEY_NAME}) && ITEMS.next());
  // The file's check in the background, which reads it meanwhile, leaves
  // the reader's lock where it is.
  files::waitForChecks();
  EXPECT_EQ(otherStationWrites(db, "UPDATE ITEMS SET NO = NO"), "busy");
  ITEMS.endReads();

  struct Gesture {
    const char* name;
    std::function<void()> act;
    bool loadsThePage;  // every row is read anew
  };
  const std::vector<Gesture> gestures = {
      {"page down to the last row", [&] { scroll(rt::EVENT_PAGEDOWN); }, false},
      {"page down", [&] { scroll(rt::EVENT_PAGEDOWN); }, true},
      {"line down past the last row", [&] { scroll(rt::EVENT_SCROLLDOWN); }, false},
      {"line down again", [&] { scroll(rt::EVENT_SCROLLDOWN); }, false},
      {"page up to row 1", [&] { scroll(rt::EVENT_PAGEUP); }, false},
      {"page up", [&] { scroll(rt::EVENT_PAGEUP); }, true},
      {"line up past row 1", [&] { scroll(rt::EVENT_SCROLLUP); }, false},
      {"locate", [&] { locate("R0150"); }, true},
      {"select row 4", [&] { select(4); }, false},
      {"refresh", [&] { post(QNB_REFRESH_REQUEST); }, true},
      {"go to bottom", [&] { scroll(rt::EVENT_SCROLLBOTTOM); }, true},
      {"go to top", [&] { scroll(rt::EVENT_SCROLLTOP); }, true},
  };
  int writes = 0;
  for (const Gesture& g : gestures) {
    ASSERT_EQ(otherStationWrites(db, "UPDATE ITEMS SET NO = NO + 1000"), "ok") << "before " << g.name;
    ++writes;
    g.act();
    ASSERT_EQ(browser.queue.records(), 10) << g.name;
    // The record of the highlighted row, re-read by the step.
    EXPECT_EQ(ITM.NO, numberOf(ITM.NAME.str()) + 1000 * writes) << g.name;
    EXPECT_EQ(ITM.NAME.str(), rowOf(browser, browser.highlighted()).NAME.str()) << g.name;
    if (!g.loadsThePage) continue;
    for (int row = 1; row <= browser.queue.records(); ++row) {
      const Row& r = rowOf(browser, row);
      EXPECT_EQ(int{r.NO}, numberOf(r.NAME.str()) + 1000 * writes) << g.name << ", row " << row;
    }
  }
  // The station's own new record shows at the next step that reaches it.
  ASSERT_EQ(otherStationWrites(db, "INSERT INTO ITEMS (NO, NAME, GRP) VALUES (0, 'R0000', 0)"), "ok");
  scroll(rt::EVENT_SCROLLTOP);
  EXPECT_EQ(browser.rows().substr(0, 11), "R0000 R0001");
}

// A caller that waits for the user while it answers a FormatRow request (a
// message box about the record): the step lets its lock go while the thread
// waits, and reads on afresh once it goes on.
TEST_F(BrowseTest, ACallerWaitingInTheMiddleOfAStepHoldsNoLock) {
  fill(50, 4);
  browser.pageSize = 10;
  const std::filesystem::path db = folder.path() / "ITEMS.db";
  bool shown = false;
  browser.refuse = [&](const Item& r) {
    if (r.NO == 15 && !shown) {
      shown = true;
      rt::message("Look at this record");
    }
    return false;
  };
  std::string station;
  desk.respond([&](hl::Asked&) {
    station = otherStationWrites(db, "UPDATE ITEMS SET NO = NO + 1000");
    return rt::BUTTON_OK;
  });
  open();
  scroll(rt::EVENT_PAGEDOWN);
  scroll(rt::EVENT_PAGEDOWN);  // R0011..R0020, and the message at R0015
  ASSERT_TRUE(shown);
  EXPECT_EQ(station, "ok");
  EXPECT_EQ(browser.rows(), "R0011 R0012 R0013 R0014 R0015 R0016 R0017 R0018 R0019 R0020");
  // The rows read after the wait show the station's change.
  EXPECT_EQ(int{rowOf(browser, 5).NO}, 15);
  EXPECT_EQ(int{rowOf(browser, 6).NO}, 1016);
}
