// The toolbox on its own thread beside host graph windows on theirs, all
// real runtime threads on the headless desk: a frame on the first thread
// starts the hosts, each host opens the toolbox from its menu, and the test
// plays the user on the "Graph Settings" window.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "chart/toolbox.h"
#include "chart/toolbox_window.h"
#include "chart_fixture.h"
#include "platform/graph/graph_hit.h"
#include "platform/graph_model/graph_model.h"
#include "platform/runtime/list_cells.h"
#include "tools/graph_host.h"

namespace charttest {

using host::GraphHost;

// A bar graph of two sets of three points, with legends only for set 1.
inline const std::vector<Row> kTwoByThree = {
    {1, 1, 1, "11"}, {1, 1, 2, "12"}, {1, 1, 3, "13"}, {1, 2, 1, "21"}, {1, 2, 2, "22"}, {1, 2, 3, "23"},
    {2, 0, 1, "Jan"}, {2, 0, 2, "Feb"}, {2, 0, 3, "Mar"}, {3, 1, 0, "North"},
    {10, 0, 0, "3"}, {39, 0, 0, "Sales"}, {42, 0, 0, "0"}, {43, 0, 0, "15"}, {44, 0, 0, "0"},
};

class ToolboxTest : public ChartTest {
 protected:
  ToolboxTest() {
    desk.start([this] {
      rt::WindowDef def;
      def.title = "Frame";
      rt::Window w(def);
      w.open();
      while (w.accept())
        if (w.event() == rt::EVENT_USER && job_) {
          auto job = std::move(job_);
          job_ = nullptr;
          job();
        }
    });
    frame_ = desk.window("Frame");
  }
  ~ToolboxTest() override { rt::shutdown(); }

  // A host graph window showing `rows`, brought to the front.
  GraphHost& OpenHost(const std::vector<Row>& rows, const std::string& title = "Graph") {
    hosts_.emplace_back();
    GraphHost& h = hosts_.back();
    h.title = title;
    Fill(h.queue, rows);
    job_ = [&h] { rt::start(h.procedure()); };
    frame_->post(rt::EVENT_USER);
    desk.settle();
    desk.activate(h.window());
    return h;
  }

  // The host's "&Graph Settings" item: the toolbox opens on its own thread.
  rt::Window* OpenToolbox(GraphHost& h) {
    desk.menu(h.window(), "?GRAPHTOOLBOX");
    return tb();
  }

  rt::Window* tb() const { return desk.window("Graph Settings"); }
  int feq(std::string_view id) const { return tb()->feq(id); }
  void Page(const char* radio) { desk.click(tb(), radio); }
  bool Shown(std::string_view id) const { return tb()->shown(feq(id)); }
  std::string Text(std::string_view id) const { return tb()->text(feq(id)); }
  int Selected(std::string_view id) const { return tb()->selected(feq(id)); }

  const graph::Graph& Drawn(GraphHost& h) const { return rt::graphModel(*h.window(), GraphHost::kGraph)->live(); }

  // The changes the host applied since the last call.
  std::vector<GraphHost::Change> Applied(GraphHost& h) {
    std::vector<GraphHost::Change> a = std::move(h.applied);
    h.applied.clear();
    return a;
  }

  rt::Window* frame_ = nullptr;
  std::deque<GraphHost> hosts_;

 private:
  std::function<void()> job_;
};

}  // namespace charttest
