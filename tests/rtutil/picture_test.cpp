// Display pictures: text, numbers and dates shown and typed back.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <utility>

#include "platform/runtime/layout.h"
#include "platform/runtime/picture.h"

using namespace rt;

namespace {

struct Case {
  const char* in;
  const char* picture;
  const char* out;
};

}  // namespace

TEST(Picture, Formats) {
  const Case cases[] = {
      // text: cut to the width, trailing blanks never shown, leading kept
      {"Beef Stew", "@S20", "Beef Stew"},
      {"Beef Stew           ", "@S20", "Beef Stew"},
      {"Chicken Cacciatore", "@S5", "Chick"},
      {"Main ", "@s5", "Main"},
      {"  x", "S3", "  x"},
      {"", "@S8", ""},
      {"anything goes here", "@S", "anything goes here"},
      // numbers: blank fill by default, '_' the same, '0' zero fill
      {"42", "@N5", "   42"},
      {"42", "N_5", "   42"},
      {"42", "@n_5", "   42"},
      {"42", "@N05", "00042"},
      {"3", "N2", " 3"},
      {"12345", "N_5", "12345"},
      {"0", "@N5", "    0"},
      {"", "@N5", "    0"},
      {"not a number", "@N3", "  0"},
      {"42", "@N", "42"},
      // decimals, rounded half away from zero, exactly
      {"3.14159", "@N8.2", "    3.14"},
      {"2.675", "@N8.2", "    2.68"},
      {"-2.675", "@N8.2", "   -2.68"},
      {"5", "@N8.2", "    5.00"},
      {"9.995", "@N6.2", " 10.00"},
      {"0.5", "@N3", "  1"},
      {"1.5e2", "@N5", "  150"},
      // negative numbers: the sign takes a place of the width
      {"-42", "@N-8.2", "  -42.00"},
      {"-42", "@N5", "  -42"},
      {"-42", "@N05", "-0042"},
      {"-0.001", "@N6.2", "  0.00"},
      {"-12", "@N3", "-12"},
      // too wide for the picture
      {"123456", "N_5", "#####"},
      {"-1234", "@N4", "####"},
      {"99.999", "@N5.2", "#####"},
      // dates: D1 m/d/yy, D2 m/d/yyyy; 0 and nonsense show nothing
      {"4", "@D1", "1/1/01"},
      {"71596", "@D1", "1/5/97"},
      {"72687", "D1", "1/1/00"},
      {"72746", "@D1", "2/29/00"},
      {"81512", "@D2", "2/29/2024"},
      {"36222", "@D2", "3/1/1900"},
      {"2994626", "@D2", "12/31/9999"},
      {"0", "@D1", ""},
      {"", "@D1", ""},
      {"-5", "@D1", ""},
      {"abc", "@D1", ""},
      // pictures this runtime does not know pass the value through
      {"as is  ", "@X9", "as is"},
      {"as is", "", "as is"},
      {"12", "@N5Q", "12"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatPicture(c.in, c.picture), c.out) << '"' << c.in << "\" through " << c.picture;
}

TEST(Picture, Deformats) {
  const Case cases[] = {
      {"Beef Stew  ", "@S20", "Beef Stew"},
      {"Chicken Cacciatore", "@S7", "Chicken"},
      // numbers lose their fill, grouping and surplus decimals
      {"   42", "@N5", "42"},
      {"00042", "@N05", "42"},
      {"__42", "N_5", "42"},
      {"1,234.50", "@N10.2", "1234.5"},
      {"  -3.00", "@N-8.2", "-3"},
      {"3.14159", "@N8.2", "3.14"},
      {"3.7", "@N5", "4"},
      {"12-", "@N5", "-12"},
      {"+7", "@N5", "7"},
      {"-0", "@N5", "0"},
      {"", "@N5", "0"},
      {"   ", "@N5", "0"},
      {"abc", "@N5", "0"},
      {"12abc", "@N5", "0"},
      {"#####", "N_5", "0"},
      // dates to day numbers; two-digit years 00-49 are 20xx, 50-99 19xx
      {"1/5/97", "@D1", "71596"},
      {"01/05/1997", "@D1", "71596"},
      {"1-5-97", "@D1", "71596"},
      {"1.5.97", "@D2", "71596"},
      {" 12/31/49 ", "D1", "90949"},
      {"1/1/50", "@D1", "54425"},
      {"2/29/00", "@D1", "72746"},
      {"2/29/2024", "@D1", "81512"},
      {"1/1/1801", "@D1", "4"},
      {"12/31/9999", "@D2", "2994626"},
      // invalid dates give 0
      {"2/29/1900", "@D1", "0"},
      {"2/29/23", "@D1", "0"},
      {"13/1/97", "@D1", "0"},
      {"0/1/97", "@D1", "0"},
      {"4/31/97", "@D1", "0"},
      {"12/31/1800", "@D2", "0"},
      {"1/5/197", "@D1", "0"},
      {"1/5", "@D1", "0"},
      {"1/5/97/3", "@D1", "0"},
      {"105/1/97", "@D1", "0"},
      {"next week", "@D1", "0"},
      {"", "@D1", "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(deformatPicture(c.in, c.picture), c.out) << '"' << c.in << "\" through " << c.picture;
}

// What a bound entry shows must come back as the value it showed.
TEST(Picture, RoundTrips) {
  const Case cases[] = {
      {"12345", "N_5", ""}, {"7", "@N05", ""},     {"-42.5", "@N-8.2", ""}, {"0", "@N5", ""},
      {"1234.25", "@N10.2", ""}, {"Beef", "@S20", ""}, {"4", "@D2", ""},       {"72746", "@D1", ""},
      {"90949", "@D1", ""}, {"81512", "@D2", ""}, {"2994626", "@D2", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(deformatPicture(formatPicture(c.in, c.picture), c.picture), c.in) << c.in << " via " << c.picture;
}

TEST(Picture, TwoDigitYearsOutsideTheWindowComeBackInIt) {
  // 1/1/2050 shows as 1/1/50, which is read back as 1950: the window decides.
  const int cases[][2] = {{2050, 1950}, {1801, 2001}, {1949, 2049}};
  for (const auto& c : cases) {
    std::string shown = std::to_string(dateFromYMD(c[0], 1, 1));
    EXPECT_EQ(deformatPicture(formatPicture(shown, "@D1"), "@D1"), std::to_string(dateFromYMD(c[1], 1, 1))) << c[0];
    EXPECT_EQ(deformatPicture(formatPicture(shown, "@D2"), "@D2"), shown) << c[0];
  }
}

TEST(Picture, Widths) {
  const std::pair<const char*, int> cases[] = {
      {"@S20", 20}, {"s5", 5}, {"N_5", 5}, {"@N-8.2", 8}, {"@D1", 8}, {"D2", 10}, {"@S", 0}, {"@Q3", 0},
  };
  for (auto [picture, width] : cases) EXPECT_EQ(pictureWidth(picture), width) << picture;
}

TEST(StandardDate, DaysAreCountedFromTheEndOf1800) {
  struct D {
    int y, m, d;
    long date;
  };
  const D cases[] = {
      {1801, 1, 1, 4},          {1801, 3, 1, 63},        {1900, 2, 28, 36221}, {1900, 3, 1, 36222},
      {2000, 2, 29, 72746},     {2000, 3, 1, 72747},     {1999, 12, 31, 72686}, {2024, 2, 29, 81512},
      {9999, 12, 31, 2994626},
  };
  for (const D& c : cases) {
    EXPECT_EQ(dateFromYMD(c.y, c.m, c.d), c.date) << c.y << "-" << c.m << "-" << c.d;
    int y = 0, m = 0, d = 0;
    ymdFromDate(c.date, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.date;
  }
}

TEST(StandardDate, DaysThatDoNotExistAreZero) {
  const int cases[][3] = {{1900, 2, 29}, {2023, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1},
                          {2024, 1, 0},  {1800, 12, 31}, {10000, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(dateFromYMD(c[0], c[1], c[2]), 0) << c[0] << "-" << c[1] << "-" << c[2];
}

TEST(StandardDate, EveryDayOfFourCenturiesRoundTrips) {
  long first = dateFromYMD(1801, 1, 1), last = dateFromYMD(2201, 1, 1);
  long expected = first;
  for (long date = first; date < last; ++date) {
    int y, m, d;
    ymdFromDate(date, y, m, d);
    ASSERT_EQ(dateFromYMD(y, m, d), expected) << date;
    ++expected;
  }
}

TEST(StandardDate, TodayIsTheLocalDate) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  long t = today();
  int y, m, d;
  ymdFromDate(t, y, m, d);
  // The clock may pass midnight between the two readings.
  long expect = dateFromYMD(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  EXPECT_TRUE(t == expect || t == expect + 1) << t << " vs " << expect;
  EXPECT_GT(t, dateFromYMD(2020, 1, 1));
}

// Texts are UTF-8 and fields count bytes: a cut never splits a character.
TEST(Utf8, TextsAreCutToBytesOnWholeCharacters) {
  struct Case {
    const char* text;
    std::size_t bytes;
    const char* kept;
  };
  for (Case c : {Case{"Crème brûlée à la maison", 20, "Crème brûlée à l"},
                 Case{"Tartelette aux poiré", 20, "Tartelette aux poir"},  // "é" would end at byte 21
                 Case{"Tartelette aux poiré", 21, "Tartelette aux poiré"},
                 Case{"日本語", 5, "日"}, Case{"日本語", 6, "日本"}, Case{"a😀b", 4, "a"}, Case{"a😀b", 5, "a😀"},
                 Case{"plain", 3, "pla"}, Case{"", 3, ""},
                 Case{"ab\xC3", 5, "ab"}}) {  // an incomplete character at the end goes too
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8Prefix(c.text, c.bytes), c.kept);
    char field[32];
    ASSERT_LE(c.bytes, sizeof field);
    if (std::string_view(c.text).size() > c.bytes) {
      setString(field, c.bytes, c.text);
      EXPECT_EQ(getString(field, c.bytes), c.kept) << "stored, blank-padded";
      EXPECT_EQ(formatPicture(c.text, "@S" + std::to_string(c.bytes)), c.kept) << "shown";
    }
  }
}
