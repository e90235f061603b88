// Graph files in a folder of the test's own, and a graph window's view of
// the library: its graph, the path and id it keeps, and the pick, save and
// delete calls as the worksheet makes them, with the windows driven as a
// user would.
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chart_fixture.h"
#include "platform/runtime/layout.h"
#include "platform/runtime/window.h"
#include "tests/common/temp_folder.h"

namespace charttest {

// A graph window's own values: the graph, where it is stored and under which id.
struct Sheet {
  std::array<char, 255> path;
  std::int32_t id = 0;
  GraphDataQueue graph;

  Sheet(const std::string& file, std::int32_t graphId, const std::vector<Row>& rows) : id(graphId) {
    rt::setString(path.data(), path.size(), file);
    Fill(graph, rows);
  }
  std::string file() const { return rt::getString(path.data(), path.size()); }
};

// File accesses of the calling thread as a user who may not write another
// user's files: root may write any file, so a read-only file needs someone
// else. The filesystem id is the thread's own.
struct AsOtherUser {
  explicit AsOtherUser(bool on = true) : on_(on && geteuid() == 0) {
    if (on_) setfsuid(65534);
  }
  ~AsOtherUser() {
    if (on_) setfsuid(0);
  }
  AsOtherUser(const AsOtherUser&) = delete;
  AsOtherUser& operator=(const AsOtherUser&) = delete;

 private:
  bool on_;
};

// A graph named `name` with data, labels and settings.
inline std::vector<Row> SampleGraph(const std::string& name, int seed = 1) {
  std::vector<Row> rows;
  for (int set = 1; set <= 2; ++set)
    for (int point = 1; point <= 4; ++point) rows.push_back({1, set, point, std::to_string(seed * 10 + set * point)});
  rows.push_back({2, 0, 1, "Jan"});
  rows.push_back({2, 0, 2, "Feb"});
  rows.push_back({3, 1, 0, "North"});
  rows.push_back({3, 2, 0, "South"});
  rows.push_back({4, 1, 0, "12"});
  rows.push_back({8, 0, 0, name});
  rows.push_back({10, 0, 0, "3"});
  rows.push_back({39, 0, 0, "Title " + std::to_string(seed)});
  return rows;
}

inline std::vector<Row> Named(std::vector<Row> rows, const std::string& name) {
  for (Row& r : rows)
    if (r.type == 8) r.value = name;
  return rows;
}

inline std::vector<Row> WithoutName(std::vector<Row> rows) {
  std::erase_if(rows, [](const Row& r) { return r.type == 8; });
  return rows;
}

using Listing = std::vector<std::pair<std::string, int>>;  // (name, id) as listed

class GraphFileTest : public ChartTest {
 protected:
  static constexpr const char* kSaveWindow = "Save Graph";
  static constexpr const char* kPickWindow = "Open Graph";

  GraphFileTest() { rt::setString(QN_GKW_DATAFILEEXT, sizeof QN_GKW_DATAFILEEXT, "gph"); }

  std::string at(const std::string& name) const { return (folder.path() / name).string(); }

  // GK_SAVEGRAPH as "Save Graph" (or "Save As...") of a graph window calls it,
  // on a thread of its own; the save window, when it opens, is left open.
  rt::Window* StartSave(Sheet& s, bool saveAs = false, std::string title = "", bool asOtherUser = false) {
    desk.start([&s, saveAs, title, asOtherUser] {
      AsOtherUser user(asOtherUser);
      const std::uint8_t one = 1;
      GK_SAVEGRAPH(s.path.data(), &s.id, &s.graph, saveAs ? &one : nullptr, title.c_str());
    });
    return desk.window(title.empty() ? kSaveWindow : title);
  }

  // Saves through the save window: the file and the name typed, then Ok.
  void SaveAs(Sheet& s, const std::string& file, const std::string& name, bool saveAs = true,
              bool asOtherUser = false) {
    rt::Window* w = StartSave(s, saveAs, "", asOtherUser);
    ASSERT_NE(w, nullptr) << "no save window";
    desk.type(w, "?FILENAME", file);
    desk.type(w, "?GRAPHNAME", name);
    desk.click(w, "?OK");
    ASSERT_EQ(desk.window(kSaveWindow), nullptr) << "the save window stays open";
  }

  // A new graph saved into `file` under `name`; its id.
  std::int32_t SaveNew(const std::string& file, const std::string& name, int seed = 1) {
    Sheet s("Untitled", 0, Named(SampleGraph("Untitled", seed), "Untitled"));
    SaveAs(s, file, name, false);
    return s.id;
  }

  // GK_PICKGRAPH on a thread of its own; the pick window is left open.
  rt::Window* StartPick(Sheet& s, std::uint8_t& result, bool asOtherUser = false) {
    desk.start([&s, &result, asOtherUser] {
      AsOtherUser user(asOtherUser);
      result = GK_PICKGRAPH(s.path.data(), &s.id, kPickWindow);
    });
    return desk.window(kPickWindow);
  }

  // What the pick window lists for `file`, then cancelled.
  Listing Listed(const std::string& file) {
    Sheet s(file, 0, {});
    std::uint8_t result = 9;
    rt::Window* w = StartPick(s, result);
    if (!w) return {{"no pick window", 0}};
    Listing rows = ListOf(w, "?GRAPHLIST");
    desk.click(w, "?CANCEL");
    return rows;
  }

  static Listing ListOf(rt::Window* w, std::string_view list) {
    Listing rows;
    const rt::ListSource* from = w->control(w->feq(list)).from;
    for (int n = 1; from && n <= from->records(); ++n) rows.emplace_back(from->cell(n, 1), std::stoi(from->cell(n, 2)));
    return rows;
  }

  // GK_LOADGRAPH into a queue of the caller's.
  std::vector<Row> Load(const std::string& file, std::int32_t id) {
    GraphDataQueue q;
    GK_LOADGRAPH(id, &q, file.c_str());
    return RowsOf(q);
  }

  // GK_DELETEGRAPH as the worksheet calls it, answering the question with `answer`.
  std::uint8_t Delete(const std::string& file, std::int32_t id, int answer, bool asOtherUser = false) {
    SetPath(file);
    desk.answers({answer});
    std::uint8_t result = 9;
    desk.start([&] {
      AsOtherUser user(asOtherUser);
      result = GK_DELETEGRAPH(id, file.c_str(), nullptr);
    });
    return result;
  }

  static void SetPath(const std::string& path) {
    rt::setString(QN_GKW_DATAFILEPATH, sizeof QN_GKW_DATAFILEPATH, path);
  }
  static std::string Path() { return rt::getString(QN_GKW_DATAFILEPATH, sizeof QN_GKW_DATAFILEPATH); }
  static std::string GraphName() { return rt::getString(QN_GKW_GRAPHNAME, sizeof QN_GKW_GRAPHNAME); }

  // The message boxes asked since the last call, as (caption, text).
  std::vector<std::pair<std::string, std::string>> Boxes() {
    std::vector<std::pair<std::string, std::string>> boxes;
    for (const hl::Asked& a : desk.asked())
      if (a.kind == rt::ModalRequest::Kind::Message) boxes.emplace_back(a.caption, a.text);
    desk.clearAsked();
    return boxes;
  }

  TempFolder folder{"graph-file"};
};

}  // namespace charttest
