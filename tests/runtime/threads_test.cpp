// Cooperative threads, the baton, posted events and same-thread windows.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/desk.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window_backend.h"

using namespace rt;

namespace {

// The button is control 1, the number the tests post to and compare with field(). The title is
// what desk.window() finds a window by, so windows open together in one test need different
// titles.
WindowDef oneButton(const std::string& title) {
  WindowDef d;
  d.title = title;
  d.w = 100;
  d.h = 50;
  ControlDef b;
  b.kind = ControlKind::Button;
  b.id = "?GO";
  b.text = "&Go";
  b.x = 10;
  b.y = 10;
  b.w = 40;
  b.h = 14;
  d.controls.push_back(b);
  return d;
}

// A log written from runtime threads; the mutex only protects the vector
// itself, it is not what keeps the threads apart.
struct Log {
  std::mutex m;
  std::vector<std::string> lines;
  void add(const std::string& s) {
    std::lock_guard g(m);
    lines.push_back(s);
  }
};

}  // namespace

// The body returns at once, so thread 1 has already ended when start() gives back its number. The
// -1 in seen tells a body that never ran from the 0 that rt::thread() gives outside the runtime.
TEST(Threads, NumbersStartAtOneAndTheFirstRunsTheBody) {
  hl::Desk desk;
  int seen = -1;
  int id = desk.start([&] { seen = rt::thread(); });
  EXPECT_EQ(id, 1);
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(desk.finished()) << "the end of thread 1 ends the program";
  EXPECT_EQ(rt::thread(), 0) << "the test thread is not a runtime thread";
}

TEST(Threads, TwoThreadsInterleaveOnlyAtAccept) {
  hl::Desk desk;
  Log log;
  // The name is copied into the inner lambda because that lambda runs after this one has returned.
  // The log is taken by reference and outlives the threads' work.
  auto worker = [&](const std::string& name) {
    return [&, name] {
      Window w(oneButton(name));
      w.open();
      while (w.accept()) {
        if (w.event() != EVENT_ACCEPTED) continue;
        // If another thread ran at the same time its lines would land
        // between these two.
        log.add(name + "+");
        // Holds the handler up between its two lines, which gives the other thread time to get in
        // between if anything let it run.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        log.add(name + "-");
      }
    };
  };
  desk.start([&] {
    rt::start(worker("A"));
    rt::start(worker("B"));
    // Thread 1 keeps a window of its own open, since its end would ask the workers' windows to
    // close before they had done their work.
    Window keep(oneButton("body"));
    keep.open();
    while (keep.accept()) {
    }
  });
  Window* a = desk.window("A");
  Window* b = desk.window("B");
  ASSERT_TRUE(a && b);
  for (int i = 0; i < 10; ++i) {
    a->post(EVENT_ACCEPTED, 1);
    b->post(EVENT_ACCEPTED, 1);
  }
  // Lets both threads work off their posted events before the log is read: 2 windows, 10 events
  // and 2 lines for each event make 40.
  desk.settle();
  ASSERT_EQ(log.lines.size(), 40u);
  int countA = 0, countB = 0;
  // The lines are taken in pairs; the count of 40 checked above keeps i + 1 in range. For "A+" the
  // partner must be "A-", so a "B+" in between fails here.
  for (std::size_t i = 0; i < log.lines.size(); i += 2) {
    const std::string& open = log.lines[i];
    const std::string& close = log.lines[i + 1];
    ASSERT_EQ(open.back(), '+') << "line " << i;
    ASSERT_EQ(close, open.substr(0, 1) + "-") << "a handler was interrupted at line " << i;
    (open[0] == 'A' ? countA : countB)++;
  }
  EXPECT_EQ(countA, 10);
  EXPECT_EQ(countB, 10);
}

