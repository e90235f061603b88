// Another copy of a program that saves graphs into one graph file, for the
// test of two copies saving at the same moment.
//   graph_saver FILE TAG COUNT [GO]
// Waits until the file GO exists, when given, so that two copies start
// together. Then saves COUNT new graphs (saver::GraphRows) through GK_SAVEGRAPH, with no
// window (graph id -1 is a new graph), and prints "<id> <name>" for each;
// an id of -1 means the graph was not stored. Exit code 0 when all were.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "chart/qngkwrap.hpp"
#include "platform/runtime/layout.h"
#include "tools/graph_saver_rows.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: graph_saver FILE TAG COUNT [GO]\n");
    return 2;
  }
  if (argc == 5)
    while (!std::filesystem::exists(argv[4])) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string tag = argv[2];
  const int count = std::atoi(argv[3]);
  int failed = 0;
  for (int n = 1; n <= count; ++n) {
    GraphDataQueue q;
    for (const saver::Row& r : saver::GraphRows(tag, n)) {
      q.clear();
      q.buffer.DATATYPE = static_cast<std::uint8_t>(r.type);
      q.buffer.SETNUM = static_cast<std::int16_t>(r.set);
      q.buffer.POINTNUM = static_cast<std::int16_t>(r.point);
      q.buffer.DATAVALUE = r.value;
      q.add();
    }
    char file[255];
    rt::setString(file, sizeof file, argv[1]);
    std::int32_t id = -1;
    GK_SAVEGRAPH(file, &id, &q, nullptr, "");
    if (id == -1) ++failed;
    std::printf("%d %s\n", id, saver::GraphName(tag, n).c_str());
  }
  std::fflush(stdout);
  return failed == 0 ? 0 : 1;
}
