// QNGKWRAP, the chart library: what a host program calls.
//
// A host collects a graph as rows of (data type, set, point, value text),
// shows it on a graph control of one of its windows, keeps it in a graph file
// and lets the user edit it in the settings toolbox. The library keeps one
// copy of its state for the whole process; the host talks to it only through
// the sixteen functions and ten variables below.
//
// Binding. Every entry is a plain C symbol of its own name (GK_ADDDATA,
// QN_GKW_GRAPHID). A host may also bind by number, as the library's hosts
// always have: QNGKWRAP_ORDINALS lists entries 1 to 26, and QNGKWRAP_NAMED
// answers to the names the system uses ("GK_ADDDATA", "$QN:GKW:GRAPHID").
// qngkwrap_bind.h fills a record of typed pointers through the ordinal table.
//
// Arguments. An optional argument is a pointer; null means "left out", which
// the function can tell from any value. A by-reference argument is the
// caller's variable. Text going in is a NUL-terminated string whose trailing
// blanks do not count; text coming back (file names) and the text variables
// are blank-padded fixed-length buffers without a terminating NUL. A control
// argument is the number of the graph control in the calling thread's window.
//
// Threads. The host's graph windows and the toolbox run on runtime threads,
// one at a time; the library takes no lock of its own there. A call from any
// other thread of the host waits for its turn like a runtime thread would, so
// it never runs beside one (see chart/serial.h).
#pragma once

#include <cstdint>

#include "platform/files/fields.h"
#include "platform/runtime/queue.h"

// ---- the graph data -------------------------------------------------------
// One row of a graph. DATATYPE is a code 1 to 57 that names the control
// property the row feeds; SETNUM and POINTNUM are 0 where the type has none.
#pragma pack(push, 1)
struct GraphDataRow {
  std::uint8_t DATATYPE;
  std::int16_t SETNUM;
  std::int16_t POINTNUM;
  files::String<40> DATAVALUE;
};
#pragma pack(pop)
static_assert(sizeof(GraphDataRow) == 45);

// Field numbers of GraphDataRow, for sort() and getBy().
enum : int { GK_DATATYPE = 1, GK_SETNUM = 2, GK_POINTNUM = 3, GK_DATAVALUE = 4 };

inline rt::Layout GraphDataLayout() {
  return rt::Layout{"GKQ", sizeof(GraphDataRow),
                    {{"GKQ:DATATYPE", rt::FieldType::Byte, 0, 1},
                     {"GKQ:SETNUM", rt::FieldType::Short, 1, 2},
                     {"GKQ:POINTNUM", rt::FieldType::Short, 3, 2},
                     {"GKQ:DATAVALUE", rt::FieldType::String, 5, 40}}};
}

// A graph in memory. Each host graph window owns one and passes it by
// reference; the library sorts it by type, set and point after every change.
struct GraphDataQueue : rt::Queue<GraphDataRow> {
  GraphDataQueue() : rt::Queue<GraphDataRow>(GraphDataLayout()) {}
};

// ---- events between graph windows and the toolbox -------------------------
// Posted to a thread (rt::post(event, 0, thread)), never a direct call.
enum : int {
  evApplyChanges = 0x401,      // to $QN:GKW:GRAPHTHREAD: call GK_UPDATEGRAPH
  evToolboxRefresh = 0x402,    // to the toolbox: reload from the graph handed over
  evGraphReshaped = 0x403,     // to the toolbox: points were deleted
  evToolboxClose = 0x404,      // to the toolbox: close
  evToolboxState = 0x405,      // to each graph window: re-read $QN:GKW:TOOLBOXSW
  evSelectionChanged = 0x406,  // to the toolbox: another element was hit
};

