// Running an outside program and waiting for it: its exit status comes back,
// and the other threads run while one waits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/scheduler.h"

using namespace std::chrono_literals;

namespace {

// A backend that runs programs for real (rt::Backend's own way) and pumps
// whenever it is woken, as a real event loop does.
class PumpingBackend : public rt::Backend {
 public:
  PumpingBackend() { rt::setBackend(this); }
  ~PumpingBackend() override {
    rt::shutdown();
    rt::setBackend(nullptr);
  }
  void modal(const rt::ModalRequest& r) override { rt::answer(r.thread, 0); }
  void wake() override {
    std::lock_guard g(m_);
    woken_ = true;
    cv_.notify_all();
  }
  // Runs `body` as the first thread until it ends; false after two minutes.
  bool run(rt::Procedure body) {
    rt::start(std::move(body));
    auto until = std::chrono::steady_clock::now() + 120s;
    while (!rt::finished()) {
      rt::pump();
      std::unique_lock lk(m_);
      if (!cv_.wait_until(lk, until, [&] { return woken_; })) return false;
      woken_ = false;
    }
    return true;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool woken_ = false;
};

}  // namespace

TEST(ProgramWait, TheExitStatusComesBack) {
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {"success", "true", {}, 0},
      {"a status of its own", "sh", {"-c", "exit 3"}, 3},
      {"arguments reach it as they are", "sh", {"-c", "test \"$0\" = 'a b;c'", "a b;c"}, 0},
      {"no such program", "no-such-program-for-this-test", {}, -1},
      {"ended by a signal", "sh", {"-c", "kill -9 $$"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PumpingBackend backend;
    int status = 99;
    ASSERT_TRUE(backend.run([&] { status = rt::runProgramAndWait(c.program, c.args); }));
    EXPECT_EQ(status, c.status);
  }
}

TEST(ProgramWait, OtherThreadsRunWhileOneWaits) {
  PumpingBackend backend;
  std::vector<std::string> order;
  // The program ends once the other thread has run (a minute at most):
  // a fixed pause would race the other thread on a loaded machine.
  const std::filesystem::path ran =
      std::filesystem::path(::testing::TempDir()) / ("program-wait-" + std::to_string(::getpid()));
  std::filesystem::remove(ran);
  ASSERT_TRUE(backend.run([&] {
    rt::start([&] {
      order.push_back("the other thread ran");
      std::ofstream{ran};
    });
    int status = rt::runProgramAndWait(
        "sh", {"-c", "for i in $(seq 6000); do [ -e \"$0\" ] && break; sleep 0.01; done; exit 5", ran.string()});
    order.push_back("the wait ended with " + std::to_string(status));
  }));
  std::filesystem::remove(ran);
  EXPECT_EQ(order, (std::vector<std::string>{"the other thread ran", "the wait ended with 5"}));
}
