// Real windows for a program of its own that uses the runtime (and the chart
// library) without writing any Qt: the Qt application and backend are made
// here. Plain header, implemented with Qt.
#pragma once

#include "platform/runtime/scheduler.h"

namespace qtb {

// Runs `body` as the program's first thread, with its windows on the screen,
// until it ends; returns the program's exit code. `programName` names the
// program to the desktop. Call it once, from main().
int runWithWindows(rt::Procedure body, const char* programName = "program");

}  // namespace qtb
