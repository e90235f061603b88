// List format strings: the columns the windows' formats describe, malformed
// formats, and the text a column shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/listformat.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/queue.h"

using namespace rt;

namespace {

// Every property of a column in one line, so a table can say all of it:
// width, alignment(indent), | _ M, #field, ~heading~ alignment(indent), @picture.
std::string describe(const ListColumn& c) {
  std::string s = std::to_string(c.width) + c.align + "(" + std::to_string(c.indent) + ")";
  // The flags are printed in this fixed order whatever order the format used, so "50L(1)|M_" is
  // described as "50L(1)|_M".
  if (c.rightBorder) s += "|";
  if (c.underline) s += "_";
  if (c.resizable) s += "M";
  s += "#" + std::to_string(c.field) + "~" + c.heading + "~" + c.headingAlign + "(" +
       std::to_string(c.headingIndent) + ")@" + c.picture;
  return s;
}

// One string per column, so comparing the lists also checks how many columns were parsed.
std::vector<std::string> describe(std::string_view format) {
  std::vector<std::string> out;
  for (const ListColumn& c : parseListFormat(format)) out.push_back(describe(c));
  return out;
}

struct Case {
  const char* format;
  std::vector<std::string> columns;
};

}  // namespace

TEST(ListFormat, ParsesTheFormatsTheWindowsUse) {
  // A picture stands between two @ signs and the next column's width follows the second one
  // directly: in "@S8@80L(1)" the picture is @S8 and the new column is 80 wide. A heading with no
  // alignment of its own shows the column's L(1), while an explicit L(0) overrides it, zero
  // included.
  const Case cases[] = {
      {"34L(1)|_#1#~Mark~@S8@80L(1)|_#2#~Name~@S20@20L(1)|_#3#~Code~@S5@",
       {"34L(1)|_#1~Mark~L(1)@S8", "80L(1)|_#2~Name~L(1)@S20", "20L(1)|_#3~Code~L(1)@S5"}},
      {"34L(1)|_#1#~Mark~L(0)@S8@80L(1)|_#2#~Name~L(0)@S20@20L(1)|_#3#~Code~L(0)@S5@",
       {"34L(1)|_#1~Mark~L(0)@S8", "80L(1)|_#2~Name~L(0)@S20", "20L(1)|_#3~Code~L(0)@S5"}},
      {"10L(1)|_@s1@37L(1)|_~Date~@D1@24L(1)|_~Main~@s5@24L(1)|_~Side~@s5@28L(1)|_~Dessert~@s5@",
       {"10L(1)|_#1~~L(1)@s1", "37L(1)|_#2~Date~L(1)@D1", "24L(1)|_#3~Main~L(1)@s5", "24L(1)|_#4~Side~L(1)@s5",
        "28L(1)|_#5~Dessert~L(1)@s5"}},
      {"32L(1)|_#2#~Measure~@S8@20L(1)|_#3#~Qty~@S5@60L(1)|_#1#~Ingredient~@S15@",
       {"32L(1)|_#2~Measure~L(1)@S8", "20L(1)|_#3~Qty~L(1)@S5", "60L(1)|_#1~Ingredient~L(1)@S15"}},
      {"10L(1)|_#1#~~@S1@24L(1)|_#3#~Code~@S5@84L(1)|_#2#~Name~@S20@",
       {"10L(1)|_#1~~L(1)@S1", "24L(1)|_#3~Code~L(1)@S5", "84L(1)|_#2~Name~L(1)@S20"}},
      {"18L(1)|_~Step~@N2@80L(1)|_~Instruction~@S20@", {"18L(1)|_#1~Step~L(1)@N2", "80L(1)|_#2~Instruction~L(1)@S20"}},
      {"32L@S8@", {"32L(0)#1~~L(0)@S8"}},
      {"50L(1)|M_~Legend~@S40@27L(1)|M_@S40@", {"50L(1)|_M#1~Legend~L(1)@S40", "27L(1)|_M#2~~L(1)@S40"}},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(c.format), c.columns) << c.format;
}

TEST(ListFormat, AlignmentsFieldsAndHeadingDefaults) {
  // The heading's letter and indent default separately: "~Head~(4)" on a left column gives L(4),
  // and "~a~r" on a column indented by 1 gives R(1). Lower-case letters for alignment and flags
  // are accepted and come out as capitals, but the picture keeps its case.
  const Case cases[] = {
      // a heading without its own alignment takes the column's; decimal headings go right
      {"20R(2)~Qty~C(0)@N5@30C~Kind~@S5@40D(3)~Amt~@N8.2@",
       {"20R(2)#1~Qty~C(0)@N5", "30C(0)#2~Kind~C(0)@S5", "40D(3)#3~Amt~R(3)@N8.2"}},
      // without #n# a column shows the field after the previous column's
      {"10L#3#20L30L#1#40L", {"10L(0)#3~~L(0)@", "20L(0)#4~~L(0)@", "30L(0)#1~~L(0)@", "40L(0)#2~~L(0)@"}},
      // no alignment letter means left
      {"25|_@S5@", {"25L(0)|_#1~~L(0)@S5"}},
      {"20l(1)m~a~r@s3@", {"20L(1)M#1~a~R(1)@s3"}},
      {"20L~Head~(4)", {"20L(0)#1~Head~L(4)@"}},
      {"20L(-2)", {"20L(-2)#1~~L(-2)@"}},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(c.format), c.columns) << c.format;
}

