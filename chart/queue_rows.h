// Adding a row to one of the library's queues, where the system reports a
// failed add in a message with the runtime's description of the error.
#pragma once

#include <new>
#include <stdexcept>

#include "platform/runtime/queue.h"

namespace gk {

// What the runtime says when a queue cannot grow.
constexpr const char* kNoMemory = "Insufficient Memory";

// Tests: after this many more adds succeed, the next one fails as if memory
// had run out (-1: never), to show what the library does then.
extern int gAddsBeforeFailure;

// Appends the buffer (or inserts it as row `at`); false when memory ran out,
// and then the queue is as it was.
template <class T>
bool QueueAdd(rt::Queue<T>& q, int at = 0) {
  if (gAddsBeforeFailure == 0) {
    gAddsBeforeFailure = -1;
    return false;
  }
  if (gAddsBeforeFailure > 0) --gAddsBeforeFailure;
  try {
    if (at > 0)
      q.add(at);
    else
      q.add();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace gk
