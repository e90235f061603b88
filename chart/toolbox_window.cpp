// The "Graph Settings" window: eight page radios at the top, one page at a
// time below them, every page's controls inside its group so that the page
// shows and hides as one.
#include "chart/toolbox_window.h"

#include <cstddef>
#include <dlfcn.h>
#include <filesystem>

#include "chart/state.h"

namespace gk {

// Filled by ToolboxWindowDef with the numbers of the controls it builds, so the numbers fit the
// definition from its latest call.
ToolboxControls TB;

namespace {

using rt::ControlKind;
using K = rt::ControlKind;

// Control numbers are positions in d.controls counted from 1, so number n is controls[n - 1] and 0
// is free to mean no parent. A parent must be added before its children, since they need its
// number.
struct Builder {
  rt::WindowDef& d;
  int add(rt::ControlDef c, int parent = 0) {
    c.parent = parent;
    d.controls.push_back(std::move(c));
    return static_cast<int>(d.controls.size());
  }
  int add(K kind, const char* id, const char* text, int x, int y, int w, int h, int parent = 0) {
    return add(rt::control(kind, id, text, x, y, w, h), parent);
  }
  int list(const char* id, const char* items, int x, int y, int w, int h, int parent) {
    rt::ControlDef c = rt::control(K::DropList, id, "", x, y, w, h);
    c.from = items;
    c.drop = 16;
    return add(std::move(c), parent);
  }
};

// A field of ToolboxSettings as the variable a control shows and writes.
rt::Use Setting(std::size_t offset, rt::FieldType type, std::size_t size) {
  rt::Use u;
  // The control works on ToolboxSettings itself, by address and offset. The offset and size that
  // SETTING passes follow the struct, but the field type is written by hand and must be changed
  // along with the member's type.
  u.base = &ToolboxSettings;
  u.field = rt::Field{"", type, offset, size};
  return u;
}
#define SETTING(field, type) Setting(offsetof(ToolboxRecord, field), type, sizeof(ToolboxRecord::field))

rt::ControlDef Entry(const char* id, int x, int y, int w, const char* picture, rt::Use use) {
  rt::ControlDef c = rt::control(K::Entry, id, "", x, y, w, 10);
  c.picture = picture;
  c.use = use;
  return c;
}

// The text starts as #1 to agree with the selection, which a refresh puts back to 1. The Type,
// Color, Pattern and Line pages have one such button each.
rt::ControlDef ElementButton(const char* id, int x, int y) {
  rt::ControlDef c = rt::control(K::Button, id, "#1", x, y, 12, 12);
  c.font = rt::Font{"Small Fonts", 7, rt::FONT_BOLD};
  c.tip = "Next element";
  return c;
}

// The colour lists of a row: one per palette, at the same place.
constexpr const char* kColourNames =
    "Black|Navy|Green|Teal|Maroon|Purple|Olive|Silver|Gray|Blue|Lime|Aqua|Red|Fuschia|Yellow|White";
// Must stay in step with kColourNames: the position of an entry is the colour number in both. Gray
// k sits at position 15 - k, so Gray 7 is colour 8, whose grayscale swatch is 0x8F8F8F.
constexpr const char* kGrayNames =
    "Black|Gray 14|Gray 13|Gray 12|Gray 11|Gray 10|Gray 9|Gray 8|Gray 7|Gray 6|Gray 5|Gray 4|Gray 3|Gray 2|Gray 1|White";

void ColourRow(Builder& b, std::array<int, 3>& lists, int& swatch, const char* name, int y, int group) {
  const std::string id = std::string("?") + name;
  // The index is the palette number that SwatchColour takes: 0 solid, 1 pastel, 2 grayscale. The
  // three lists cover each other exactly, so no more than one of them should show at a time.
  lists[0] = b.list((id + "Solid").c_str(), kColourNames, 53, y, 52, 13, group);
  lists[1] = b.list((id + "Pastel").c_str(), kColourNames, 53, y, 52, 13, group);
  lists[2] = b.list((id + "Gray").c_str(), kGrayNames, 53, y, 52, 13, group);
  rt::ControlDef box = rt::control(K::Box, (id + "Swatch").c_str(), "", 107, y, 12, 13);
  box.tip = std::string(name) + " colour";
  swatch = b.add(std::move(box), group);
}

// A picker cell: the region the user clicks and its red frame, hidden.
void Cell(Builder& b, int& region, int& frame, const std::string& id, const char* name, int x, int y, int w, int h,
          int group) {
  // The frame has the same rectangle as its region, so a cell can be marked by unhiding its frame,
  // without moving anything.
  rt::ControlDef r = rt::control(K::Region, "?" + id, "", x, y, w, h);
  r.tip = name;
  region = b.add(std::move(r), group);
  rt::ControlDef f = rt::control(K::Box, "?" + id + "Frame", "", x, y, w, h);
  f.color = 0xFF0000;
  f.hidden = true;
  frame = b.add(std::move(f), group);
}

// Names go by position: entry k - 1 is the tip of cell k, with the cells counted row by row, six
// to a row. Reordering the names without the picture would put wrong tips on the cells.
constexpr const char* kPatternNames[kPatternCells] = {
    "Solid black", "White", "Horizontal lines", "Vertical lines", "Diagonals falling to the right",
    "Diagonals rising to the right", "Square grid", "Diagonal grid", "Fine checkerboard", "Medium checkerboard",
    "Large checkerboard", "White squares on black", "Fine square grid", "Lattice of diamonds",
    "Dense vertical lines", "Wide vertical stripes", "Dense horizontal lines", "Wide horizontal stripes",
    "Dense diagonals falling to the right", "Wide diagonals falling to the right",
    "Dense diagonals rising to the right", "Wide diagonals rising to the right", "Rings", "Bricks"};
constexpr const char* kDashedNames[kLineCells] = {"Solid line", "Dashed line", "Dotted line", "Dash-dot line",
                                                  "Dash-dot-dot line"};
constexpr const char* kThickNames[kLineCells] = {"Thinnest line", "Thin line", "Medium line", "Thick line",
                                                 "Thickest line"};
constexpr const char* kSymbolNames[kSymbolCells] = {
    "Plus sign", "Hollow triangle up", "Solid triangle up", "Hollow triangle down", "Solid triangle down",
    "Diagonal cross", "Hollow square", "Solid square", "Hollow diamond", "Solid diamond"};

void PageButtons(Builder& b) {
  TB.PageOption = b.add(K::Option, "?Page", "", 2, 1, 140, 28);
  struct Radio { const char* id; const char* text; int x, y; };
  // The order is the page number: entry 0 is page 1, which becomes the radio's value and the index
  // into PageRadio and PageGroup. Page 2 sets no PageGroup entry, and page 8 has a second group,
  // LineGroup.
  const Radio radios[] = {{"?TypePage", "Type", 6, 7},     {"?DataPage", "Data", 6, 18},
                          {"?TextPage", "Text", 38, 7},    {"?FontPage", "Font", 38, 18},
                          {"?AxisPage", "Axis", 69, 7},    {"?TickPage", "Tick", 69, 18},
                          {"?ColorPage", "Color", 101, 7}, {"?PatternPage", "Pattern", 101, 18}};
  for (int p = 1; p <= 8; ++p) {
    const Radio& r = radios[p - 1];
    rt::ControlDef c = rt::control(K::Radio, r.id, r.text, r.x, r.y, p >= 7 ? 38 : 30, 10);
    c.value = std::to_string(p);
    TB.PageRadio[p] = b.add(std::move(c), TB.PageOption);
  }
}

// A drop list's entries are its names joined by "|".
void AddEntry(std::string& entries, const char* name) {
  if (!entries.empty()) entries += '|';
  entries += name;
}

// The graph types and their style lists as the table has them.
void TypePage(Builder& b) {
  int g = TB.PageGroup[1] = b.add(K::Group, "?TypeGroup", "Type Options", 2, 32, 140, 89);
  b.add(K::Prompt, "?GraphTypePrompt", "&Graph Type:", 4, 44, 46, 10, g);
  std::string types;
  for (const graph::GraphType& type : graph::graphTypes()) AddEntry(types, type.name);
  TB.GraphType = b.list("?GraphType", types.c_str(), 51, 44, 60, 10, g);
  TB.StylePrompt = b.add(K::Prompt, "?StylePrompt", "Graph &Style:", 4, 56, 46, 10, g);
  // The style lists all lie on the same spot and start hidden, so one has to be unhidden once the
  // graph type is known. The index i is the same in TB.StyleList and graph::styleList, which is
  // how a list is matched to its type.
  for (int i = 0; i < kStyleLists; ++i) {
    const graph::StyleList& styles = graph::styleList(i);
    std::string names;
    for (const char* name : styles.names) AddEntry(names, name);
    const std::string id = std::string("?") + styles.key + "Style";
    TB.StyleList[static_cast<std::size_t>(i)] = b.list(id.c_str(), names.c_str(), 51, 56, 87, 10, g);
    b.d.controls.back().hidden = true;
  }
  b.add(K::Prompt, "?GridPrompt", "&Use Grids:", 4, 68, 46, 10, g);
  TB.GridStyle = b.list("?GridStyle", "None|Horizontal|Vertical|Both", 51, 68, 60, 10, g);
  TB.ExplodePrompt = b.add(K::Prompt, "?ExplodePrompt", "&Explode ", 4, 82, 28, 10, g);
  TB.ExplodeElement = b.add(ElementButton("?ExplodeElement", 33, 80), g);
  rt::ControlDef check = rt::control(K::Check, "?Explode", "", 50, 80, 22, 13);
  check.use = SETTING(Explode, rt::FieldType::Byte);
  check.value = "1";
  check.tip = "Explode";
  TB.Explode = b.add(std::move(check), g);
}

void DataPage(Builder& b) {
  // The grid stands alone, without a group: page 2 is shown and hidden through the grid's own
  // number, and ToolboxWindowDef treats it like a group.
  rt::ControlDef grid = rt::control(K::List, "?DataGrid", "", 4, 34, 136, 86);
  grid.hscroll = grid.vscroll = true;
  grid.msg = "Graph data";
  grid.headedCells = true;  // "North, Jan: 12" to a listener
  TB.DataGrid = b.add(std::move(grid));
}

void TextPage(Builder& b) {
  int g = TB.PageGroup[3] = b.add(K::Group, "?TextGroup", "Text Options", 2, 32, 140, 89);
  b.add(K::Prompt, "?GraphTitlePrompt", "Graph &Title:", 4, 43, 50, 10, g);
  // The three titles are bound to ToolboxSettings. The drop lists below them are not, so a choice
  // made there has to be carried into the settings separately.
  TB.GraphTitle = b.add(Entry("?GraphTitle", 55, 43, 83, "@s40", SETTING(GraphTitle, rt::FieldType::String)), g);
  b.add(K::Prompt, "?LeftTitlePrompt", "&Left Title:", 4, 55, 50, 10, g);
  TB.LeftTitle = b.add(Entry("?LeftTitle", 55, 55, 83, "@s40", SETTING(LeftTitle, rt::FieldType::String)), g);
  b.add(K::Prompt, "?BottomTitlePrompt", "&Bottom Title:", 4, 67, 50, 10, g);
  TB.BottomTitle = b.add(Entry("?BottomTitle", 55, 67, 83, "@s40", SETTING(BottomTitle, rt::FieldType::String)), g);
  b.add(K::Prompt, "?LabelStylePrompt", "Label &Style:", 4, 81, 50, 10, g);
  TB.LabelStyle = b.list("?LabelStyle", "None|X and Y Axis|X Axis Only|Y Axis Only", 55, 81, 83, 10, g);
  b.add(K::Prompt, "?LegendStylePrompt", "Le&gend Style:", 4, 93, 50, 10, g);
  TB.LegendStyle = b.list("?LegendStyle", "None|Monochrome Text|Color Text", 55, 93, 83, 10, g);
}

void FontPage(Builder& b) {
  int g = TB.PageGroup[4] = b.add(K::Group, "?FontGroup", "Font Options", 2, 32, 140, 89);
  // The same order as the fonts array in TakeSetting, so button i belongs to font group i. The
  // buttons start at y = 43, 60, 77 and 94, with 3 units between them.
  const char* buttons[4][2] = {{"?TitleFont", "Main Graph Title"},
                               {"?AxisTitleFont", "Left and Bottom Titles"},
                               {"?LabelFont", "Labels"},
                               {"?LegendFont", "Legends"}};
  for (int i = 0; i < 4; ++i)
    TB.FontButton[static_cast<std::size_t>(i)] = b.add(K::Button, buttons[i][0], buttons[i][1], 8, 43 + 17 * i, 129, 14, g);
}

void AxisPage(Builder& b) {
  int g = TB.PageGroup[5] = b.add(K::Group, "?AxisGroup", "Axis Options", 2, 32, 140, 89);
  TB.AxisOption = b.add(K::Option, "?Axis", "", 7, 42, 37, 29, g);
  TB.XAxisRadio = b.add(K::Radio, "?XAxis", "&X Axis", 10, 48, 32, 10, TB.AxisOption);
  TB.YAxisRadio = b.add(K::Radio, "?YAxis", "&Y Axis", 10, 59, 32, 10, TB.AxisOption);
  b.add(K::Prompt, "?PositionPrompt", "&Position:", 46, 44, 32, 10, g);
  // From here the X and Y controls come in pairs on the same rectangle: position, style, minimum
  // and maximum. This definition hides neither of a pair, so the controls of the axis not chosen
  // have to be hidden before the page is used.
  TB.XAxisPos = b.list("?XAxisPos", "Default|Top|Bottom", 79, 44, 60, 10, g);
  TB.YAxisPos = b.list("?YAxisPos", "Default|Left|Right", 79, 44, 60, 10, g);
  b.add(K::Prompt, "?AxisStylePrompt", "&Style:", 46, 57, 32, 10, g);
  TB.XAxisStyle = b.list("?XAxisStyle", "Default|Variable Origin|User-Defined", 79, 57, 60, 10, g);
  TB.YAxisStyle = b.list("?YAxisStyle", "Default|Variable Origin|User-Defined", 79, 57, 60, 10, g);
  // The numbers of the minimum and maximum prompts are kept, unlike those of position and style,
  // because these two rows come and go with the axis style.
  TB.MinimumPrompt = b.add(K::Prompt, "?MinimumPrompt", "M&inimum:", 46, 71, 32, 10, g);
  TB.XAxisMin = b.add(Entry("?XAxisMin", 79, 71, 40, "@n-10", SETTING(XAxisMin, rt::FieldType::Long)), g);
  TB.YAxisMin = b.add(Entry("?YAxisMin", 79, 71, 40, "@n-10", SETTING(YAxisMin, rt::FieldType::Long)), g);
  TB.MaximumPrompt = b.add(K::Prompt, "?MaximumPrompt", "M&aximum:", 46, 84, 32, 10, g);
  TB.XAxisMax = b.add(Entry("?XAxisMax", 79, 84, 40, "@n-10", SETTING(XAxisMax, rt::FieldType::Long)), g);
  TB.YAxisMax = b.add(Entry("?YAxisMax", 79, 84, 40, "@n-10", SETTING(YAxisMax, rt::FieldType::Long)), g);
}

void TickPage(Builder& b) {
  int g = TB.PageGroup[6] = b.add(K::Group, "?TickGroup", "Tick Mark Options", 2, 32, 140, 89);
  b.add(K::Prompt, "?TicksPrompt", "Tick &Usage:", 10, 46, 40, 10, g);
  TB.Ticks = b.list("?Ticks", "None|X and Y Axis|X Axis Only|Y Axis Only", 51, 46, 84, 10, g);
  b.add(K::Prompt, "?TickEveryPrompt", "Tick &Every:", 11, 58, 39, 10, g);
  TB.TickEvery = b.add(Entry("?TickEvery", 51, 58, 21, "@n4", SETTING(TickEvery, rt::FieldType::Long)), g);
  TB.XTicksPrompt = b.add(K::Prompt, "?XAxisTicksPrompt", "&X Axis Ticks:", 7, 71, 43, 10, g);
  // The two tick counts are single bytes in the record, as TakeSetting's narrowing shows, while
  // TickEvery is a long. A wider field type here would reach into the members beside them.
  TB.XAxisTicks = b.add(Entry("?XAxisTicks", 51, 71, 21, "@n3", SETTING(XAxisTicks, rt::FieldType::Byte)), g);
  TB.YTicksPrompt = b.add(K::Prompt, "?YAxisTicksPrompt", "&Y Axis Ticks:", 5, 84, 45, 10, g);
  TB.YAxisTicks = b.add(Entry("?YAxisTicks", 51, 84, 21, "@n3", SETTING(YAxisTicks, rt::FieldType::Byte)), g);
}

void ColourPage(Builder& b) {
  int g = TB.PageGroup[7] = b.add(K::Group, "?ColorGroup", "Color Options", 2, 32, 140, 89);
  b.add(K::Prompt, "?PalettePrompt", "&Palette:", 7, 47, 45, 10, g);
  // The entries are in palette order, so the position chosen also picks the list within a
  // ColourRow and the column in SwatchColour.
  TB.Palette = b.list("?Palette", "Solid|Pastel|Grayscale", 53, 45, 52, 13, g);
  b.add(K::Prompt, "?BackgroundPrompt", "&Background:", 7, 62, 45, 10, g);
  ColourRow(b, TB.BackgroundList, TB.BackgroundSwatch, "Background", 61, g);
  b.add(K::Prompt, "?ForegroundPrompt", "&Foreground:", 7, 79, 45, 10, g);
  ColourRow(b, TB.ForegroundList, TB.ForegroundSwatch, "Foreground", 77, g);
  // Reaching to the lists it names, behind the element button.
  b.add(K::Prompt, "?ElementPrompt", "&Element", 4, 95, 48, 10, g);
  TB.ColourElement = b.add(ElementButton("?ColorElement", 35, 94), g);
  ColourRow(b, TB.ElementList, TB.ElementSwatch, "Element", 93, g);
}

void PatternPage(Builder& b) {
  int g = TB.PageGroup[8] = b.add(K::Group, "?PatternGroup", "Pattern Options", 2, 32, 140, 89);
  TB.PatternElement = b.add(ElementButton("?PatternElement", 56, 31), g);
  TB.PatternImage = b.add(K::Image, "?Patterns", PicturePath("PATTERNS.BMP").c_str(), 5, 47, 136, 66, g);
  // The cells are placed by table because the columns are not evenly spaced. Cell 9 has column 8 %
  // 6 = 2 and row 8 / 6 = 1, so it starts at x = 50, y = 64 and is 23 wide.
  const int xs[6] = {6, 28, 50, 73, 95, 117}, ws[6] = {23, 24, 23, 23, 23, 23}, ys[4] = {48, 64, 80, 96};
  for (int k = 1; k <= kPatternCells; ++k) {
    int col = (k - 1) % 6, row = (k - 1) / 6;
    Cell(b, TB.PatternRegion[k], TB.PatternFrame[k], "Pattern" + std::to_string(k), kPatternNames[k - 1], xs[col],
         ys[row], ws[col], 16, g);
  }
}

void LinePage(Builder& b) {
  // The other form of page 8, for line types. It has the same rectangle as the pattern group, so
  // the two must not show together.
  int g = TB.LineGroup = b.add(K::Group, "?LineGroup", "Line Options", 2, 32, 140, 89);
  TB.LineElement = b.add(ElementButton("?LineElement", 46, 31), g);
  b.add(K::Prompt, "?StylesPrompt", "Styles", 7, 46, 30, 8, g);
  rt::ControlDef mode = rt::control(K::Option, "?LineMode", "", 6, 52, 31, 28);
  // The option keeps the chosen radio's value in LineMode as text. "Pattern" and "Thick" are also
  // the texts SetToolbox stores, so a spelling changed in one place would no longer match the
  // other.
  mode.use = SETTING(LineMode, rt::FieldType::String);
  TB.LineModeOption = b.add(std::move(mode), g);
  rt::ControlDef pattern = rt::control(K::Radio, "?PatternMode", "Pattern", 6, 59, 31, 10);
  pattern.value = "Pattern";
  TB.PatternModeRadio = b.add(std::move(pattern), TB.LineModeOption);
  rt::ControlDef thick = rt::control(K::Radio, "?ThickMode", "Thick", 6, 70, 31, 10);
  thick.value = "Thick";
  TB.ThickModeRadio = b.add(std::move(thick), TB.LineModeOption);
  // The dashed and the thick picture share one rectangle, each with five cells of its own, so the
  // picture and cells of the line mode not in use have to be hidden.
  TB.DashedImage = b.add(K::Image, "?Dashed", PicturePath("DASHED.BMP").c_str(), 7, 81, 30, 35, g);
  const int dashedY[kLineCells] = {85, 90, 95, 100, 105};
  for (int k = 1; k <= kLineCells; ++k)
    Cell(b, TB.DashedRegion[k], TB.DashedFrame[k], "Dashed" + std::to_string(k), kDashedNames[k - 1], 9,
         dashedY[k - 1], 25, 6, g);
  TB.ThickImage = b.add(K::Image, "?Thick", PicturePath("THICK.BMP").c_str(), 7, 81, 30, 35, g);
  // The cells grow with the thickness of their lines: the first covers 83 to 88, the last 107 to
  // 115, still inside the picture, which ends at 116.
  const int thickY[kLineCells] = {83, 89, 94, 100, 107}, thickH[kLineCells] = {5, 5, 6, 7, 8};
  for (int k = 1; k <= kLineCells; ++k)
    Cell(b, TB.ThickRegion[k], TB.ThickFrame[k], "Thick" + std::to_string(k), kThickNames[k - 1], 9, thickY[k - 1],
         25, thickH[k - 1], g);
  b.add(K::Prompt, "?SymbolsPrompt", "Symbols", 45, 47, 95, 12, g);
  TB.SymbolImage = b.add(K::Image, "?Symbols", PicturePath("SYMBOLS.BMP").c_str(), 45, 59, 95, 57, g);
  // Two rows of five: cell 8 has column 7 % 5 = 2 and row 7 / 5 = 1, so it lies at x = 83, y = 92.
  const int xs[5] = {46, 65, 83, 102, 120}, ys[2] = {64, 92};
  for (int k = 1; k <= kSymbolCells; ++k)
    Cell(b, TB.SymbolRegion[k], TB.SymbolFrame[k], "Symbol" + std::to_string(k), kSymbolNames[k - 1],
         xs[(k - 1) % 5], ys[(k - 1) / 5], 18, 19, g);
}

}  // namespace

rt::WindowDef ToolboxWindowDef() {
  // Cleared first so that no number from an earlier call survives. The order of the page calls
  // below decides the control numbers, and TB belongs to this definition alone.
  TB = ToolboxControls{};
  rt::WindowDef d;
  d.title = "Graph Settings";
  d.x = 5;
  d.y = 5;
  d.w = 145;
  d.h = 126;
  d.font = rt::Font{"MS Sans Serif", 8, 0};
  Builder b{d};
  PageButtons(b);
  TypePage(b);
  DataPage(b);
  TextPage(b);
  FontPage(b);
  AxisPage(b);
  TickPage(b);
  ColourPage(b);
  PatternPage(b);
  LinePage(b);
  // Only the first page shows when the window opens.
  for (int group : {TB.DataGrid, TB.PageGroup[3], TB.PageGroup[4], TB.PageGroup[5], TB.PageGroup[6],
                    TB.PageGroup[7], TB.PageGroup[8], TB.LineGroup}) {
    // Control numbers start at 1, hence the - 1. Hidden and disabled are set together, so showing
    // a page has to clear both. Neither of the two page 8 groups starts visible.
    d.controls[static_cast<std::size_t>(group - 1)].hidden = true;
    d.controls[static_cast<std::size_t>(group - 1)].disabled = true;
  }
  return d;
}

// The build tells where share/QNGKWRAP/pictures lies from the installed
// library's folder (lib/x86_64-linux-gnu is two levels down).
#ifndef QNGKWRAP_INSTALLED_PICTURES
#define QNGKWRAP_INSTALLED_PICTURES "../share/QNGKWRAP/pictures"
#endif

std::string PicturePath(const std::string& name) {
  // Beside the library in the build (resources/pictures), or under
  // share/QNGKWRAP/pictures of the prefix it was installed into.
  Dl_info info{};
  // dladdr names the file that contains this very function, so the pictures are found relative to
  // the library and not to the working folder. If it fails, the bare name is returned.
  if (dladdr(reinterpret_cast<void*>(&PicturePath), &info) && info.dli_fname) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(info.dli_fname).parent_path();
    // The build's folder is tried first. For a library in /usr/lib the default macro then leads to
    // /usr/lib/../share/QNGKWRAP/pictures, from which weakly_canonical removes the "..", leaving
    // /usr/share/QNGKWRAP/pictures.
    for (fs::path p : {dir / "resources" / "pictures" / name, dir / QNGKWRAP_INSTALLED_PICTURES / name}) {
      // With an error code, exists() answers false for a path it cannot examine instead of
      // throwing, and the search goes on.
      std::error_code ec;
      if (fs::exists(p, ec)) return fs::weakly_canonical(p, ec).string();
    }
  }
  return name;  // the program's own resources may have it
}

}  // namespace gk
