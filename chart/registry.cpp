#include "chart/registry.h"

#include <string>

#include "chart/qngkwrap.hpp"
#include "chart/queue_rows.h"
#include "chart/serial.h"
#include "chart/state.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/window.h"

namespace gk {

namespace {

// Row of `thread` in the list, or 0; `at` receives the row it would be
// inserted as to keep the order.
int FindThread(std::int32_t thread, int& at) {
  at = GraphThreadList.records() + 1;
  for (int n = 1; n <= GraphThreadList.records(); ++n) {
    std::int32_t t = static_cast<const GraphThreadRow*>(GraphThreadList.row(n))->THREAD;
    if (t == thread) return n;
    if (t > thread) {
      at = n;
      return 0;
    }
  }
  return 0;
}

void Register(std::int32_t thread) {
  int at = 0;
  if (FindThread(thread, at) == 0) {
    GraphThreadList.buffer.THREAD = thread;
    if (!QueueAdd(GraphThreadList, at))
      rt::message("Error Adding Graph Thread: " + std::string(kNoMemory), "", rt::Icon::None, rt::BUTTON_OK);
  }
  // Also for a thread already registered: a window that opens shows the
  // toolbox state at once. Thread 0 names no thread, and the runtime would
  // take it for the caller's own.
  if (thread > 0) rt::post(evToolboxState, 0, thread);
}

void Unregister(std::int32_t thread) {
  int at = 0;
  int n = FindThread(thread, at);
  if (n == 0) return;
  GraphThreadList.get(n);
  GraphThreadList.remove();
}

}  // namespace

void SetGraphThread(std::int32_t action, std::int32_t thread) {
  if (action == REGISTER_THREAD) Register(thread);
  if (action == UNREGISTER_THREAD) Unregister(thread);
  QN_GKW_ACTIVETHREADS = GraphThreadList.records();
  if (QN_GKW_ACTIVETHREADS == 0) {
    GraphThreadList.free();  // and its storage with it
    GraphThreadList.clear();
  }
}

std::int32_t GetGraphThread(std::int32_t index) {
  const auto* row = static_cast<const GraphThreadRow*>(GraphThreadList.row(static_cast<std::int16_t>(index)));
  return row ? row->THREAD : 0;
}

}  // namespace gk

extern "C" void GK_SETGRAPHTHREAD(std::int32_t action, std::int32_t thread) {
  gk::Serially([&] { gk::SetGraphThread(action, thread); });
}

extern "C" std::int32_t GK_GETGRAPHTHREAD(std::int32_t index) {
  return gk::DataOnly([&] { return gk::GetGraphThread(index); });
}
