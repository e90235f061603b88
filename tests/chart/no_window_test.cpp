// The calls that need a graph control of the calling thread's window, made
// where there is none: each says so and does nothing. A runtime thread
// without a window is told in a box; a host thread outside the runtime on
// standard error at once, without waiting for a turn it may never get.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "chart_fixture.h"

using namespace charttest;

namespace {

struct Call {
  const char* name;
  std::function<void()> call;
};

const Call kCalls[] = {
    {"GK_DISPLAYGRAPH", [] { GK_DISPLAYGRAPH(9, nullptr); }},
    {"GK_COPYTOCLIPBOARD", [] { GK_COPYTOCLIPBOARD(9, nullptr); }},
    {"GK_SETTOOLBOX", [] { GK_SETTOOLBOX(9, nullptr); }},
    {"GK_SAVEIMAGE", [] { GK_SAVEIMAGE(9, ""); }},
};

std::string Said(const char* name) {
  return std::string(name) + " Called From a Thread Without a Window - Graph Control 9 Not Found";
}

}  // namespace

TEST_F(ChartTest, WindowCallsOnARuntimeThreadWithoutAWindowSaySo) {
  for (const Call& c : kCalls) {
    SCOPED_TRACE(c.name);
    desk.start(c.call);
    desk.settle();
    EXPECT_EQ(Messages(), std::vector<std::string>{Said(c.name)});
  }
  EXPECT_EQ(QN_GKW_GRAPHTHREAD, 0) << "GK_SETTOOLBOX handed nothing to the toolbox";
}

TEST_F(ChartTest, WindowCallsOnAHostThreadSaySoAtOnce) {
  for (const Call& c : kCalls) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    // No settle while it runs: the call must not wait for a turn.
    std::thread host(c.call);
    host.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "QNGKWRAP: " + Said(c.name) + "\n");
    EXPECT_TRUE(Messages().empty());
  }
}
