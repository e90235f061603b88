// The graph file's two windows: the pick window (GK_PICKGRAPH), which
// chooses a graph of a file, and the save window (GK_SAVEGRAPH), which names
// a graph and the file it goes into.
//
// Each window shows its own copy of the path and its own list of the file's
// graphs, and writes $QN:GKW:DATAFILEPATH from that copy when it acts: while
// it waits for the user, another graph window of the program gains the
// focus now and then and points the variable at its own file.
#include <cstdint>
#include <string>

#include "chart/graph_data.h"
#include "chart/graph_file.h"
#include "chart/qngkwrap.hpp"
#include "chart/serial.h"
#include "chart/state.h"
#include "platform/runtime/file_dialog.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/printer.h"
#include "platform/runtime/window.h"

namespace gk {

namespace {

constexpr std::size_t kPathSize = sizeof QN_GKW_DATAFILEPATH;

// $QN:GKW:DATAFILEEXT without blanks.
std::string Extension() {
  std::string ext;
  for (char c : std::string(QN_GKW_DATAFILEEXT, sizeof QN_GKW_DATAFILEEXT))
    if (c != ' ' && c != '\0') ext += c;
  return ext;
}

std::string Cut(std::string path) {
  if (path.size() > kPathSize) path.resize(kPathSize);
  return rt::trimRight(path);
}

// The file dialog of both windows; true with `path` the file chosen.
bool ChooseGraphFile(std::string& path, rt::DialogMode mode) {
  const std::string ext = Extension();
  std::string chosen = rt::trimRight(path);
  if (!rt::fileDialog("Select Graph File", chosen, "Graph Files|*." + ext + "|All Files|*.*", mode, ext))
    return false;
  path = Cut(chosen);
  return true;
}

// A typed file name without an extension gets the graph files' one. Only
// the name counts, not the folders: "./sales" and "/home/j.doe/sales" have
// none either.
std::string WithExtension(const std::string& path) {
  const std::string ext = Extension();
  std::size_t name = path.find_last_of("/\\");
  name = name == std::string::npos ? 0 : name + 1;
  if (ext.empty() || name >= path.size() || path.find('.', name) != std::string::npos) return path;
  return Cut(path + "." + ext);
}

// A file named without a folder goes into the user's documents folder, as
// printouts do, not into whatever folder the program was started from; the
// entry then shows where it is.
std::string Placed(const std::string& path) {
  if (path.empty() || path.find('/') != std::string::npos) return path;
  return Cut(rt::documentsFolder() + "/" + path);
}

// A typed path as the windows take it: cut, given the extension, placed.
std::string Typed(const std::string& path) { return Placed(WithExtension(Cut(path))); }

rt::ControlDef Control(rt::ControlKind kind, const char* id, const char* text, int x, int y, int w, int h) {
  return rt::control(kind, id, text, x, y, w, h);
}

// The prompt, entry and "..." button of a file name, at row `y`.
void AddFileName(rt::WindowDef& d, int y) {
  using rt::ControlKind;
  d.controls.push_back(Control(ControlKind::Prompt, "?PROMPT:FILENAME", "File Name:", 7, 4, 35, 10));
  d.controls.push_back(Control(ControlKind::Entry, "?FILENAME", "", 7, y, 123, 10));
  d.controls.back().picture = "@S255";
  d.controls.push_back(Control(ControlKind::Button, "?LOOKUP", "...", 132, y, 10, 10));
  d.controls.back().tip = "Select Graph File";
}

void AddButtons(rt::WindowDef& d, int y1, int y2, int y3) {
  using rt::ControlKind;
  d.controls.push_back(Control(ControlKind::Button, "?OK", "Ok", 152, y1, 33, 14));
  d.controls.back().defaultButton = true;  // Return saves or picks, wherever the focus is
  d.controls.push_back(Control(ControlKind::Button, "?CANCEL", "Cancel", 152, y2, 33, 14));
  // The library gives Help no action of its own.
  d.controls.push_back(Control(ControlKind::Button, "?HELP", "&Help", 152, y3, 33, 14));
}

rt::WindowDef Frame(const std::string& title, int h) {
  rt::WindowDef d;
  d.title = title;
  d.w = 189;
  d.h = h;
  d.center = true;
  d.modal = true;
  return d;
}

// ---- the pick window -----------------------------------------------------------

rt::WindowDef PickWindow(const std::string& title) {
  rt::WindowDef d = Frame(title, 95);
  AddFileName(d, 14);
  using rt::ControlKind;
  d.controls.push_back(Control(ControlKind::Prompt, "?PROMPT:GRAPHS", "Available Graphs:", 7, 29, 69, 10));
  d.controls.push_back(Control(ControlKind::List, "?GRAPHLIST", "", 7, 40, 135, 50));
  d.controls.back().format = "120L(2)@S40@";
  d.controls.back().vscroll = true;
  AddButtons(d, 14, 33, 53);
  return d;
}

struct Pick {
  rt::Window& w;
  std::string& path;
  GraphListQueue& list;
  char* fileName;          // the caller's variables
  std::int32_t* graphId;
  int entry, listBox, ok;
  std::string listed;      // the file the list shows

