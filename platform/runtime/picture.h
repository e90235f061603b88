// Display pictures: how an entry or a list column shows a raw value, and how
// typed text goes back to the raw value. The leading '@' is optional ("N_5"
// and "@N_5" are the same picture); a closing '@' is tolerated.
//
//   @Sn, @sn   text, cut to n characters; trailing blanks are dropped (every
//              display ignores them), so the result is never padded.
//              n absent or 0: no limit.
//   @N[-][_|0]w[.d]   (also 'n') a number, right-aligned in w characters.
//              Fill: blank by default, '_' is blank fill spelled out, a '0'
//              before the width fills with zeros ("@N05" -> "00042").
//              d decimals, rounded half away from zero. A negative number
//              always shows its '-', which takes one place of the width; the
//              '-' of the picture is accepted and changes nothing. No digit
//              grouping. A number wider than w shows as w '#' characters.
//              w absent or 0: as wide as the number.
//   @D1        date m/d/yy without leading zeros on month and day ("1/5/97");
//   @D2        date m/d/yyyy. Other @Dn show as @D2.
//              The raw value is a day number (see dateFromYMD); 0 or less
//              shows as empty.
// A picture that is none of these passes the value through, trailing blanks
// removed.
#pragma once

#include <string>
#include <string_view>

namespace rt {

std::string formatPicture(std::string_view value, std::string_view picture);

// Typed text back to raw value text:
//   @S  the text cut to n characters, trailing blanks dropped;
//   @N  the plain number: blanks, '_' fill and commas removed, rounded to the
//       picture's decimals, no trailing fraction zeros ("1,234.50" -> "1234.5");
//       empty or not a number gives "0";
//   @D  the day number; accepts m/d/yy and m/d/yyyy with '/', '-' or '.'
//       between the parts. Two-digit years 00-49 are 2000-2049, 50-99 are
//       1950-1999. Empty or not a valid date gives "0".
std::string deformatPicture(std::string_view text, std::string_view picture);

// Characters the picture shows at most (what an entry lets the user type);
// 0 when it sets no limit.
int pictureWidth(std::string_view picture);

// The standard date: days counted since 28 December 1800, so that 1 January
// 1801 is day 4 and 31 December 9999 day 2,994,626 (Gregorian calendar
// throughout). dateFromYMD gives 0 for a day that does not exist or lies
// outside 1801-9999.
long dateFromYMD(int year, int month, int day);
void ymdFromDate(long date, int& year, int& month, int& day);
long today();  // local date

}  // namespace rt
