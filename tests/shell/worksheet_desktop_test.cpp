// Graph worksheets and their settings toolbox on a real desktop: where the
// window manager and the program put them, and which stands in front.
#include "real_desktop.h"

#include <algorithm>
#include <sstream>

using namespace realdesk;
using namespace std::chrono_literals;

namespace {

const char* kSplash = "Vantor Templates Demo";
const char* kWorksheet = "Graph Worksheet - \\[Untitled\\]";
const char* kToolbox = "Graph Settings";

class Worksheets : public RealDesktop {
 protected:
  void SetUp() override {
    RealDesktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (wm_ <= 0) GTEST_SKIP() << "openbox is needed: it frames, places and stacks the windows";
    startDemo();
    ASSERT_TRUE(waitForWindows(kSplash, 1)) << "the welcome box shows";
    keysTo(kSplash, "Return");
    ASSERT_TRUE(waitForWindows(kSplash, 0));
  }
  // Plotwell > New Graph on the frame, from the keyboard: File, then along
  // the menu bar to Plotwell.
  void newGraph(std::size_t count) {
    x("xdotool windowactivate --sync " + frames().front());
    keysTo(kFrame, "alt+f Right Right Right n");
    ASSERT_TRUE(waitForWindows(kWorksheet, count)) << "worksheet " << count;
    // The new worksheet takes the front in its own time; the next keys are
    // for the frame again (or for the worksheet).
    ASSERT_TRUE(waitUntil([&] { return x("xdotool getactivewindow getwindowname").rfind("Graph Worksheet", 0) == 0; }))
        << "worksheet " << count << " takes the front";
  }
  // Window ids as the window manager stacks them, the lowest first.
  std::vector<std::string> stacking() const {
    std::string out = x("xprop -root _NET_CLIENT_LIST_STACKING");
    std::vector<std::string> ids;
    std::size_t at = out.find('#');
    if (at == std::string::npos) return ids;
    std::stringstream list(out.substr(at + 1));
    std::string id;
    while (std::getline(list, id, ',')) {
      id.erase(std::remove(id.begin(), id.end(), ' '), id.end());
      id.erase(std::remove(id.begin(), id.end(), '\n'), id.end());
      ids.push_back(std::to_string(std::stoul(id, nullptr, 16)));
    }
    return ids;
  }
  int stackPlace(const std::string& id) const {
    std::vector<std::string> s = stacking();
    return static_cast<int>(std::find(s.begin(), s.end(), id) - s.begin());
  }
  std::string active() const {
    std::string out = x("xdotool getactivewindow");
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
};

}  // namespace

TEST_F(Worksheets, FifteenWorksheetsCascadeWithoutLeavingTheScreen) {
  for (std::size_t n = 1; n <= 15; ++n) newGraph(n);
  std::vector<std::string> ids = windows(kWorksheet);
  ASSERT_EQ(ids.size(), 15u);
  // The last one settles where it goes: the same place for half a second.
  Geometry last{};
  int still = 0;
  waitUntil([&] {
    Geometry now = geometry(ids.back());
    still = now.x == last.x && now.y == last.y && now.w == last.w && now.h == last.h ? still + 1 : 0;
    last = now;
    return still >= 5;
  });
  for (const std::string& id : ids) {
    Geometry g = geometry(id);
    EXPECT_GE(g.y, 0) << id;
    EXPECT_LE(g.y + g.h, 1024) << "worksheet " << id << " runs past the bottom of the screen";
    EXPECT_LE(g.x + g.w, 1280) << "worksheet " << id << " runs past the right of the screen";
  }
}

TEST_F(Worksheets, TheToolboxComesBackToTheFrontWithItsWorksheet) {
  newGraph(1);
  std::string sheet = window(kWorksheet);
  keysTo(kWorksheet, "alt+p g");  // the worksheet's Plotwell > Graph Settings
  ASSERT_TRUE(waitForWindows(kToolbox, 1));
  std::string toolbox = window(kToolbox);

  x("xdotool windowactivate --sync " + frames().front());
  ASSERT_TRUE(waitUntil([&] { return stackPlace(toolbox) < stackPlace(frames().front()); }))
      << "the frame went in front of the toolbox";

  // The user clicks the worksheet's graph.
  Geometry g = geometry(sheet);
  x("xdotool mousemove " + std::to_string(g.x + g.w - 30) + " " + std::to_string(g.y + g.h - 30) + " click 1");
  bool inFront = waitUntil(
      [&] { return stackPlace(toolbox) > stackPlace(sheet) && stackPlace(toolbox) > stackPlace(frames().front()); });
  EXPECT_TRUE(inFront) << "the toolbox stands over its worksheet and the frame";
  EXPECT_EQ(active(), sheet) << "the worksheet keeps the keyboard";
}
