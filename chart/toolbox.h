// The settings toolbox: the "Graph Settings" window (GK_OPENTOOLBOX, on a
// thread of its own), and the hand-over from a graph window (GK_SETTOOLBOX,
// GK_STDVBXEVENTHANDLING).
//
// The toolbox never writes a graph control. Each edit is stored in
// ToolboxSettings (or SetStyleList), queued in PendingChangeQueue and
// announced to the edited graph's thread with evApplyChanges; the graph
// window applies it with GK_UPDATEGRAPH. A graph window hands its graph over
// with GK_SETTOOLBOX and then posts evToolboxRefresh.
//
// What the toolbox shows, and the procedure that brings each part up to
// date:
//
//   on open, evToolboxRefresh   the whole window       [RefreshToolbox]
//     page 8 group and caption  "Lines" for line types (graph_types.h)
//     the selection             set, point and element back to 1
//     type page                 type, style list, grids   [ShowStyleList]
//     explode row               pies only             [RefreshExplodeRow]
//     data grid                 columns, cell 2 of row 2      [ResetGrid]
//     axis page, tick rows      the chosen axis' controls  [ShowAxisControls]
//     text, tick, colour lists  highlights              [ShowColourPage]
//     element parts             as below                [RefreshElement]
//   evSelectionChanged          the selected element's parts [RefreshElement]
//     explode box, colour list and swatch, element captions,
//     pattern picker                                [RefreshPatternPicker]
//     line-style and symbol pickers                    [RefreshLinePickers]
//   evGraphReshaped             the grid's columns       [SetGridColumns]
//   a graph type chosen         explode row, page-8 caption; accepted:
//                               the style list, style reset [ShowStyleList]
//   an axis style chosen        min/max rows, page-6 tick rows
//                                                      [ShowAxisControls]
//   the X/Y radio               the chosen axis' rows  [ShowAxisControls]
//   the palette chosen          the nine colour lists   [ShowColourPage]
//   an element button           NextElement, then evSelectionChanged to the
//                               toolbox itself          [RefreshElement]
//   a page radio                the old page's group out, the new one in
//                                                              [ShowPage]
//
// Every refresh ends an open cell edit without committing it.
#pragma once

#include <cstdint>
#include <string_view>

#include "chart/qngkwrap.hpp"
#include "platform/files/fields.h"
#include "platform/runtime/queue.h"

namespace gk {

// ---- the toolbox's process-wide tables ----------------------------------------
#pragma pack(push, 1)
// A set's (in a one-set graph: a point's) colour, explode flag, pattern or
// line style, and symbol: codes 4 to 7 of the graph.
struct SetStyleRow {
  std::uint8_t DATATYPE;
  std::int16_t SETNUM;
  files::String<40> DATAVALUE;
};

// A row of the data grid: cell 1 is the legend column, cell p + 1 point p.
constexpr int kGridCells = 151;
constexpr int kGridPoints = kGridCells - 1;
struct DataGridRow {
  files::String<40> CELL[kGridCells];
};
#pragma pack(pop)

extern rt::Queue<SetStyleRow> SetStyleList;  // sorted by type, then set
extern rt::Queue<DataGridRow> DataGridQueue;

// The swatch colour (0xRRGGBB) of colour n in a palette (0 solid, 1 pastel,
// 2 grayscale).
std::int32_t SwatchColour(int colour, int palette);

// ---- the element model ---------------------------------------------------------
// The element a hit or a step selects: the point in a one-set graph, else
// the set; one less in a Gantt graph.
int ElementOf(int set, int point);
// Steps the selected set (or point), wrapping to 1.
void NextElement();
// SetStyleList's value of (type, SelectedElement); 0 when there is none.
int ElementValue(int type);
// The colour (4) or symbol (7) the graph draws the selected element in:
// its SetStyleList value, else the graph control's own default, so the
// pickers frame what the graph shows. Other types as ElementValue.
int DrawnElementValue(int type);
// Stores (type, SelectedElement) = value in SetStyleList.
void StoreElementValue(int type, int value);

// ---- changes for the graph window ------------------------------------------------
// Appends a change; set and point stay 0 unless given.
void AddPendingChange(int type, std::string_view value, int set = 0, int point = 0);
void AddPendingChange(int type, std::int32_t value, int set = 0, int point = 0);
// evApplyChanges to the edited graph's thread. While no graph window has
// handed its graph over there is no one to apply the changes: they are
// dropped.
void PostApplyChanges();

// ---- the hand-over and the data grid's content ---------------------------------
void SetToolbox(int control, const GraphDataQueue& data);
void StdVbxEventHandling(int control);
// DataGridQueue from a graph, after GraphNumSets, GraphNumPoints and
// LegendCount were set.
void BuildDataGrid(const GraphDataQueue& data);

// The window procedure (GK_OPENTOOLBOX).
void OpenToolbox();

}  // namespace gk
