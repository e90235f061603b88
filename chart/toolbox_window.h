// The toolbox window's definition and what its procedure keeps while it
// runs: the control numbers (TB), the page shown, the axis chosen and the
// data grid's cell edit. Positions are dialog units, as the definition
// gives them.
#pragma once

#include <array>
#include <string>

#include "platform/graph_model/graph_types.h"
#include "platform/runtime/window.h"

namespace gk {

constexpr int kStyleLists = graph::kStyleListCount;  // one drop list per style list of the graph types
constexpr int kPatternCells = 24, kLineCells = 5, kSymbolCells = 10;

// Control numbers of the toolbox window, set when its definition is made.
struct ToolboxControls {
  int PageOption = 0;
  std::array<int, 9> PageRadio{};  // pages 1 to 8
  std::array<int, 9> PageGroup{};  // page 2 has none (the grid); page 8's is "Pattern Options"
  // page 1
  int GraphType = 0, StylePrompt = 0, GridStyle = 0;
  std::array<int, kStyleLists> StyleList{};
  int ExplodePrompt = 0, ExplodeElement = 0, Explode = 0;
  // page 2
  int DataGrid = 0;
  // page 3
  int GraphTitle = 0, LeftTitle = 0, BottomTitle = 0, LabelStyle = 0, LegendStyle = 0;
  // page 4
  std::array<int, 4> FontButton{};  // title, axis titles, labels, legends
  // page 5
  int AxisOption = 0, XAxisRadio = 0, YAxisRadio = 0;
  int XAxisPos = 0, YAxisPos = 0, XAxisStyle = 0, YAxisStyle = 0;
  int MinimumPrompt = 0, MaximumPrompt = 0, XAxisMin = 0, YAxisMin = 0, XAxisMax = 0, YAxisMax = 0;
  // page 6
  int Ticks = 0, TickEvery = 0, XTicksPrompt = 0, XAxisTicks = 0, YTicksPrompt = 0, YAxisTicks = 0;
  // page 7: one list per palette in each row
  int Palette = 0, ColourElement = 0;
  std::array<int, 3> BackgroundList{}, ForegroundList{}, ElementList{};
  int BackgroundSwatch = 0, ForegroundSwatch = 0, ElementSwatch = 0;
  // page 8
  int LineGroup = 0, PatternElement = 0, LineElement = 0;
  int PatternImage = 0;
  std::array<int, kPatternCells + 1> PatternRegion{}, PatternFrame{};
  int LineModeOption = 0, PatternModeRadio = 0, ThickModeRadio = 0;
  int DashedImage = 0, ThickImage = 0;
  std::array<int, kLineCells + 1> DashedRegion{}, DashedFrame{}, ThickRegion{}, ThickFrame{};
  int SymbolImage = 0;
  std::array<int, kSymbolCells + 1> SymbolRegion{}, SymbolFrame{};
};
extern ToolboxControls TB;

// The definition, with the entries, the explode box and the line-mode
// radios bound to ToolboxSettings; fills TB.
rt::WindowDef ToolboxWindowDef();
// Where the library keeps one of its pictures (PATTERNS.BMP ...).
std::string PicturePath(const std::string& name);

// What the procedure keeps while the window runs.
struct Toolbox {
  explicit Toolbox(rt::Window& window) : w(window) {}
  rt::Window& w;
  int page = 1;
  bool yAxis = false;
  int focusControl = 0;  // the current page's
  // The grid's cell edit: the column being edited (0: none), the row it
  // was taken from, the text before and the text being edited.
  int editColumn = 0;
  int editRow = 0;
  int tabStart = 0;  // where a run of Tabs began: Return goes on below it
  std::string before, editText;
  int cellEditor = 0;
  bool thickShown = false;  // the line picker shown: THICK or DASHED
};

// Pages and refreshes (toolbox.cpp)
// keepFocus: a refresh while the toolbox is in use leaves the keyboard where it is.
void RefreshToolbox(Toolbox& t, bool keepFocus = false);
void RefreshElement(Toolbox& t);
void ShowStyleList(Toolbox& t);
void ShowAxisControls(Toolbox& t);
void ShowColourPage(Toolbox& t);
// An element button's caption ("#2") and what it says to a listener.
void ShowElementButton(Toolbox& t, int button);
// The data grid (data_grid.cpp)
void CreateCellEditor(Toolbox& t);
void ResetGrid(Toolbox& t);
void SetGridColumns(Toolbox& t);
void GridEvent(Toolbox& t);
bool CellEditorEvent(Toolbox& t);  // true when the event was the editor's
// The pickers (pickers.cpp)
void RefreshPatternPicker(Toolbox& t);
void RefreshLinePickers(Toolbox& t);
bool PickerEvent(Toolbox& t);  // true when the event was a picker's

}  // namespace gk
