// GK_DISPLAYGRAPH and GK_UPDATEGRAPH (see display.h).
#include "chart/display.h"

#include <algorithm>
#include <string>

#include "chart/graph_data.h"
#include "chart/serial.h"
#include "chart/state.h"
#include "platform/graph_model/graph.h"
#include "platform/graph_model/graph_model.h"
#include "platform/report/report.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/window.h"

namespace gk {

namespace {

enum : int { RESET_EVERYTHING = 9, RESET_LEGENDS = 5 };
enum : int { DRAW_REPAINT = 3 };

bool IsNoLegend(std::string_view value) { return NumberOf(value) == -1; }

// Relies on the per-set codes being consecutive from ColorData to SymbolData.
bool IsPerSet(int code) { return code >= dt::ColorData && code <= dt::SymbolData; }

// FontUse and FontFamily of a font row; false for any other row. Labels and
// legend share one face on the control.
bool FontGroupOf(int code, int& use, int& family) {
  if (code < dt::TitleFontName || code > dt::LegendFontStyle) return false;
  // Each use has three consecutive codes. Offset 7 from TitleFontName gives use 2 and family 2;
  // offset 9 gives use 3, but still family 2.
  use = (code - dt::TitleFontName) / 3;
  family = std::min(use, 2);
  return true;
}

// Has to run before the font value is written, since the property name alone does not tell which
// text the font is for. Codes outside the font range change nothing.
void SelectFont(const GraphControl& c, int code) {
  int use = 0, family = 0;
  if (!FontGroupOf(code, use, family)) return;
  Write(c, "FontUse", use);
  Write(c, "FontFamily", family);
}

// A row's or a change's value to its property; a font style as the control's.
void WriteValue(const GraphControl& c, int code, std::string_view value) {
  if (dt::isFontStyle(code))
    Write(c, PropertyName(code), ControlFontStyle(value));
  else
    Write(c, PropertyName(code), value);
}

// Moves the control's set and point cursor first, then writes the value there. Rows whose code has
// no property are dropped before the cursor moves.
void WriteRow(const GraphControl& c, const GraphDataRow& row) {
  const int code = row.DATATYPE;
  if (PropertyName(code).empty()) return;
  int thisSet = row.SETNUM, thisPoint = row.POINTNUM;
  if (code == dt::LegendText) thisPoint = row.SETNUM;
  // Per-set values are addressed through the point number: a row for set 3 is written at ThisSet
  // 1, ThisPoint 3.
  if (IsPerSet(code)) {
    thisSet = 1;
    thisPoint = row.SETNUM;
  }
  Write(c, "ThisSet", thisSet);
  Write(c, "ThisPoint", thisPoint);
  SelectFont(c, code);
  const std::string value = row.DATAVALUE.str();
  if (code == dt::LegendStyle && IsNoLegend(value))
    Write(c, "DataReset", RESET_LEGENDS);
  else
    WriteValue(c, code, value);
}

// Reads a row in place and leaves the queue's buffer alone. The result is dereferenced unchecked,
// so n must lie between 1 and records().
const GraphDataRow& RowOf(const GraphDataQueue& q, int n) { return *static_cast<const GraphDataRow*>(q.row(n)); }

void SortGraph(GraphDataQueue& q) { q.sort({GK_DATATYPE, GK_SETNUM, GK_POINTNUM}); }

bool HasNoLegendRow(const GraphDataQueue& q) {
  for (int n = 1; n <= q.records(); ++n)
    if (RowOf(q, n).DATATYPE == dt::LegendStyle && IsNoLegend(RowOf(q, n).DATAVALUE.str())) return true;
  return false;
}

// Step 1 of a change: the graph's own row of that type, set and point is
// replaced by the change.
void StoreChange(GraphDataQueue& q, const PendingChangeRow& change) {
  // The buffer serves both as search key and as new row, which is why the three key fields are
  // filled in twice.
  q.clear();
  q.buffer.DATATYPE = change.DATATYPE;
  q.buffer.SETNUM = change.SETNUM;
  q.buffer.POINTNUM = change.POINTNUM;
  if (q.getBy({GK_DATATYPE, GK_SETNUM, GK_POINTNUM})) q.remove();
  q.clear();
  q.buffer.DATATYPE = change.DATATYPE;
  q.buffer.SETNUM = change.SETNUM;
  q.buffer.POINTNUM = change.POINTNUM;
  q.buffer.DATAVALUE = change.DATAVALUE.str();  // cut to 40
  q.add();
  SortGraph(q);
}

void RemoveRowsOfType(GraphDataQueue& q, int code) {
  // Counts down so that a removal does not renumber rows still to be visited.
  for (int n = q.records(); n >= 1; --n)
    if (RowOf(q, n).DATATYPE == code && q.get(n)) q.remove();
}

// Deleting set (or point) k: its rows go, and every higher number moves down
// by one, so the rows after it keep their places in the graph. (The row is
// packed: its numbers are read and written by name, never through a
// pointer, which would take them for aligned.)
enum class Numbered { Set, Point };
void DeleteNumbered(GraphDataQueue& q, int k, Numbered which) {
  if (k < 1) return;
  for (int n = q.records(); n >= 1; --n) {
    q.get(n);
    const int number = which == Numbered::Set ? q.buffer.SETNUM : q.buffer.POINTNUM;
    if (number == k) {
      q.remove();
    } else if (number > k) {
      const auto lower = static_cast<std::int16_t>(number - 1);
      if (which == Numbered::Set) q.buffer.SETNUM = lower;
      else q.buffer.POINTNUM = lower;
      q.put();
    }
  }
}

// The data grid and the toolbox's records follow the graph's new shape.
void Reshaped(int control, GraphDataQueue& q) {
  DisplayGraph(control, &q);
  GK_SETTOOLBOX(control, &q);
}

void ApplyChange(const GraphControl& c, int control, GraphDataQueue& q, const PendingChangeRow& change) {
  const int code = change.DATATYPE;
  const std::string value = change.DATAVALUE.str();
  switch (code) {
    case dt::ColorData:
      Write(c, "ThisSet", change.SETNUM);
      Write(c, "ThisPoint", change.SETNUM);
      return WriteValue(c, code, value);
    case dt::ExtraData:
    case dt::PatternData:
    case dt::SymbolData:
      Write(c, "ThisSet", 1);
      Write(c, "ThisPoint", change.SETNUM);
      return WriteValue(c, code, value);
    case dt::LegendText:
      if (!HasNoLegendRow(q)) WriteValue(c, code, value);
      return;
    case dt::PatternedLines:
    case dt::ThickLines:
      if (NumberOf(value) == 0) RemoveRowsOfType(q, code);
      return WriteValue(c, code, value);
    case dt::LegendStyle:
      if (IsNoLegend(value)) return;
      for (int n = 1; n <= q.records(); ++n) {
        const GraphDataRow& legend = RowOf(q, n);
        if (legend.DATATYPE != dt::LegendText) continue;
        Write(c, "ThisSet", legend.SETNUM);
        Write(c, "ThisPoint", legend.SETNUM);
        Write(c, "LegendText", legend.DATAVALUE.str());
      }
      return WriteValue(c, code, value);
    case dt::DeleteRow:
      DeleteNumbered(q, change.SETNUM, Numbered::Set);
      return Reshaped(control, q);
    case dt::DeleteCol:
      DeleteNumbered(q, change.POINTNUM, Numbered::Point);
      Reshaped(control, q);
      // No toolbox, no one to tell: thread 0 would mean this thread.
      if (QN_GKW_TOOLSTHREAD != 0) rt::post(evGraphReshaped, 0, QN_GKW_TOOLSTHREAD);
      return;
    default:
      if (code >= dt::TitleFontName && code <= dt::LegendFontStyle) SelectFont(c, code);
      if (!PropertyName(code).empty()) WriteValue(c, code, value);
      return;
  }
}

}  // namespace

GraphControl CallersControl(int control) { return GraphControl{rt::currentWindow(), control}; }

std::string NoWindowText(const char* function, int control) {
  return std::string(function) + " Called From a Thread Without a Window - Graph Control " + std::to_string(control) +
         " Not Found";
}

bool NoWindowHere(const char* function, int control) {
  if (rt::thread() != 0 || rt::onBackendThread()) return false;
  DataOnly([&] { Tell(NoWindowText(function, control)); });
  return true;
}

bool NoWindowSaid(const char* function, int control) {
  if (rt::currentWindow()) return false;
  Tell(NoWindowText(function, control));
  return true;
}

void Write(const GraphControl& c, std::string_view property, std::string_view text) {
  if (c.window) c.window->setGraphProperty(c.field, property, text);
  if (c.report) c.report->setGraphProperty(c.field, property, text);
  if (c.model) c.model->set(property, text);
}

void Write(const GraphControl& c, std::string_view property, double number) {
  if (c.window) c.window->setGraphProperty(c.field, property, number);
  if (c.report) c.report->setGraphProperty(c.field, property, number);
  if (c.model) c.model->set(property, number);
}

// Whether the control can show the row: a value, label or per-set row past
// its last set or point would be dropped there.
static bool Fits(const GraphDataRow& r) {
  switch (r.DATATYPE) {
    case dt::GraphData: return r.SETNUM <= graph::kMaxSets && r.POINTNUM <= graph::kMaxPoints;
    case dt::LabelText: return r.POINTNUM <= graph::kMaxPoints;
    case dt::LegendText:
    case dt::ColorData:
    case dt::ExtraData:
    case dt::PatternData:
    case dt::SymbolData: return r.SETNUM <= graph::kMaxPoints;
    default: return true;
  }
}

bool WriteGraph(const GraphControl& c, GraphDataQueue& data, const FixedProperties& fixed) {
  GraphNumSets = 0;
  LegendCount = 0;
  int lastPoint = 0;
  for (int n = 1; n <= data.records(); ++n) {
    const GraphDataRow& r = RowOf(data, n);
    if (r.DATATYPE == dt::GraphData) GraphNumSets = std::max<std::int32_t>(GraphNumSets, r.SETNUM);
    if (r.DATATYPE == dt::LegendText) LegendCount = std::max<std::int32_t>(LegendCount, r.SETNUM);
    lastPoint = n == 1 ? r.POINTNUM : std::max<int>(lastPoint, r.POINTNUM);
  }
  if (LegendCount < GraphNumSets) LegendCount = GraphNumSets;
  if (GraphNumSets < 1) GraphNumSets = 1;
  Write(c, "NumSets", GraphNumSets);
  GraphNumPoints = std::max(lastPoint, 2);
  Write(c, "NumPoints", GraphNumPoints);

  SortGraph(data);
  Write(c, "DataReset", RESET_EVERYTHING);
  Write(c, "RandomData", 0);
  Write(c, "AutoInc", 0);
  Write(c, "Hot", fixed.hot);
  Write(c, "GraphCaption", std::string_view());
  Write(c, "PrintStyle", fixed.printStyle);
  Write(c, "DrawStyle", 1);
  Write(c, "SeeThru", 0);
  bool cut = false;
  for (int n = 1; n <= data.records(); ++n) {
    const GraphDataRow& r = RowOf(data, n);
    if (Fits(r))
      WriteRow(c, r);
    else
      cut = true;
  }
  return cut;
}

void DisplayGraph(int control, GraphDataQueue* data) {
  rt::setBusyCursor(true);
  GraphControl c = CallersControl(control);
  const bool cut = WriteGraph(c, data ? *data : StagingQueue, FixedProperties{});
  if (data) ToolboxSettings.SelectedPoint = ToolboxSettings.SelectedSet = ToolboxSettings.SelectedElement = 1;
  Write(c, "ThisSet", 1);
  Write(c, "ThisPoint", 1);
  Write(c, "DrawMode", DRAW_REPAINT);
  rt::setBusyCursor(false);
  if (cut) Tell(kGraphTooLarge);
}

void UpdateGraph(int control, GraphDataQueue& data) {
  GraphControl c = CallersControl(control);
  // By number, not by a snapshot: a change queued while this one waits (a
  // message of the toolbox's hand-over) is applied in the same call.
  for (int n = 1; n <= PendingChangeQueue.records(); ++n) {
    // A copy, because the queue may grow while this change is being applied.
    const PendingChangeRow change = *static_cast<const PendingChangeRow*>(PendingChangeQueue.row(n));
    // Codes from DrawMode on are applied but not kept as rows of the graph.
    if (change.DATATYPE < dt::DrawMode) StoreChange(data, change);
    ApplyChange(c, control, data, change);
  }
  Write(c, "DrawMode", DRAW_REPAINT);
  PendingChangeQueue.free();
  PendingChangeQueue.clear();
}

}  // namespace gk

extern "C" void GK_DISPLAYGRAPH(std::int32_t control, GraphDataQueue* data) {
  if (gk::NoWindowHere("GK_DISPLAYGRAPH", control)) return;
  gk::Serially([&] {
    if (!gk::NoWindowSaid("GK_DISPLAYGRAPH", control)) gk::DisplayGraph(control, data);
  });
}

// Without a caller's queue, the rows stored along the way vanish when the call returns.
extern "C" void GK_UPDATEGRAPH(std::int32_t control, GraphDataQueue* data) {
  gk::Serially([&] {
    GraphDataQueue none;  // a host that passes no queue still gets its changes on the control
    gk::UpdateGraph(control, data ? *data : none);
  });
}
