// The settings toolbox and the graph window's hand-over to it.
// Not written yet: each export says so and changes nothing.
#include "chart/not_yet.h"
#include "chart/qngkwrap.h"
#include "chart/serial.h"

extern "C" void GK_SETTOOLBOX(std::int32_t, GraphDataQueue*) {
  gk::Serially([] { gk::NotAvailableYet("GK_SETTOOLBOX", "The settings toolbox"); });
}

extern "C" void GK_STDVBXEVENTHANDLING(std::int32_t) {
  gk::Serially([] { gk::NotAvailableYet("GK_STDVBXEVENTHANDLING", "The settings toolbox"); });
}

extern "C" void GK_OPENTOOLBOX(void) {
  gk::Serially([] { gk::NotAvailableYet("GK_OPENTOOLBOX", "The settings toolbox"); });
}
