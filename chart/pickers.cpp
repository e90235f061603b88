// The "Pattern" page's pickers: pictures with a clickable region over each
// cell and a red frame on the selected one. Fill patterns for most graphs;
// line styles (dashed or thick) and symbols for the line-like ones.
#include <string>

#include "chart/graph_data.h"
#include "chart/state.h"
#include "chart/toolbox.h"
#include "chart/toolbox_window.h"

namespace gk {

namespace {

// The symbol code each cell carries: the top row 0, 2, 3, 4, 5, the bottom
// row 1, 6, 7, 8, 9.
constexpr int kSymbolCode[kSymbolCells + 1] = {0, 0, 2, 3, 4, 5, 1, 6, 7, 8, 9};

bool ThickMode() { return ToolboxSettings.LineMode == "Thick"; }

// Cell k's frame alone shows among `frames` (none for a k outside).
template <std::size_t N>
void FrameOnly(Toolbox& t, const std::array<int, N>& frames, int k) {
  for (std::size_t i = 1; i < N; ++i) t.w.hide(frames[i], static_cast<int>(i) != k);
}

template <std::size_t N>
void ShowPicker(Toolbox& t, int image, const std::array<int, N>& regions, const std::array<int, N>& frames,
                bool on) {
  t.w.hide(image, !on);
  for (std::size_t i = 1; i < N; ++i) {
    t.w.hide(regions[i], !on);
    if (!on) t.w.hide(frames[i]);
  }
}

// The framed line cell of a style value in the current mode.
int LineCell() { return ThickMode() ? ToolboxSettings.LineStyleIndex : ToolboxSettings.LineStyleIndex + 1; }

void ShowLinePicker(Toolbox& t) {
  const bool thick = ThickMode();
  ShowPicker(t, TB.DashedImage, TB.DashedRegion, TB.DashedFrame, !thick);
  ShowPicker(t, TB.ThickImage, TB.ThickRegion, TB.ThickFrame, thick);
  FrameOnly(t, thick ? TB.ThickFrame : TB.DashedFrame, LineCell());
}

template <std::size_t N>
int CellOf(const std::array<int, N>& regions, int f) {
  for (std::size_t i = 1; i < N; ++i)
    if (regions[i] == f) return static_cast<int>(i);
  return 0;
}

void PatternClicked(Toolbox& t, int k) {
  ToolboxRecord& s = ToolboxSettings;
  s.PatternPosition = static_cast<std::uint8_t>(k);
  FrameOnly(t, TB.PatternFrame, k);
  s.PatternCode = static_cast<std::uint8_t>(k <= 8 ? k - 1 : k + 7);  // codes 0 to 7 and 16 to 31
  StoreElementValue(dt::PatternData, s.PatternCode);
  AddPendingChange(dt::PatternData, s.PatternCode, s.SelectedElement);
  PostApplyChanges();
}

void LineClicked(Toolbox& t, int k) {
  ToolboxRecord& s = ToolboxSettings;
  s.LineStyleIndex = static_cast<std::uint8_t>(ThickMode() ? k : k - 1);
  FrameOnly(t, ThickMode() ? TB.ThickFrame : TB.DashedFrame, k);
  StoreElementValue(dt::PatternData, s.LineStyleIndex);
  AddPendingChange(dt::PatternData, s.LineStyleIndex, s.SelectedElement);
  PostApplyChanges();
}

void SymbolClicked(Toolbox& t, int k) {
  ToolboxRecord& s = ToolboxSettings;
  s.SymbolPosition = static_cast<std::uint8_t>(k);
  FrameOnly(t, TB.SymbolFrame, k);
  s.SymbolCode = static_cast<std::uint8_t>(kSymbolCode[k]);
  StoreElementValue(dt::SymbolData, s.SymbolCode);
  AddPendingChange(dt::SymbolData, s.SymbolCode, s.SelectedElement);
  PostApplyChanges();
}

// Every element's line style moves with the mode, so each keeps its cell:
// solid (0) becomes the thinnest line (1) and back. The graph gets the
// moved values too, or it would draw one style off from what the picker
// frames.
void ShiftLineStyles(int by) {
  for (int n = 1; n <= SetStyleList.records(); ++n) {
    SetStyleList.get(n);
    if (SetStyleList.buffer.DATATYPE != dt::PatternData) continue;
    const int value = WholeNumberOf(SetStyleList.buffer.DATAVALUE.str()) + by;
    SetStyleList.buffer.DATAVALUE = std::to_string(value);
    SetStyleList.put();
    AddPendingChange(dt::PatternData, value, SetStyleList.buffer.SETNUM);
  }
}

void LineModeChosen(Toolbox& t) {
  ToolboxRecord& s = ToolboxSettings;
  const bool thick = ThickMode();
  if (thick == t.thickShown) return;
  t.thickShown = thick;
  if (thick) {
    ++s.LineStyleIndex;
    AddPendingChange(dt::PatternedLines, 0);
    AddPendingChange(dt::ThickLines, 1);
  } else {
    --s.LineStyleIndex;
    AddPendingChange(dt::ThickLines, 0);
    AddPendingChange(dt::PatternedLines, 1);
  }
  ShiftLineStyles(thick ? 1 : -1);
  ShowLinePicker(t);
  PostApplyChanges();
}

}  // namespace

void RefreshPatternPicker(Toolbox& t) {
  ToolboxRecord& s = ToolboxSettings;
  s.PatternCode = static_cast<std::uint8_t>(ElementValue(dt::PatternData));
  s.PatternPosition = static_cast<std::uint8_t>(s.PatternCode > 7 ? s.PatternCode - 7 : s.PatternCode + 1);
  ShowElementButton(t, TB.PatternElement);
  FrameOnly(t, TB.PatternFrame, s.PatternPosition);
}

void RefreshLinePickers(Toolbox& t) {
  ToolboxRecord& s = ToolboxSettings;
  s.LineStyleIndex = static_cast<std::uint8_t>(ElementValue(dt::PatternData));
  t.w.display(TB.LineModeOption);
  t.thickShown = ThickMode();
  if (t.thickShown && s.LineStyleIndex == 0) s.LineStyleIndex = 1;
  ShowLinePicker(t);
  s.SymbolCode = static_cast<std::uint8_t>(DrawnElementValue(dt::SymbolData));
  for (int k = 1; k <= kSymbolCells; ++k)
    if (kSymbolCode[k] == s.SymbolCode) s.SymbolPosition = static_cast<std::uint8_t>(k);
  FrameOnly(t, TB.SymbolFrame, s.SymbolPosition);
  ShowElementButton(t, TB.LineElement);
}

bool PickerEvent(Toolbox& t) {
  const int f = t.w.field();
  if (f == TB.LineModeOption) {
    if (t.w.event() == rt::EVENT_ACCEPTED) LineModeChosen(t);
    return true;
  }
  if (t.w.event() != rt::EVENT_ACCEPTED) return false;
  if (int k = CellOf(TB.PatternRegion, f)) return PatternClicked(t, k), true;
  if (int k = CellOf(TB.DashedRegion, f)) return LineClicked(t, k), true;
  if (int k = CellOf(TB.ThickRegion, f)) return LineClicked(t, k), true;
  if (int k = CellOf(TB.SymbolRegion, f)) return SymbolClicked(t, k), true;
  return false;
}

}  // namespace gk
