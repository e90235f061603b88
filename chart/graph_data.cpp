// The graph data: codes, encodings, and the staging data GK_ADDDATA builds.
#include "chart/graph_data.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chart/queue_rows.h"
#include "chart/serial.h"
#include "platform/runtime/layout.h"
#include "chart/state.h"
#include "platform/runtime/messages.h"

namespace gk {

namespace {

// The order must follow the dt codes, as code n is read at index n - 1. A name left out would
// still compile: the later names would move up by one code and the last code would have an empty
// name.
constexpr std::array<std::string_view, dt::LAST> PropertyNameTable = {
    "GraphData", "LabelText", "LegendText", "ColorData", "ExtraData", "PatternData", "SymbolData",
    "GraphName", "GraphStyle", "GraphType", "GridStyle", "Labels", "LabelEvery", "LegendStyle",
    "XAxisPos", "XAxisStyle", "XAxisMin", "XAxisMax", "YAxisPos", "YAxisStyle", "YAxisMin", "YAxisMax",
    "TickEvery", "Ticks", "XAxisTicks", "YAxisTicks",
    "FontName", "FontSize", "FontStyle", "FontName", "FontSize", "FontStyle",
    "FontName", "FontSize", "FontStyle", "FontName", "FontSize", "FontStyle",
    "GraphTitle", "LeftTitle", "BottomTitle", "Palette", "Background", "Foreground",
    "PatternedLines", "ThickLines", "ImageFile", "RandomData",
    "DrawMode", "PrintStyle", "DataReset", "NumSets", "NumPoints", "ThisSet", "ThisPoint", "DeleteRow",
    "DeleteCol",
};

// Sixteen names of seven characters, the colour numbers in order.
constexpr std::string_view ColourNameTable =
    "BLACK  NAVY   GREEN  TEAL   MAROON PURPLE OLIVE  SILVER GRAY   BLUE   LIME   AQUA   RED    FUSCHIAYELLOW WHITE  ";

// The digits a caller may give for a font style, as style numbers.
constexpr std::array<int, 8> FontStyleForDigit = {400, 4496, 700, 4796, 8592, 12688, 8892, 12988};

std::string_view trimmed(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// True only when the whole text is one finite number. On false, `value` may still have been
// changed, so callers must not use it then.
bool parse(std::string_view text, double& value) {
  std::string_view t = trimmed(text);
  // from_chars does not take a leading plus sign, so it is removed first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  auto r = std::from_chars(t.data(), t.data() + t.size(), value);
  // The end pointer check refuses "12abc", where reading stops after 12. The last test refuses
  // "inf" and "nan", which from_chars reads as numbers.
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(value);
}

}  // namespace

std::string_view PropertyName(int code) {
  if (code < 1 || code > dt::LAST) return {};
  return PropertyNameTable[static_cast<std::size_t>(code - 1)];
}

bool IsNumeric(std::string_view text) {
  double v;
  return parse(text, v);
}

double NumberOf(std::string_view text) {
  double v = 0;
  return parse(text, v) ? v : 0;
}

// The limits are applied before the cast, because converting a double outside the range of the
// integer is undefined. "-3.7" gives -3 and "1e12" gives 2147483647.
std::int32_t WholeNumberOf(std::string_view text) {
  double v = std::trunc(NumberOf(text));
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

int ColourCode(std::string_view text) {
  double v;
  // The range is tested before rounding: 14.6 becomes 15, but 15.2 is out of range and gives 0.
  if (parse(text, v)) return (v >= 0 && v <= 15) ? static_cast<int>(std::lround(v)) : 0;
  // The key is brought to the table's width of seven, so "red" becomes "RED" and four blanks and
  // matches at offset 84, colour 12. Only the first seven characters count, and a name with a
  // blank in front is not found.
  std::string key(text.substr(0, 7));
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  key.resize(7, ' ');
  for (int n = 0; n < 16; ++n)
    if (ColourNameTable.substr(static_cast<std::size_t>(n) * 7, 7) == key) return n;
  return 0;
}

std::string FontStyleNumber(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  // Only a single digit is translated, such as "3" to "4796", which is 700 + 4096. "700" has three
  // characters and passes through unchanged.
  if (t.size() == 1 && t[0] >= '0' && t[0] <= '7') return std::to_string(FontStyleForDigit[t[0] - '0']);
  return std::string(text);
}

int ControlFontStyle(std::string_view stored) {
  std::int32_t s = WholeNumberOf(stored);
  int style = 0;
  // The mask keeps the weight and the italic bit (4096) and takes off underline (8192), which is
  // added back below. For 12988 the masked value is 4796, style 3, and underline makes it 7. A
  // bare digit is no style number here: "3" would give 0, so FontStyleNumber has to come first.
  switch (s & 0x1FFF) {
    case 4496: style = 1; break;
    case 700: style = 2; break;
    case 4796: style = 3; break;
    default: style = 0; break;  // 400 and anything unknown: regular
  }
  if (s & 0x2000) style += 4;
  return style;
}

// ---------------------------------------------------------------------------
// GK_CLEARDATA and GK_ADDDATA

namespace {

void ShowAddDataMessage(std::string_view text) { Tell(text); }

// The value split at "|", each part cut or padded to the row's 40 bytes. A
// cut falls before a character that would not fit whole: the rest of the
// program keeps its texts as whole UTF-8 characters, and so does the file.
std::vector<std::string> Parts(std::string_view value) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    std::size_t bar = value.find('|', from);
    if (bar == std::string_view::npos) break;
    parts.emplace_back(value.substr(from, bar - from));
    from = bar + 1;
  }
  // The text after the last bar is always a part, even when empty. So there is at least one part,
  // and "1||3" gives three with a blank one in the middle, which keeps 3 in third place.
  parts.emplace_back(value.substr(from));
  for (std::string& p : parts) {
    // The cut comes before the padding because it may leave fewer than 40 bytes when a character
    // would straddle the limit.
    p = std::string(rt::utf8Prefix(p, 40));
    p.resize(40, ' ');
  }
  return parts;
}

// Removes the rows of `code` for which `match` holds.
template <class Match>
void DeleteRows(std::uint8_t code, Match match) {
  // Going from the last row to the first keeps the numbers of the rows still to be visited
  // unchanged by a removal. The queue's buffer is overwritten on the way.
  for (int n = StagingQueue.records(); n >= 1; --n) {
    StagingQueue.get(n);
    if (StagingQueue.buffer.DATATYPE == code && match(StagingQueue.buffer)) StagingQueue.remove();
  }
}

bool HasRowOf(std::uint8_t code) {
  for (int n = 1; n <= StagingQueue.records(); ++n)
    if (static_cast<const GraphDataRow*>(StagingQueue.row(n))->DATATYPE == code) return true;
  return false;
}

// Turns one part into the text its row keeps. A colour part that is blank or unknown is stored as
// "0"; types that are neither colour nor font style keep the padded text.
std::string StoredValue(int type, const std::string& part) {
  if (dt::isColour(type)) return std::to_string(ColourCode(part));
  if (dt::isFontStyle(type)) return FontStyleNumber(part);
  return part;
}

constexpr const char* kTooManyParameters = "Two Many Parameters for Selected Data Type";
constexpr const char* kMultipleForPoint = "Invalid Request - Can Not Add Multiple Data Values for a Single Point";
constexpr const char* kMultipleForSet = "Invalid Request - Can Not Add Multiple Data Values for a Single Set";

// The body of GK_ADDDATA up to its single way out, where the caller sorts.
void AddRows(std::int32_t type, const std::int32_t* setArg, const std::int32_t* pointArg, std::string_view value) {
  const std::uint8_t code = static_cast<std::uint8_t>(type);
  std::vector<std::string> parts = Parts(value);
  std::int32_t set = 0, point = 0, setStep = 0, pointStep = 0;
  // Both numbers are narrowed to 16 bits just as they are when stored, so a row added earlier with
  // the same arguments is matched.
  auto rowIs = [](std::int32_t s, std::int32_t p) {
    return [s, p](const GraphDataRow& r) { return r.SETNUM == static_cast<std::int16_t>(s) && r.POINTNUM == static_cast<std::int16_t>(p); };
  };
  auto anyRow = [](const GraphDataRow&) { return true; };

  // With a point, one value replaces that point. Without one, or with 0, the whole set is
  // replaced: set 2 with "5|7|9" becomes points 1, 2 and 3 of set 2. In each branch the argument
  // checks come before DeleteRows, so a refused call leaves the rows as they were.
  if (type == dt::GraphData) {
    if (!setArg) return ShowAddDataMessage("Set Number Not Passed to Add Data Function");
    set = *setArg;
    if (pointArg) point = *pointArg;
    if (point != 0) {
      if (parts.size() > 1) return ShowAddDataMessage(kMultipleForPoint);
      DeleteRows(code, rowIs(set, point));
    } else {
      DeleteRows(code, [set](const GraphDataRow& r) { return r.SETNUM == static_cast<std::int16_t>(set); });
      point = 1;
      pointStep = 1;
    }
  } else if (type == dt::LabelText) {
    // A label belongs to a point and to no set, so the point number arrives in the set argument
    // and the row is stored with set 0.
    if (setArg) point = *setArg;
    if (pointArg) return ShowAddDataMessage(kTooManyParameters);
    if (point != 0) {
      if (parts.size() > 1) return ShowAddDataMessage(kMultipleForPoint);
      DeleteRows(code, rowIs(0, point));
    } else {
      DeleteRows(code, anyRow);
      point = 1;
      pointStep = 1;
    }
  } else if (type >= dt::LegendText && type <= dt::SymbolData) {
    if (setArg) set = *setArg;
    if (pointArg) return ShowAddDataMessage(kTooManyParameters);
    if (set != 0) {
      if (parts.size() > 1) return ShowAddDataMessage(kMultipleForSet);
      DeleteRows(code, rowIs(set, 0));
    } else {
      DeleteRows(code, anyRow);
      set = 1;
      setStep = 1;
    }
  } else {
    if (pointArg) return ShowAddDataMessage(kTooManyParameters);
    if (setArg && *setArg == -1 && HasRowOf(code)) return;  // only if not yet set
    // Other types are stored at set 0, point 0. Both steps stay 0, so several parts would share
    // that position.
    DeleteRows(code, anyRow);
    set = 0;
  }

  for (const std::string& part : parts) {
    // The old rows are already deleted, so a value of 0 or blank leaves no row of this type at
    // all.
    if ((type == dt::PatternedLines || type == dt::ThickLines) && NumberOf(part) == 0) continue;
    StagingQueue.clear();
    StagingQueue.buffer.DATATYPE = code;
    StagingQueue.buffer.SETNUM = static_cast<std::int16_t>(set);
    StagingQueue.buffer.POINTNUM = static_cast<std::int16_t>(point);
    StagingQueue.buffer.DATAVALUE = StoredValue(type, part);
    // Parts added before the failure stay in the queue, and AddData still sorts them.
    if (!QueueAdd(StagingQueue)) return ShowAddDataMessage("ERROR ADDING DATA: " + std::string(kNoMemory));
    set += setStep;
    point += pointStep;
  }
}

}  // namespace

void ClearData() {
  StagingQueue.free();
  StagingQueue.clear();
}

void AddData(std::int32_t type, const std::int32_t* set, const std::int32_t* point, std::string_view value) {
  AddRows(type, set, point, value);
  // Sorting here covers each early return of AddRows. Row numbers may change with it, so none
  // should be kept across a call.
  StagingQueue.sort({GK_DATATYPE, GK_SETNUM, GK_POINTNUM});
}

}  // namespace gk

extern "C" void GK_CLEARDATA(void) {
  gk::DataOnly([] { gk::ClearData(); });
}

extern "C" void GK_ADDDATA(std::int32_t type, const std::int32_t* set, const std::int32_t* point, const char* value) {
  // A null value is taken as empty text, which Parts turns into one blank value: the call still
  // replaces rows.
  gk::DataOnly([&] { gk::AddData(type, set, point, value ? value : ""); });
}
