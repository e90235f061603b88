// Page loading and navigation: each scenario opens a browse over a file of
// records R01..Rnn (five rows to a page, five records to a group), performs
// gestures on the list and checks the rows shown, the highlight, the thumb,
// the beeps and the State answers of the last gesture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/qnbrowse.h"
#include "tests/browse/browse_driver.h"

using namespace bt;

namespace {

// A gesture: op and a count or text.
//   d/u line down/up, D/U page down/up (arg = repeats), t top, b bottom,
//   T thumb to arg, l locate text, r refresh request, x another user deletes text.
struct Step {
  char op;
  // Repeats the gesture, except for T, where it is the thumb position. Steps with a text must
  // spell out the 1, since text comes after it in the braces.
  int arg = 1;
  std::string text = {};
};

// With five records to a group, GroupRange limits the browse to groups 2 and 3, R06 to R15, and
// FixedGroup to group 3, R11 to R15. NameTextRange covers R05 to R09. RefuseOdd leaves R02, R04
// and so on; RefuseAll leaves nothing.
enum class Setup { Plain, RefuseOdd, RefuseAll, GroupRange, NameTextRange, FixedGroup };

struct Scenario {
  const char* name;
  int records;
  Setup setup;
  std::vector<Step> steps;
  std::string rows;
  int highlighted;
  int thumb;  // -1: not checked
  int beeps;
  std::vector<int> states;  // of the last gesture (or of opening); empty: not checked
};

// googletest finds this by argument-dependent lookup and prints the name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// repeat(FormatRow, 2, kSettled) gives FormatRow, FormatRow, Settled, Redraw, Idle: the rows being
// formatted, then the ending. An n of 0 gives the tail alone.
std::vector<int> repeat(int state, int n, std::vector<int> tail) {
  std::vector<int> v(static_cast<std::size_t>(n), state);
  v.insert(v.end(), tail.begin(), tail.end());
  return v;
}

using namespace qnb;
const std::vector<int> kSettled = {Settled, Redraw, Idle};
// The ending without Settled. It belongs to a bump at either end, but also to a jump to the top or
// bottom, so the beep count is what tells the two apart.
const std::vector<int> kBumped = {Redraw, Idle};

// The highlight starts on row 1. {'d', 5} moves it to row 5 in four steps, and the fifth brings in
// R06. With 12 records, {'D', 5} goes to row 5, shows R06 to R10, then R08 to R12, and the last
// two bump, hence 2 beeps. Refused records are formatted too: with the odd ones refused, the fifth
// line down reads R11 and R12, so FormatRow comes twice.
std::vector<Scenario> scenarios() {
  return {
      {"OpeningShowsTheFirstPage", 20, Setup::Plain, {}, "R01 R02 R03 R04 R05", 1, 0, 0,
       repeat(FormatRow, 5, kSettled)},
      {"LineDownInsideThePageMovesTheHighlight", 20, Setup::Plain, {{'d'}}, "R01 R02 R03 R04 R05", 2, 0, 0,
       kSettled},
      {"LineDownOnTheLastRowShiftsOneRow", 20, Setup::Plain, {{'d', 5}}, "R02 R03 R04 R05 R06", 5, 50, 0,
       repeat(FormatRow, 1, kSettled)},
      {"LineUpOnTheFirstRecordBumps", 20, Setup::Plain, {{'u'}}, "R01 R02 R03 R04 R05", 1, 0, 1, kBumped},
      {"LineUpAfterShiftingComesBackOneRow", 20, Setup::Plain, {{'d', 5}, {'u', 5}}, "R01 R02 R03 R04 R05",
       1, 50, 0, repeat(FormatRow, 1, kSettled)},
      {"PageDownFirstMovesTheHighlightToTheLastRow", 20, Setup::Plain, {{'D'}}, "R01 R02 R03 R04 R05", 5, 0,
       0, kSettled},
      {"PageDownOnTheLastRowShowsTheNextPage", 20, Setup::Plain, {{'D', 2}}, "R06 R07 R08 R09 R10", 5, 50, 0,
       repeat(FormatRow, 5, kSettled)},
      {"PageDownOnTheLastPageBumpsWithTheThumbAt100", 12, Setup::Plain, {{'D', 5}}, "R08 R09 R10 R11 R12", 5,
       100, 2, kBumped},
      {"PageUpShowsThePageThatEndsBeforeRow1", 20, Setup::Plain, {{'D', 4}, {'U', 2}},
       "R11 R12 R13 R14 R15", 1, 50, 0, repeat(FormatRow, 5, kSettled)},
      {"PageUpNearTheTopFillsTheFirstPageWithoutRepeats", 20, Setup::Plain, {{'d', 7}, {'U', 2}},
       "R01 R02 R03 R04 R05", 1, 50, 0, {}},
      {"GoToBottomShowsTheLastPage", 20, Setup::Plain, {{'b'}}, "R16 R17 R18 R19 R20", 5, 100, 0,
       repeat(FormatRow, 5, kBumped)},
      {"GoToTopAfterTheBottom", 20, Setup::Plain, {{'b'}, {'t'}}, "R01 R02 R03 R04 R05", 1, 0, 0,
       repeat(FormatRow, 5, kBumped)},
      {"ThumbInTheUpperHalfGoesToTheTop", 20, Setup::Plain, {{'b'}, {'T', 30}}, "R01 R02 R03 R04 R05", 1, 0,
       0, {Settled, Idle, FormatRow, FormatRow, FormatRow, FormatRow, FormatRow, Redraw, Idle}},
      {"ThumbInTheLowerHalfGoesToTheBottom", 20, Setup::Plain, {{'T', 70}}, "R16 R17 R18 R19 R20", 5, 100,
       0, {}},
      {"LocatorStartsThePageAtTheKeyValue", 20, Setup::Plain, {{'l', 1, "R13"}}, "R13 R14 R15 R16 R17", 1,
       50, 0, repeat(FormatRow, 5, kSettled)},
      {"LocatorBetweenKeysStartsAtTheNextRecord", 20, Setup::Plain, {{'l', 1, "r125"}},
       "R13 R14 R15 R16 R17", 1, 50, 0, {}},
      {"LocatorNearTheEndKeepsTheLocatedRecordHighlighted", 20, Setup::Plain, {{'l', 1, "R18"}},
       "R16 R17 R18 R19 R20", 3, 50, 0, repeat(FormatRow, 5, kSettled)},
      {"LocatorBeyondEveryKeyShowsTheLastPageAndBumps", 20, Setup::Plain, {{'l', 1, "S"}},
       "R16 R17 R18 R19 R20", 5, 100, 1, repeat(FormatRow, 5, kBumped)},
      {"FileSmallerThanThePageBumpsAtBothPageEnds", 3, Setup::Plain, {{'D', 2}, {'U', 2}}, "R01 R02 R03", 1,
       0, 2, kBumped},
      {"FileSmallerThanThePageBumpsAtBothLineEnds", 3, Setup::Plain, {{'d', 3}, {'u', 3}}, "R01 R02 R03", 1,
       0, 2, kBumped},
      {"ReloadWithOnlyTwoRecordsAboveTheTarget", 20, Setup::Plain,
       {{'D'}, {'x', 1, "R01"}, {'x', 1, "R02"}, {'r'}}, "R03 R04 R05 R06 R07", 3, -1, 0,
       repeat(FormatRow, 5, kSettled)},
      {"RefusingEverySecondRecordStillFillsPages", 20, Setup::RefuseOdd, {{'d', 5}},
       "R04 R06 R08 R10 R12", 5, 50, 0, repeat(FormatRow, 2, kSettled)},
      {"RefusingEveryRecordEndsWithAnEmptyList", 20, Setup::RefuseAll, {}, "", 0, 0, 0,
       repeat(FormatRow, 40, {Settled, Redraw, ListEmpty, Idle})},
      {"RangeShowsItsFirstPage", 25, Setup::GroupRange, {}, "R06 R07 R08 R09 R10", 1, -1, 0, {}},
      {"RangeBottomShowsItsLastPage", 25, Setup::GroupRange, {{'b'}}, "R11 R12 R13 R14 R15", 5, 100, 0,
       repeat(FormatRow, 5, kBumped)},
      {"PageUpOnTheFirstRecordOfARangeBumps", 25, Setup::GroupRange, {{'U'}}, "R06 R07 R08 R09 R10", 1, 0, 1,
       kBumped},
      {"PageDownOnTheLastPageOfARangeBumps", 25, Setup::GroupRange, {{'b'}, {'D'}}, "R11 R12 R13 R14 R15", 5,
       100, 1, kBumped},
      {"PageUpInsideARangeNeitherSkipsNorRepeats", 25, Setup::GroupRange, {{'d', 6}, {'U', 2}},
       "R06 R07 R08 R09 R10", 1, 0, 1, {}},
      {"LineDownPastARangeEndBumps", 25, Setup::GroupRange, {{'b'}, {'d'}}, "R11 R12 R13 R14 R15", 5, 100, 1,
       kBumped},
      {"TextRangeIgnoresCase", 20, Setup::NameTextRange, {}, "R05 R06 R07 R08 R09", 1, -1, 0, {}},
      {"TextRangeBottomPositionsPastTheHighValue", 20, Setup::NameTextRange, {{'b'}, {'d'}},
       "R05 R06 R07 R08 R09", 5, 100, 1, kBumped},
      {"FixedFieldKeepsThePageInsideItsGroup", 20, Setup::FixedGroup, {{'l', 1, ""}, {'D', 2}},
       "R11 R12 R13 R14 R15", 5, 100, 1, kBumped},
      {"LineDownAfterAnotherUserDeletedTheLastRowGoesToTheBottom", 20, Setup::Plain,
       {{'d', 4}, {'x', 1, "R05"}, {'d'}}, "R16 R17 R18 R19 R20", 5, 100, 0, repeat(FormatRow, 5, kBumped)},
      {"PageUpAfterAnotherUserDeletedRow1SkipsNothing", 20, Setup::Plain,
       {{'D', 3}, {'U'}, {'x', 1, "R11"}, {'U'}}, "R06 R07 R08 R09 R10", 1, 50, 0,
       repeat(FormatRow, 5, kSettled)},
      {"LineUpAfterAnotherUserDeletedRow1ReloadsThePage", 20, Setup::Plain,
       {{'d', 6}, {'u', 4}, {'x', 1, "R03"}, {'u'}}, "R01 R02 R04 R05 R06", 1, -1, 0,
       repeat(FormatRow, 5, kSettled)},
  };
}

class PagingScenario : public BrowseTest, public ::testing::WithParamInterface<Scenario> {};

std::int32_t gLow = 2, gHigh = 3, gFixed = 3;
files::String<20> gTextLow, gTextHigh;

}  // namespace

