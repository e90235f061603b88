// GK_GRAPHWINDOW: one graph on a graph control that fills a resizable
// window, with the "&Plotwell" menu that saves, deletes, prints and copies it
// and opens the settings toolbox. The graph itself is the chart library's
// business; the worksheet decides what it hands over and when.
#include <string>

#include "app/chart_library.h"
#include "app/entry_rule.h"
#include "platform/files/fields.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/scheduler.h"
#include "worksheet/worksheet.h"

namespace {

// The library's text variables, blank-padded to these lengths.
constexpr std::size_t kGraphNameSize = 40, kPathSize = 255;

using T = rt::MenuItemDef::Type;

rt::MenuItemDef item(const char* text, const char* id, int stdAction = rt::STD_NONE) {
  return {T::Item, text, id, "", "", false, stdAction, {}};
}
rt::MenuItemDef separator() { return {T::Separator, "", "", "", "", false, rt::STD_NONE, {}}; }

// What one worksheet keeps while it runs.
struct Worksheet {
  GraphDataQueue graph;
  files::String<255> path;  // its graph file; "Untitled" for a graph never saved
  std::int32_t id = 0;      // the graph's id in that file; 0 for a new graph
  std::string baseTitle;    // "Graph Worksheet -"
  std::int32_t toolboxCheck = 0;
  bool opened = false;
};

// One sample setting of a new graph: added only where the staging data has
// no row of its type yet (set -1), so what the starter put there stays.
struct Sample {
  std::int32_t type;
  const char* value;
};
const Sample kSampleSettings[] = {
    {8, "Untitled"},        {10, "1"},  {9, "0"},  {11, "0"},  {12, "1"},  {13, "0"},  {14, "0"},
    {15, "0"},              {16, "0"},  {17, "0"}, {18, "0"},  {19, "0"},  {20, "0"},  {21, "0"},
    {22, "0"},              {23, "0"},  {24, "0"}, {25, "1"},  {26, "1"},
    {27, "MS SANS SERIF"},  {28, "240"}, {29, "2"},
    {30, "MS SANS SERIF"},  {31, "140"}, {32, "0"},
    {33, "MS SANS SERIF"},  {34, "100"}, {35, "0"},
    {36, "MS SANS SERIF"},  {37, "100"}, {38, "0"},
    {39, "Test Title"},     {40, "Test Left Title"}, {41, "Test Bottom Title"},
    {42, "0"},              {43, "15"}, {44, "0"}, {45, "1"}, {46, "0"},
    {47, "UNTITLED.BMP"},   {48, "0"},
};

void AddSampleSettings() {
  const std::int32_t onlyWhenMissing = -1;
  for (const Sample& s : kSampleSettings) QNGKWRAP.GK_ADDDATA(s.type, &onlyWhenMissing, nullptr, s.value);
}

bool TooManyWorksheets() { return *QNGKWRAP.QN_GKW_ACTIVETHREADS >= MAX_GRAPH_WINDOWS; }

std::string GraphName() { return rt::getString(QNGKWRAP.QN_GKW_GRAPHNAME, kGraphNameSize); }

void ShowTitle(rt::Window& w, const Worksheet& s) {
  w.setTitle(rt::trimRight(s.baseTitle) + " [" + GraphName() + "]");
}

// The graph control, number 9 as the library's callers have always passed
// it, of the variant the program chose at start.
void MakeGraphControl(rt::Window& w) {
  w.create(GRAPH, rt::ControlKind::Graph, 0, "?GRAPH");
  w.setPosition(GRAPH, 0, 0, w.width(), w.height());
  w.unhide(GRAPH);
  if (*QNGKWRAP.QN_GKW_VBXVERSION == 2) {
    w.setGraphProperty(GRAPH, "ControlFile", "GRAPHX.CCX");
    w.setGraphProperty(GRAPH, "True3D", 0);
  } else {
    w.setGraphProperty(GRAPH, "ControlFile", "GRAPH.CCX");
  }
}

// The worksheet in front: the toolbox edits its graph, and every file
// operation of the library works on its file. A graph in no file yet hands
// over no file: its "Untitled" names the file the save window proposes, and
// is no file to list graphs of or to delete from.
void GainedFocus(Worksheet& s) {
  rt::setString(QNGKWRAP.QN_GKW_DATAFILEPATH, kPathSize, s.id == 0 ? "" : s.path.str());
  QNGKWRAP.GK_SETTOOLBOX(GRAPH, &s.graph);
  if (*QNGKWRAP.QN_GKW_TOOLSTHREAD != 0) rt::post(evToolboxRefresh, 0, *QNGKWRAP.QN_GKW_TOOLSTHREAD);
}

void CloseRequested() {
  QNGKWRAP.GK_SETGRAPHTHREAD(-1, rt::thread());
  if (*QNGKWRAP.QN_GKW_ACTIVETHREADS == 0 && *QNGKWRAP.QN_GKW_TOOLSTHREAD != 0)
    rt::post(evToolboxClose, 0, *QNGKWRAP.QN_GKW_TOOLSTHREAD);
}

void ToggleToolbox() {
  if (*QNGKWRAP.QN_GKW_TOOLSTHREAD != 0) rt::post(evToolboxClose, 0, *QNGKWRAP.QN_GKW_TOOLSTHREAD);
  else *QNGKWRAP.QN_GKW_TOOLSTHREAD = rt::start(QNGKWRAP.GK_OPENTOOLBOX);
}

void Save(rt::Window& w, Worksheet& s, const std::uint8_t* saveAs) {
  QNGKWRAP.GK_SAVEGRAPH(s.path.bytes, &s.id, &s.graph, saveAs, "");
  ShowTitle(w, s);
}

void MenuCommand(rt::Window& w, Worksheet& s) {
  auto is = [&](const char* id) { return w.field() == w.feq(id); };
  const std::uint8_t saveAs = 1;
  if (is("?SAVE")) {
    Save(w, s, nullptr);
  } else if (is("?SAVEAS")) {
    Save(w, s, &saveAs);
  } else if (is("?SAVEIMAGE")) {
    QNGKWRAP.GK_SAVEIMAGE(GRAPH, "");
  } else if (is("?DELETE")) {
    if (QNGKWRAP.GK_DELETEGRAPH(s.id, s.path.str().c_str(), nullptr) != 0) w.post(rt::EVENT_CLOSEWINDOW);
  } else if (is("?PRINTCHART")) {
    GK_PRINTGRAPH(s.graph, &w);
  } else if (is("?COPYTOCLIPBOARD")) {
    QNGKWRAP.GK_COPYTOCLIPBOARD(GRAPH, nullptr);
  } else if (is("?GRAPHTOOLBOX")) {
    ToggleToolbox();
  }
}

void HandleEvent(rt::Window& w, Worksheet& s) {
  switch (w.event()) {
    case rt::EVENT_OPENWINDOW:
      s.opened = true;
      QNGKWRAP.GK_SETGRAPHTHREAD(1, rt::thread());
      break;
    case rt::EVENT_GAINFOCUS:
      GainedFocus(s);
      break;
    case rt::EVENT_SIZED:
    case rt::EVENT_MAXIMIZED:
    case rt::EVENT_RESTORED:
      w.setPosition(GRAPH, -1, -1, w.width(), w.height());
      break;
    case rt::EVENT_CONTROLEVENT:
      if (w.field() == GRAPH) QNGKWRAP.GK_STDVBXEVENTHANDLING(GRAPH);
      break;
    case evApplyChanges:
      QNGKWRAP.GK_UPDATEGRAPH(GRAPH, &s.graph);
      break;
    case evToolboxState:
      s.toolboxCheck = *QNGKWRAP.QN_GKW_TOOLBOXSW;
      w.setChecked(w.feq("?GRAPHTOOLBOX"), s.toolboxCheck == 1);
      break;
    case evTakeKeyboard:
      w.activate();
      break;
    case rt::EVENT_ALERTKEY:
      // F6 goes over to the toolbox and, from there, back.
      if (w.keyCode() != rt::KEY_F6) break;
      if (*QNGKWRAP.QN_GKW_TOOLSTHREAD != 0) rt::post(evTakeKeyboard, 0, *QNGKWRAP.QN_GKW_TOOLSTHREAD);
      else rt::beep();
      break;
    case rt::EVENT_CLOSEWINDOW:
      CloseRequested();
      break;
    case rt::EVENT_ACCEPTED:
      if (w.field() < 0) MenuCommand(w, s);
      break;
    default:
      break;
  }
}

}  // namespace

