// Display pictures: a value formatted through its picture for showing (@S,
// @N with fill, width and decimals, @D dates as day numbers) and typed text
// read back through it, with the runtime's date arithmetic.
#include "platform/runtime/picture.h"

#include <cctype>
#include <charconv>
#include <ctime>
#include <optional>

#include "platform/runtime/layout.h"

namespace rt {

namespace {

// Widths beyond this are taken for a typing error in the picture, not a
// request for a huge blank string.
constexpr int kMaxWidth = 1000;

// A parsed picture. Kind None stands for an empty or malformed one, and width 0 for no width
// limit.
struct Picture {
  enum class Kind { None, String, Number, Date } kind = Kind::None;
  int width = 0;
  int decimals = 0;
  bool zeroFill = false;
  int dateFormat = 1;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

// Reads a run of digits at s[i] as a small number; false when it is too big.
bool readNumber(std::string_view s, std::size_t& i, int& out) {
  // With no digit at s[i] the result is 0 and still true, so callers that care must look at
  // whether i moved.
  out = 0;
  while (i < s.size() && isDigit(s[i])) {
    out = out * 10 + (s[i] - '0');
    if (out > kMaxWidth) return false;
    ++i;
  }
  return true;
}

// Accepts a picture with or without its at-signs. Fields are collected in `result`, while each
// failure returns the untouched `p`, so a half-read picture never gets out.
Picture parsePicture(std::string_view text) {
  std::string_view s = trimBlanks(text);
  if (!s.empty() && s.front() == '@') s.remove_prefix(1);
  if (!s.empty() && s.back() == '@') s.remove_suffix(1);
  Picture p;
  if (s.empty()) return p;
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  std::size_t i = 1;
  Picture result;
  switch (kind) {
    case 'S':
      if (!readNumber(s, i, result.width)) return p;
      result.kind = Picture::Kind::String;
      break;
    case 'N':
      while (i < s.size() && (s[i] == '-' || s[i] == '_')) ++i;
      // A zero asks for zero fill only when another digit follows: "N05.2" means fill, width 5 and
      // 2 decimals, whereas "N0" is just width 0.
      if (i + 1 < s.size() && s[i] == '0' && isDigit(s[i + 1])) {
        result.zeroFill = true;
        ++i;
      }
      if (!readNumber(s, i, result.width)) return p;
      if (i < s.size() && s[i] == '.') {
        ++i;
        if (!readNumber(s, i, result.decimals)) return p;
      }
      if (i < s.size() && s[i] == '-') ++i;  // a trailing sign place
      result.kind = Picture::Kind::Number;
      break;
    case 'D':
      if (!readNumber(s, i, result.dateFormat)) return p;
      // No digits were read, so readNumber left 0 here; a bare "D" means format 1.
      if (i == 1) result.dateFormat = 1;
      result.kind = Picture::Kind::Date;
      break;
    default:
      return p;
  }
  // Leftover characters make the whole picture invalid, so "S20X" does not pass as "S20".
  if (i != s.size()) return p;
  return result;
}

// A decimal number held as digit strings, so that rounding to the picture's
// places is exact (binary doubles would turn 2.675 into 2.67).
struct Decimal {
  bool negative = false;
  std::string whole = "0";  // no leading zeros, at least one digit
  std::string fraction;     // as many digits as it has
};

// Accepts an optional sign, digits on either side of a point (".5" and "5." both pass) and an
// exponent. The whole text must be used up, so blanks have to be trimmed beforehand.
std::optional<Decimal> parseDecimal(std::string_view s) {
  std::size_t i = 0;
  Decimal d;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
  std::string whole, fraction;
  while (i < s.size() && isDigit(s[i])) whole += s[i++];
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) fraction += s[i++];
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negExp = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negExp = s[i++] == '-';
    if (i == s.size() || !isDigit(s[i])) return std::nullopt;
    while (i < s.size() && isDigit(s[i])) {
      exponent = exponent * 10 + (s[i++] - '0');
      // The limit bounds the zeros added below and keeps the exponent from overflowing.
      if (exponent > 400) return std::nullopt;
    }
    if (negExp) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;
  if (exponent != 0) {
    std::string all = whole + fraction;
    // The exponent moves the point within the joined digits. "1.5e3" gives "15" with the point at
    // 1 + 3 = 4, padded to "1500"; "25e-4" gives the point at -2, so two zeros go in front and the
    // fraction is "0025".
    long point = static_cast<long>(whole.size()) + exponent;
    if (point < 0) {
      all.insert(0, static_cast<std::size_t>(-point), '0');
      point = 0;
    }
    if (point > static_cast<long>(all.size())) all.append(static_cast<std::size_t>(point) - all.size(), '0');
    whole = all.substr(0, static_cast<std::size_t>(point));
    fraction = all.substr(static_cast<std::size_t>(point));
  }
  std::size_t lead = whole.find_first_not_of('0');
  // isZero compares with "0", so leading zeros must go and an empty whole part must become "0".
  d.whole = lead == std::string::npos ? "0" : whole.substr(lead);
  d.fraction = fraction;
  return d;
}

bool isZero(const Decimal& d) {
  return d.whole == "0" && d.fraction.find_first_not_of('0') == std::string::npos;
}

// Rounds half away from zero to `places` fraction digits (exactly that many).
Decimal roundTo(Decimal d, int places) {
  auto n = static_cast<std::size_t>(places);
  if (d.fraction.size() <= n) {
    d.fraction.append(n - d.fraction.size(), '0');
    return d;
  }
  // The first dropped digit alone decides. The sign plays no part, which makes halves go away from
  // zero for negative numbers too.
  bool up = d.fraction[n] >= '5';
  d.fraction.resize(n);
  if (up) {
    // Whole and fraction are joined so that a carry crosses the point. 9.96 to one place gives
    // "99", which carries to "100" and splits into "10" and "0".
    std::string digits = d.whole + d.fraction;
    std::size_t k = digits.size();
    while (k > 0) {
      --k;
      if (digits[k] == '9') {
        digits[k] = '0';
        if (k == 0) digits.insert(0, 1, '1');
      } else {
        ++digits[k];
        break;
      }
    }
    // The split counts from the right, because a carry may have added a digit on the left.
    d.whole = digits.substr(0, digits.size() - n);
    d.fraction = digits.substr(digits.size() - n);
  }
  return d;
}

std::string formatNumber(std::string_view value, const Picture& p) {
  // Text that is not a number is shown as zero through the picture.
  Decimal d = parseDecimal(trimBlanks(value)).value_or(Decimal{});
  d = roundTo(d, p.decimals);
  // The sign is decided after rounding, so -0.004 with two decimals shows "0.00" and not "-0.00".
  bool negative = d.negative && !isZero(d);
  std::string body = d.whole;
  if (p.decimals > 0) body += "." + d.fraction;
  auto width = static_cast<std::size_t>(p.width);
  std::size_t sign = negative ? 1 : 0;
  // The fill leaves room for the sign: -42 through "N05" gets 5 - 2 - 1 = 2 zeros and becomes
  // "-0042".
  if (p.zeroFill && width > body.size() + sign) body.insert(0, width - body.size() - sign, '0');
  std::string text = (negative ? "-" : "") + body;
  if (width == 0) return text;
  // A number too wide for its picture shows as # signs, since cutting digits would show a
  // different number.
  if (text.size() > width) return std::string(width, '#');
  return std::string(width - text.size(), ' ') + text;
}

// Reads typed text back to a plain number without grouping or trailing zeros: "1,234.50-" with two
// decimals gives "-1234.5". Unreadable text gives "0".
std::string deformatNumber(std::string_view text, const Picture& p) {
  std::string clean;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '_' && c != ',') clean += c;
  // A sign written after the number, as some people type it.
  if (clean.size() > 1 && clean.back() == '-' && clean.front() != '-' && clean.front() != '+') {
    clean.pop_back();
    clean.insert(0, 1, '-');
  }
  std::optional<Decimal> parsed = parseDecimal(clean);
  if (!parsed) return "0";
  // Rounding here keeps no more decimals than the picture can show.
  Decimal d = roundTo(*parsed, p.decimals);
  while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
  if (isZero(d)) return "0";
  std::string out = d.negative ? "-" : "";
  out += d.whole;
  if (!d.fraction.empty()) out += "." + d.fraction;
  return out;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long daysFromCivil(long y, long m, long d) {
  // Years are counted from March, which puts a leap day at the end of the year; January and
  // February belong to the year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 to land in the right
  // 400-year era.
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days. For 1 January 1970 the first two terms add up to 719468, so
  // subtracting it makes that day 0.
  return era * 146097 + doe - 719468;
}

void civilFromDays(long z, long& y, long& m, long& d) {
  z += 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  // Takes out the leap days gathered within the era, so that dividing by 365 gives the year of the
  // era, 0 to 399.
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March = 0, so 10 and 11 are January and February, and the next line
  // moves those to the following calendar year.
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Days are counted since 28 December 1800, so 1 January 1801 is day 4.
const long kDayZero = daysFromCivil(1800, 12, 28);

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The table is indexed by m - 1, so m must already be known to lie in 1 to 12.
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

std::string formatDate(std::string_view value, const Picture& p) {
  std::optional<Decimal> d = parseDecimal(trimBlanks(value));
  // At most 9 digits keeps stol in range. A fraction is ignored, and text that is no date gives an
  // empty string.
  if (!d || d->negative || d->whole.size() > 9) return "";
  long date = std::stol(d->whole);
  if (date <= 0) return "";
  int y, m, day;
  ymdFromDate(date, y, m, day);
  std::string out = std::to_string(m) + "/" + std::to_string(day) + "/";
  // Format 1 shows a two-digit year and other formats four: day 4 is "1/1/01" or "1/1/1801".
  if (p.dateFormat == 1) {
    int yy = y % 100;
    out += (yy < 10 ? "0" : "") + std::to_string(yy);
  } else {
    out += std::to_string(y);
  }
  return out;
}

// Reads month, day and year in that order, separated by '/', '-' or '.'. Input that is no valid
// date gives "0", the same as an empty entry.
std::string deformatDate(std::string_view text) {
  std::string_view s = trimBlanks(text);
  if (s.empty()) return "0";
  int part[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};
  std::size_t i = 0;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (i >= s.size() || (s[i] != '/' && s[i] != '-' && s[i] != '.')) return "0";
      ++i;
    }
    // The stop at 5 digits keeps the value small; longer runs are refused by the checks after the
    // loop.
    while (i < s.size() && isDigit(s[i]) && digits[k] < 5) {
      part[k] = part[k] * 10 + (s[i++] - '0');
      ++digits[k];
    }
    if (digits[k] == 0) return "0";
  }
  if (i != s.size() || digits[0] > 2 || digits[1] > 2) return "0";
  int year = part[2];
  // Years of one or two digits fall in 1950 to 2049: 49 becomes 2049 and 50 becomes 1950. Digits
  // are counted rather than the value tested, so "0049" is not widened.
  if (digits[2] <= 2)
    year += year < 50 ? 2000 : 1900;
  else if (digits[2] != 4)
    return "0";
  return std::to_string(dateFromYMD(year, part[0], part[1]));
}

}  // namespace

