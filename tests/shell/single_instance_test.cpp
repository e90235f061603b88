// One copy per user: the real program, twice, on a real X display with a
// window manager.
#include "real_desktop.h"

using namespace realdesk;
using namespace std::chrono_literals;

namespace {
class SingleInstance : public RealDesktop {};
}  // namespace

TEST_F(SingleInstance, ASecondStartBringsTheRunningFrameBackAndEnds) {
  pid_t first = startDemo();
  ASSERT_TRUE(waitForFrames(1)) << "the first copy shows its frame";
  std::string frame = frames().front();
  x("xdotool windowminimize --sync " + frame);
  std::this_thread::sleep_for(300ms);
  bool couldMinimize = minimized(frame);

  pid_t second = startDemo();
  EXPECT_EQ(waitExit(second, 10s), 0) << "the second copy ends with exit code 0";
  demos_.back() = -1;
  EXPECT_EQ(waitExit(first, 300ms), -1) << "the first copy runs on";
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(frames().size(), 1u) << "no second frame";
  if (couldMinimize) EXPECT_FALSE(minimized(frame)) << "the running frame is restored";
  else std::printf("(no window manager to minimise with: only the hand-over was checked)\n");
}

TEST_F(SingleInstance, ACrashedCopyLeavesNothingThatStopsTheNextStart) {
  pid_t first = startDemo();
  ASSERT_TRUE(waitForFrames(1));
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  demos_.clear();
  ASSERT_TRUE(waitForFrames(0));
  bool leftover = false;
  for (const auto& e : fs::directory_iterator(dir_ / "run")) leftover |= e.path().extension() == ".instance";
  EXPECT_TRUE(leftover) << "the killed copy left its socket behind";

  pid_t next = startDemo();
  EXPECT_EQ(waitExit(next, 1500ms), -1) << "the next start does not mistake the leftover for a running copy";
  EXPECT_TRUE(waitForFrames(1));
}