// The third argument of rt::post() is the number rt::start() returned. Both windows have a control
// 1, so the thread number noted in the handler is what shows that the event went to the receiver
// and not to the sender's own button.
TEST(Threads, AnEventPostedToAnotherThreadsControlReachesThatControl) {
  hl::Desk desk;
  int gotField = 0, gotEvent = 0, gotThread = 0;
  int receiver = 0;
  desk.start([&] {
    receiver = rt::start([&] {
      Window w(oneButton("receiver"));
      w.open();
      while (w.accept()) {
        // Lets through just the program's own events, so the ordinary ones of opening and focus do
        // not overwrite what was noted.
        if (w.event() >= EVENT_USER) {
          gotField = w.field();
          gotEvent = w.event();
          gotThread = rt::thread();
        }
      }
    });
    Window w(oneButton("sender"));
    w.open();
    while (w.accept()) {
      if (w.event() == EVENT_ACCEPTED) rt::post(EVENT_USER + 3, 1, receiver);
    }
  });
  desk.click(desk.window("sender"), "?GO");
  EXPECT_EQ(gotEvent, EVENT_USER + 3);
  EXPECT_EQ(gotField, 1);
  EXPECT_EQ(gotThread, receiver);
  EXPECT_NE(receiver, 1);
}

// The form's loop runs inside the caller's handler, so the caller cannot get back to its own
// accept() until the form's block is left. The order of the events list shows this: the form's
// entry lies between the caller's two clicks.
TEST(Threads, AFormOnTheSameThreadHoldsTheCallerUntilItCloses) {
  hl::Desk desk;
  std::vector<std::string> events;
  bool formReturned = false;
  desk.start([&] {
    Window w(oneButton("caller"));
    w.open();
    while (w.accept()) {
      if (w.event() == EVENT_GAINFOCUS) events.push_back("caller gained focus");
      if (w.event() == EVENT_ACCEPTED && w.field() == 1) {
        events.push_back("caller go");
        // The form runs its own loop on this thread; the caller's loop
        // resumes only when it returns.
        Window form(oneButton("form"));
        form.open();
        while (form.accept()) {
          if (form.event() == EVENT_ACCEPTED) {
            events.push_back("form go");
            // Ends the form's loop. The form is not closed by name: it goes when its block ends,
            // and after that desk.window("form") finds nothing.
            form.post(EVENT_CLOSEWINDOW);
          }
        }
        formReturned = true;
      }
    }
  });
  Window* caller = desk.window("caller");
  desk.click(caller, "?GO");
  // The click returns once the form waits in its own accept(), so the form can be looked up right
  // away.
  Window* form = desk.window("form");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(rt::isHeld(*caller)) << "the caller looks disabled while the form is up";
  desk.click(caller, "?GO");  // ignored: the caller waits
  EXPECT_EQ(events, std::vector<std::string>({"caller go"}));
  desk.click(form, "?GO");
  EXPECT_TRUE(formReturned);
  EXPECT_EQ(desk.window("form"), nullptr);
  EXPECT_FALSE(rt::isHeld(*caller));
  desk.click(caller, "?GO");
  // Guards the indexing below. Entry 0 is the first "caller go"; the click made while the caller
  // was held left no entry.
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[1], "form go");
  EXPECT_EQ(events[2], "caller gained focus");
  EXPECT_EQ(events[3], "caller go");
  // The caller handles events again: a second form opens.
  EXPECT_NE(desk.window("form"), nullptr);
}

TEST(Threads, CloseWindowEndsTheLoopUnlessTheProcedureCycles) {
  hl::Desk desk;
  int closeRequests = 0;
  bool ended = false;
  bool openAfterLoop = false;
  desk.start([&] {
    Window w(oneButton("stubborn"));
    w.open();
    while (w.accept()) {
      // cycle() takes the close request back and the loop goes on. The count rises on close
      // requests alone, because && stops early on other events: the first gives 1 and is refused,
      // the second gives 2 and lets accept() return false.
      if (w.event() == EVENT_CLOSEWINDOW && ++closeRequests == 1) w.cycle();
    }
    // Still up, so the procedure can save where it was before closing it.
    openAfterLoop = w.isOpen() && currentWindow() == &w;
    // The end of the loop leaves the window open and current; this call is what takes it down.
    w.close();
    ended = true;
  });
  Window* w = desk.window("stubborn");
  desk.close(w);
  EXPECT_FALSE(ended);
  EXPECT_NE(desk.window("stubborn"), nullptr);
  desk.close(w);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(openAfterLoop);
  EXPECT_EQ(closeRequests, 2);
  EXPECT_TRUE(desk.finished());
}