std::string formatPicture(std::string_view value, std::string_view picture) {
  Picture p = parsePicture(picture);
  switch (p.kind) {
    case Picture::Kind::String: {
      std::string_view v = value;
      // The width counts bytes, as the field that holds the text does.
      if (p.width > 0 && v.size() > static_cast<std::size_t>(p.width)) v = utf8Prefix(v, static_cast<std::size_t>(p.width));
      return trimRight(v);
    }
    case Picture::Kind::Number:
      return formatNumber(value, p);
    case Picture::Kind::Date:
      return formatDate(value, p);
    case Picture::Kind::None:
      break;
  }
  // Without a usable picture the value is still shown, only trimmed.
  return trimRight(value);
}

std::string deformatPicture(std::string_view text, std::string_view picture) {
  Picture p = parsePicture(picture);
  switch (p.kind) {
    case Picture::Kind::String:
      // Typed strings get the same cut and trim as shown ones.
      return formatPicture(text, picture);
    case Picture::Kind::Number:
      return deformatNumber(text, p);
    case Picture::Kind::Date:
      return deformatDate(text);
    case Picture::Kind::None:
      break;
  }
  return trimRight(text);
}

int pictureWidth(std::string_view picture) {
  Picture p = parsePicture(picture);
  switch (p.kind) {
    case Picture::Kind::String:
    case Picture::Kind::Number:
      return p.width;
    case Picture::Kind::Date:
      // The longest forms are "12/31/99" with 8 characters and "12/31/1999" with 10.
      return p.dateFormat == 1 ? 8 : 10;
    case Picture::Kind::None:
      break;
  }
  return 0;
}

long dateFromYMD(int year, int month, int day) {
  // The month is tested before daysInMonth uses it as an index. The earliest date accepted is day
  // 4, so a result of 0 can only mean an invalid date.
  if (year < 1801 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return 0;
  return daysFromCivil(year, month, day) - kDayZero;
}

void ymdFromDate(long date, int& year, int& month, int& day) {
  long y, m, d;
  // No range check is made: date 0 gives 28 December 1800, so callers test for "no date" first.
  civilFromDays(date + kDayZero, y, m, d);
  year = static_cast<int>(y);
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

long today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills our own struct, so threads do not share a buffer. Its years count from 1900
  // and its months from 0.
  localtime_r(&now, &local);
  return dateFromYMD(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace rt
