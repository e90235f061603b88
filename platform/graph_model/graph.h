// What a graph control draws: the graph's type, style, data, texts, fonts and
// colours, as the control's properties have set them. Plain data with no Qt:
// the property model (graph_model.h) fills it, the renderer (graph_render.h)
// draws it, the hit test (graph_hit.h) finds its pieces.
//
// Arrays are 1-based as the properties address them. A value that was never
// written (or did not read as a number) is "none": it is not drawn.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graph_model/graph_types.h"

namespace graph {

// GraphStyle by type. Pies: three flags.
enum : int { PIE_NO_LINES = 1, PIE_COLOR_LABELS = 2, PIE_PERCENT_LABELS = 4 };
// Bars (2D and 3D).
enum : int {
  BAR_VERTICAL = 0, BAR_HORIZONTAL, BAR_STACKED, BAR_HORIZONTAL_STACKED, BAR_STACKED_PERCENT,
  BAR_HORIZONTAL_STACKED_PERCENT, BAR_Z_CLUSTERED, BAR_HORIZONTAL_Z_CLUSTERED,
};
enum : int { GANTT_ADJACENT = 0, GANTT_SPACED = 1 };
// Line, log/line and polar: three flags (0 reads as lines).
enum : int { LINE_SYMBOLS = 1, LINE_STICKS = 2, LINE_LINES = 4 };
enum : int { AREA_STACKED = 0, AREA_ABSOLUTE = 1, AREA_PERCENT = 2 };
enum : int { SCATTER_SYMBOLS = 0, SCATTER_CURVE = 1, SCATTER_SYMBOLS_TOO = 2, SCATTER_CURVE_AND_SYMBOLS = 3 };
enum : int { HLC_BARS = 0, HLC_NO_CLOSE = 1, HLC_NO_HIGH_LOW = 2, HLC_NO_BARS = 3 };

// GridStyle, Labels and Ticks.
enum : int { GRID_NONE = 0, GRID_HORIZONTAL = 1, GRID_VERTICAL = 2, GRID_BOTH = 3 };
enum : int { AXES_NONE = 0, AXES_BOTH = 1, AXES_X_ONLY = 2, AXES_Y_ONLY = 3 };
// LegendStyle; -1 (no legend) is never written: the legend texts are cleared.
enum : int { LEGEND_MONOCHROME = 0, LEGEND_COLOR = 1 };
// XAxisPos / YAxisPos and XAxisStyle / YAxisStyle.
enum : int { AXIS_POS_DEFAULT = 0, AXIS_POS_TOP_LEFT = 1, AXIS_POS_BOTTOM_RIGHT = 2 };
enum : int { AXIS_DEFAULT = 0, AXIS_VARIABLE_ORIGIN = 1, AXIS_USER = 2 };

// Palette and the colour numbers 0 to 15 in each.
enum : int { PALETTE_SOLID = 0, PALETTE_PASTEL = 1, PALETTE_GRAYSCALE = 2 };
// 0xRRGGBB of colour n (0..15) in a palette (0..2; others read as solid).
std::uint32_t paletteColour(int palette, int n);

// Fill patterns (PatternData of a filled type): 0..7 and 16..31; 8..15 draw
// as 0..7.
enum : int {
  PATTERN_SOLID = 0, PATTERN_HOLLOW = 1, PATTERN_HORIZONTAL = 2, PATTERN_VERTICAL = 3,
  PATTERN_FALLING = 4, PATTERN_RISING = 5, PATTERN_GRID = 6, PATTERN_DIAGONAL_GRID = 7,
  PATTERN_FINE_CHECKER = 16, PATTERN_MEDIUM_CHECKER, PATTERN_LARGE_CHECKER, PATTERN_WHITE_SQUARES,
  PATTERN_FINE_GRID, PATTERN_DIAMONDS, PATTERN_DENSE_VERTICAL, PATTERN_WIDE_VERTICAL,
  PATTERN_DENSE_HORIZONTAL, PATTERN_WIDE_HORIZONTAL, PATTERN_DENSE_FALLING, PATTERN_WIDE_FALLING,
  PATTERN_DENSE_RISING, PATTERN_WIDE_RISING, PATTERN_RINGS, PATTERN_BRICKS,
};
// Line styles (PatternData of a line type): with PatternedLines 0..4, with
// ThickLines 1..5 (thinnest to thickest).
enum : int { LINE_SOLID = 0, LINE_DASHED, LINE_DOTTED, LINE_DASH_DOT, LINE_DASH_DOT_DOT };
// Point symbols (SymbolData).
enum : int {
  SYMBOL_PLUS = 0, SYMBOL_CROSS, SYMBOL_TRIANGLE_UP, SYMBOL_SOLID_TRIANGLE_UP, SYMBOL_TRIANGLE_DOWN,
  SYMBOL_SOLID_TRIANGLE_DOWN, SYMBOL_SQUARE, SYMBOL_SOLID_SQUARE, SYMBOL_DIAMOND, SYMBOL_SOLID_DIAMOND,
};
// One of the four text elements (FontUse) and its font.
enum : int { TEXT_TITLE = 0, TEXT_AXIS_TITLES = 1, TEXT_LABELS = 2, TEXT_LEGEND = 3 };
enum : int { STYLE_ITALIC = 1, STYLE_BOLD = 2, STYLE_UNDERLINE = 4 };
struct TextFont {
  std::string face;  // as written ("MS SANS SERIF"); empty = the control's own
  int size = 0;      // tenths of a point; 0 = the control's own
  int style = 0;     // STYLE_* flags
};

inline constexpr int kMaxSets = 256;
inline constexpr int kMaxPoints = 4096;

struct Graph {
  int numSets = 1, numPoints = 5;

