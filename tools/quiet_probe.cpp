// What bench/quiet.sh measures in a real Qt program:
//
//   quiet_probe idle SECONDS   four browse lists open over the data folder's
//                              recipes (VANTOR_DATA_DIR), then, once the
//                              start-up has settled, SECONDS idle: prints
//                              the seconds it took to settle, the wake-ups of all the process's
//                              threads together (voluntary context
//                              switches), then how long a change that
//                              another process (sql_station) commits takes
//                              to show in every list
//   quiet_probe idle-bare SECONDS
//                              the same wake-ups of a bare QMainWindow shown
//                              and left idle: what the toolkit wakes for on
//                              its own
//   quiet_probe start minimal  a bare QMainWindow, or the program itself
//   quiet_probe start demo     (its main body as main.cpp starts it): prints
//                              the milliseconds from QUIET_T0 (CLOCK_REALTIME
//                              in ns, taken by the caller just before it
//                              started this process) to the first frame shown
//   quiet_probe start welcome  the program again, to the first frame of its
//                              welcome box
//
// Without a display it runs on Qt's offscreen platform.
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/frame.h"
#include "app/recipe_db.h"
#include "app/sample_data.h"
#include "app/splash.h"
#include "exercises/browse_beginning.h"
#include "exercises/exercise_commands.h"
#include "platform/files/keyed_file.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/single_instance.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"
#include "worksheet/worksheet.h"

namespace {

long long nowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Every thread's voluntary switches (each one a wake-up after a sleep), by
// thread: its name and number.
std::map<std::string, long long> switchesByThread() {
  std::map<std::string, long long> out;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(e.path() / "status");
    std::string line, name;
    while (std::getline(in, line)) {
      if (line.rfind("Name:", 0) == 0) name = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        out[name + " " + e.path().filename().string()] = std::atoll(line.c_str() + 24);
    }
  }
  return out;
}


// Prints the time to the first frame shown of any window (or of the window
// of that title), then quits.
class FirstFrame : public QObject {
 public:
  explicit FirstFrame(QString title = {}) : title_(std::move(title)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!done_ && e->type() == QEvent::Expose) {
      auto* w = qobject_cast<QWindow*>(o);
      if (w && w->isExposed() && (title_.isEmpty() || w->title() == title_)) {
        done_ = true;
        // The frame is painted as the exposure is handled: measured after it.
        QTimer::singleShot(0, [] {
          const char* t0 = std::getenv("QUIET_T0");
          double ms = t0 ? (nowNs() - std::atoll(t0)) / 1e6 : 0;
          std::printf("shown %.2f\n", ms);
          std::fflush(stdout);
          std::_Exit(0);
        });
      }
    }
    return false;
  }

 private:
  QString title_;
  bool done_ = false;
};

long long allSwitches() {
  long long n = 0;
  for (const auto& [t, k] : switchesByThread()) n += k;
  return n;
}

// Runs `then` once the process has settled: a second in which its threads
// woke no more than for this clock. A start-up on a loaded machine runs on
// past any fixed wait, and its tail is no idle wake-up. At most 30 s.
void whenSettled(QObject* owner, std::function<void()> then) {
  auto last = std::make_shared<long long>(allSwitches());
  auto waited = std::make_shared<int>(0);
  auto* clock = new QTimer(owner);
  clock->setInterval(1000);
  QObject::connect(clock, &QTimer::timeout, owner, [=] {
    long long now = allSwitches();
    bool quiet = now - *last <= 2;
    *last = now;
    if (!quiet && ++*waited < 30) return;
    clock->stop();
    clock->deleteLater();
    std::printf("settled_after_s %d\n", *waited + 1);
    then();
  });
  clock->start();
}

// The wake-ups of every thread from now until `seconds` have passed, printed.
void countWakeups(QObject* owner, int seconds, std::function<void()> then) {
  auto before = std::make_shared<std::map<std::string, long long>>(switchesByThread());
  QTimer::singleShot(seconds * 1000, owner, [before, seconds, then = std::move(then)] {
    std::map<std::string, long long> after = switchesByThread();
    // Thread by thread: a thread that ended meanwhile takes its count with it.
    long long n = 0;
    for (const auto& [t, k] : after) n += k - (before->count(t) ? (*before)[t] : 0);
    std::printf("idle_seconds %d\nwakeups %lld\nwakeups_per_second %.2f\n", seconds, n,
                static_cast<double>(n) / seconds);
    for (const auto& [t, k] : after)
      if (k - (before->count(t) ? (*before)[t] : 0) > 0)
        std::printf("  thread %s: %lld\n", t.c_str(), k - (before->count(t) ? (*before)[t] : 0));
    std::fflush(stdout);
    then();
  });
}

