// What the rows of a graph mean: the data-type codes, the control property
// each one feeds, and the value encodings GK_ADDDATA fixes (colours as the
// numbers 0 to 15, font styles as style numbers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gk {

// Data-type codes. A row's code is also its index into PropertyNameTable.
// Codes 1 to 48 are a graph's stored content; 49 to 57 are commands the
// toolbox sends and GK_UPDATEGRAPH applies to the control only.
namespace dt {
enum : int {
  GraphData = 1, LabelText, LegendText, ColorData, ExtraData, PatternData, SymbolData,
  GraphName, GraphStyle, GraphType, GridStyle, Labels, LabelEvery, LegendStyle,
  XAxisPos, XAxisStyle, XAxisMin, XAxisMax, YAxisPos, YAxisStyle, YAxisMin, YAxisMax,
  TickEvery, Ticks, XAxisTicks, YAxisTicks,
  TitleFontName, TitleFontSize, TitleFontStyle,        // 27 to 29: graph title
  AxisFontName, AxisFontSize, AxisFontStyle,           // 30 to 32: left and bottom titles
  LabelFontName, LabelFontSize, LabelFontStyle,        // 33 to 35: labels
  LegendFontName, LegendFontSize, LegendFontStyle,     // 36 to 38: legend
  GraphTitle, LeftTitle, BottomTitle, Palette, Background, Foreground,
  PatternedLines, ThickLines, ImageFile, RandomData,
  DrawMode, PrintStyle, DataReset, NumSets, NumPoints, ThisSet, ThisPoint, DeleteRow, DeleteCol,
};
constexpr int LAST = DeleteCol;
constexpr bool isFontStyle(int code) {
  return code == TitleFontStyle || code == AxisFontStyle || code == LabelFontStyle || code == LegendFontStyle;
}
constexpr bool isColour(int code) {
  return code == ColorData || code == ExtraData || code == Background || code == Foreground;
}
}  // namespace dt

// The graph control property a code feeds, without trailing blanks; empty
// for a code outside 1 to 57. The four font groups share three names.
std::string_view PropertyName(int code);

// Numbers as the system reads them out of text: blanks around the number are
// ignored; text that is not a number reads as 0.
bool IsNumeric(std::string_view text);
double NumberOf(std::string_view text);
std::int32_t WholeNumberOf(std::string_view text);  // fraction dropped

// A colour given as a number 0 to 15 (rounded) or as one of the sixteen names
// of ColourNameTable in any letter case; anything else is 0.
int ColourCode(std::string_view text);

// Style numbers: 400 regular, 700 bold, +4096 italic, +8192 underline. The
// digits "0" to "7" (1 italic, 2 bold, 4 underline) stand for them; any other
// text is kept as it is.
std::string FontStyleNumber(std::string_view text);
// A stored style number as the control's 0 to 7 (1 italic, 2 bold,
// 4 underline).
int ControlFontStyle(std::string_view stored);

// The bodies of GK_CLEARDATA and GK_ADDDATA, for the library's own callers.
void ClearData();
void AddData(std::int32_t type, const std::int32_t* set, const std::int32_t* point, std::string_view value);

}  // namespace gk