// The end of thread 1 does not cut the others off. It sends their windows a close request, and the
// program is finished when the last window has gone, which here takes a second request to the
// stubborn one.
TEST(Threads, WhenTheFirstThreadEndsEveryOtherWindowIsAskedToCloseFirst) {
  hl::Desk desk;
  Log log;
  int stubbornAsked = 0;
  desk.start([&] {
    // A window holding a form of its own thread, both of which close when asked.
    rt::start([&] {
      // The inner window is opened from the outer one's handler, so the outer loop is held until
      // the inner one has closed. That is why "inner closed" must be logged first.
      Window outer(oneButton("outer"));
      outer.open();
      while (outer.accept()) {
        if (outer.event() != EVENT_OPENWINDOW) continue;
        Window inner(oneButton("inner"));
        inner.open();
        while (inner.accept()) {
        }
        inner.close();
        log.add("inner closed");
      }
      outer.close();
      log.add("outer closed");
    });
    // A window that keeps itself open the first time it is asked.
    rt::start([&] {
      Window w(oneButton("stubborn"));
      w.open();
      while (w.accept())
        if (w.event() == EVENT_CLOSEWINDOW && ++stubbornAsked == 1) w.cycle();
      w.close();
      log.add("stubborn closed");
    });
    Window w(oneButton("main"));
    w.open();
    while (w.accept())
      if (w.event() == EVENT_ACCEPTED) w.post(EVENT_CLOSEWINDOW);
    w.close();
    log.add("main ended");
  });
  ASSERT_NE(desk.window("inner"), nullptr);
  ASSERT_NE(desk.window("stubborn"), nullptr);
  desk.click(desk.window("main"), "?GO");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"main ended", "inner closed", "outer closed"}))
      << "the form first, then the window under it, each by its own close path";
  EXPECT_EQ(stubbornAsked, 1) << "asked once";
  EXPECT_FALSE(desk.finished()) << "the program goes on while a window stays";
  // This is the second request, so the count becomes 2, cycle() is not called and the loop ends.
  desk.close(desk.window("stubborn"));
  EXPECT_EQ(log.lines.back(), "stubborn closed");
  EXPECT_TRUE(desk.finished());
}

TEST(Threads, HaltEndsEveryThreadAtOnce) {
  hl::Desk desk;
  bool afterHalt = false;
  bool otherUnwound = false;
  // Lives on the other thread's stack and sets its flag when destroyed, which shows that the stack
  // was unwound and not just dropped.
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };
  desk.start([&] {
    rt::start([&] {
      Guard g{&otherUnwound};
      Window w(oneButton("other"));
      w.open();
      while (w.accept()) {
      }
    });
    Window w(oneButton("main"));
    w.open();
    while (w.accept()) {
      if (w.event() == EVENT_ACCEPTED) {
        // Does not return to the handler, so the line after it must stay unreached.
        rt::halt(3, "Disk Error");
        afterHalt = true;
      }
    }
  });
  desk.click(desk.window("main"), "?GO");
  EXPECT_TRUE(desk.finished());
  EXPECT_TRUE(desk.halted());
  EXPECT_EQ(desk.exitCode(), 3);
  EXPECT_EQ(desk.haltText(), "Disk Error");
  EXPECT_FALSE(afterHalt);
  // Called here and not left to the end of the test: the flag has to be read after the unwinding,
  // and it is a local that is destroyed before desk.
  rt::shutdown();
  EXPECT_TRUE(otherUnwound) << "the other thread unwinds when the program ends";
}

TEST(Threads, AStackRequestBelowTheFloorStillRunsRealCode) {
  hl::Desk desk;
  std::string s;
  desk.start([&] {
    rt::start(
        [&] {
          // A few hundred KB of stack would overflow a literal 25,000 bytes.
          char buffer[200000];
          // Writes to the whole buffer, so the 200,000 bytes of stack are really used, eight times
          // the 25,000 asked for. The values repeat from 'a' to 'z', so the first 26 make the
          // alphabet.
          for (std::size_t i = 0; i < sizeof buffer; ++i) buffer[i] = static_cast<char>('a' + i % 26);
          s.assign(buffer, 26);
        },
        25000);
    Window w(oneButton("body"));
    w.open();
    while (w.accept()) {
    }
  });
  EXPECT_EQ(s, "abcdefghijklmnopqrstuvwxyz");
}
