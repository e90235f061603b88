// Putting a graph on a graph control.
//
// GK_DISPLAYGRAPH writes a whole graph: the counts, DataReset and the fixed
// properties, then every row by the row-to-property rule, then DrawMode.
// GK_UPDATEGRAPH applies the toolbox's pending changes one by one to the
// window's queue and to its control, so an edit shows without a full display.
// The print image (GK_CREATEPRINTIMAGE) writes its report's control with the
// same WriteGraph and other fixed properties.
//
// The row-to-property rule: a row (type, set, point, value) is written as
// ThisSet, ThisPoint, for a font row FontUse and FontFamily, then the value
// to the property PropertyName(type):
//   1 GraphData, 2 LabelText          ThisSet = set, ThisPoint = point
//   3 LegendText                      ThisSet = set, ThisPoint = set
//   4 to 7 (colour, extra, pattern,   ThisSet = 1,   ThisPoint = set
//          symbol of a set)
//   27-29 / 30-32 / 33-35 / 36-38     FontUse, FontFamily = 0,0 / 1,1 / 2,2 / 3,2
//   any other                         ThisSet = set, ThisPoint = point
// A font style row is written as the control's 0 to 7. A row whose code has
// no property name is skipped.
#pragma once

#include <string>
#include <string_view>

#include "chart/qngkwrap.hpp"

namespace rt {
class Window;
}
namespace report {
class Report;
}
namespace graph {
class GraphModel;
}

namespace gk {

// A graph control: the number of a control in a window, or in a report (the
// print image's), or a control's model of its own (GK_DRAWIMAGE's).
struct GraphControl {
  rt::Window* window = nullptr;
  int field = 0;
  report::Report* report = nullptr;
  graph::GraphModel* model = nullptr;
};
// Control `control` of the calling thread's window.
GraphControl CallersControl(int control);

void Write(const GraphControl& c, std::string_view property, std::string_view text);
void Write(const GraphControl& c, std::string_view property, double number);

// The fixed properties written after the counts: the window's graph is hot
// and drawn for the screen, the print image's is neither.
struct FixedProperties {
  int hot = 1;
  int printStyle = 0;
};

// Steps shared by the display and the print image: counts (into GraphNumSets,
// GraphNumPoints, LegendCount), the sort by type, set and point, DataReset 9,
// the fixed properties and every row. The caller ends with DrawMode.
//
// A graph control shows at most 256 sets of 4,096 points. Rows past those
// (a value of set 300, a label of point 5000) are not written, so nothing
// lands on another set or point; true when some were left out, and the
// caller says so (kGraphTooLarge). The graph's queue keeps them.
bool WriteGraph(const GraphControl& c, GraphDataQueue& data, const FixedProperties& fixed);
constexpr const char* kGraphTooLarge =
    "Graph Too Large - Only the First 256 Sets and 4096 Points Are Shown";

// GK_DISPLAYGRAPH, GK_SETTOOLBOX, GK_SAVEIMAGE and GK_COPYTOCLIPBOARD work on a graph control of the calling thread's window.
// Called where there is none they say so (NoWindowText) and do nothing:
//   NoWindowHere()  before the call takes its turn: a host thread outside
//                   the runtime has no window, so it is told on standard
//                   error at once, without waiting for a turn; true then.
//   NoWindowSaid()  inside the turn: a runtime thread without a window is
//                   told in a message box; true then.
std::string NoWindowText(const char* function, int control);
bool NoWindowHere(const char* function, int control);
bool NoWindowSaid(const char* function, int control);

// The bodies of GK_DISPLAYGRAPH (data null: StagingQueue) and GK_UPDATEGRAPH.
void DisplayGraph(int control, GraphDataQueue* data);
void UpdateGraph(int control, GraphDataQueue& data);

}  // namespace gk