TEST_P(PagingScenario, ShowsWhatTheUserExpects) {
  const Scenario& s = GetParam();
  fill(s.records);
  // The setup has to be complete before open(), because opening already loads the first page.
  switch (s.setup) {
    case Setup::Plain:
      break;
    case Setup::RefuseOdd:
      browser.refuse = [](const Item& r) { return r.NO % 2 == 1; };
      break;
    case Setup::RefuseAll:
      browser.refuse = [](const Item&) { return true; };
      break;
    case Setup::GroupRange:
      browser.keyNumber = KEY_GRPNAME;
      browser.rangeField = qnb::ref(&ITM, browser.layout, "ITM:GRP");
      browser.rangeLow = qnb::ref(gLow);
      browser.rangeHigh = qnb::ref(gHigh);
      break;
    case Setup::NameTextRange:
      // Lower case on purpose: the names in the file are R05 to R09, so a comparison that minds
      // case would find none of them.
      gTextLow = "r05";
      gTextHigh = "r09";
      browser.rangeField = qnb::ref(&ITM, browser.layout, "ITM:NAME");
      browser.rangeLow = qnb::ref(gTextLow);
      browser.rangeHigh = qnb::ref(gTextHigh);
      // The limits are text here, so the numeric switch goes off as the text one goes on.
      // GroupRange leaves both at their defaults.
      browser.textRange = 1;
      browser.numericRange = 0;
      break;
    case Setup::FixedGroup:
      browser.keyNumber = KEY_GRPNAME;
      browser.fixedField = qnb::ref(&ITM, browser.layout, "ITM:GRP");
      browser.fixedValue = qnb::ref(gFixed);
      break;
  }
  open();
  // Deletes from the file without telling the browse, so the gesture after an 'x' meets a row on
  // screen whose record is gone.
  OtherUser other;
  // Taken after opening, so the count below covers the gestures alone.
  int beepsAtOpen = desk.beeps();
  for (const Step& st : s.steps) {
    // For T, arg is a position: {'T', 70} moves the thumb to 70 once, not 70 times. An 'x' keeps
    // its arg at 1, since deleting the same record twice would fail the assertion.
    for (int i = 0; i < (st.op == 'T' ? 1 : st.arg); ++i) {
      switch (st.op) {
        case 'd': scroll(rt::EVENT_SCROLLDOWN); break;
        case 'u': scroll(rt::EVENT_SCROLLUP); break;
        case 'D': scroll(rt::EVENT_PAGEDOWN); break;
        case 'U': scroll(rt::EVENT_PAGEUP); break;
        case 't': scroll(rt::EVENT_SCROLLTOP); break;
        case 'b': scroll(rt::EVENT_SCROLLBOTTOM); break;
        case 'T': thumb(st.arg); break;
        case 'l': locate(st.text); break;
        case 'r': post(QNB_REFRESH_REQUEST); break;
        // The delete has to succeed or the test ends here; otherwise the next gesture would run
        // over a file that had not changed.
        case 'x': ASSERT_TRUE(other.erase(st.text)) << st.text; break;
        default: FAIL() << "unknown step " << st.op;
      }
    }
  }
  EXPECT_EQ(browser.rows(), s.rows);
  EXPECT_EQ(browser.highlighted(), s.highlighted);
  if (s.thumb >= 0) {
    EXPECT_EQ(browser.thumb(), s.thumb);
  }
  EXPECT_EQ(desk.beeps() - beepsAtOpen, s.beeps);
  // answers holds those of the last gesture, so with {'D', 5} just the fifth is compared, and the
  // four before it show only in the rows, thumb and beeps.
  if (!s.states.empty()) {
    EXPECT_EQ(browser.answers, s.states);
  }
  // A settled step leaves the highlighted row's record in the buffer.
  if (browser.queue.records() > 0 && browser.highlighted() > 0) {
    // A list that ends empty, as with RefuseAll, has highlight 0 and does not get here, as there
    // is no row to compare.
    const Row* r = static_cast<const Row*>(browser.queue.row(browser.highlighted()));
    EXPECT_EQ(ITM.NAME.str(), r->NAME.str());
  }
}

// The entry's name becomes the test's name, so names must be unique and made of characters that
// googletest accepts, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Browse, PagingScenario, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& i) { return std::string(i.param.name); });
