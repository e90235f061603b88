// A window's watches: what it looks at when it is asked to, or when the
// backend's clock says a watch that looks every so often is due.
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/runtime/scheduler.h"
#include "platform/runtime/window_backend.h"

namespace rt {

namespace {

using Clock = std::chrono::steady_clock;

struct Look {
  int id = 0;
  Watch look;
  int everyMs = 0;
  Clock::time_point due{};
};

struct Watched {
  std::vector<Look> looks;
  bool tickQueued = false;
};

// Asked from any thread; the rest is touched only by whoever holds the baton.
// Never destroyed: a file watcher's thread may still ask while the process
// ends and the statics go.
std::mutex gAskedLock;
std::set<int>& gAsked = *new std::set<int>;  // watch ids

std::map<int, Watched>& gWatched() {  // by window id
  static std::map<int, Watched> m;
  return m;
}
int gNextId = 0;

// Hooked in on first use: a closed window's watches end with it.
void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  addWindowClosedHook([](Window& w) { gWatched().erase(w.id()); });
}

}  // namespace

int watch(Window& w, Watch look) {
  install();
  int id = ++gNextId;
  gWatched()[w.id()].looks.push_back(Look{id, std::move(look)});
  return id;
}

void unwatch(int id) {
  for (auto it = gWatched().begin(); it != gWatched().end(); ++it) {
    auto& looks = it->second.looks;
    std::erase_if(looks, [id](const Look& l) { return l.id == id; });
    if (looks.empty()) {
      gWatched().erase(it);
      return;
    }
  }
}

bool watched(const Window& w) { return gWatched().count(w.id()) != 0; }

void lookSoon(int id) {
  {
    std::lock_guard lk(gAskedLock);
    gAsked.insert(id);
  }
  detail::notifyReady();
}

void lookEvery(int id, int everyMs) {
  for (auto& [window, watched] : gWatched())
    for (Look& l : watched.looks)
      if (l.id == id && l.everyMs != everyMs) {
        l.everyMs = everyMs;
        l.due = Clock::now() + std::chrono::milliseconds(everyMs);
      }
}

std::vector<int> windowsToLook() {
  std::set<int> asked;
  {
    std::lock_guard lk(gAskedLock);
    asked.swap(gAsked);
  }
  std::vector<int> out;
  const Clock::time_point now = Clock::now();
  for (auto& [window, watched] : gWatched()) {
    bool due = false;
    for (Look& l : watched.looks) {
      if (asked.count(l.id)) due = true;
      if (l.everyMs > 0 && l.due <= now) {
        due = true;
        l.due = now + std::chrono::milliseconds(l.everyMs);
      }
    }
    if (due) out.push_back(window);
  }
  return out;
}

int msToNextLook() {
  const Clock::time_point now = Clock::now();
  long long soonest = -1;
  for (auto& [window, watched] : gWatched())
    for (const Look& l : watched.looks) {
      if (l.everyMs <= 0) continue;
      long long ms = std::max<long long>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(l.due - now).count());
      if (soonest < 0 || ms < soonest) soonest = ms;
    }
  return static_cast<int>(soonest);
}

namespace detail {

bool tickPending(const Window& w) {
  auto it = gWatched().find(w.id());
  return it != gWatched().end() && it->second.tickQueued;
}

void tickPosted(const Window& w) {
  auto it = gWatched().find(w.id());
  if (it != gWatched().end()) it->second.tickQueued = true;
}

void runWatches(Window& w) {
  auto it = gWatched().find(w.id());
  if (it == gWatched().end()) return;
  it->second.tickQueued = false;
  // The user comes first: a window busy with events looks at the next tick.
  if (hasEvents(w)) return;
  // A look may add or end watches: it works on a copy.
  std::vector<Look> looks = it->second.looks;
  for (Look& l : looks) {
    if (!w.isOpen() || hasEvents(w)) return;
    l.look(w);
  }
}

}  // namespace detail

}  // namespace rt
