// The toolbox's working records: what GK_SETTOOLBOX hands over, the element
// model, the per-set style list, the pending changes and the data grid's
// content. Run on the graph window's thread (the hand-over) and on the
// toolbox's (the edits).
#include <algorithm>
#include <cmath>
#include <string>

#include "chart/display.h"
#include "chart/graph_data.h"
#include "chart/queue_rows.h"
#include "chart/serial.h"
#include "chart/state.h"
#include "chart/toolbox.h"
#include "platform/graph_model/graph.h"
#include "platform/graph_model/graph_types.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"

namespace gk {

namespace {

using rt::FieldType;

enum : int { SET_FIELD = 2 };  // SetStyleRow's fields: 1 type, 2 set, 3 value

// The offsets follow the packed struct: the type byte at 0, the set number at 1, the text at 3, 43
// bytes in all. Without the packing in toolbox.h the compiler would align SETNUM to offset 2 and
// these numbers would no longer fit.
rt::Layout SetStyleLayout() {
  return rt::Layout{"GKS",
                    sizeof(SetStyleRow),
                    {{"GKS:DATATYPE", FieldType::Byte, 0, 1},
                     {"GKS:SETNUM", FieldType::Short, 1, 2},
                     {"GKS:DATAVALUE", FieldType::String, 3, 40}}};
}

// Cell names count from 1 while the array counts from 0: point 3 lies in CELL[3], which is the
// field GKG:CELL4 at offset 120. A row is 151 cells of 40 bytes, 6040 in all.
rt::Layout DataGridLayout() {
  rt::Layout l{"GKG", sizeof(DataGridRow), {}};
  for (int i = 0; i < kGridCells; ++i)
    l.fields.push_back({"GKG:CELL" + std::to_string(i + 1), FieldType::String, static_cast<std::size_t>(40 * i), 40});
  return l;
}

// The swatches of the sixteen colours in each palette.
constexpr std::int32_t SwatchColourTable[16][3] = {
    {0x000000, 0x3F3F3F, 0x0E0E0E}, {0x000080, 0x404080, 0x1F1F1F}, {0x008000, 0x408040, 0x2F2F2F},
    {0x008080, 0x408080, 0x3F3F3F}, {0x800000, 0x804040, 0x4F4F4F}, {0x800080, 0x783278, 0x5F5F5F},
    {0x808000, 0x808040, 0x6F6F6F}, {0xC0C0C0, 0xC0C0C0, 0x7F7F7F}, {0x808080, 0x808080, 0x8F8F8F},
    {0x0000FF, 0x8080FF, 0x9F9F9F}, {0x00FF00, 0x80FF80, 0xAFAFAF}, {0x00FFFF, 0x80FFFF, 0xBFBFBF},
    {0xFF0000, 0xFF8080, 0xCFCFCF}, {0xFF00FF, 0xFF80FF, 0xDFDFDF}, {0xFFFF00, 0xFFFF80, 0xEFEFEF},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
};

template <class T>
T Narrow(std::int32_t v) {
  return static_cast<T>(v);
}

// A graph row of codes 9 to 44 into its ToolboxSettings field.
void TakeSetting(ToolboxRecord& t, int code, std::string_view value) {
  const std::int32_t n = WholeNumberOf(value);
  FontGroup* fonts[] = {&t.TitleFont, &t.AxisTitleFont, &t.LabelFont, &t.LegendFont};
  if (code >= dt::TitleFontName && code <= dt::LegendFontStyle) {
    // The twelve font codes must stay consecutive, in threes of name, size and style, with the
    // groups in the order of fonts. TitleFontName + 7 gives group 7 / 3 = 2, LabelFont, and part 7
    // % 3 = 1, the size.
    FontGroup& g = *fonts[(code - dt::TitleFontName) / 3];
    switch ((code - dt::TitleFontName) % 3) {
      case 0: g.FontName = value; break;
      case 1: g.FontSize = n; break;
      default: g.FontStyle = n; break;
    }
    return;
  }
  switch (code) {
    case dt::GraphStyle: t.GraphStyle = Narrow<std::uint8_t>(n); break;
    case dt::GraphType: t.GraphType = Narrow<std::uint8_t>(n); break;
    case dt::GridStyle: t.GridStyle = Narrow<std::uint8_t>(n); break;
    case dt::Labels: t.Labels = Narrow<std::uint8_t>(n); break;
    case dt::LabelEvery: t.LabelEvery = Narrow<std::uint8_t>(n); break;
    case dt::LegendStyle: t.LegendStyle = Narrow<std::int16_t>(n); break;
    case dt::XAxisPos: t.XAxisPos = Narrow<std::uint8_t>(n); break;
    case dt::XAxisStyle: t.XAxisStyle = Narrow<std::uint8_t>(n); break;
    case dt::XAxisMin: t.XAxisMin = n; break;
    case dt::XAxisMax: t.XAxisMax = n; break;
    case dt::YAxisPos: t.YAxisPos = Narrow<std::uint8_t>(n); break;
    case dt::YAxisStyle: t.YAxisStyle = Narrow<std::uint8_t>(n); break;
    case dt::YAxisMin: t.YAxisMin = n; break;
    case dt::YAxisMax: t.YAxisMax = n; break;
    case dt::TickEvery: t.TickEvery = n; break;
    case dt::Ticks: t.Ticks = Narrow<std::uint8_t>(n); break;
    case dt::XAxisTicks: t.XAxisTicks = Narrow<std::uint8_t>(n); break;
    case dt::YAxisTicks: t.YAxisTicks = Narrow<std::uint8_t>(n); break;
    case dt::GraphTitle: t.GraphTitle = value; break;
    case dt::LeftTitle: t.LeftTitle = value; break;
    case dt::BottomTitle: t.BottomTitle = value; break;
    case dt::Palette: t.Palette = Narrow<std::uint8_t>(n); break;
    case dt::Background: t.Background = Narrow<std::uint8_t>(n); break;
    case dt::Foreground: t.Foreground = Narrow<std::uint8_t>(n); break;
    default: break;
  }
}

// Appends without sorting, which lets SetToolbox load many rows and sort once. A caller has to
// sort before the list is searched again. The shared buffer is overwritten, so a row found earlier
// is lost from it.
void AddStyleRow(int type, int set, std::string_view value) {
  SetStyleList.clear();
  SetStyleList.buffer.DATATYPE = static_cast<std::uint8_t>(type);
  SetStyleList.buffer.SETNUM = static_cast<std::int16_t>(set);
  SetStyleList.buffer.DATAVALUE = value;
  QueueAdd(SetStyleList);
}

// On success the row found is left in SetStyleList.buffer, where the callers read its value or
// change it and put it back. After a false result the buffer holds no usable value.
bool FindStyleRow(int type, int set) {
  SetStyleList.clear();
  SetStyleList.buffer.DATATYPE = static_cast<std::uint8_t>(type);
  SetStyleList.buffer.SETNUM = static_cast<std::int16_t>(set);
  return SetStyleList.getBy({GK_DATATYPE, SET_FIELD});
}

const GraphDataRow& RowOf(const GraphDataQueue& q, int n) { return *static_cast<const GraphDataRow*>(q.row(n)); }

void ResetToolboxTables() {
  SetStyleList.free();
  SetStyleList.clear();
  DataGridQueue.free();
  DataGridQueue.clear();
}

// Constructed before the two queues it empties, since they are defined further down: the hook may
// be registered here but must not run until both exist.
ResetHook gResetTables(ResetToolboxTables);

}  // namespace

rt::Queue<SetStyleRow> SetStyleList(SetStyleLayout());
rt::Queue<DataGridRow> DataGridQueue(DataGridLayout());

// Arguments out of range are pulled to the nearest entry instead of reading past the table: colour
// 20 gives row 15, palette -1 the solid column. Colour 9 in palette 1 gives 0x8080FF.
std::int32_t SwatchColour(int colour, int palette) {
  return SwatchColourTable[std::clamp(colour, 0, 15)][std::clamp(palette, 0, 2)];
}

// ---- the element model ---------------------------------------------------------

namespace {

// A Gantt graph's first set holds the start times: its elements are the
// sets after it.
bool StartTimesFirst(int code) {
  const graph::GraphType* type = graph::typeOf(code);
  return type && type->family == graph::Family::Gantt;
}

}  // namespace

// With three sets, a hit on set 3 gives element 3, or 2 in a Gantt graph; with one set in another
// type, a hit on point 5 gives 5. GraphNumSets and the graph type must already describe the graph
// that was hit.
int ElementOf(int set, int point) {
  int element = GraphNumSets == 1 ? point : set;
  return StartTimesFirst(ToolboxSettings.GraphType) ? element - 1 : element;
}

void NextElement() {
  ToolboxRecord& t = ToolboxSettings;
  if (GraphNumSets == 1) {
    // The test is >=, so a selection beyond a count that has since shrunk also goes back to 1.
    t.SelectedPoint = static_cast<std::int16_t>(t.SelectedPoint >= GraphNumPoints ? 1 : t.SelectedPoint + 1);
    t.SelectedElement = t.SelectedPoint;
  } else {
    t.SelectedSet = static_cast<std::int16_t>(t.SelectedSet >= GraphNumSets ? 1 : t.SelectedSet + 1);
    t.SelectedElement = t.SelectedSet;
  }
  // The shift touches the element alone. SelectedSet and SelectedPoint keep the graph's own
  // numbering, from which the next step counts on.
  if (StartTimesFirst(t.GraphType)) --t.SelectedElement;
}

int ElementValue(int type) {
  if (!FindStyleRow(type, ToolboxSettings.SelectedElement)) return 0;
  return WholeNumberOf(SetStyleList.buffer.DATAVALUE.str());
}

int DrawnElementValue(int type) {
  const ToolboxRecord& t = ToolboxSettings;
  int e = t.SelectedElement;
  if (FindStyleRow(type, e)) return WholeNumberOf(SetStyleList.buffer.DATAVALUE.str());
  // The other types have no default to fall back on here, so without a row they end as 0.
  if (type != dt::ColorData && type != dt::SymbolData) return 0;
  // In a line-like graph of one set a point without a colour or symbol of
  // its own is drawn as element 1.
  if (GraphNumSets == 1 && graph::lineType(t.GraphType) && !FindStyleRow(dt::ColorData, e) &&
      !FindStyleRow(dt::SymbolData, e)) {
    // Both rows must be missing to get here: point 3 with a symbol but no colour keeps e = 3 and
    // takes default colour 3, while with neither it takes element 1's value or default. The local
    // e moves, not the selection.
    e = 1;
    if (FindStyleRow(type, e)) return WholeNumberOf(SetStyleList.buffer.DATAVALUE.str());
  }
  return type == dt::ColorData ? graph::defaultColour(e, t.Background, t.Palette) : graph::defaultSymbol(e);
}

void StoreElementValue(int type, int value) {
  // FindStyleRow leaves the row current, so put() rewrites it in place; the key is unchanged and
  // the order holds. A new row lands at the end and needs the sort for later lookups.
  if (FindStyleRow(type, ToolboxSettings.SelectedElement)) {
    SetStyleList.buffer.DATAVALUE = std::to_string(value);
    SetStyleList.put();
    return;
  }
  AddStyleRow(type, ToolboxSettings.SelectedElement, std::to_string(value));
  SetStyleList.sort({GK_DATATYPE, SET_FIELD});
}

// ---- changes ---------------------------------------------------------------------

void AddPendingChange(int type, std::string_view value, int set, int point) {
  PendingChangeQueue.clear();
  PendingChangeQueue.buffer.DATATYPE = static_cast<std::uint8_t>(type);
  PendingChangeQueue.buffer.DATAVALUE = value;  // cut to 100
  PendingChangeQueue.buffer.SETNUM = static_cast<std::int16_t>(set);
  PendingChangeQueue.buffer.POINTNUM = static_cast<std::int16_t>(point);
  QueueAdd(PendingChangeQueue);
}

void AddPendingChange(int type, std::int32_t value, int set, int point) {
  AddPendingChange(type, std::to_string(value), set, point);
}

void PostApplyChanges() {
  if (QN_GKW_GRAPHTHREAD == 0) {
    // Thread 0 would be the toolbox itself, and no graph waits for these.
    PendingChangeQueue.free();
    PendingChangeQueue.clear();
    return;
  }
  rt::post(evApplyChanges, 0, QN_GKW_GRAPHTHREAD);
}

// ---- the hand-over ------------------------------------------------------------------

void SetToolbox(int control, const GraphDataQueue& data) {
  SetStyleList.free();
  // This must run on the graph window's own thread, because that thread's number becomes the
  // address for later evApplyChanges.
  QN_GKW_GRAPHTHREAD = rt::thread();
  // The whole record is replaced, so a setting with no row in data keeps its cleared value and
  // nothing of the graph handed over before remains.
  ToolboxSettings = ClearedToolbox();
  ToolboxSettings.LineMode = "Pattern";
  for (int n = 1; n <= data.records(); ++n) {
    const GraphDataRow& r = RowOf(data, n);
    const int code = r.DATATYPE;
    if (code >= dt::GraphStyle && code <= dt::Foreground) TakeSetting(ToolboxSettings, code, r.DATAVALUE.str());
    if (code >= dt::ColorData && code <= dt::SymbolData) AddStyleRow(code, r.SETNUM, r.DATAVALUE.str());
    // The row's presence decides, not its value.
    if (code == dt::PatternedLines) ToolboxSettings.LineMode = "Pattern";
    if (code == dt::ThickLines) ToolboxSettings.LineMode = "Thick";
  }
  SetStyleList.sort({GK_DATATYPE, SET_FIELD});
  GraphControl c = CallersControl(control);
  GraphNumSets = c.window ? WholeNumberOf(c.window->graphProperty(c.field, "NumSets")) : 0;
  GraphNumPoints = c.window ? WholeNumberOf(c.window->graphProperty(c.field, "NumPoints")) : 0;
  // LegendCount ends as the highest set number that has legend text, not as the number of legends:
  // legends for sets 1 and 4 give 4.
  LegendCount = 0;
  for (int n = 1; n <= data.records(); ++n)
    if (RowOf(data, n).DATATYPE == dt::LegendText) LegendCount = std::max<std::int32_t>(LegendCount, RowOf(data, n).SETNUM);
  BuildDataGrid(data);
}

void StdVbxEventHandling(int control) {
  GraphControl c = CallersControl(control);
  if (!c.window || c.window->controlEventName(c.field) != "HotHit") return;
  ToolboxRecord& t = ToolboxSettings;
  t.SelectedSet = static_cast<std::int16_t>(WholeNumberOf(c.window->controlEventArg(c.field, 1)));
  t.SelectedPoint = static_cast<std::int16_t>(WholeNumberOf(c.window->controlEventArg(c.field, 2)));
  t.SelectedElement = static_cast<std::int16_t>(ElementOf(t.SelectedSet, t.SelectedPoint));
  // No toolbox: the selection waits for the next one's refresh.
  if (QN_GKW_TOOLSTHREAD != 0) rt::post(evSelectionChanged, 0, QN_GKW_TOOLSTHREAD);
}

// ---- the data grid's rows ---------------------------------------------------------------

void BuildDataGrid(const GraphDataQueue& data) {
  DataGridQueue.free();
  DataGridQueue.clear();
  for (int n = 1; n <= data.records(); ++n) {
    const GraphDataRow& r = RowOf(data, n);
    // The range test keeps point 0 out of the legend column and points above 150 from being
    // written past the end of the row.
    if (r.DATATYPE == dt::LabelText && r.POINTNUM >= 1 && r.POINTNUM <= kGridPoints)
      DataGridQueue.buffer.CELL[r.POINTNUM] = r.DATAVALUE.str();
  }
  DataGridQueue.buffer.CELL[0] = "Labels-->";
  QueueAdd(DataGridQueue);
  // Legends may outnumber sets: 2 sets with a legend for set 3 give 3 set rows, so the grid has 5
  // rows with the labels and the blank last one.
  const int sets = std::max(GraphNumSets, LegendCount);
  const int points = std::min<int>(GraphNumPoints, kGridPoints);
  for (int s = 1; s <= sets; ++s) {
    // Without the clear, a point that has no data row would show the previous set's value.
    DataGridQueue.clear();
    std::string legend;
    // Scanning all rows for each set lets the data come in any order; of duplicates the last one
    // wins.
    for (int n = 1; n <= data.records(); ++n) {
      const GraphDataRow& r = RowOf(data, n);
      if (r.SETNUM != s) continue;
      if (r.DATATYPE == dt::GraphData && r.POINTNUM >= 1 && r.POINTNUM <= points)
        DataGridQueue.buffer.CELL[r.POINTNUM] = r.DATAVALUE.str();
      if (r.DATATYPE == dt::LegendText && r.POINTNUM == 0) legend = r.DATAVALUE.str();
    }
    // A set with a missing or empty legend is named by its number, set 3 becoming "Data Set#3".
    DataGridQueue.buffer.CELL[0] = legend.empty() ? "Data Set#" + std::to_string(s) : legend;
    QueueAdd(DataGridQueue);
  }
  DataGridQueue.clear();
  QueueAdd(DataGridQueue);
}

}  // namespace gk

extern "C" void GK_SETTOOLBOX(std::int32_t control, GraphDataQueue* data) {
  if (gk::NoWindowHere("GK_SETTOOLBOX", control)) return;
  gk::Serially([&] {
    if (gk::NoWindowSaid("GK_SETTOOLBOX", control)) return;
    // A null data pointer is treated as an empty queue, so the settings are cleared and no data
    // reaches the grid. Both sides of the choice below are objects of one type, so the caller's
    // queue is passed on without a copy.
    GraphDataQueue none;
    gk::SetToolbox(control, data ? *data : none);
  });
}

extern "C" void GK_STDVBXEVENTHANDLING(std::int32_t control) {
  gk::Serially([&] { gk::StdVbxEventHandling(control); });
}
