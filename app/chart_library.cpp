#include "app/chart_library.h"

namespace {
int gMissing = 0;

QNGKWRAP_BINDING Bound() {
  QNGKWRAP_BINDING b;
  gMissing = QNGKWRAP_BIND(b);
  return b;
}
}  // namespace

// Bound while the program loads: the library's table is constant data,
// complete before any code of the program runs.
const QNGKWRAP_BINDING QNGKWRAP = Bound();

int ChartLibraryMissing() { return gMissing; }
