// Position texts as text: written and read back without any file.
#include "platform/files/position_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using files::Position;
using files::Value;

// Sets only the kind and the member that goes with it, as number() and real() do. The others keep
// their defaults, which matters because the round trip compares s, i and d whatever the kind.
Value text(std::string s) {
  Value v;
  v.kind = Value::Text;
  v.s = std::move(s);
  return v;
}
Value number(std::int64_t i) {
  Value v;
  v.kind = Value::Int;
  v.i = i;
  return v;
}
Value real(double d) {
  Value v;
  v.kind = Value::Real;
  v.d = d;
  return v;
}

// parsePosition is told the kind of each key component by its caller, so a round trip must pass
// the kinds of the very values it wrote, in the same order.
std::vector<Value::Kind> kindsOf(const std::vector<Value>& values) {
  std::vector<Value::Kind> kinds;
  for (const Value& v : values) kinds.push_back(v.kind);
  return kinds;
}

TEST(PositionText, ValuesComeBackAsTheyWentIn) {
  struct Case {
    const char* what;
    std::vector<Value> values;
  };
  // The separator, the escape sign, control characters and blanks are the texts that plain joining
  // would garble. The negative number needs more than 32 bits.
  const std::vector<Case> cases = {
      {"a plain name", {text("Salt")}},
      {"the separator and the escape", {text("a|b"), text("50%")}},
      {"control characters", {text("tab\tz\x7F")}},
      {"inner and trailing blanks", {text("x y "), text("  ")}},
      {"an empty text", {text("")}},
      {"numbers of either sign", {number(-12345678901234), number(0)}},
      {"a real to its last digit", {real(0.1), real(-1e300)}},
      {"mixed components", {number(7), text("Pepper"), real(2.5)}},
  };
  for (const Case& c : cases) {
    std::string t = files::positionText(2, 41, c.values);
    Position p;
    ASSERT_TRUE(files::parsePosition(t, kindsOf(c.values), p)) << c.what << ": " << t;
    EXPECT_EQ(p.key, 2) << c.what;
    EXPECT_EQ(p.id, 41) << c.what;
    EXPECT_TRUE(p.withValues) << c.what;
    // Has to hold before the loop below indexes both vectors. As an ASSERT it ends the whole test,
    // so later cases don't run after a failure here.
    ASSERT_EQ(p.values.size(), c.values.size()) << c.what;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_EQ(p.values[i].kind, c.values[i].kind) << c.what << " #" << i;
      EXPECT_EQ(p.values[i].s, c.values[i].s) << c.what << " #" << i;
      EXPECT_EQ(p.values[i].i, c.values[i].i) << c.what << " #" << i;
      // Exact equality, with no tolerance: 0.1 has to come back as the same double, so the text
      // must carry enough digits.
      EXPECT_EQ(p.values[i].d, c.values[i].d) << c.what << " #" << i;
    }
  }
}

TEST(PositionText, SurvivesBlankOrNulPaddingToTheFieldSize) {
  std::vector<Value> values = {text("ends in a blank ")};
  std::string t = files::positionText(1, 3, values);
  EXPECT_NE(t.back(), ' ');  // the value's own blank is escaped
  for (char pad : {' ', '\0'}) {
    std::string kept = t;
    // The text is shorter than the field, so resize only appends pad characters and cuts nothing
    // off.
    kept.resize(files::kPositionSize, pad);
    Position p;
    ASSERT_TRUE(files::parsePosition(kept, {Value::Text}, p)) << int(pad);
    EXPECT_EQ(p.values.at(0).s, "ends in a blank ");
  }
}

TEST(PositionText, KeyValuesTooLongForTheFieldLeaveOnlyTheRecordNumber) {
  // The value alone is as long as the field, so with "K3|99|" in front it is 6 characters over.
  // The values are then dropped whole, not cut short.
  std::vector<Value> values = {text(std::string(files::kPositionSize, 'x'))};
  std::string t = files::positionText(3, 99, values);
  EXPECT_EQ(t, "R3|99");
  Position p;
  ASSERT_TRUE(files::parsePosition(t, {Value::Text}, p));
  EXPECT_FALSE(p.withValues);
  EXPECT_EQ(p.key, 3);
  EXPECT_EQ(p.id, 99);
  EXPECT_TRUE(p.values.empty());
}

TEST(PositionText, TheLongestTextThatFitsKeepsItsValues) {
  // "K1|5|" is 5 characters: a value of 250 fills the field exactly.
  std::string t = files::positionText(1, 5, {text(std::string(250, 'y'))});
  EXPECT_EQ(t.size(), files::kPositionSize);
  EXPECT_EQ(t[0], 'K');
  // One character more makes 5 + 251 = 256, past the field's 255, and the text falls back to the R
  // form.
  EXPECT_EQ(files::positionText(1, 5, {text(std::string(251, 'y'))}), "R1|5");
}

TEST(PositionText, MalformedTextsAreRefused) {
  const std::vector<Value::Kind> nameKey = {Value::Text};
  const std::vector<Value::Kind> numberKey = {Value::Int};
  struct Case {
    const char* text;
    // A reference, so the vectors of kinds must outlive the cases; both are declared ahead of
    // them.
    const std::vector<Value::Kind>& kinds;
  };
  const std::vector<Case> cases = {
      {"", nameKey},
      {"garbage", nameKey},
      {"X1|2|a", nameKey},        // neither K nor R
      {"K1", nameKey},            // no record number
      {"Kx|2|a", nameKey},        // key not a number
      {"K1|2y|a", nameKey},       // record number not a number
      {"K1|2", nameKey},          // a value missing
      {"K1|2|a|b", nameKey},      // a value too many
      {"K1|2|50%", nameKey},      // an escape cut short
      {"K1|2|%G1", nameKey},      // an escape that is no hex
      {"K1|2|12a", numberKey},    // a number with a tail
      {"R1|2|a", nameKey},        // an R text carries no values
  };
  for (const Case& c : cases) {
    Position p;
    EXPECT_FALSE(files::parsePosition(c.text, c.kinds, p)) << '"' << c.text << '"';
  }
}

}  // namespace
