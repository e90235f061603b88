// A program of its own that uses the chart library: a window with a graph
// control, a graph built with GK_CLEARDATA and GK_ADDDATA, shown with
// GK_DISPLAYGRAPH and written to a bitmap.
//   chart_example FILE.BMP   writes the bitmap and ends
//   chart_example            writes sales.bmp and stays until closed
#include <chart/qngkwrap.hpp>
#include <platform/qt/host.h>
#include <platform/runtime/messages.h>
#include <platform/runtime/window.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string bitmap = argc > 1 ? argv[1] : "sales.bmp";
  return qtb::runWithWindows([&] {
    rt::WindowDef def;
    def.title = "Sales by Quarter";
    def.w = 225, def.h = 135;
    def.controls.push_back(rt::control(rt::ControlKind::Graph, "?GRAPH", "", 0, 0, 225, 135));
    rt::Window w(def);
    w.open();
    const int graph = w.feq("?GRAPH");

    GK_CLEARDATA();
    GK_ADDDATA(10, nullptr, nullptr, "3");  // 2D bars
    GK_ADDDATA(39, nullptr, nullptr, "Sales by Quarter");
    GK_ADDDATA(2, nullptr, nullptr, "Q1|Q2|Q3|Q4");
    GK_ADDDATA(1, GK_GIVEN(1), nullptr, "12|19|15|22");
    GK_ADDDATA(1, GK_GIVEN(2), nullptr, "8|11|14|9");
    GK_ADDDATA(3, nullptr, nullptr, "North|South");
    GK_ADDDATA(4, nullptr, nullptr, "Red|Blue");
    GK_DISPLAYGRAPH(graph, nullptr);

    w.setGraphProperty(graph, "ImageFile", bitmap);
    if (!w.setGraphProperty(graph, "DrawMode", 6)) {
      std::fprintf(stderr, "chart_example: %s could not be written\n", bitmap.c_str());
      rt::halt(1);
    }
    if (argc <= 1)
      while (w.accept()) {
      }
  }, "chart_example");
}
