// A host thread outside the runtime calling the library never runs beside a
// runtime thread: it waits for a turn of the baton.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "chart_fixture.h"
#include "platform/runtime/window.h"

using namespace charttest;

// Lets a plain std::thread call the library while a runtime window is busy, and checks that
// neither cuts into the other. The window compares the staging count at both ends of its turn,
// while the test thread keeps posting events and settling the desk so that turns go round.
TEST_F(ChartTest, AHostThreadsCallsWaitForTheirTurn) {
  constexpr int kCalls = 40;
  int intrusions = 0;
  int handled = 0;
  desk.start([&] {
    rt::WindowDef def;
    def.title = "Graph";
    rt::Window w(def);
    w.open();
    while (w.accept()) {
      if (w.event() != rt::EVENT_USER) continue;
      // Within one turn nobody else may touch the staging data.
      int before = gk::StagingQueue.records();
      // The pause gives the host thread time to cut in; without it an overlap could easily go
      // unseen.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (gk::StagingQueue.records() != before) ++intrusions;
      ++handled;
    }
  });
  std::atomic<bool> done{false};
  std::atomic<int> threadSeen{0};
  std::thread host([&] {
    for (std::int32_t point = 1; point <= kCalls; ++point) {
      std::int32_t set = 1;
      GK_ADDDATA(1, &set, &point, "5");
    }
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
  EXPECT_EQ(intrusions, 0) << "a host call ran in the middle of a runtime thread's turn";
  EXPECT_GT(handled, 0);
  EXPECT_EQ(gk::StagingQueue.records(), kCalls);
  EXPECT_EQ(threadSeen, 0) << "the host thread is itself again after its calls";
}

TEST_F(ChartTest, AHostThreadsMessageWaitsForItsAnswer) {
  std::atomic<bool> done{false};
  std::thread host([&] {
    GK_ADDDATA(1, nullptr, nullptr, "5");  // shows a message box
    done = true;
  });
  // The test must keep settling the desk until the call returns. Joining at once would hang,
  // because the host thread is waiting for an answer to its box.
  while (!done) {
    desk.settle();
    std::this_thread::yield();
  }
  host.join();
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "Set Number Not Passed to Add Data Function");
  EXPECT_NE(desk.asked()[0].thread, 0) << "asked as a runtime thread, which waits for the answer";
}
