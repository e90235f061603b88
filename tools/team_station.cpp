// A browsing station for tools/team_bench.sh: the beginning or the advanced
// browse, headless, over the data files ($VANTOR_DATABASE), its watches
// served as the Qt backend serves them (the windows that asked to look, at
// most every kWatchMs / 5), while it presses Page Down in the recipe list
// four times a second for SECONDS.
//
//   team_station beginning|advanced SECONDS
//
// Prints "ready" once the list shows its first page, then at the end:
//   pgdn MEDIAN_MS MAX_MS PRESSES   a Page Down until the list shows the page
//   reloads PER_S                   the recipe list's reloads for other
//                                   users' changes, a second: each look
//                                   that finds RECIPE's version moved posts
//                                   the list its quiet refresh
//   cpu PERCENT                     the process's CPU time over the wall time
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/recipe_db.h"
#include "exercises/browse_advanced.h"
#include "exercises/browse_beginning.h"
#include "platform/headless/desk.h"
#include "platform/runtime/input.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string view = argv[1];
  const int seconds = std::atoi(argv[2]);
  if ((view != "beginning" && view != "advanced") || seconds <= 0) return 2;
  setvbuf(stdout, nullptr, _IONBF, 0);

  hl::Desk desk;
  static rt::Procedure shown;
  shown = view == "beginning" ? rt::Procedure(BROWSEBEGINNING) : rt::Procedure(BROWSEADVANCED);
  desk.start([] {
    rt::start(shown, 25000);
    rt::WindowDef d;
    d.title = "body";
    rt::Window body(d);
    body.open();
    while (body.accept()) {
    }
  });
  rt::Window* w = desk.window(view == "beginning" ? "Beginning Browse Exercise" : "Advanced Browse Exercise");
  if (!w) return std::printf("no browse window\n"), 1;
  const int list = view == "beginning" ? BB_LIST : BA_RECIPES;
  std::printf("ready\n");

  // Only the lists' looks ask RECIPE's version meanwhile: each time it has
  // moved, the look reloads the list.
  const std::uint64_t version0 = RECIPE.version();
  const double cpu0 = cpuSeconds();
  const Clock::time_point t0 = Clock::now(), end = t0 + std::chrono::seconds(seconds);
  std::vector<double> pageDowns;
  Clock::time_point nextPress = t0, nextLook = t0;
  while (Clock::now() < end) {
    const Clock::time_point now = Clock::now();
    if (now >= nextPress) {
      const Clock::time_point p0 = Clock::now();
      desk.press(w, list, rt::KEY_PGDN);  // settles: the page is shown
      pageDowns.push_back(ms(Clock::now() - p0));
      nextPress += std::chrono::milliseconds(250);
    }
    if (now >= nextLook) {
      // As the Qt backend: the windows whose watch is due or that were told
      // of a change look, and a list that finds its file changed reloads.
      for (int id : rt::windowsToLook())
        for (rt::Window* o : rt::openWindows())
          if (o->id() == id) {
            rt::input::tick(*o);
            desk.settle();
          }
      int wait = rt::msToNextLook();
      nextLook = Clock::now() + std::chrono::milliseconds(std::max(wait < 0 ? rt::kWatchMs : wait, rt::kWatchMs / 5));
    }
    std::this_thread::sleep_until(std::min(nextPress, nextLook));
  }
  const double wall = ms(Clock::now() - t0) / 1000;
  const double cpu = cpuSeconds() - cpu0;
  std::sort(pageDowns.begin(), pageDowns.end());
  std::printf("pgdn %.1f %.1f %zu\n", pageDowns.empty() ? 0 : pageDowns[pageDowns.size() / 2],
              pageDowns.empty() ? 0 : pageDowns.back(), pageDowns.size());
  std::printf("reloads %.1f\n", static_cast<double>(RECIPE.version() - version0) / wall);
  std::printf("cpu %.1f\n", 100 * cpu / wall);
  std::fflush(stdout);
  std::_Exit(0);  // the browse threads are left as they are
}
