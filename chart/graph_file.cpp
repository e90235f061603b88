// The graph file: picking, loading, saving and deleting named graphs.
// Not written yet: each export says so and changes nothing.
#include "chart/not_yet.h"
#include "chart/qngkwrap.h"
#include "chart/serial.h"

extern "C" std::uint8_t GK_PICKGRAPH(char*, std::int32_t*, const char*) {
  return gk::Serially([] {
    gk::NotAvailableYet("GK_PICKGRAPH", "Picking a graph from a graph file");
    return std::uint8_t{0};
  });
}

extern "C" void GK_LOADGRAPH(std::int32_t, GraphDataQueue*, const char*) {
  gk::Serially([] { gk::NotAvailableYet("GK_LOADGRAPH", "Loading a graph"); });
}

extern "C" void GK_SAVEGRAPH(char*, std::int32_t*, GraphDataQueue*, const std::uint8_t*, const char*) {
  gk::Serially([] { gk::NotAvailableYet("GK_SAVEGRAPH", "Saving a graph"); });
}

extern "C" std::uint8_t GK_DELETEGRAPH(std::int32_t, const char*, const char*) {
  return gk::Serially([] {
    gk::NotAvailableYet("GK_DELETEGRAPH", "Deleting a graph from a graph file");
    return std::uint8_t{0};
  });
}
