// The frame has the keyboard once the welcome box is gone, at every start:
// the real program under a window manager, started again and again, opens
// the browse menu from the keyboard without a click on the frame first.
#include "real_desktop.h"

using namespace realdesk;
using namespace std::chrono_literals;

namespace {

class StartKeyboard : public RealDesktop {};

}  // namespace

TEST_F(StartKeyboard, AltBOpensTheBrowseMenuAfterEveryStart) {
  if (wm_ <= 0) GTEST_SKIP() << "openbox is needed: without a window manager nobody hands the keyboard over";
  for (int start = 1; start <= 10; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    pid_t p = startDemo();
    ASSERT_TRUE(waitForWindows("Vantor Templates Demo", 1)) << "the welcome box shows";
    // As a user types on: Return for the box once it has the keyboard, and
    // on to the menu once the frame has it. (Keys typed before the frame
    // has it go nowhere, however soon it would get it: how soon is the
    // machine's load, not the program.)
    ASSERT_TRUE(waitForFocus("Vantor Templates Demo")) << "the welcome box has the keyboard";
    x("xdotool key Return");
    EXPECT_TRUE(waitForFocus(kFrame)) << "the frame has the keyboard once the box is gone";
    x("xdotool key --delay 60 alt+b b");
    EXPECT_TRUE(waitForWindows("Beginning Browse Exercise", 1)) << "Alt+B reached the frame's menu";
    stop(p);
    demos_.clear();
    ASSERT_TRUE(waitForFrames(0));
    if (HasFailure()) break;
  }
}
