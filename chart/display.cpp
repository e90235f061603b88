// Showing a graph on a graph control, and applying the toolbox's changes.
#include "chart/not_yet.h"
#include "chart/qngkwrap.h"
#include "chart/serial.h"

extern "C" void GK_DISPLAYGRAPH(std::int32_t, GraphDataQueue*) {
  gk::Serially([] { gk::NotAvailableYet("GK_DISPLAYGRAPH", "Showing a graph"); });
}

extern "C" void GK_UPDATEGRAPH(std::int32_t, GraphDataQueue*) {
  gk::Serially([] { gk::NotAvailableYet("GK_UPDATEGRAPH", "Updating a graph"); });
}