  int type = TYPE_BAR2D;
  int style = 0;
  int gridStyle = GRID_NONE;
  int labels = AXES_BOTH;
  int labelEvery = 1;
  int legendStyle = LEGEND_MONOCHROME;
  int xAxisPos = AXIS_POS_DEFAULT, yAxisPos = AXIS_POS_DEFAULT;
  int xAxisStyle = AXIS_DEFAULT, yAxisStyle = AXIS_DEFAULT;
  double xAxisMin = 0, xAxisMax = 0, yAxisMin = 0, yAxisMax = 0;
  int xAxisTicks = 5, yAxisTicks = 5;  // intervals of a user-defined axis
  int ticks = AXES_BOTH;
  int tickEvery = 1;

  std::string title, leftTitle, bottomTitle;
  std::string name, caption, imageFile;
  std::array<TextFont, 4> fonts;            // by TEXT_*
  std::array<int, 4> fontFace{0, 1, 2, 2};  // which of the three faces each text uses
  std::array<std::string, 3> faces;         // FontName by FontFamily

  int palette = PALETTE_SOLID;
  int background = 15, foreground = 0;  // colour numbers
  bool patternedLines = false, thickLines = false;
  bool randomData = false;
  int drawStyle = 1;  // 0 monochrome, 1 colour
  bool seeThru = false;

  // values[set - 1][point - 1]; NaN = none. Rows grow as values are written.
  std::vector<std::vector<double>> values;
  std::vector<std::string> pointLabels;  // LabelText by point
  // By element (a set; in a graph of one set, a point), -1 = none written.
  std::vector<std::string> legends;
  std::vector<int> colours, extras, patterns, symbols;

  // Reading, within the counts: NaN / "" / -1 when none.
  double value(int set, int point) const;
  bool hasValue(int set, int point) const;
  std::string label(int point) const;
  std::string legend(int element) const;
  int colour(int element) const;   // the written colour, else the default for that element
  bool colourWritten(int element) const;
  int extra(int element) const;    // 0 when none
  int pattern(int element) const;  // -1 when none
  int symbol(int element) const;   // -1 when none
  bool hasData() const;            // any value within the counts
};

// The colour an element gets when none was written: a sequence that starts
// with strong, well-told-apart colours and skips those too close to the
// background in the palette.
int defaultColour(int element, int background, int palette = PALETTE_SOLID);
// The symbol an element's points get when none was written: one per
// element, in a sequence of ten.
int defaultSymbol(int element);

}  // namespace graph