extern "C" {

// ---- functions (ordinals 1 to 16) -----------------------------------------
// 1: empties the staging data (the rows GK_ADDDATA collects).
void GK_CLEARDATA(void);
// 2: adds rows to the staging data; "a|b|c" adds one row per part.
void GK_ADDDATA(std::int32_t type, const std::int32_t* set, const std::int32_t* point, const char* value);
// 3: the pick window; 1 when a graph was picked.
std::uint8_t GK_PICKGRAPH(char fileName[255], std::int32_t* graphId, const char* title);
// 4: reads graph `graphId` of the file (0: the staging data) into `data`.
void GK_LOADGRAPH(std::int32_t graphId, GraphDataQueue* data, const char* fileName);
// 5: writes the graph, through the save window when it needs a name.
void GK_SAVEGRAPH(char fileName[255], std::int32_t* graphId, GraphDataQueue* data, const std::uint8_t* saveAs,
                  const char* title);
// 6: asks, then deletes a graph from the file; 1 when the user said yes.
std::uint8_t GK_DELETEGRAPH(std::int32_t graphId, const char* fileName, const char* caption);
// 7: the save-image window for a graph control; `ignored` is not read.
void GK_SAVEIMAGE(std::int32_t control, const char* ignored);
// 8: draws a graph on the print report and writes it to an image file.
void GK_CREATEPRINTIMAGE(GraphDataQueue* data, std::uint8_t printPalette, const char* imageFile,
                         const std::int32_t* width, const std::int32_t* height);
// 9: makes this graph the one the toolbox edits.
void GK_SETTOOLBOX(std::int32_t control, GraphDataQueue* data);
// 10: writes a whole graph to a graph control (null: the staging data).
void GK_DISPLAYGRAPH(std::int32_t control, GraphDataQueue* data);
// 11: action 1 registers a graph window's thread, -1 removes it.
void GK_SETGRAPHTHREAD(std::int32_t action, std::int32_t thread);
// 12: the index-th registered thread (1-based, ascending), 0 outside.
std::int32_t GK_GETGRAPHTHREAD(std::int32_t index);
// 13: applies the toolbox's pending changes to `data` and the control.
void GK_UPDATEGRAPH(std::int32_t control, GraphDataQueue* data);
// 14: hands an event of the graph control to the toolbox.
void GK_STDVBXEVENTHANDLING(std::int32_t control);
// 15: the toolbox's window procedure; start it on a thread of its own.
void GK_OPENTOOLBOX(void);
// 16: copies the control's picture to the clipboard.
void GK_COPYTOCLIPBOARD(std::int32_t control, const std::uint8_t* redraw);

// ---- variables (ordinals 17 to 26) ----------------------------------------
// Written and read by the host directly; texts are blank-padded.
extern std::uint8_t QN_GKW_VBXVERSION;       // 17: graph control variant, 2 = three-dimensional
extern std::uint8_t QN_GKW_TOOLBOXSW;        // 18: 1 while the toolbox is open
extern char QN_GKW_TOOLBOXTITLEBAR[60];      // 19: toolbox caption when not blank
extern std::int32_t QN_GKW_TOOLSTHREAD;      // 20: thread of the toolbox, 0 = none
extern std::int32_t QN_GKW_GRAPHID;          // 21: id of the graph last saved
extern char QN_GKW_GRAPHNAME[40];            // 22: name of the graph last loaded or saved
extern std::int32_t QN_GKW_GRAPHTHREAD;      // 23: thread whose graph the toolbox edits
extern std::int32_t QN_GKW_ACTIVETHREADS;    // 24: registered graph windows
extern char QN_GKW_DATAFILEEXT[3];           // 25: default graph file extension
extern char QN_GKW_DATAFILEPATH[255];        // 26: the graph file every file operation uses

// ---- binding by number or by name -----------------------------------------
enum : std::int32_t { QNGKWRAP_FUNCTION = 1, QNGKWRAP_VARIABLE = 2 };

struct QNGKWRAP_ENTRY {
  std::int32_t ordinal;  // 1 to 26
  const char* name;      // "GK_ADDDATA", "$QN:GKW:GRAPHID"
  const char* symbol;    // the C symbol: "GK_ADDDATA", "QN_GKW_GRAPHID"
  std::int32_t kind;     // QNGKWRAP_FUNCTION or QNGKWRAP_VARIABLE
  void* address;         // the function, or the variable's storage
};

enum : std::int32_t { QNGKWRAP_ENTRIES = 26 };
// Entry n is QNGKWRAP_ORDINALS[n - 1].
extern const QNGKWRAP_ENTRY QNGKWRAP_ORDINALS[QNGKWRAP_ENTRIES];
// The entry of an ordinal, null outside 1 to 26.
const QNGKWRAP_ENTRY* QNGKWRAP_ORDINAL(std::int32_t ordinal);
// The entry of a name or a C symbol, in any letter case; null when unknown.
const QNGKWRAP_ENTRY* QNGKWRAP_NAMED(const char* name);

}  // extern "C"

// Function types, for a host that binds by number.
using GK_CLEARDATA_FN = decltype(GK_CLEARDATA);
using GK_ADDDATA_FN = decltype(GK_ADDDATA);
using GK_PICKGRAPH_FN = decltype(GK_PICKGRAPH);
using GK_LOADGRAPH_FN = decltype(GK_LOADGRAPH);
using GK_SAVEGRAPH_FN = decltype(GK_SAVEGRAPH);
using GK_DELETEGRAPH_FN = decltype(GK_DELETEGRAPH);
using GK_SAVEIMAGE_FN = decltype(GK_SAVEIMAGE);
using GK_CREATEPRINTIMAGE_FN = decltype(GK_CREATEPRINTIMAGE);
using GK_SETTOOLBOX_FN = decltype(GK_SETTOOLBOX);
using GK_DISPLAYGRAPH_FN = decltype(GK_DISPLAYGRAPH);
using GK_SETGRAPHTHREAD_FN = decltype(GK_SETGRAPHTHREAD);
using GK_GETGRAPHTHREAD_FN = decltype(GK_GETGRAPHTHREAD);
using GK_UPDATEGRAPH_FN = decltype(GK_UPDATEGRAPH);
using GK_STDVBXEVENTHANDLING_FN = decltype(GK_STDVBXEVENTHANDLING);
using GK_OPENTOOLBOX_FN = decltype(GK_OPENTOOLBOX);
using GK_COPYTOCLIPBOARD_FN = decltype(GK_COPYTOCLIPBOARD);

// An optional number given in place: GK_ADDDATA(1, GK_GIVEN(2), nullptr, "10").
// The temporary lives until the end of the call it is written in.
inline const std::int32_t* GK_GIVEN(const std::int32_t& value) { return &value; }
inline const std::uint8_t* GK_GIVEN8(const std::uint8_t& value) { return &value; }
