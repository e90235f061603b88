// Host threads outside the runtime calling the library: the calls that show
// windows, use the graph file or post events wait for a turn of the baton and
// never run beside a runtime thread; the data calls need no turn, so a window
// thread may wait for the workers that make them, and no two library calls
// ever run at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "chart/serial.h"
#include "chart_fixture.h"
#include "platform/runtime/window.h"

using namespace charttest;

namespace {

// A runtime window that, on every user event, looks at a piece of the
// library's state twice within one turn and counts the times it changed.
struct Watcher {
  int intrusions = 0;
  int handled = 0;
};

}  // namespace

TEST_F(ChartTest, AHostThreadsTurnCallsWaitForTheirTurn) {
  constexpr int kCalls = 40;
  Watcher watch;
  desk.start([&] {
    rt::WindowDef def;
    def.title = "Graph";
    rt::Window w(def);
    w.open();
    while (w.accept()) {
      if (w.event() != rt::EVENT_USER) continue;
      // Without the library's lock: only the baton keeps a host's turn
      // call out of this turn.
      int before = QN_GKW_ACTIVETHREADS;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (QN_GKW_ACTIVETHREADS != before) ++watch.intrusions;
      ++watch.handled;
    }
  });
  std::atomic<bool> done{false};
  std::atomic<int> threadSeen{-1};
  std::thread host([&] {
    for (int n = 1; n <= kCalls; ++n) GK_SETGRAPHTHREAD(1, 1000 + n);
    threadSeen = rt::thread();
    done = true;
  });
  rt::Window* w = desk.window("Graph");
  ASSERT_NE(w, nullptr);
  for (int round = 0; !done && round < 20000; ++round) {
    w->post(rt::EVENT_USER);
    desk.settle();
  }
  host.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(watch.intrusions, 0) << "a host call ran in the middle of a runtime thread's turn";
  EXPECT_GT(watch.handled, 0);
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, kCalls);
  EXPECT_EQ(threadSeen, 0) << "the host thread is itself again after its calls";
}

TEST_F(ChartTest, AHostThreadsDataCallsNeverRunInsideAnotherLibraryCall) {
  constexpr int kCalls = 200;
  Watcher watch;
  std::atomic<bool> done{false};
  desk.start([&] {
    rt::WindowDef def;
    def.title = "Graph";
    rt::Window w(def);
    w.open();
    while (w.accept()) {
      if (w.event() != rt::EVENT_USER) continue;
      // As inside any library call: the staging data stays as it is.
      gk::LibraryHold hold;
      int before = gk::StagingQueue.records();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (gk::StagingQueue.records() != before) ++watch.intrusions;
      ++watch.handled;
    }
  });
  std::thread host([&] {
    for (std::int32_t point = 1; point <= kCalls; ++point) {
      std::int32_t set = 1;
      GK_ADDDATA(1, &set, &point, "5");
    }
    done = true;
  });
  rt::Window* w = desk.window("Graph");
  ASSERT_NE(w, nullptr);
  for (int round = 0; !done && round < 20000; ++round) {
    w->post(rt::EVENT_USER);
    desk.settle();
  }
  host.join();
  EXPECT_EQ(watch.intrusions, 0) << "a host's data call ran inside another library call";
  EXPECT_GT(watch.handled, 0);
  EXPECT_EQ(gk::StagingQueue.records(), kCalls);
}

// The host's window thread starts four workers that add a set each and
// waits for them (join()) while it holds the baton: the workers' calls must
// not wait for a turn that never comes.
TEST_F(ChartTest, AWindowThreadJoiningItsWorkersEnds) {
  constexpr int kWorkers = 4;
  std::atomic<bool> joined{false};
  // A hang cannot be unwound: the stuck threads hold the scheduler.
  std::thread watchdog([&] {
    for (int i = 0; i < 2400 && !joined; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!joined) {
      std::fprintf(stderr, "the window thread never came back from join(): the workers wait for a turn\n");
      std::fflush(stderr);
      std::_Exit(1);
    }
  });
  desk.start([&] {
    rt::WindowDef def;
    def.title = "Graph";
    rt::Window w(def);
    w.open();
    GK_CLEARDATA();
    std::vector<std::thread> workers;
    for (std::int32_t k = 1; k <= kWorkers; ++k)
      workers.emplace_back([k] {
        GK_ADDDATA(1, &k, nullptr, "1|2|3");
        GK_ADDDATA(3, &k, nullptr, "Worker");
      });
    for (std::thread& t : workers) t.join();
    joined = true;
  });
  desk.settle();
  watchdog.join();
  ASSERT_TRUE(joined);
  EXPECT_EQ(gk::StagingQueue.records(), kWorkers * 4);
  EXPECT_EQ(GK_GETGRAPHTHREAD(1), 0);
}

TEST_F(ChartTest, AHostThreadsDataMessageGoesToStandardError) {
  testing::internal::CaptureStderr();
  std::thread host([] { GK_ADDDATA(1, nullptr, nullptr, "5"); });
  host.join();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "QNGKWRAP: Set Number Not Passed to Add Data Function\n");
  EXPECT_TRUE(desk.asked().empty()) << "no box: a box needs a turn the thread may never get";
}

TEST_F(ChartTest, AHostThreadsTurnCallsMessageWaitsForItsAnswer) {
  std::atomic<bool> done{false};
  std::thread host([&] {
    GK_SETGRAPHTHREAD(1, 5);
    GK_DELETEGRAPH(3, "nowhere.gph", nullptr);  // no file: shows a message box
    done = true;
  });
  while (!done) {
    desk.settle();
    std::this_thread::yield();
  }
  host.join();
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Error Opening File");
  EXPECT_NE(desk.asked()[0].thread, 0) << "asked as a runtime thread, which waits for the answer";
}
