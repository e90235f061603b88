// How many records each step reads, counted at the engine's reads: a line
// scroll at most three, a page scroll one page plus three, a reset one page
// plus two (records refused by the caller not counted), and one re-read of
// the highlighted record by its position.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "browse/qnbrowse.h"
#include "tests/browse/browse_driver.h"

using namespace bt;

namespace {

// Runs one browse gesture per table row over a file of 2000 records and bounds what that gesture
// reads. Each row pairs a preparation with the step under test; the test body opens the browse,
// runs the preparation, then clears the counters, runs the step and compares. The counters are
// cleared between the two, so opening and positioning cost nothing against the limit. Rows that
// refuse odd numbers have the refusals subtracted.
constexpr int kPage = 10;

struct Measured {
  const char* name;
  bool refuseOdd;
  std::function<void(BrowseTest&)> before;
  std::function<void(BrowseTest&)> step;
  int limit;
  // False for the reload around an unchanged highlight, where the same rows are expected back.
  bool movesThePage = true;
};

// GoogleTest finds this by argument lookup and prints the name instead of the bytes of the struct.
void PrintTo(const Measured& m, std::ostream* os) { *os << m.name; }

void repeat(BrowseTest& t, int ev, int n) {
  for (int i = 0; i < n; ++i) t.scroll(ev);
}

class ReadCount : public BrowseTest, public ::testing::WithParamInterface<Measured> {};

}  // namespace

TEST_P(ReadCount, StaysWithinItsLimit) {
  const Measured& m = GetParam();
  fill(2000, 4);
  browser.pageSize = kPage;
  // Set before open() so that the first page is filtered too. To collect ten even records the
  // engine has to pass about ten odd ones, which the limit must not count.
  if (m.refuseOdd) browser.refuse = [](const Item& r) { return r.NO % 2 == 1; };
  open();
  m.before(*this);
  std::string rowsBefore = browser.rows();
  // Refusals during the preparation would otherwise be subtracted from the step's reads and loosen
  // its limit.
  browser.refused = 0;
  qnb::resetReads();
  m.step(*this);
  qnb::ReadCount r = qnb::reads();
  EXPECT_LE(static_cast<int>(r.sequential) - browser.refused, m.limit);
  EXPECT_LE(r.byPosition, 1u);
  if (m.movesThePage) {
    // Without this, a step that did nothing would pass with zero reads.
    EXPECT_NE(browser.rows(), rowsBefore) << "the step moved the page";
  }
  EXPECT_EQ(browser.queue.records(), kPage);
}

// After locate the highlight is on row 1, so nine line downs bring it to row 10 and the measured
// tenth has to scroll. For the same reason the page down rows spend one page down on reaching the
// last row first.
INSTANTIATE_TEST_SUITE_P(
    Browse, ReadCount,
    ::testing::Values(
        Measured{"LineDown", false, [](BrowseTest& t) { t.locate("R1000"), repeat(t, rt::EVENT_SCROLLDOWN, 9); },
                 [](BrowseTest& t) { t.scroll(rt::EVENT_SCROLLDOWN); }, 3},
        Measured{"LineDownTwice", false,
                 [](BrowseTest& t) { t.locate("R1000"), repeat(t, rt::EVENT_SCROLLDOWN, 10); },
                 [](BrowseTest& t) { t.scroll(rt::EVENT_SCROLLDOWN); }, 3},
        Measured{"LineDownRefusing", true,
                 [](BrowseTest& t) { t.locate("R1000"), repeat(t, rt::EVENT_SCROLLDOWN, 9); },
                 [](BrowseTest& t) { t.scroll(rt::EVENT_SCROLLDOWN); }, 3},
        Measured{"LineUp", false, [](BrowseTest& t) { t.locate("R1000"); },
                 [](BrowseTest& t) { t.scroll(rt::EVENT_SCROLLUP); }, 3},
        Measured{"LineUpRefusing", true, [](BrowseTest& t) { t.locate("R1000"); },
                 [](BrowseTest& t) { t.scroll(rt::EVENT_SCROLLUP); }, 3},
        Measured{"PageDown", false, [](BrowseTest& t) { t.locate("R1000"), t.scroll(rt::EVENT_PAGEDOWN); },
                 [](BrowseTest& t) { t.scroll(rt::EVENT_PAGEDOWN); }, kPage + 3},
        Measured{"PageDownRefusing", true,
                 [](BrowseTest& t) { t.locate("R1000"), t.scroll(rt::EVENT_PAGEDOWN); },
                 [](BrowseTest& t) { t.scroll(rt::EVENT_PAGEDOWN); }, kPage + 3},
        Measured{"PageUp", false, [](BrowseTest& t) { t.locate("R1000"); },
                 [](BrowseTest& t) { t.scroll(rt::EVENT_PAGEUP); }, kPage + 3},
        Measured{"PageUpRefusing", true, [](BrowseTest& t) { t.locate("R1000"); },
                 [](BrowseTest& t) { t.scroll(rt::EVENT_PAGEUP); }, kPage + 3},
        Measured{"ReloadAroundTheHighlight", false, [](BrowseTest& t) { t.locate("R1000"), t.select(6); },
                 [](BrowseTest& t) { t.post(QNB_REFRESH_REQUEST); }, kPage + 2, false},
        Measured{"ReloadNearTheTop", false,
                 [](BrowseTest& t) {
                   t.select(8);  // R0008, whose first three predecessors another user deletes
                   // The deletions bypass the browse, so its page still lists R0001 to R0003 when
                   // the rows are noted; the refresh then has too few records above R0008 to keep
                   // it on row 8.
                   OtherUser other;
                   for (const char* n : {"R0001", "R0002", "R0003"}) EXPECT_TRUE(other.erase(n));
                 },
                 [](BrowseTest& t) { t.post(QNB_REFRESH_REQUEST); }, kPage + 2},
        Measured{"Locate", false, [](BrowseTest&) {}, [](BrowseTest& t) { t.locate("R1500"); }, kPage + 2},
        Measured{"LocateNearTheEnd", false, [](BrowseTest&) {}, [](BrowseTest& t) { t.locate("R1995"); },
                 kPage + 2},
        Measured{"LocateRefusing", true, [](BrowseTest&) {}, [](BrowseTest& t) { t.locate("R1500"); },
                 kPage + 2},
        Measured{"GoToBottom", false, [](BrowseTest&) {}, [](BrowseTest& t) { t.scroll(rt::EVENT_SCROLLBOTTOM); },
                 kPage + 2}),
    [](const ::testing::TestParamInfo<Measured>& i) { return std::string(i.param.name); });
