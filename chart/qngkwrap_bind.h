// Binding the chart library by number, as its hosts do: a record of typed
// pointers filled through the ordinal table. A host calls the library through
// the record (`chart.GK_ADDDATA(...)`, `*chart.QN_GKW_GRAPHID = 0`).
#pragma once

#include <type_traits>

#include "chart/qngkwrap.hpp"

struct QNGKWRAP_BINDING {
  GK_CLEARDATA_FN* GK_CLEARDATA = nullptr;                      // 1
  GK_ADDDATA_FN* GK_ADDDATA = nullptr;                          // 2
  GK_PICKGRAPH_FN* GK_PICKGRAPH = nullptr;                      // 3
  GK_LOADGRAPH_FN* GK_LOADGRAPH = nullptr;                      // 4
  GK_SAVEGRAPH_FN* GK_SAVEGRAPH = nullptr;                      // 5
  GK_DELETEGRAPH_FN* GK_DELETEGRAPH = nullptr;                  // 6
  GK_SAVEIMAGE_FN* GK_SAVEIMAGE = nullptr;                      // 7
  GK_CREATEPRINTIMAGE_FN* GK_CREATEPRINTIMAGE = nullptr;        // 8
  GK_SETTOOLBOX_FN* GK_SETTOOLBOX = nullptr;                    // 9
  GK_DISPLAYGRAPH_FN* GK_DISPLAYGRAPH = nullptr;                // 10
  GK_SETGRAPHTHREAD_FN* GK_SETGRAPHTHREAD = nullptr;            // 11
  GK_GETGRAPHTHREAD_FN* GK_GETGRAPHTHREAD = nullptr;            // 12
  GK_UPDATEGRAPH_FN* GK_UPDATEGRAPH = nullptr;                  // 13
  GK_STDVBXEVENTHANDLING_FN* GK_STDVBXEVENTHANDLING = nullptr;  // 14
  GK_OPENTOOLBOX_FN* GK_OPENTOOLBOX = nullptr;                  // 15
  GK_COPYTOCLIPBOARD_FN* GK_COPYTOCLIPBOARD = nullptr;          // 16
  std::uint8_t* QN_GKW_VBXVERSION = nullptr;                    // 17
  std::uint8_t* QN_GKW_TOOLBOXSW = nullptr;                     // 18
  char* QN_GKW_TOOLBOXTITLEBAR = nullptr;                       // 19, 60 characters
  std::int32_t* QN_GKW_TOOLSTHREAD = nullptr;                   // 20
  std::int32_t* QN_GKW_GRAPHID = nullptr;                       // 21
  char* QN_GKW_GRAPHNAME = nullptr;                             // 22, 40 characters
  std::int32_t* QN_GKW_GRAPHTHREAD = nullptr;                   // 23
  std::int32_t* QN_GKW_ACTIVETHREADS = nullptr;                 // 24
  char* QN_GKW_DATAFILEEXT = nullptr;                           // 25, 3 characters
  char* QN_GKW_DATAFILEPATH = nullptr;                          // 26, 255 characters
};

// Fills every entry of `b` from `table` (the library's QNGKWRAP_ORDINALS, or
// one found with dlsym). Returns 0 when all 26 are bound, else the first
// ordinal that the table lacks or that is of the wrong kind.
inline int QNGKWRAP_BIND(QNGKWRAP_BINDING& b, const QNGKWRAP_ENTRY* table = QNGKWRAP_ORDINALS) {
  int missing = 0;
  auto entry = [&](int n, std::int32_t kind) -> void* {
    const QNGKWRAP_ENTRY& e = table[n - 1];
    if (e.ordinal == n && e.kind == kind && e.address) return e.address;
    if (missing == 0) missing = n;
    return nullptr;
  };
  auto fn = [&](auto*& slot, int n) { slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(entry(n, QNGKWRAP_FUNCTION)); };
  auto var = [&](auto*& slot, int n) { slot = static_cast<std::remove_reference_t<decltype(slot)>>(entry(n, QNGKWRAP_VARIABLE)); };
  fn(b.GK_CLEARDATA, 1);
  fn(b.GK_ADDDATA, 2);
  fn(b.GK_PICKGRAPH, 3);
  fn(b.GK_LOADGRAPH, 4);
  fn(b.GK_SAVEGRAPH, 5);
  fn(b.GK_DELETEGRAPH, 6);
  fn(b.GK_SAVEIMAGE, 7);
  fn(b.GK_CREATEPRINTIMAGE, 8);
  fn(b.GK_SETTOOLBOX, 9);
  fn(b.GK_DISPLAYGRAPH, 10);
  fn(b.GK_SETGRAPHTHREAD, 11);
  fn(b.GK_GETGRAPHTHREAD, 12);
  fn(b.GK_UPDATEGRAPH, 13);
  fn(b.GK_STDVBXEVENTHANDLING, 14);
  fn(b.GK_OPENTOOLBOX, 15);
  fn(b.GK_COPYTOCLIPBOARD, 16);
  var(b.QN_GKW_VBXVERSION, 17);
  var(b.QN_GKW_TOOLBOXSW, 18);
  var(b.QN_GKW_TOOLBOXTITLEBAR, 19);
  var(b.QN_GKW_TOOLSTHREAD, 20);
  var(b.QN_GKW_GRAPHID, 21);
  var(b.QN_GKW_GRAPHNAME, 22);
  var(b.QN_GKW_GRAPHTHREAD, 23);
  var(b.QN_GKW_ACTIVETHREADS, 24);
  var(b.QN_GKW_DATAFILEEXT, 25);
  var(b.QN_GKW_DATAFILEPATH, 26);
  return missing;
}
