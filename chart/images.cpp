// Image files, the print image and the clipboard.
// Not written yet: each export says so and changes nothing.
#include "chart/not_yet.h"
#include "chart/qngkwrap.h"
#include "chart/serial.h"

extern "C" void GK_SAVEIMAGE(std::int32_t, const char*) {
  gk::Serially([] { gk::NotAvailableYet("GK_SAVEIMAGE", "Saving a graph as an image"); });
}

extern "C" void GK_CREATEPRINTIMAGE(GraphDataQueue*, std::uint8_t, const char*, const std::int32_t*,
                                    const std::int32_t*) {
  gk::Serially([] { gk::NotAvailableYet("GK_CREATEPRINTIMAGE", "Making a print image"); });
}

extern "C" void GK_COPYTOCLIPBOARD(std::int32_t, const std::uint8_t*) {
  gk::Serially([] { gk::NotAvailableYet("GK_COPYTOCLIPBOARD", "Copying a graph to the clipboard"); });
}
