// The chart library. Its exported interface grows with the graph issues;
// for now it only proves that it loads beside the platform library.
#include "chart/qngkwrap.h"

#include "platform/runtime/scheduler.h"

extern "C" int QNGKWRAP_VERSION() { return 1; }