rt::WindowDef GraphWindowDef() {
  rt::WindowDef d;
  d.title = "Graph Worksheet -";
  d.icon = "GRAPH.ICO";
  d.resizable = true;
  d.maxBox = true;
  d.w = 225;
  d.h = 135;
  d.font = {"MS Sans Serif", 8, 0};
  rt::MenuItemDef settings = item("&Graph Settings", "?GRAPHTOOLBOX");
  settings.check = true;
  d.menus = {{T::Menu, "&Plotwell", "?GRAPHINGMENU", "", "", false, rt::STD_NONE,
              {item("&Save Graph", "?SAVE"), item("Save &As...", "?SAVEAS"), item("Save as &Image...", "?SAVEIMAGE"),
               separator(), item("&Delete Graph...", "?DELETE"), separator(),
               item("P&rint Setup...", "", rt::STD_PRINTSETUP), item("&Print Graph", "?PRINTCHART"),
               item("Copy to &Clipboard", "?COPYTOCLIPBOARD"), separator(), settings}}};
  // The graph control is made as the window opens (MakeGraphControl).
  return d;
}

void GK_GRAPHWINDOW() {
  EntryRule entry;
  Worksheet s;
  rt::Window w(GraphWindowDef());
  s.path = rt::getString(QNGKWRAP.QN_GKW_DATAFILEPATH, kPathSize);
  s.id = *QNGKWRAP.QN_GKW_GRAPHID;
  if (TooManyWorksheets()) {
    rt::message("ERROR: CAN NOT OPEN GRAPH!|Too Many Open Graph Windows");
    QNGKWRAP.GK_CLEARDATA();
    return;
  }
  if (s.id == 0) {
    AddSampleSettings();
    if (s.path == "") s.path = "Untitled";
  }
  // Open before the load: a graph that cannot be read asks its window to
  // close, and the request must find the window there.
  w.open();
  MakeGraphControl(w);
  w.alert(GRAPH, rt::KEY_F6);
  QNGKWRAP.GK_LOADGRAPH(s.id, &s.graph, s.path.str().c_str());
  s.baseTitle = w.title();
  w.suspendSizeEvents(false);
  ShowTitle(w, s);
  QNGKWRAP.GK_DISPLAYGRAPH(GRAPH, &s.graph);
  while (w.accept()) HandleEvent(w, s);
  s.graph.clear();
  s.graph.free();
  w.close();
}