int idleBare(int seconds) {
  QMainWindow w;
  w.resize(640, 480);
  w.show();
  whenSettled(&w, [&w, seconds] { countWakeups(&w, seconds, [] { std::_Exit(0); }); });
  return QApplication::exec();
}

void bodyOfFour() {
  for (int i = 0; i < 4; ++i) rt::start(BROWSEBEGINNING, 25000);
  rt::WindowDef d;
  d.title = "body";
  rt::Window body(d);
  body.open();
  while (body.accept()) {
  }
}

int listsSeen = 0, listsShowing = 0;

// Whether every browse list shows `name`.
bool allShow(const std::string& name) {
  int lists = 0, showing = 0;
  for (rt::Window* w : rt::openWindows()) {
    if (w->title() != "Beginning Browse Exercise") continue;
    ++lists;
    const rt::ListSource* q = w->control(BB_LIST).from;
    for (int r = 1; q && r <= q->records(); ++r)
      if (q->cell(r, 1).rfind(name, 0) == 0) {
        ++showing;
        break;
      }
  }
  listsSeen = lists;
  listsShowing = showing;
  return lists == 4 && showing == 4;
}

int idle(int seconds, const char* station) {
  qtb::QtBackend backend;
  const std::string db = (files::dataFolder() / "RECIPE.db").string();
  // The list's second row renamed so that it stays where it is (a reload
  // keeps the highlighted first row on its row).
  static std::string name;
  static long long changedAt = 0;
  auto* poll = new QTimer(&backend);
  QObject::connect(poll, &QTimer::timeout, [&] {
    if (!allShow(name)) {
      if ((nowNs() - changedAt) > 5'000'000'000LL) {
        std::printf("change_shown_ms never (5 s): %d lists, %d show it\n", listsSeen, listsShowing);
        std::fflush(stdout);
        std::_Exit(1);
      }
      return;
    }
    std::printf("change_shown_ms %.1f\n", (nowNs() - changedAt) / 1e6);
    std::fflush(stdout);
    std::_Exit(0);
  });
  // Settled; then the idle span; then the other process's change.
  whenSettled(&backend, [&, seconds] { countWakeups(&backend, seconds, [&] {
    std::string second;
    for (rt::Window* w : rt::openWindows())
      if (w->title() == "Beginning Browse Exercise" && w->control(BB_LIST).from)
        second = w->control(BB_LIST).from->cell(2, 1);
    second.erase(second.find_last_not_of(' ') + 1);
    name = second + " (probe)";
    changedAt = nowNs();
    QProcess::execute(QString::fromUtf8(station),
                      {QString::fromStdString(db), QString::fromStdString("UPDATE RECIPE SET NAME = '" + name +
                                                                          "' WHERE NAME = '" + second + "'")});
    poll->start(2);
  }); });
  return backend.run(bodyOfFour);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* x = std::getenv("DISPLAY");
  if (!std::getenv("QT_QPA_PLATFORM") && (!x || !*x)) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string mode = argv[1];
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  if (mode == "idle") return idle(std::atoi(argv[2]), argc > 3 ? argv[3] : "sql_station");
  if (mode == "idle-bare") return idleBare(std::atoi(argv[2]));
  if (mode != "start") return 2;
  const std::string what = argv[2];
  FirstFrame first(what == "welcome" ? QString::fromStdString(SplashDef().title) : QString());
  app.installEventFilter(&first);
  if (what == "minimal") {
    QMainWindow w;
    w.resize(640, 480);
    w.show();
    return app.exec();
  }
  // As main.cpp starts the program, under a name of its own so that it
  // never hands over to a running copy.
  QApplication::setApplicationName(QStringLiteral("vantor-demo"));
  QApplication::setDesktopFileName(QStringLiteral("vantor-demo"));
  if (!std::getenv("QUIET_NO_ICON")) QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vantor-demo")));
  qtb::SingleInstance instance(QStringLiteral("vantor-quiet-probe-") + QString::number(QCoreApplication::applicationPid()));
  if (instance.handOver()) return 0;
  BeforeFirstOpen([] {
    std::string report;
    MakeSampleData(rt::resourcePath("sampledata"), report);
  });
  InstallExerciseCommands();
  InstallGraphCommands();
  qtb::QtBackend backend;
  return backend.run(PROGRAM);
}