  void SetCallers(int row) {
    rt::setString(fileName, kPathSize, listed);
    *graphId = list.get(row) ? list.buffer.GRAPHID : 0;
  }

  void Fill() {
    SetDataFilePath(path);
    listed = DataFilePath();
    FillGraphList(list, listed, false);
    w.disable(ok, list.records() == 0);
    w.setSelected(listBox, list.records() > 0 ? 1 : 0);
    SetCallers(1);
  }
};

std::uint8_t PickGraph(char* fileName, std::int32_t* graphId, const std::string& title) {
  const std::string remembered = DataFilePath();
  SetDataFilePath(rt::getString(fileName, kPathSize));
  std::string path = DataFilePath();
  GraphListQueue list;
  rt::Window w(PickWindow(title));
  Pick p{w, path, list, fileName, graphId, w.feq("?FILENAME"), w.feq("?GRAPHLIST"), w.feq("?OK"), ""};
  const int lookup = w.feq("?LOOKUP"), cancel = w.feq("?CANCEL");
  w.use(p.entry, rt::Use::of(path));
  w.bind(p.listBox, &list);
  w.open();
  bool picked = false, done = false;
  while (!done && w.accept()) {
    const int field = w.field();
    switch (w.event()) {
      case rt::EVENT_OPENWINDOW:
        if (!path.empty()) p.Fill();
        break;
      case rt::EVENT_NEWSELECTION:
        if (field == p.listBox) p.SetCallers(w.selected(p.listBox));
        break;
      case rt::EVENT_ACCEPTED:
        if (field == p.entry) {
          path = Placed(Cut(path));
          w.display(p.entry);
          p.Fill();
        } else if (field == lookup) {
          if (ChooseGraphFile(path, rt::DialogMode::Open)) p.Fill();
          w.display(p.entry);
        } else if (field == p.listBox && w.keyCode() == rt::KEY_MOUSELEFT2) {
          picked = done = true;
        } else if (field == p.ok) {
          picked = *graphId != 0;
          done = true;
        } else if (field == cancel) {
          done = true;
        }
        break;
    }
  }
  w.close();
  list.free();
  SetDataFilePath(picked ? rt::getString(fileName, kPathSize) : remembered);
  return picked ? 1 : 0;
}

// ---- the save window -----------------------------------------------------------

rt::WindowDef SaveWindow(const std::string& title) {
  rt::WindowDef d = Frame(title.empty() ? "Save Graph" : title, 64);
  AddFileName(d, 15);
  using rt::ControlKind;
  d.controls.push_back(Control(ControlKind::Prompt, "?PROMPT:GRAPHNAME", "Graph Name:", 7, 31, 48, 10));
  d.controls.push_back(Control(ControlKind::DropCombo, "?GRAPHNAME", "", 7, 42, 135, 10));
  d.controls.back().picture = "@S40";
  d.controls.back().drop = 8;
  AddButtons(d, 5, 26, 46);
  return d;
}

// Runs the save window; true with the path and the name when Ok was pressed.
bool AskSave(std::string& path, std::string& name, const std::string& title) {
  GraphListQueue list;
  rt::Window w(SaveWindow(title));
  const int entry = w.feq("?FILENAME"), lookup = w.feq("?LOOKUP"), combo = w.feq("?GRAPHNAME");
  const int ok = w.feq("?OK"), cancel = w.feq("?CANCEL");
  w.use(entry, rt::Use::of(path));
  w.use(combo, rt::Use::of(name));
  w.bind(combo, &list);
  auto fill = [&] {
    SetDataFilePath(path);
    FillGraphList(list, DataFilePath(), true);
  };
  w.open();
  bool saved = false, done = false;
  while (!done && w.accept()) {
    const int field = w.field();
    switch (w.event()) {
      case rt::EVENT_OPENWINDOW:
        if (!path.empty()) {
          path = Typed(path);
          w.display(entry);
          fill();
        }
        break;
      case rt::EVENT_NEWSELECTION:
        // A name chosen from the list is the entered name.
        if (field == combo && list.get(w.selected(combo))) {
          name = list.buffer.NAME.str();
          w.display(combo);
        }
        break;
      case rt::EVENT_ACCEPTED:
        if (field == entry) {
          path = Typed(path);
          w.display(entry);
          fill();
        } else if (field == lookup) {
          if (ChooseGraphFile(path, rt::DialogMode::OpenOrNew)) fill();
          w.display(entry);
        } else if (field == ok) {
          w.update();
          path = Typed(path);
          saved = done = true;
        } else if (field == cancel) {
          done = true;
        }
        break;
    }
  }
  w.close();
  list.free();
  if (saved) SetDataFilePath(path);
  return saved;
}

// The queue's type-8 rows replaced by one of `name`, sorted again.
void Rename(GraphDataQueue& q, const std::string& name) {
  for (int n = q.records(); n >= 1; --n) {
    q.get(n);
    if (q.buffer.DATATYPE == dt::GraphName) q.remove();
  }
  q.clear();
  q.buffer.DATATYPE = dt::GraphName;
  q.buffer.DATAVALUE = name;
  q.add();
  q.sort({GK_DATATYPE, GK_SETNUM, GK_POINTNUM});
}

// Stores the graph and tells the caller where: its variables and
// $QN:GKW:GRAPHID change only once the graph is in the file.
void Store(const std::string& path, std::int32_t id, GraphDataQueue& q, char* fileName, std::int32_t* graphId) {
  if (!StoreGraph(path, id, q)) return;
  *graphId = id;
  QN_GKW_GRAPHID = id;
  rt::setString(fileName, kPathSize, path);
}

// The graph a save under `name` into `path` writes: the saved graph's own
// id when it is in that file under that name (saved again), another graph
// of that name when the user agrees to replace it, else 0, a new graph
// beside the others: a new name never writes over the graph it came from.
// False when the user wants to choose again.
bool Target(const std::string& path, const std::string& name, std::int32_t own, bool ownFile,
            const std::string& title, std::int32_t& id) {
  GraphListQueue list;
  // Quietly: a file that cannot be read is said so when the save tries it.
  FillGraphList(list, path, true, true);
  std::int32_t other = 0;
  for (int n = 1; n <= list.records(); ++n) {
    list.get(n);
    // Names that differ in letter case only are two names, as the list shows them.
    if (rt::trimRight(list.buffer.NAME.str()) != name) continue;
    if (ownFile && list.buffer.GRAPHID == own) {
      id = own;
      return true;
    }
    if (other == 0) other = list.buffer.GRAPHID;
  }
  list.free();
  id = other;
  if (other == 0) return true;
  rt::beep();
  int answer = rt::message("A graph named " + name + " is already in this file. Replace it?",
                           title.empty() ? std::string("Save Graph") : title, rt::Icon::Question,
                           rt::BUTTON_YES | rt::BUTTON_NO, rt::BUTTON_NO);
  return answer == rt::BUTTON_YES;
}

void SaveGraph(char* fileName, std::int32_t* graphId, GraphDataQueue& q, bool saveAs, const std::string& title) {
  const std::string from = rt::getString(fileName, kPathSize);
  SetDataFilePath(from);
  std::string path = DataFilePath();
  std::string name = NameOf(q);
  SetGraphName(name);
  if (!path.empty() && *graphId != 0 && !saveAs) {
    Store(path, *graphId, q, fileName, graphId);
    return;
  }
  QN_GKW_GRAPHID = 0;
  std::int32_t id = 0;
  for (;;) {
    if (!AskSave(path, name, title)) return;
    name = rt::trimRight(name);
    // In another file the graph's id may be another graph's: there it is
    // found by its name only.
    if (Target(path, name, *graphId, *graphId > 0 && SameFile(path, from), title, id)) break;
  }
  Rename(q, name);
  SetGraphName(name);
  Store(path, id, q, fileName, graphId);
}

}  // namespace

}  // namespace gk

extern "C" std::uint8_t GK_PICKGRAPH(char fileName[255], std::int32_t* graphId, const char* title) {
  return gk::Serially([&] { return gk::PickGraph(fileName, graphId, rt::trimRight(title ? title : "")); });
}

extern "C" void GK_SAVEGRAPH(char fileName[255], std::int32_t* graphId, GraphDataQueue* data, const std::uint8_t* saveAs,
                             const char* title) {
  gk::Serially([&] {
    gk::SaveGraph(fileName, graphId, data ? *data : gk::StagingQueue, saveAs && *saveAs != 0,
                  rt::trimRight(title ? title : ""));
  });
}
