// One library call at a time.
//
// The library's state (its variables, queues and records) is shared by every
// thread of the host. On the runtime's threads only one runs at any moment,
// and a library call that waits (a message box, a window's event loop) gives
// the baton back like any other procedure, so another thread's call may run
// meanwhile -- exactly as the system's threads always shared it.
//
// A host thread outside the runtime (a worker of the host's own) breaks that
// rule, so each exported function runs its body in one of two ways:
//
//   Serially()  for the calls that show windows, read or write the graph
//               file or post events: such a thread borrows a turn of the
//               baton first (rt::BorrowedTurn) and so runs as a runtime
//               thread, never beside one.
//   DataOnly()  for the calls that touch nothing but the library's own data
//               (GK_CLEARDATA, GK_ADDDATA, GK_GETGRAPHTHREAD): such a thread
//               does not wait for the baton, so a window thread may wait for
//               it (join()) while it calls. Its messages cannot be boxes (a
//               box needs a turn): they go to standard error (Tell()).
//
// Both hold the library's own lock for the body, whatever the thread. A
// runtime thread lets go of it whenever it waits (rt::detail::beforeEveryWait)
// and takes it back when the wait is over, so a call that waits inside never
// keeps another thread out; and a worker holding it never waits for the
// baton, so a runtime thread that takes it back never waits for ever.
#pragma once

#include <string_view>

#include "platform/runtime/messages.h"
#include "platform/runtime/scheduler.h"

namespace gk {

// The library's lock, held for the life of the scope (nested scopes on one
// thread count once).
class LibraryHold {
 public:
  LibraryHold();
  ~LibraryHold();
  LibraryHold(const LibraryHold&) = delete;
  LibraryHold& operator=(const LibraryHold&) = delete;
};

// True while a host thread outside the runtime runs a DataOnly() body.
bool WithoutTurn();

// A message box of the library (empty caption, no icon, one OK button), or,
// on a thread without a turn, the text on standard error as
// "QNGKWRAP: <text>": the call then goes on as after OK.
void Tell(std::string_view text);

template <class Body>
auto Serially(Body&& body) -> decltype(body()) {
  using Result = decltype(body());
  if (rt::thread() != 0 || rt::onBackendThread()) {
    LibraryHold hold;
    return body();
  }
  rt::BorrowedTurn turn;
  if (!turn.granted()) return Result();
  try {
    LibraryHold hold;
    return body();
  } catch (const rt::Halted&) {
    // The program is ending under a borrowed turn: the host's thread is not
    // ours to unwind, so the call just returns.
    return Result();
  }
}

namespace detail {
struct NoTurn {
  NoTurn();
  ~NoTurn();
  bool outside;
};
}  // namespace detail

template <class Body>
auto DataOnly(Body&& body) -> decltype(body()) {
  LibraryHold hold;
  detail::NoTurn mark;
  return body();
}

}  // namespace gk
