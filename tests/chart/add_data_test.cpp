// GK_ADDDATA and GK_CLEARDATA over the staging data.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart/graph_data.h"
#include "chart/queue_rows.h"
#include "chart_fixture.h"

using namespace charttest;

namespace {

// One call of GK_ADDDATA with the staging rows before and after it. `after` is compared with the
// complete queue, row by row and in order, so a refused call has to repeat `before` there. An
// empty `set` or `point` reaches the call as a null pointer, which is a different input from 0.
struct AddCase {
  const char* name;
  std::vector<Row> before;  // staging rows before the call
  int type;
  std::optional<int> set, point;
  std::string value;
  std::vector<Row> after;
  const char* message;  // nullptr: none
};

// The pointers refer to locals of this helper, so they are valid only while GK_ADDDATA runs. An
// empty optional becomes nullptr, while 0 and -1 arrive as real arguments.
void Add(int type, std::optional<int> set, std::optional<int> point, const std::string& value) {
  std::int32_t s = set.value_or(0), p = point.value_or(0);
  GK_ADDDATA(type, set ? &s : nullptr, point ? &p : nullptr, value.c_str());
}

// `n` times the character `c`.
std::string u8s(int n, const char* c) {
  // `c` is a string, not a char, because one UTF-8 character may take several bytes: u8s(20,
  // "\xc3\xa9") is 20 characters but 40 bytes.
  std::string s;
  for (int i = 0; i < n; ++i) s += c;
  return s;
}

// Message texts are compared whole, so these must match the library's wording character for
// character.
const char* const kSinglePoint = "Invalid Request - Can Not Add Multiple Data Values for a Single Point";
const char* const kSingleSet = "Invalid Request - Can Not Add Multiple Data Values for a Single Set";
const char* const kTooMany = "Two Many Parameters for Selected Data Type";
// Must stand before kAddCases, which copies it: objects of one source file are initialised in the
// order of their definitions.
const std::string k40(40, 'x');

// Rows read type, set, point, value. In the colour case, "red|Navy|7|99|pink" becomes 12, 1, 7, 0,
// 0 for sets 1 to 5: unknown names and numbers out of range give 0, and the old row of set 9 goes.
// The length limit counts bytes: 39 x plus a two-byte character make 41, so that character is
// dropped whole and 39 bytes stay, while twenty two-byte characters fill the 40 exactly.
const std::vector<AddCase> kAddCases = {
    // Data values
    {"a list replaces the whole set", {{1, 1, 1, "5"}, {1, 2, 1, "9"}, {1, 2, 4, "8"}}, 1, 2, {}, "10|20|30",
     {{1, 1, 1, "5"}, {1, 2, 1, "10"}, {1, 2, 2, "20"}, {1, 2, 3, "30"}}, nullptr},
    {"point 0 is the whole set", {{1, 2, 7, "1"}}, 1, 2, 0, "4", {{1, 2, 1, "4"}}, nullptr},
    {"one point replaces only that point", {{1, 2, 1, "2"}, {1, 2, 3, "1"}}, 1, 2, 3, "15",
     {{1, 2, 1, "2"}, {1, 2, 3, "15"}}, nullptr},
    {"a list for one point is refused", {{1, 2, 3, "1"}}, 1, 2, 3, "10|20", {{1, 2, 3, "1"}}, kSinglePoint},
    {"data needs a set", {{1, 1, 1, "1"}}, 1, {}, {}, "5", {{1, 1, 1, "1"}},
     "Set Number Not Passed to Add Data Function"},
    // Labels: the set argument is the point
    {"labels replace all labels", {{2, 0, 1, "x"}, {2, 0, 2, "y"}, {2, 0, 3, "z"}}, 2, {}, {}, "Jan|Feb",
     {{2, 0, 1, "Jan"}, {2, 0, 2, "Feb"}}, nullptr},
    {"one label by its point", {{2, 0, 1, "Jan"}, {2, 0, 5, "x"}}, 2, 5, {}, "May",
     {{2, 0, 1, "Jan"}, {2, 0, 5, "May"}}, nullptr},
    {"a label takes no point argument", {}, 2, {}, 1, "x", {}, kTooMany},
    {"a list for one label is refused", {}, 2, 5, {}, "a|b", {}, kSinglePoint},
    // Per-set rows
    {"colours by name and number for sets 1 to 5", {{4, 9, 0, "3"}}, 4, {}, {}, "red|Navy|7|99|pink",
     {{4, 1, 0, "12"}, {4, 2, 0, "1"}, {4, 3, 0, "7"}, {4, 4, 0, "0"}, {4, 5, 0, "0"}}, nullptr},
    {"one legend by its set", {{3, 1, 0, "a"}, {3, 2, 0, "b"}}, 3, 2, {}, "Beta", {{3, 1, 0, "a"}, {3, 2, 0, "Beta"}},
     nullptr},
    {"a list for one set is refused", {}, 3, 2, {}, "a|b", {}, kSingleSet},
    {"a per-set type takes no point argument", {}, 6, 1, 1, "x", {}, kTooMany},
    {"a trailing bar adds an empty part", {}, 3, {}, {}, "a|", {{3, 1, 0, "a"}, {3, 2, 0, ""}}, nullptr},
    {"extra values are colours too", {}, 5, 2, {}, "Lime", {{5, 2, 0, "10"}}, nullptr},
    // The top of the per-set range: patterns and symbols are per set too.
    {"patterns for sets 1 and 2", {{6, 3, 0, "1"}}, 6, {}, {}, "2|4", {{6, 1, 0, "2"}, {6, 2, 0, "4"}}, nullptr},
    {"one symbol by its set", {{7, 1, 0, "3"}, {7, 2, 0, "1"}}, 7, 2, {}, "5", {{7, 1, 0, "3"}, {7, 2, 0, "5"}},
     nullptr},
    // Settings
    {"-1: a title only when none is set", {{39, 0, 0, "Old"}}, 39, -1, {}, "Sales", {{39, 0, 0, "Old"}}, nullptr},
    {"-1: a title when none is set", {}, 39, -1, {}, "Sales", {{39, 0, 0, "Sales"}}, nullptr},
    {"a title without -1 replaces", {{39, 0, 0, "Old"}}, 39, {}, {}, "Sales", {{39, 0, 0, "Sales"}}, nullptr},
    {"another set number is ignored", {{10, 0, 0, "3"}}, 10, 5, {}, "4", {{10, 0, 0, "4"}}, nullptr},
    {"a setting takes no point argument", {{10, 0, 0, "3"}}, 10, {}, 1, "2", {{10, 0, 0, "3"}}, kTooMany},
    {"a background colour by name", {}, 43, {}, {}, "WHITE", {{43, 0, 0, "15"}}, nullptr},
    {"patterned lines 0 remove the row and add none", {{45, 0, 0, "1"}}, 45, {}, {}, "0", {}, nullptr},
    {"thick lines blank read as 0", {{46, 0, 0, "1"}}, 46, {}, {}, "", {}, nullptr},
    {"patterned lines 1 are kept", {}, 45, {}, {}, "1", {{45, 0, 0, "1"}}, nullptr},
    {"font style digit 3 is bold italic", {}, 29, {}, {}, "3", {{29, 0, 0, "4796"}}, nullptr},
    {"font style number stays", {}, 29, {}, {}, "700", {{29, 0, 0, "700"}}, nullptr},
    {"legend font digit 7", {}, 38, {}, {}, "7", {{38, 0, 0, "12988"}}, nullptr},
    {"font style 8 is no digit", {}, 32, {}, {}, "8", {{32, 0, 0, "8"}}, nullptr},
    {"a font size is no style", {}, 28, {}, {}, "3", {{28, 0, 0, "3"}}, nullptr},
    {"a part is cut to 40", {}, 39, {}, {}, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxTAIL", {{39, 0, 0, k40}}, nullptr},
    // 40 bytes of UTF-8, cut before a character that would not fit whole.
    {"a cut never halves a character", {}, 39, {}, {}, std::string(39, 'x') + "\xc3\xa9",
     {{39, 0, 0, std::string(39, 'x')}}, nullptr},
    {"two-byte characters keep twenty whole", {}, 41, {}, {}, u8s(40, "\xc3\xa9"), {{41, 0, 0, u8s(20, "\xc3\xa9")}},
     nullptr},
    {"a part of a list is cut on a character too", {}, 3, {}, {}, std::string(38, 'y') + "\xe2\x82\xac|b",
     {{3, 1, 0, std::string(38, 'y')}, {3, 2, 0, "b"}}, nullptr},
    {"a code outside the table is stored", {}, 60, {}, {}, "odd", {{60, 0, 0, "odd"}}, nullptr},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AddCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface rather than TestWithParam, because ChartTest already derives from
// ::testing::Test and a second such base would make the fixture ambiguous.
class AddData : public ChartTest, public ::testing::WithParamInterface<AddCase> {};

}  // namespace

TEST_P(AddData, RowsAndMessage) {
  const AddCase& c = GetParam();
  Fill(gk::StagingQueue, c.before);
  Add(c.type, c.set, c.point, c.value);
  EXPECT_EQ(RowsOf(gk::StagingQueue), c.after);
  // Stays empty when the case names no message, so an unexpected box fails the test just as a
  // missing one does.
  std::vector<std::string> expected;
  if (c.message) expected.push_back(c.message);
  EXPECT_EQ(Messages(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddData, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique. "point 0 is the whole set" becomes
                           // "point_0_is_the_whole_set"; two cases differing only in punctuation
                           // would collide.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           // The cast above matters for bytes over 127: isalnum is undefined for a
                           // negative char.
                           return n;
                         });

// Reads desk.asked() directly, since Messages() keeps only the texts and drops caption, icon and
// buttons. Data without a set number is the quickest way to raise a box.
TEST_F(ChartTest, AddDataMessagesAreBareBoxesWithOneOkButton) {
  Add(1, {}, {}, "5");
  ASSERT_EQ(desk.asked().size(), 1u);
  const hl::Asked& a = desk.asked()[0];
  EXPECT_EQ(a.caption, "");
  EXPECT_EQ(a.icon, rt::Icon::None);
  EXPECT_EQ(a.buttons, rt::BUTTON_OK);
}

TEST_F(ChartTest, TheStagingDataIsSortedOnEveryWayOut) {
  // Rows out of order, as a host's own code may leave them; a call that
  // stops with a message still sorts.
  Fill(gk::StagingQueue, {{39, 0, 0, "t"}, {1, 2, 1, "b"}, {1, 1, 2, "a"}, {1, 1, 1, "c"}});
  // Type 1 without a set stops with a message. The expected order is by type, then set, then
  // point: {1, 1, 2} comes before {1, 2, 1}.
  Add(1, {}, {}, "5");
  EXPECT_EQ(RowsOf(gk::StagingQueue),
            (std::vector<Row>{{1, 1, 1, "c"}, {1, 1, 2, "a"}, {1, 2, 1, "b"}, {39, 0, 0, "t"}}));
  // Filled out of order again, because the call before has already sorted the queue and would hide
  // a missing sort here.
  Fill(gk::StagingQueue, {{39, 0, 0, "t"}, {1, 1, 1, "c"}});
  Add(39, -1, {}, "kept");  // stops without change
  EXPECT_EQ(RowsOf(gk::StagingQueue), (std::vector<Row>{{1, 1, 1, "c"}, {39, 0, 0, "t"}}));
}

TEST_F(ChartTest, AFailedAddStopsWithTheMessageAndKeepsWhatWasAdded) {
  Fill(gk::StagingQueue, {{1, 1, 1, "old"}, {1, 1, 2, "old"}});
  // Lets one add succeed and the next fail. Of "10|20|30" only "10" is stored, and both old rows
  // are gone, since the set is emptied before the new values are added.
  gk::gAddsBeforeFailure = 1;
  Add(1, 1, {}, "10|20|30");
  EXPECT_EQ(RowsOf(gk::StagingQueue), (std::vector<Row>{{1, 1, 1, "10"}}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"ERROR ADDING DATA: Insufficient Memory"}));
}

TEST_F(ChartTest, ClearDataEmptiesOnlyTheStagingData) {
  Add(39, {}, {}, "Sales");
  // A host's own queue and a graph number, set up only to show that the clearing leaves both as
  // they were.
  GraphDataQueue own;
  Fill(own, {{1, 1, 1, "5"}});
  QN_GKW_GRAPHID = 7;
  GK_CLEARDATA();
  EXPECT_EQ(gk::StagingQueue.records(), 0);
  EXPECT_EQ(gk::StagingQueue.buffer.DATATYPE, 0) << "the row buffer is cleared too";
  EXPECT_EQ(gk::StagingQueue.buffer.DATAVALUE.str(), "");
  EXPECT_EQ(RowsOf(own).size(), 1u);
  EXPECT_EQ(QN_GKW_GRAPHID, 7);
  GK_CLEARDATA();  // on empty staging data: harmless
  EXPECT_EQ(gk::StagingQueue.records(), 0);
  EXPECT_TRUE(Messages().empty());
}

// Numbers are rounded, but the limit applies before rounding: "14.6" gives 15, while "15.4" gives
// 0 although it would round to 15. Names ignore case and may have extra characters behind them
// ("Fuschiax"), but blanks in front are accepted only for numbers. Unknown text gives 0, the same
// code as "black".
TEST(ColourCode, NumbersAndNames) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"0", 0},        {"15", 15},      {"7", 7},         {"14.6", 15},    {"15.4", 0},        {"15.6", 0},
      {"-1", 0},       {"99", 0},       {" 3 ", 3},       {"red", 12},     {"Red", 12},        {"RED", 12},
      {"fuschia", 13}, {"Fuschiax", 13}, {"fuchsia", 0},  {"  red", 0},    {"pink", 0},        {"", 0},
      {"white", 15},   {"black", 0},    {"Silver", 7},    {"aqua", 11},    {"3 apples", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(gk::ColourCode(c.text), c.code) << '"' << c.text << '"';
}

// The style is a sum: 4096 in the stored number adds 1, 8192 adds 4, and a remainder of 700 adds
// 2. So 12988 = 8192 + 4096 + 700 gives 7, and 8692 leaves 500, which adds nothing, and gives 4.
TEST(FontStyle, StoredNumbersAsTheControlsStyles) {
  struct Case {
    const char* stored;
    int style;
  } cases[] = {
      {"400", 0}, {"4496", 1}, {"700", 2}, {"4796", 3}, {"8592", 4}, {"12688", 5},
      {"8892", 6}, {"12988", 7}, {"500", 0}, {"", 0}, {"bold", 0}, {"8692", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(gk::ControlFontStyle(c.stored), c.style) << c.stored;
}

// Ties the two conversions together, so that changing one without the other fails: digit 7 is
// stored as 12988, which must read back as 7. The loop ends at 7 because 8 is stored as it is, not
// as a style digit.
TEST(FontStyle, EveryDigitRoundTripsToItsOwnStyle) {
  for (int d = 0; d <= 7; ++d) {
    std::string stored = gk::FontStyleNumber(std::to_string(d));
    EXPECT_EQ(gk::ControlFontStyle(stored), d) << stored;
  }
}
