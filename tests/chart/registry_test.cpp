// The graph-thread registry: GK_SETGRAPHTHREAD and GK_GETGRAPHTHREAD, with
// graph windows on real runtime threads.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "chart/queue_rows.h"
#include "chart_fixture.h"
#include "platform/runtime/window.h"

using namespace charttest;

namespace {

// Registers graph threads and reads them back by position, first with plain numbers and then with
// windows on runtime threads. GK_SETGRAPHTHREAD takes 1 to add and -1 to remove; the other actions
// tried leave the list alone. The reading loops run to QN_GKW_ACTIVETHREADS, so they are only as
// good as that count, which several tests therefore check by itself. Registering also posts
// evToolboxState to the thread, and GraphWindows counts those events to show who was told.
std::vector<int> Registered() {
  std::vector<int> threads;
  for (int i = 1; i <= QN_GKW_ACTIVETHREADS; ++i) threads.push_back(GK_GETGRAPHTHREAD(i));
  return threads;
}

// Serves the graph windows and the frame alike. The button closes a graph window, but in the frame
// it just triggers the action under test, because the frame's loop posts no close.
rt::WindowDef GraphWindowDef(const std::string& title) {
  rt::WindowDef d;
  d.title = title;
  d.controls.push_back(rt::control(rt::ControlKind::Button, "?CLOSE", "Close", 4, 4, 40, 14));
  return d;
}

// A graph window as a host writes one: registers on open, counts the toolbox
// state events it receives, unregisters when it closes.
struct GraphWindows {
  // Window threads write this and the test reads it without a lock, relying on the runtime to let
  // one thread run at a time.
  std::map<int, int> toolboxStates;  // thread -> evToolboxState received

  // The procedure keeps a pointer to this object, so the object must outlive the windows started
  // from it. The title is copied.
  rt::Procedure window(const std::string& title) {
    return [this, title] {
      rt::Window w(GraphWindowDef(title));
      w.open();
      while (w.accept()) {
        if (w.event() == rt::EVENT_OPENWINDOW) GK_SETGRAPHTHREAD(1, rt::thread());
        if (w.event() == evToolboxState) ++toolboxStates[rt::thread()];
        if (w.event() == rt::EVENT_ACCEPTED) w.post(rt::EVENT_CLOSEWINDOW);
      }
      // Placed after the loop, so the thread is removed however the window came to close.
      GK_SETGRAPHTHREAD(-1, rt::thread());
    };
  }
};

// The toolbox's walk over the registered windows when it opens or closes.
void TellEveryGraphWindow() {
  for (int i = 1; i <= QN_GKW_ACTIVETHREADS; ++i) rt::post(evToolboxState, 0, GK_GETGRAPHTHREAD(i));
}

}  // namespace

TEST_F(ChartTest, ThreadsComeBackInAscendingOrder) {
  GK_SETGRAPHTHREAD(1, 7);
  GK_SETGRAPHTHREAD(1, 3);
  GK_SETGRAPHTHREAD(1, 5);
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 3);
  EXPECT_EQ(GK_GETGRAPHTHREAD(1), 3);
  EXPECT_EQ(GK_GETGRAPHTHREAD(2), 5);
  EXPECT_EQ(GK_GETGRAPHTHREAD(3), 7);
  EXPECT_EQ(GK_GETGRAPHTHREAD(4), 0);
  EXPECT_EQ(GK_GETGRAPHTHREAD(0), 0);
  EXPECT_EQ(GK_GETGRAPHTHREAD(-1), 0);
  // 65536 + 2 keeps just its low 16 bits, which are 2, and so finds the second thread.
  EXPECT_EQ(GK_GETGRAPHTHREAD(65536 + 2), 5) << "the index is used as a 16-bit value";
}

TEST_F(ChartTest, RegisteringTwiceKeepsOneEntry) {
  GK_SETGRAPHTHREAD(1, 4);
  GK_SETGRAPHTHREAD(1, 4);
  EXPECT_EQ(Registered(), std::vector<int>{4});
}

TEST_F(ChartTest, OtherActionsOnlyRefreshTheCount) {
  GK_SETGRAPHTHREAD(1, 4);
  // The count is a plain variable that callers can overwrite. Even an action that changes nothing
  // must set it again from the list.
  QN_GKW_ACTIVETHREADS = 99;  // a host's stray write
  GK_SETGRAPHTHREAD(0, 5);
  GK_SETGRAPHTHREAD(2, 6);
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 1);
  EXPECT_EQ(Registered(), std::vector<int>{4});
}

