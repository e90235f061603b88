// The graph control's property model: property names, each write by name
// applied to the graph (counts, arrays by ThisSet and ThisPoint, resets,
// DrawMode) and the properties read back as text.
#include "platform/graph_model/graph_model.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace graph {

namespace {

// Internal numbers for the switches below; P_UNKNOWN stands for a name that is not in kNames.
enum Prop : int {
  P_GRAPHDATA, P_LABELTEXT, P_LEGENDTEXT, P_COLORDATA, P_EXTRADATA, P_PATTERNDATA, P_SYMBOLDATA,
  P_GRAPHNAME, P_GRAPHSTYLE, P_GRAPHTYPE, P_GRIDSTYLE, P_LABELS, P_LABELEVERY, P_LEGENDSTYLE,
  P_XAXISPOS, P_XAXISSTYLE, P_XAXISMIN, P_XAXISMAX, P_YAXISPOS, P_YAXISSTYLE, P_YAXISMIN, P_YAXISMAX,
  P_TICKEVERY, P_TICKS, P_XAXISTICKS, P_YAXISTICKS, P_FONTNAME, P_FONTSIZE, P_FONTSTYLE,
  P_GRAPHTITLE, P_LEFTTITLE, P_BOTTOMTITLE, P_PALETTE, P_BACKGROUND, P_FOREGROUND,
  P_PATTERNEDLINES, P_THICKLINES, P_IMAGEFILE, P_RANDOMDATA, P_DRAWMODE, P_PRINTSTYLE, P_DATARESET,
  P_NUMSETS, P_NUMPOINTS, P_THISSET, P_THISPOINT, P_DELETEROW, P_DELETECOL,
  P_AUTOINC, P_SEETHRU, P_HOT, P_GRAPHCAPTION, P_DRAWSTYLE, P_FONTUSE, P_FONTFAMILY, P_TRUE3D,
  P_CONTROLFILE, P_IMAGETYPE,
  P_UNKNOWN,
};

struct Name {
  const char* name;
  Prop prop;
};
// Both writing and reading look names up here, so a property needs an entry in this table as well
// as its case in apply and get.
constexpr Name kNames[] = {
    {"GraphData", P_GRAPHDATA}, {"LabelText", P_LABELTEXT}, {"LegendText", P_LEGENDTEXT},
    {"ColorData", P_COLORDATA}, {"ExtraData", P_EXTRADATA}, {"PatternData", P_PATTERNDATA},
    {"SymbolData", P_SYMBOLDATA}, {"GraphName", P_GRAPHNAME}, {"GraphStyle", P_GRAPHSTYLE},
    {"GraphType", P_GRAPHTYPE}, {"GridStyle", P_GRIDSTYLE}, {"Labels", P_LABELS},
    {"LabelEvery", P_LABELEVERY}, {"LegendStyle", P_LEGENDSTYLE}, {"XAxisPos", P_XAXISPOS},
    {"XAxisStyle", P_XAXISSTYLE}, {"XAxisMin", P_XAXISMIN}, {"XAxisMax", P_XAXISMAX},
    {"YAxisPos", P_YAXISPOS}, {"YAxisStyle", P_YAXISSTYLE}, {"YAxisMin", P_YAXISMIN},
    {"YAxisMax", P_YAXISMAX}, {"TickEvery", P_TICKEVERY}, {"Ticks", P_TICKS},
    {"XAxisTicks", P_XAXISTICKS}, {"YAxisTicks", P_YAXISTICKS}, {"FontName", P_FONTNAME},
    {"FontSize", P_FONTSIZE}, {"FontStyle", P_FONTSTYLE}, {"GraphTitle", P_GRAPHTITLE},
    {"LeftTitle", P_LEFTTITLE}, {"BottomTitle", P_BOTTOMTITLE}, {"Palette", P_PALETTE},
    {"Background", P_BACKGROUND}, {"Foreground", P_FOREGROUND}, {"PatternedLines", P_PATTERNEDLINES},
    {"ThickLines", P_THICKLINES}, {"ImageFile", P_IMAGEFILE}, {"RandomData", P_RANDOMDATA},
    {"DrawMode", P_DRAWMODE}, {"PrintStyle", P_PRINTSTYLE}, {"DataReset", P_DATARESET},
    {"NumSets", P_NUMSETS}, {"NumPoints", P_NUMPOINTS}, {"ThisSet", P_THISSET},
    {"ThisPoint", P_THISPOINT}, {"DeleteRow", P_DELETEROW}, {"DeleteCol", P_DELETECOL},
    {"AutoInc", P_AUTOINC}, {"SeeThru", P_SEETHRU}, {"Hot", P_HOT}, {"GraphCaption", P_GRAPHCAPTION},
    {"DrawStyle", P_DRAWSTYLE}, {"FontUse", P_FONTUSE}, {"FontFamily", P_FONTFAMILY},
    {"True3D", P_TRUE3D}, {"ControlFile", P_CONTROLFILE},
    {"ImageType", P_IMAGETYPE},
};

// Compares without regard to letter case. The casts to unsigned char matter: std::tolower is
// undefined for negative char values.
bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Returns a view into the caller's text, so the result must not outlive it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Blanks around the name and its letter case do not matter: " graphtype " finds GraphType.
Prop propOf(std::string_view name) {
  name = trim(name);
  for (const Name& n : kNames)
    if (iequal(n.name, name)) return n.prop;
  return P_UNKNOWN;
}

// The number a text reads as: its leading number, 0 when it has none.
double leadingNumber(std::string_view text) {
  // strtod needs a terminated string, which a view does not promise, hence the copy. "12 sets"
  // reads as 12, "sets" as 0, and an infinite or NaN result as 0.
  std::string s(trim(text));
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  return std::isfinite(v) ? v : 0;
}

// A data value: the whole text must be one finite number.
double dataValue(std::string_view text) {
  std::string s(trim(text));
  if (s.empty()) return std::numeric_limits<double>::quiet_NaN();
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // Text left over after the number makes the value none: "12abc" is NaN here, though
  // leadingNumber reads it as 12. A number too large for a double is none as well.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::numeric_limits<double>::quiet_NaN();
  return v;
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3. The
// clamp comes first so that the result fits an int. The argument must not be NaN; both set
// overloads see to that.
int whole(double v) {
  return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

// None becomes the empty text. Whole numbers print without a point or exponent, and the 1e15 limit
// keeps the cast to long long in range. Others get the shortest text that reads back as the same
// double, so 0.1 stays "0.1".
std::string numberText(double v) {
  if (std::isnan(v)) return {};
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Drops trailing spaces and NULs only; leading blanks are part of the text and stay.
std::string textOf(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return std::string(text);
}

// Writes at a 1-based index, growing the vector when needed. Putting 7 at index 3 of an empty
// vector with fill -1 gives -1, -1, 7. An index below 1 drops the write, which is how a ThisPoint
// of 0 or -1 has no effect. There is no upper limit here; the caller's index must already be
// capped.
template <class T>
void put(std::vector<T>& v, int index, T value, T fill) {
  if (index < 1) return;
  if (static_cast<int>(v.size()) < index) v.resize(static_cast<std::size_t>(index), fill);
  v[static_cast<std::size_t>(index - 1)] = std::move(value);
}

// Reads at a 1-based index and gives `none` for anything outside the vector, so short arrays need
// no check by the caller.
template <class T>
T itemAt(const std::vector<T>& v, int index, T none) {
  if (index < 1 || index > static_cast<int>(v.size())) return none;
  return v[static_cast<std::size_t>(index - 1)];
}

// An index past the end is ignored, since arrays and rows may be shorter than the graph's counts.
template <class T>
void erase(std::vector<T>& v, int index) {
  if (index >= 1 && index <= static_cast<int>(v.size())) v.erase(v.begin() + (index - 1));
}

// Removes element `e` of every element array; the later ones move up.
void eraseElement(Graph& g, int e) {
  erase(g.legends, e);
  erase(g.colours, e);
  erase(g.extras, e);
  erase(g.patterns, e);
  erase(g.symbols, e);
}

}  // namespace

bool knownProperty(std::string_view name) { return propOf(name) != P_UNKNOWN; }

// Returns false only for an unknown name. A known name with an unusable value still returns true
// and is still logged, because the log entry is made before apply judges the value.
bool GraphModel::set(std::string_view name, std::string_view value) {
  if (propOf(name) == P_UNKNOWN) return false;
  if (keepLog) log.push_back({std::string(trim(name)), textOf(value)});
  return apply(name, value, leadingNumber(value), false);
}

// The number goes on to apply unchanged beside its text, so a data value is not read back from
// text. Infinity and NaN become 0 before the text is made, so the log and the graph agree.
bool GraphModel::set(std::string_view name, double value) {
  if (propOf(name) == P_UNKNOWN) return false;
  if (!std::isfinite(value)) value = 0;
  std::string text = numberText(value);
  if (keepLog) log.push_back({std::string(trim(name)), text});
  return apply(name, text, value, true);
}

// Hands over the pending clipboard or file request once; another call gives 0 until DrawMode asks
// again. Only the latest request is kept.
int GraphModel::takeOutput() {
  int o = output_;
  output_ = 0;
  return o;
}

// Every write changes live_ alone; the picture follows when DrawMode is written. Most properties
// with a fixed range ignore a number outside it and keep their old value, while the counts are
// clamped into range instead.
bool GraphModel::apply(std::string_view name, std::string_view text, double number, bool numeric) {
  Graph& g = live_;
  int n = whole(number);
  // Colour numbers outside 0..15 leave the field as it was.
  auto colour = [n](int& field) {
    if (n >= 0 && n <= 15) field = n;
  };
  Prop p = propOf(name);
  switch (p) {
    case P_GRAPHDATA:
    case P_LABELTEXT:
    case P_LEGENDTEXT:
    case P_COLORDATA:
    case P_EXTRADATA:
    case P_PATTERNDATA:
    case P_SYMBOLDATA:
      writeArray(p, text, number, numeric);
      break;
    case P_GRAPHNAME: g.name = textOf(text); break;
    case P_GRAPHSTYLE: if (n >= 0) g.style = n; break;
    // Accepts only types that typeOf knows, or TYPE_NONE, so a graph's type either has a family or
    // is none.
    case P_GRAPHTYPE: if (n == TYPE_NONE || typeOf(n)) g.type = n; break;
    case P_GRIDSTYLE: if (n >= GRID_NONE && n <= GRID_BOTH) g.gridStyle = n; break;
    case P_LABELS: if (n >= AXES_NONE && n <= AXES_Y_ONLY) g.labels = n; break;
    case P_LABELEVERY: g.labelEvery = n; break;
    case P_LEGENDSTYLE: if (n >= -1 && n <= LEGEND_COLOR) g.legendStyle = n; break;
    case P_XAXISPOS: if (n >= 0 && n <= 2) g.xAxisPos = n; break;
    case P_XAXISSTYLE: if (n >= 0 && n <= 2) g.xAxisStyle = n; break;
    case P_XAXISMIN: g.xAxisMin = number; break;
    case P_XAXISMAX: g.xAxisMax = number; break;
    case P_YAXISPOS: if (n >= 0 && n <= 2) g.yAxisPos = n; break;
    case P_YAXISSTYLE: if (n >= 0 && n <= 2) g.yAxisStyle = n; break;
    case P_YAXISMIN: g.yAxisMin = number; break;
    case P_YAXISMAX: g.yAxisMax = number; break;
    case P_TICKEVERY: g.tickEvery = n; break;
    case P_TICKS: if (n >= AXES_NONE && n <= AXES_Y_ONLY) g.ticks = n; break;
    case P_XAXISTICKS: g.xAxisTicks = n; break;
    case P_YAXISTICKS: g.yAxisTicks = n; break;
    // Names the face that FontFamily last selected, so FontFamily has to be written before
    // FontName.
    case P_FONTNAME: g.faces[static_cast<std::size_t>(fontFamily_)] = textOf(text); break;
    case P_FONTSIZE:
    case P_FONTSTYLE:
      for (int use = 0; use < 4; ++use) {
        if (fontUse_ != use && fontUse_ != 4) continue;  // 4: every text
        TextFont& f = g.fonts[static_cast<std::size_t>(use)];
        // A negative size becomes 0, the control's own size. The mask keeps the italic, bold and
        // underline flags: 9 is stored as 1.
        if (p == P_FONTSIZE) f.size = std::max(n, 0);
        else f.style = n & 7;
      }
      break;
    case P_GRAPHTITLE: g.title = textOf(text); break;
    case P_LEFTTITLE: g.leftTitle = textOf(text); break;
    case P_BOTTOMTITLE: g.bottomTitle = textOf(text); break;
    case P_PALETTE: if (n >= PALETTE_SOLID && n <= PALETTE_GRAYSCALE) g.palette = n; break;
    case P_BACKGROUND: colour(g.background); break;
    case P_FOREGROUND: colour(g.foreground); break;
    case P_PATTERNEDLINES: g.patternedLines = n != 0; break;
    case P_THICKLINES: g.thickLines = n != 0; break;
    case P_IMAGEFILE: g.imageFile = textOf(text); break;
    case P_RANDOMDATA: g.randomData = n != 0; break;
    case P_DRAWMODE:
      // Any number is kept and can be read back, even one that causes no drawing or output.
      drawMode_ = n;
      if (n == DRAW_ANEW || n == DRAW_REPAINT) {
        pictureMode_ = n;
        // The rows grew by doubling as values came in: trimmed, the two
        // copies (the properties and the picture) hold twice the data.
        for (auto& row : live_.values) row.shrink_to_fit();
        live_.values.shrink_to_fit();
        // A full copy, so later property writes do not show in the picture until the next such
        // DrawMode. The serial goes up with each copy, which tells one picture from the next.
        picture_ = live_;
        ++pictureSerial_;
      } else if (n == DRAW_CLIPBOARD || n == DRAW_FILE) {
        // Only records the request for takeOutput; the picture is not refreshed here.
        output_ = n;
      }
      break;
    case P_PRINTSTYLE: printStyle_ = n; break;
    case P_DATARESET: reset(n); break;
    // 0 becomes 1 and 300 becomes 256. Lowering a count does not trim the stored data, so raising
    // it again brings the old values back.
    case P_NUMSETS: g.numSets = std::clamp(n, 1, kMaxSets); break;
    case P_NUMPOINTS: g.numPoints = std::clamp(n, 2, kMaxPoints); break;
    // Past the caps the element is none, so the writes to it are dropped:
    // set 300 never lands on set 256.
    case P_THISSET: thisSet_ = n >= 0 && n <= kMaxSets ? n : -1; break;
    // 0 is accepted but addresses no element. The number is checked against the cap, not against
    // NumPoints, so data may be written before the count is raised.
    case P_THISPOINT: thisPoint_ = n >= 0 && n <= kMaxPoints ? n : -1; break;
    case P_DELETEROW: deleteSet(n); break;
    case P_DELETECOL: deletePoint(n); break;
    case P_AUTOINC: autoInc_ = n != 0; break;
    case P_SEETHRU: g.seeThru = n != 0; break;
    case P_HOT: hot_ = n != 0; break;
    case P_GRAPHCAPTION: g.caption = textOf(text); break;
    case P_DRAWSTYLE: g.drawStyle = n; break;
    case P_FONTUSE: if (n >= 0 && n <= 4) fontUse_ = n; break;
    case P_FONTFAMILY:
      // Selects the face for later FontName writes and also assigns it to the texts chosen by
      // FontUse. FontUse therefore has to be written first.
      if (n >= 0 && n <= 2) {
        fontFamily_ = n;
        for (int use = 0; use < 4; ++use)
          if (fontUse_ == use || fontUse_ == 4) g.fontFace[static_cast<std::size_t>(use)] = n;
      }
      break;
    case P_TRUE3D: true3D_ = n != 0; break;
    case P_CONTROLFILE: controlFile_ = textOf(text); break;
    case P_IMAGETYPE: if (n >= IMAGE_BY_DRAW && n <= IMAGE_PDF) imageType_ = n; break;
    case P_UNKNOWN: return false;
  }
  return true;
}

// Writes one array item at the current position. ThisPoint is the element number for every array
// except GraphData, even when the elements are sets: the legend of set 3 is written with ThisPoint
// 3.
void GraphModel::writeArray(int which, std::string_view text, double number, bool numeric) {
  Graph& g = live_;
  int element = thisPoint_;
  int n = whole(number);
  switch (which) {
    case P_GRAPHDATA: {
      if (thisSet_ >= 1 && thisPoint_ >= 1) {
        // Rows added for skipped sets are empty and read as none.
        if (static_cast<int>(g.values.size()) < thisSet_) g.values.resize(static_cast<std::size_t>(thisSet_));
        // Text must be a number as a whole, so unreadable text stores NaN and thereby clears an
        // earlier value at that place.
        double v = numeric ? number : dataValue(text);
        // Sums of values stay finite: no value beyond 1e300.
        if (!std::isnan(v)) v = std::clamp(v, -1e300, 1e300);
        put(g.values[static_cast<std::size_t>(thisSet_ - 1)], thisPoint_, v,
            std::numeric_limits<double>::quiet_NaN());
      }
      // Moves on even if the write was dropped. With NumPoints 5, set 1 point 5 is followed by set
      // 2 point 1. NumSets does not stop the advance; after set 256 ThisSet becomes -1 and further
      // values are dropped until ThisSet is written again. The other arrays never advance.
      if (autoInc_) {
        if (++thisPoint_ > g.numPoints) {
          thisPoint_ = 1;
          thisSet_ = thisSet_ >= 1 && thisSet_ < kMaxSets ? thisSet_ + 1 : -1;
        }
      }
      break;
    }
    case P_LABELTEXT: put(g.pointLabels, element, textOf(text), std::string()); break;
    case P_LEGENDTEXT: put(g.legends, element, textOf(text), std::string()); break;
    case P_COLORDATA:
      if (n >= 0 && n <= 15) put(g.colours, element, n, -1);
      break;
    // Negative numbers are stored as 0, so -1 marks only elements that were skipped.
    case P_EXTRADATA: put(g.extras, element, std::max(n, 0), -1); break;
    // Negative numbers are dropped, which keeps -1 free to mean that no pattern was written.
    case P_PATTERNDATA: if (n >= 0) put(g.patterns, element, n, -1); break;
    case P_SYMBOLDATA: if (n >= 0) put(g.symbols, element, n, -1); break;
  }
}

// Codes 1 to 7 each clear one array and 9 clears them all; any other number does nothing. The
// counts and the current position stay as they are, and the picture keeps its data until the next
// draw.
void GraphModel::reset(int what) {
  Graph& g = live_;
  if (what == 1 || what == 9) g.values.clear();
  if (what == 2 || what == 9) g.colours.clear();
  if (what == 3 || what == 9) g.extras.clear();
  if (what == 4 || what == 9) g.pointLabels.clear();
  if (what == 5 || what == 9) g.legends.clear();
  if (what == 6 || what == 9) g.patterns.clear();
  if (what == 7 || what == 9) g.symbols.clear();
}

// Removes a set and moves the later ones down: after deleting set 2 of 3, the old set 3 is set 2.
void GraphModel::deleteSet(int set) {
  Graph& g = live_;
  if (set < 1) return;
  erase(g.values, set);
  // In a graph of several sets the element arrays belong to the sets.
  if (g.numSets > 1) eraseElement(g, set);
  // Has to come after the test of numSets above, which needs the count from before the deletion.
  // Deleting a set beyond the count drops its stored row but leaves the count alone.
  if (set <= g.numSets) g.numSets = std::max(g.numSets - 1, 1);
}

void GraphModel::deletePoint(int point) {
  Graph& g = live_;
  if (point < 1) return;
  // Each row is shortened separately; a row that ends before this point is left alone.
  for (auto& row : g.values) erase(row, point);
  erase(g.pointLabels, point);
  // In a graph of one set the element arrays belong to the points, so they shift along with the
  // labels.
  if (g.numSets == 1) eraseElement(g, point);
  // The floor of 2 matches the one for NumPoints. Deleting from a graph of two points still
  // removes the data, leaving the last place without a stored value.
  if (point <= g.numPoints) g.numPoints = std::max(g.numPoints - 1, 2);
}

// Reads the current properties, not the picture last drawn. An unknown name gives nullopt, while a
// missing data value gives an empty text.
std::optional<std::string> GraphModel::get(std::string_view name) const {
  const Graph& g = live_;
  // Flags pass through here too and read as "1" or "0".
  auto num = [](double v) { return std::optional<std::string>(numberText(v)); };
  switch (propOf(name)) {
    case P_GRAPHDATA: {
      // Reads the stored rows directly instead of through Graph::value, so random values are not
      // reported and data beyond the counts still can be.
      double v = std::numeric_limits<double>::quiet_NaN();
      if (thisSet_ >= 1 && thisSet_ <= static_cast<int>(g.values.size()))
        v = itemAt(g.values[static_cast<std::size_t>(thisSet_ - 1)], thisPoint_, v);
      return numberText(v);
    }
    case P_LABELTEXT: return itemAt(g.pointLabels, thisPoint_, std::string());
    case P_LEGENDTEXT: return itemAt(g.legends, thisPoint_, std::string());
    // Gives the default colour when none was written, so the answer is a colour number, not -1.
    case P_COLORDATA: return num(g.colour(thisPoint_));
    case P_EXTRADATA: return num(g.extra(thisPoint_));
    // An unwritten pattern reads as 0, the same as a written 0; the symbol below does likewise.
    case P_PATTERNDATA: return num(std::max(g.pattern(thisPoint_), 0));
    case P_SYMBOLDATA: return num(std::max(g.symbol(thisPoint_), 0));
    case P_GRAPHNAME: return g.name;
    case P_GRAPHSTYLE: return num(g.style);
    case P_GRAPHTYPE: return num(g.type);
    case P_GRIDSTYLE: return num(g.gridStyle);
    case P_LABELS: return num(g.labels);
    case P_LABELEVERY: return num(g.labelEvery);
    case P_LEGENDSTYLE: return num(g.legendStyle);
    case P_XAXISPOS: return num(g.xAxisPos);
    case P_XAXISSTYLE: return num(g.xAxisStyle);
    case P_XAXISMIN: return num(g.xAxisMin);
    case P_XAXISMAX: return num(g.xAxisMax);
    case P_YAXISPOS: return num(g.yAxisPos);
    case P_YAXISSTYLE: return num(g.yAxisStyle);
    case P_YAXISMIN: return num(g.yAxisMin);
    case P_YAXISMAX: return num(g.yAxisMax);
    case P_TICKEVERY: return num(g.tickEvery);
    case P_TICKS: return num(g.ticks);
    case P_XAXISTICKS: return num(g.xAxisTicks);
    case P_YAXISTICKS: return num(g.yAxisTicks);
    case P_FONTNAME: return g.faces[static_cast<std::size_t>(fontFamily_)];
    // FontUse 4 means every text and has no font of its own, so the min reads the last one, the
    // legend's.
    case P_FONTSIZE: return num(g.fonts[static_cast<std::size_t>(std::min(fontUse_, 3))].size);
    case P_FONTSTYLE: return num(g.fonts[static_cast<std::size_t>(std::min(fontUse_, 3))].style);
    case P_GRAPHTITLE: return g.title;
    case P_LEFTTITLE: return g.leftTitle;
    case P_BOTTOMTITLE: return g.bottomTitle;
    case P_PALETTE: return num(g.palette);
    case P_BACKGROUND: return num(g.background);
    case P_FOREGROUND: return num(g.foreground);
    case P_PATTERNEDLINES: return num(g.patternedLines);
    case P_THICKLINES: return num(g.thickLines);
    case P_IMAGEFILE: return g.imageFile;
    case P_RANDOMDATA: return num(g.randomData);
    case P_DRAWMODE: return num(drawMode_);
    case P_PRINTSTYLE: return num(printStyle_);
    // Resetting is an action with no stored state, so it reads as 0, as the two deletions do.
    case P_DATARESET: return num(0);
    case P_NUMSETS: return num(g.numSets);
    case P_NUMPOINTS: return num(g.numPoints);
    // Reads -1 after a write beyond the cap, such as 300, or once automatic advance has passed the
    // last set.
    case P_THISSET: return num(thisSet_);
    case P_THISPOINT: return num(thisPoint_);
    case P_DELETEROW:
    case P_DELETECOL: return num(0);
    case P_AUTOINC: return num(autoInc_);
    case P_SEETHRU: return num(g.seeThru);
    case P_HOT: return num(hot_);
    case P_GRAPHCAPTION: return g.caption;
    case P_DRAWSTYLE: return num(g.drawStyle);
    case P_FONTUSE: return num(fontUse_);
    case P_FONTFAMILY: return num(fontFamily_);
    case P_TRUE3D: return num(true3D_);
    case P_CONTROLFILE: return controlFile_;
    case P_IMAGETYPE: return num(imageType_);
    case P_UNKNOWN: break;
  }
  return std::nullopt;
}

}  // namespace graph
