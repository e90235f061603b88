// The graph file's windows on the screen, for looking at them and driving
// them with the mouse: seeds a graph file with a few named graphs when it
// has none, then opens the pick window or the save window on it, and prints
// what the window answered.
//   graph_file_windows pick FILE
//   graph_file_windows save FILE
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "chart/qngkwrap.hpp"
#include "platform/qt/host.h"
#include "platform/runtime/layout.h"

namespace {

void Seed(const char* file) {
  if (std::filesystem::exists(file)) return;
  for (const char* name : {"Quarterly Sales", "budget 1997", "Regional Costs", "Head Count", "alpha test"}) {
    GraphDataQueue q;
    GK_CLEARDATA();
    GK_ADDDATA(8, nullptr, nullptr, name);
    GK_ADDDATA(10, nullptr, nullptr, "3");
    GK_ADDDATA(1, GK_GIVEN(1), nullptr, "12|19|15|22");
    GK_LOADGRAPH(0, &q, "");
    char path[255];
    rt::setString(path, sizeof path, file);
    std::int32_t id = -1;
    GK_SAVEGRAPH(path, &id, &q, nullptr, "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "pick") != 0 && std::strcmp(argv[1], "save") != 0)) {
    std::fprintf(stderr, "usage: graph_file_windows pick|save FILE\n");
    return 2;
  }
  return qtb::runWithWindows([&] {
    rt::setString(QN_GKW_DATAFILEEXT, sizeof QN_GKW_DATAFILEEXT, "gph");
    Seed(argv[2]);
    char path[255];
    rt::setString(path, sizeof path, argv[2]);
    std::int32_t id = 0;
    if (std::strcmp(argv[1], "pick") == 0) {
      int picked = GK_PICKGRAPH(path, &id, "Open Graph");
      std::printf("picked %d: %s #%d\n", picked, rt::getString(path, sizeof path).c_str(), id);
    } else {
      GraphDataQueue q;
      GK_CLEARDATA();
      GK_ADDDATA(8, nullptr, nullptr, "Untitled");
      GK_LOADGRAPH(0, &q, "");
      GK_SAVEGRAPH(path, &id, &q, GK_GIVEN8(1), "");
      std::printf("saved: %s #%d as %s\n", rt::getString(path, sizeof path).c_str(), id,
                  rt::getString(QN_GKW_GRAPHNAME, sizeof QN_GKW_GRAPHNAME).c_str());
    }
    std::fflush(stdout);
  }, "graph_file_windows");
}
