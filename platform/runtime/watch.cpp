// A window's watches: what it looks at when the backend's clock ticks.
#include <map>
#include <vector>

#include "platform/runtime/window_backend.h"

namespace rt {

namespace {

struct Watched {
  std::vector<std::pair<int, Watch>> looks;
  bool tickQueued = false;
};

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
  gWatched()[w.id()].looks.emplace_back(id, std::move(look));
  return id;
}

void unwatch(int id) {
  for (auto it = gWatched().begin(); it != gWatched().end(); ++it) {
    auto& looks = it->second.looks;
    std::erase_if(looks, [id](const auto& l) { return l.first == id; });
    if (looks.empty()) {
      gWatched().erase(it);
      return;
    }
  }
}

bool watched(const Window& w) { return gWatched().count(w.id()) != 0; }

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
  std::vector<std::pair<int, Watch>> looks = it->second.looks;
  for (auto& [id, look] : looks) {
    if (!w.isOpen() || hasEvents(w)) return;
    look(w);
  }
}

}  // namespace detail

}  // namespace rt
