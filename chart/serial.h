// One library call at a time.
//
// The library's state (its variables, queues and records) is shared by every
// thread of the host and guarded by no lock of its own: on the runtime's
// threads only one runs at any moment, and a library call that waits (a
// message box, a window's event loop) gives the baton back like any other
// procedure, so another thread's call may run meanwhile -- exactly as the
// system's threads always shared it. A host thread outside the runtime would
// break that rule, so every exported function runs its body through
// Serially(): such a thread borrows a turn of the baton first (see
// rt::BorrowedTurn) and so never runs beside a runtime thread, the backend or
// another library call. A plain lock around each function would not do: a
// call that waits inside would hold it while another thread, holding the
// baton, blocks on it for ever.
#pragma once

#include "platform/runtime/messages.h"
#include "platform/runtime/scheduler.h"

namespace gk {

template <class Body>
auto Serially(Body&& body) -> decltype(body()) {
  using Result = decltype(body());
  if (rt::thread() != 0 || rt::onBackendThread()) return body();
  rt::BorrowedTurn turn;
  if (!turn.granted()) return Result();
  try {
    return body();
  } catch (const rt::Halted&) {
    // The program is ending under a borrowed turn: the host's thread is not
    // ours to unwind, so the call just returns.
    return Result();
  }
}

}  // namespace gk
