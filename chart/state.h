// The library's process-wide state, created when the library is loaded and
// kept until the process ends: one copy for every thread of the host.
//
//   StagingQueue         rows GK_ADDDATA collects; GK_CLEARDATA empties it,
//                        operations given no queue of the caller use it
//   GraphThreadList      registered graph windows' threads, ascending, unique
//   PendingChangeQueue   toolbox changes not yet applied to a graph window
//   GraphListQueue       one graph file's graphs, as a pick or save window
//                        lists them: each window keeps its own (see below)
//   ToolboxSettings      the toolbox's working copy of the edited graph
//   GraphNumSets, GraphNumPoints, LegendCount
//                        counts last written to a graph control
//   GKD                  the graph file's record buffer
//
// The exported variables ($QN:GKW:...) are declared in qngkwrap.h. Nothing
// here is for hosts: this header is not installed.
#pragma once

#include <cstdint>

#include "chart/qngkwrap.hpp"
#include "platform/files/fields.h"
#include "platform/runtime/layout.h"
#include "platform/runtime/queue.h"

namespace gk {

#pragma pack(push, 1)
struct GraphThreadRow {
  std::int32_t THREAD;
};

// A toolbox change waiting for GK_UPDATEGRAPH. Its value is longer than a
// graph row's; it is cut to 40 when it reaches the graph.
struct PendingChangeRow {
  std::uint8_t DATATYPE;
  std::int16_t SETNUM;
  std::int16_t POINTNUM;
  files::String<100> DATAVALUE;
};

struct GraphListRow {
  files::String<40> NAME;
  std::int32_t GRAPHID;
  files::String<40> UPPERNAME;  // the sort key: alphabetical regardless of case
};

struct FontGroup {
  files::String<40> FontName;
  std::int32_t FontSize;   // tenths of a point
  std::int32_t FontStyle;  // style number: 400, 700, +4096 italic, +8192 underline
};

// Fields from GraphStyle to BottomTitle hold the value of the data-type code
// of the same name.
struct ToolboxRecord {
  std::int16_t SelectedPoint;
  std::int16_t SelectedSet;
  std::int16_t SelectedElement;
  std::uint8_t GraphType;
  std::uint8_t GraphStyle;
  std::uint8_t GridStyle;
  std::uint8_t Labels;
  std::uint8_t LabelEvery;
  std::int16_t LegendStyle;  // -1: no legend
  std::uint8_t XAxisPos;
  std::uint8_t XAxisStyle;
  std::int32_t XAxisMin;
  std::int32_t XAxisMax;
  std::uint8_t YAxisPos;
  std::uint8_t YAxisStyle;
  std::int32_t YAxisMin;
  std::int32_t YAxisMax;
  std::uint8_t Ticks;
  std::int32_t TickEvery;
  std::uint8_t XAxisTicks;
  std::uint8_t YAxisTicks;
  FontGroup TitleFont;
  FontGroup AxisTitleFont;
  FontGroup LabelFont;
  FontGroup LegendFont;
  files::String<40> GraphTitle;
  files::String<40> LeftTitle;
  files::String<40> BottomTitle;
  std::uint8_t Palette;
  std::uint8_t Background;
  std::uint8_t Foreground;
  std::uint8_t ElementColour;
  files::String<7> LineMode;  // "Pattern" or "Thick"
  std::uint8_t LineStyleIndex;
  std::uint8_t SymbolCode;
  std::uint8_t SymbolPosition;
  std::uint8_t PatternCode;
  std::uint8_t PatternPosition;
  std::uint8_t Explode;
};

// The graph file's record: a graph row behind its graph id.
struct GraphFileRecord {
  std::int32_t GRAPHID;
  std::uint8_t DATATYPE;
  std::int16_t SETNUM;
  std::int16_t POINTNUM;
  files::String<40> DATAVALUE;
};
#pragma pack(pop)
static_assert(sizeof(GraphFileRecord) == 49);
static_assert(sizeof(PendingChangeRow) == 105);

// Numbers 0, texts blank.
ToolboxRecord ClearedToolbox();
GraphFileRecord ClearedGraphFileRecord();

rt::Layout GraphThreadLayout();
rt::Layout PendingChangeLayout();
rt::Layout GraphListLayout();
rt::Layout GraphFileLayout();  // fields GKD:GRAPHID ... GKD:DATAVALUE

extern GraphDataQueue StagingQueue;
extern rt::Queue<GraphThreadRow> GraphThreadList;
extern rt::Queue<PendingChangeRow> PendingChangeQueue;
// The graphs of one file, by name regardless of case. Each pick and save
// window fills one of its own: a list shared by every window of the process
// would change under a window when another window of another thread fills
// it, and a row picked there would name a graph of the other file.
struct GraphListQueue : rt::Queue<GraphListRow> {
  GraphListQueue() : rt::Queue<GraphListRow>(GraphListLayout()) {}
};
extern ToolboxRecord ToolboxSettings;
extern std::int32_t GraphNumSets;
extern std::int32_t GraphNumPoints;
extern std::int32_t LegendCount;
extern GraphFileRecord GKD;

// Back to the state at load: variables at their initial values, every queue
// and record empty. For tests, which run many programs in one process.
void ResetState();
// State kept by other parts of the library joins ResetState() through a
// hook made at load: `static gk::ResetHook hook(ClearMyTables);`.
struct ResetHook {
  explicit ResetHook(void (*reset)());
};

}  // namespace gk