TEST(ListFormat, StopsAtGarbageKeepingWhatCameBefore) {
  // A width that is missing or too large yields no column. Once a column has a usable width it is
  // kept, with the parts read before the fault; the faulty part takes its default and the rest of
  // the format is dropped. In "20L#0#@S5@30L" field 0 is not valid, so the column keeps field 1,
  // has no picture, and the 30L column never appears.
  const Case cases[] = {
      {"", {}},
      {"garbage", {}},
      {"L(1)|_@S5@", {}},
      {"999999L@S5@", {}},
      {"20L@S5@??", {"20L(0)#1~~L(0)@S5"}},
      {"20L@S5@30", {"20L(0)#1~~L(0)@S5", "30L(0)#2~~L(0)@"}},
      {"34L(1)|_#1#~Mark~@S8@80L(1)|X#2#~Name~", {"34L(1)|_#1~Mark~L(1)@S8", "80L(1)|#2~~L(1)@"}},
      {"20L~Name@S5@", {"20L(0)#1~~L(0)@"}},
      {"32L@S8", {"32L(0)#1~~L(0)@"}},
      {"20L(1|_@S5@", {"20L(0)#1~~L(0)@"}},
      {"20L(x)@S5@", {"20L(0)#1~~L(0)@"}},
      {"20L#x#@S5@", {"20L(0)#1~~L(0)@"}},
      {"20L#0#@S5@30L", {"20L(0)#1~~L(0)@"}},
      {"20L#2@S5@", {"20L(0)#1~~L(0)@"}},
      {"20L~Qty~(3@N5@", {"20L(0)#1~Qty~L(0)@"}},
  };
  // The quotes make the empty format visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(describe(c.format), c.columns) << '"' << c.format << '"';
}

namespace {

#pragma pack(push, 1)
// Packing puts the fields end to end, 1 + 4 + 20 + 3 = 28 bytes. Without it, date would be aligned
// to a later offset and the layout below would read the wrong bytes.
struct MenuRow {
  char mark[1];
  std::int32_t date;
  char main[20];
  unsigned char no[3];
};
#pragma pack(pop)

// Each offset is the sum of the sizes before it: 0, 1, 5 and 25. Any change to MenuRow must be
// repeated here.
const Layout kMenuRow{"MR",
                      sizeof(MenuRow),
                      {{"MR:MARK", FieldType::String, 0, 1},
                       {"MR:DATE", FieldType::Long, 1, 4},
                       {"MR:MAIN", FieldType::String, 5, 20},
                       {"MR:NO", FieldType::Decimal, 25, 3}}};

}  // namespace

TEST(ListFormat, CellsShowTheirFieldThroughThePicture) {
  Queue<MenuRow> q{kMenuRow};
  q.clear();
  setString(q.buffer.mark, 1, "*");
  q.buffer.date = dateFromYMD(1997, 1, 5);
  setString(q.buffer.main, 20, "Beef Stew");
  // The layout's vector counts from 0, so index 3 is MR:NO, the field a format calls #4#.
  setFieldNumber(kMenuRow.fields[3], &q.buffer, 42);
  q.add();
  // The second row is a cleared buffer added as it is, to show what blank and zero fields look
  // like.
  q.clear();
  q.add();

  // The last two columns are the odd ones: #3# without a picture shows the field's full text, and
  // #9# names a field the layout does not have.
  auto cols = parseListFormat("10L(1)|_@s1@37L(1)|_~Date~@D1@24L(1)|_~Main~@s5@20R#4#~No~@N_5@20L#3#20L#9#@N5@");
  ASSERT_EQ(cols.size(), 6u);
  struct Expect {
    int row;
    std::vector<std::string> cells;
  };
  // Rows count from 1, so 3 and 0 lie outside the two rows and every cell is empty, even under a
  // numeric picture. In row 1, @s5 cuts "Beef Stew" to "Beef " and the trailing blank is then
  // dropped, while field 9 shows nothing rather than a zero.
  const Expect expects[] = {
      {1, {"*", "1/5/97", "Beef", "   42", "Beef Stew", ""}},
      {2, {"", "", "", "    0", "", ""}},  // a cleared row: date 0 shows empty
      {3, {"", "", "", "", "", ""}},
      {0, {"", "", "", "", "", ""}},
  };
  for (const Expect& e : expects) {
    std::vector<std::string> cells;
    for (const ListColumn& c : cols) cells.push_back(cellText(c, q, e.row));
    EXPECT_EQ(cells, e.cells) << "row " << e.row;
  }
}
