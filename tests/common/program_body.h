// The program's first thread, as the frame is one: it starts the windows to
// test on threads of their own, then waits in a window of its own ("body"),
// so the program goes on while they run.
#pragma once

#include <vector>

#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"

inline void programBody(const std::vector<rt::Procedure>& procedures) {
  for (const rt::Procedure& p : procedures) rt::start(p, 25000);
  rt::WindowDef d;
  d.title = "body";
  rt::Window body(d);
  body.open();
  while (body.accept()) {
  }
}
