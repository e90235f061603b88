// The library's lock and the messages of a thread without a turn (serial.h).
#include "chart/serial.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace gk {

namespace {

std::mutex gLibrary;
thread_local int tDepth = 0;        // LibraryHold scopes open on this thread
thread_local bool tHeld = false;    // this thread holds gLibrary now
thread_local bool tNoTurn = false;  // a DataOnly() body of a host thread runs

void LetGo() {
  if (tHeld) {
    tHeld = false;
    gLibrary.unlock();
  }
}

void TakeBack() {
  if (tDepth > 0 && !tHeld) {
    gLibrary.lock();
    tHeld = true;
  }
}

// Registered once, when the library is loaded.
const bool kHooked = [] {
  rt::detail::beforeEveryWait(&LetGo);
  rt::detail::afterEveryWait(&TakeBack);
  return true;
}();

}  // namespace

LibraryHold::LibraryHold() {
  (void)kHooked;
  if (tDepth++ == 0) {
    gLibrary.lock();
    tHeld = true;
  }
}

LibraryHold::~LibraryHold() {
  if (--tDepth == 0) LetGo();
}

namespace detail {
NoTurn::NoTurn() : outside(rt::thread() == 0 && !rt::onBackendThread() && !tNoTurn) {
  if (outside) tNoTurn = true;
}
NoTurn::~NoTurn() {
  if (outside) tNoTurn = false;
}
}  // namespace detail

bool WithoutTurn() { return tNoTurn; }

void Tell(std::string_view text) {
  if (!tNoTurn) {
    rt::message(text, "", rt::Icon::None, rt::BUTTON_OK);
    return;
  }
  std::string line = "QNGKWRAP: " + std::string(text) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace gk
