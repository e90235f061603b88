// The demo's graph windows: the graph worksheet, its printout and the
// frame's graph commands. Every call into the chart library goes through
// its ordinal binding (app/chart_library.h).
//
// A worksheet's life:
//   STARTGRAPHWINDOW  sets $QN:GKW:GRAPHID (and, for a stored graph,
//                     $QN:GKW:DATAFILEPATH), starts GK_GRAPHWINDOW on a thread
//   refused           15 worksheets already registered: the message, the
//                     staging data cleared, no window
//   open              loaded, shown, registered (GK_SETGRAPHTHREAD 1) once
//                     its window opened; on every gain of focus it hands its
//                     graph to the toolbox and its file to the library
//   closing           unregistered (GK_SETGRAPHTHREAD -1); the last one to
//                     go closes the toolbox
#pragma once

#include <cstdint>
#include <string>

#include "chart/qngkwrap.hpp"
#include "platform/runtime/window.h"

// The worksheet's window procedure; started on a thread of its own.
void GK_GRAPHWINDOW();

// Prints one worksheet's graph on the current printer, on the worksheet's
// thread, showing "Printing Graph To:" while it works. Given the worksheet's
// window, the printout keeps the proportions and the layout of its graph.
void GK_PRINTGRAPH(GraphDataQueue& graph, const rt::Window* shown = nullptr);

// Starts one worksheet on a new thread: a new graph when `newGraph` is not
// 0, else graph `graphId` of the file `filePath`.
void STARTGRAPHWINDOW(std::int32_t newGraph, std::int32_t graphId, const std::string& filePath);

// The frame's "&New Graph" and "&Open Graph", on the frame's thread.
void NEWGRAPH();
void OPENGRAPH();

// Puts the graph commands and the chart library's start-up settings into
// the frame's command table (before the program starts).
void InstallGraphCommands();

// The graph control's number in the worksheet; every library call that
// takes a control is given it.
constexpr int GRAPH = 9;
// The most worksheets open at once.
constexpr std::int32_t MAX_GRAPH_WINDOWS = 15;

rt::WindowDef GraphWindowDef();
rt::WindowDef PrintGraphWindowDef();
