// A graph window on a runtime thread of its own, where the library's display
// calls run (they write the calling thread's window), and what its graph
// control was told, write by write.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "platform/graph_model/graph_model.h"
#include "platform/runtime/window_backend.h"

namespace charttest {

class GraphWindowTest : public ChartTest {
 protected:
  static constexpr int kGraph = 2;  // the control number the library is given

  GraphWindowTest() {
    desk.start([this] {
      rt::WindowDef def;
      def.title = "Graph";
      def.w = 225;
      def.h = 135;
      def.controls.push_back(rt::control(rt::ControlKind::Prompt, "?NOTE", "Sales", 0, 0, 20, 10));
      def.controls.push_back(rt::control(rt::ControlKind::Graph, "?GRAPH", "", 0, 10, 225, 125));
      rt::Window w(def);
      w.open();
      while (w.accept()) {
        if (w.event() == rt::EVENT_USER && job_) {
          auto job = std::move(job_);
          job_ = nullptr;
          job();
        } else if (w.event() > rt::EVENT_USER) {
          ++otherUserEvents_;
        }
      }
    });
    window_ = desk.window("Graph");
    model().keepLog = true;
  }

  // Runs `job` on the graph window's thread, as the window's own code would.
  void OnGraphThread(std::function<void()> job) {
    job_ = std::move(job);
    window_->post(rt::EVENT_USER);
    desk.settle();
  }

  graph::GraphModel& model() { return *rt::graphModel(*window_, kGraph); }

  // The writes since the last call, as "Name=value".
  std::vector<std::string> TakeWrites() {
    std::vector<std::string> w;
    for (const auto& write : model().log) w.push_back(write.name + "=" + write.value);
    model().log.clear();
    return w;
  }

  rt::Window* window_ = nullptr;
  int otherUserEvents_ = 0;  // user events the window got from elsewhere

 private:
  std::function<void()> job_;
};

}  // namespace charttest