TEST_F(ChartTest, UnregisteringRemovesOnlyThatThread) {
  GK_SETGRAPHTHREAD(1, 4);
  GK_SETGRAPHTHREAD(1, 8);
  GK_SETGRAPHTHREAD(-1, 6);  // not registered: nothing changes
  EXPECT_EQ(Registered(), (std::vector<int>{4, 8}));
  GK_SETGRAPHTHREAD(-1, 4);
  EXPECT_EQ(Registered(), std::vector<int>{8});
  GK_SETGRAPHTHREAD(-1, 8);
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 0);
  EXPECT_EQ(GK_GETGRAPHTHREAD(1), 0);
}

TEST_F(ChartTest, AFailedRegistrationSaysSoAndKeepsTheList) {
  GK_SETGRAPHTHREAD(1, 4);
  // Set after thread 4 is in, so the very next add is the one that fails.
  gk::gAddsBeforeFailure = 0;
  GK_SETGRAPHTHREAD(1, 9);
  EXPECT_EQ(Registered(), std::vector<int>{4});
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 1);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].text, "Error Adding Graph Thread: Insufficient Memory");
  EXPECT_EQ(desk.asked()[0].caption, "");
  EXPECT_EQ(desk.asked()[0].icon, rt::Icon::None);
  EXPECT_EQ(desk.asked()[0].buttons, rt::BUTTON_OK);
}

TEST_F(ChartTest, GraphWindowsOnTheirOwnThreadsRegisterAndHearTheToolbox) {
  GraphWindows graphs;
  std::vector<int> threads;
  desk.start([&] {
    threads.push_back(rt::start(graphs.window("Graph A")));
    threads.push_back(rt::start(graphs.window("Graph B")));
    threads.push_back(rt::start(graphs.window("Graph C")));
    rt::Window frame(GraphWindowDef("Frame"));
    frame.open();
    while (frame.accept()) {
      if (frame.event() == rt::EVENT_ACCEPTED) TellEveryGraphWindow();
    }
  });
  ASSERT_EQ(threads.size(), 3u);
  // Threads started one after another get rising numbers, so the sorted registry can be compared
  // with the order of starting.
  EXPECT_EQ(Registered(), threads) << "every window registered, in ascending order";
  for (int t : threads) EXPECT_EQ(graphs.toolboxStates[t], 1) << "thread " << t << " heard its registration";

  // The toolbox opens: every registered window hears it once more.
  desk.click(desk.window("Frame"), "?CLOSE");
  // One event came from registering and one from the frame's walk.
  for (int t : threads) EXPECT_EQ(graphs.toolboxStates[t], 2) << "thread " << t;

  // A window closes and unregisters; the others still hear the toolbox.
  desk.click(desk.window("Graph B"), "?CLOSE");
  EXPECT_EQ(Registered(), (std::vector<int>{threads[0], threads[2]}));
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 2);
  desk.click(desk.window("Frame"), "?CLOSE");
  EXPECT_EQ(graphs.toolboxStates[threads[0]], 3);
  // Thread B stays at 2, as it had left the registry before the second walk.
  EXPECT_EQ(graphs.toolboxStates[threads[1]], 2);
  EXPECT_EQ(graphs.toolboxStates[threads[2]], 3);

  desk.click(desk.window("Graph A"), "?CLOSE");
  desk.click(desk.window("Graph C"), "?CLOSE");
  EXPECT_EQ(QN_GKW_ACTIVETHREADS, 0);
}

// Registering a known thread adds no entry but still posts the event, so the window counts 2 while
// the registry holds one thread.
TEST_F(ChartTest, ARepeatedRegistrationTellsTheWindowAgain) {
  GraphWindows graphs;
  int graph = 0;
  desk.start([&] {
    graph = rt::start(graphs.window("Graph"));
    rt::Window frame(GraphWindowDef("Frame"));
    frame.open();
    while (frame.accept()) {
      if (frame.event() == rt::EVENT_ACCEPTED) GK_SETGRAPHTHREAD(1, graph);
    }
  });
  desk.click(desk.window("Frame"), "?CLOSE");
  EXPECT_EQ(graphs.toolboxStates[graph], 2);
  EXPECT_EQ(Registered(), std::vector<int>{graph});
}
