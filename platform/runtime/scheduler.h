// Cooperative threads with a single baton.
//
// Every procedure started "on a new thread" gets an OS thread, but only the
// holder of the baton runs. A runtime thread gives the baton back only when it
// waits for its next event (Window::accept), for a modal answer, or when it
// ends; the backend's thread holds it otherwise and hands it out in pump().
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/runtime/backend.h"

namespace rt {

using Procedure = std::function<void()>;

// Starts `proc` on a new thread; returns its number (1 for the first).
// `stack` is a request in bytes; 0 means the default. A small request is
// raised to a floor that C++ code can live in.
int start(Procedure proc, std::size_t stack = 0);

// Number of the calling runtime thread, 0 when the caller is not one.
int thread();

// Backend side: runs every thread that is ready (a new thread, a posted
// event for a waiting window, an answered modal request) until none is.
// Returns the number of runtime threads still alive.
int pump();

// True once any thread halted, or the first thread's procedure ended and
// then every window of the other threads closed: each was sent its close
// request (EVENT_CLOSEWINDOW), as from its close box, and may have asked the
// user first or stayed open a while. A halt asks no window.
bool finished();
int exitCode();
std::string haltText();

// Ends every remaining thread (each unwinds from its wait) and resets the
// scheduler so a new program can start in the same process (tests).
void shutdown();

// Runtime side: waits for the answer of a modal request; returns its value.
int waitModal(ModalRequest request, std::string* text = nullptr);

// Thread of the program body; the frame runs there.
constexpr int MAIN_THREAD = 1;

// True on the OS thread that drives the backend (the one that installed it
// or pumps): while it runs outside pump() no runtime thread does.
bool onBackendThread();

namespace detail {
struct ThreadState;
}

// A turn for an OS thread that is neither a runtime thread nor the backend's
// (a host's own worker calling into a library): for the scope's life it waits
// until the backend hands it the baton as it would to a runtime thread, then
// runs as a runtime thread of its own (rt::thread() gives its number, modal
// requests wait properly), and gives the baton back at the end of the scope.
// Runtime threads and the backend's thread already run alone: for them it
// does nothing. Without a backend nobody hands out turns; the scope then runs
// under one process-wide lock instead.
class BorrowedTurn {
 public:
  BorrowedTurn();
  ~BorrowedTurn();
  BorrowedTurn(const BorrowedTurn&) = delete;
  BorrowedTurn& operator=(const BorrowedTurn&) = delete;
  // False when the program shut down before the turn came: do nothing then.
  bool granted() const { return granted_; }

 private:
  detail::ThreadState* state_ = nullptr;
  bool locked_ = false;
  bool granted_ = true;
};

namespace detail {
ThreadState* current();
// The calling thread gives the baton back and waits until it is handed back
// and `ready()` holds. Throws Halted when the program is shutting down.
void yieldUntil(const std::function<bool()>& ready);
// Nudges the backend that something is ready.
void notifyReady();
// Runs `release` whenever a runtime thread is about to wait (for its next
// event or a modal answer): what may be held only while a thread runs is let
// go there (the file manager ends its steps of reads).
void beforeEveryWait(void (*release)());
void releaseBeforeWaiting();
// Runs `reclaim` whenever that wait is over, before the thread goes on
// (also when it is about to unwind): what `release` let go is taken back.
void afterEveryWait(void (*reclaim)());
void reclaimAfterWaiting();
}  // namespace detail

}  // namespace rt
