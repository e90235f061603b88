// The program with its graph commands on the headless desk: the frame on
// the first thread, worksheets started from its "&Plotwell" menu, graph
// files in a folder of the test's own, and the user's gestures on all of it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/entry_rule.h"
#include "app/frame.h"
#include "platform/graph_model/graph_model.h"
#include "platform/report/report.h"
#include "platform/runtime/printer.h"
#include "platform/runtime/window_backend.h"
#include "tests/chart/graph_file_fixture.h"
#include "worksheet/worksheet.h"

namespace wstest {

using charttest::Row;

constexpr const char* kFrame = "Vantor Templates Demonstration - sample programs";
constexpr const char* kWorksheet = "Graph Worksheet - [";
constexpr const char* kToolbox = "Graph Settings";

class WorksheetTest : public charttest::GraphFileTest {
 protected:
  WorksheetTest() {
    oldConfig_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("XDG_CONFIG_HOME", at("config").c_str(), 1);
    std::filesystem::create_directory(at("tmp"));
    ::setenv("TMPDIR", at("tmp").c_str(), 1);
    // What the program's start-up would set, the test sets again from scratch.
    QN_GKW_DATAFILEEXT[0] = QN_GKW_DATAFILEEXT[1] = QN_GKW_DATAFILEEXT[2] = ' ';
    FRAMECOMMANDS = {};
    InstallGraphCommands();
    REQUESTCODE = RESPONSECODE = 0;
    report::clearPrintJobs();
  }
  ~WorksheetTest() override {
    rt::shutdown();
    rt::resetCurrentPrinter();
    FRAMECOMMANDS = {};
    restore("XDG_CONFIG_HOME", oldConfig_);
    restore("TMPDIR", oldTmp_);
  }

  // The program started and past its welcome box: the frame.
  rt::Window* StartFrame() {
    desk.start(PROGRAM);
    if (rt::Window* splash = desk.window("Vantor Templates Demo")) desk.click(splash, "?CLOSE:1");
    frame = desk.window(kFrame);
    return frame;
  }

  // The newest worksheet; nullptr when none is open.
  rt::Window* Newest() const { return desk.window(kWorksheet); }
  std::vector<rt::Window*> Worksheets() const {
    std::vector<rt::Window*> out;
    for (rt::Window* w : rt::openWindows())
      if (w->title().rfind(kWorksheet, 0) == 0) out.push_back(w);
    return out;
  }

  // "&New Graph" from the frame; the worksheet it opened, brought to the
  // front as the window manager brings a new window.
  rt::Window* NewGraph() {
    std::size_t before = Worksheets().size();
    desk.menu(frame, "?NEWGRAPH");
    if (Worksheets().size() == before) return nullptr;
    rt::Window* w = Newest();
    desk.activate(w);
    return w;
  }

  // "&Open Graph" from the frame, picking row `row` of `file`.
  rt::Window* OpenGraph(const std::string& file, int row = 1) {
    std::size_t before = Worksheets().size();
    desk.menu(frame, "?OPENGRAPH");
    rt::Window* pick = desk.window(kPickWindow);
    if (!pick) return nullptr;
    desk.type(pick, "?FILENAME", file);
    desk.selectRow(pick, "?GRAPHLIST", row);
    desk.click(pick, "?OK");
    if (Worksheets().size() == before) return nullptr;
    rt::Window* w = Newest();
    desk.activate(w);
    return w;
  }

  // "&Save Graph" (or "Save &As...") through the save window.
  void SaveThrough(rt::Window* w, const char* item, const std::string& file, const std::string& name) {
    desk.menu(w, item);
    rt::Window* save = desk.window(kSaveWindow);
    ASSERT_NE(save, nullptr) << "no save window";
    desk.type(save, "?FILENAME", file);
    desk.type(save, "?GRAPHNAME", name);
    desk.click(save, "?OK");
    ASSERT_EQ(desk.window(kSaveWindow), nullptr);
  }

  rt::Window* Toolbox() const { return desk.window(kToolbox); }
  rt::Window* OpenToolbox(rt::Window* w) {
    desk.menu(w, "?GRAPHTOOLBOX");
    return Toolbox();
  }

  static const graph::Graph& Drawn(rt::Window* w) { return rt::graphModel(*w, GRAPH)->live(); }
  static int ThreadOf(rt::Window* w) { return rt::windowThread(*w); }
  static bool ToolboxChecked(rt::Window* w) { return w->checked(w->feq("?GRAPHTOOLBOX")); }

  // A graph of `rows` stored in `file` (a new graph, saved as a user would).
  void Store(const std::string& file, const std::string& name, const std::vector<Row>& rows) {
    charttest::Sheet s("Untitled", 0, rows);
    SaveAs(s, file, name, false);
  }

  rt::Window* frame = nullptr;

 private:
  static void restore(const char* name, const std::string& value) {
    if (value.empty()) ::unsetenv(name);
    else ::setenv(name, value.c_str(), 1);
  }
  std::string oldConfig_, oldTmp_;
};

}  // namespace wstest
