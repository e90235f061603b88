// GK_DRAWIMAGE: a graph's picture into a file without a window, for programs
// that have none (a C program, a script, a server) and for the render
// command. The graph is written to a graph control's model of its own
// exactly as GK_DISPLAYGRAPH writes a window's, then drawn through
// platform/render.
#include <string>

#include "chart/display.h"
#include "chart/graph_file.h"
#include "chart/qngkwrap.hpp"
#include "chart/serial.h"
#include "chart/state.h"
#include "platform/graph_model/graph_model.h"
#include "platform/render/graph_picture.h"
#include "platform/runtime/layout.h"

namespace gk {

namespace {

constexpr int kLargestSide = 10000;
enum : int { DRAW_REPAINT = 3 };

thread_local std::string tDrawMessage;

int Said(int code, std::string text) {
  tDrawMessage = std::move(text);
  return code;
}

int DrawImage(const std::string& graphFile, const std::string& which, const std::string& imageFile, int width,
              int height) {
  tDrawMessage.clear();
  const render::Format format = render::formatOf(imageFile);
  if (format == render::Format::Unknown)
    return Said(GK_DRAW_BAD_FORMAT,
                "Unknown Picture Format: " + imageFile + " - the name must end in .png, .svg, .pdf, .bmp or .wmf");
  if (width < 1 || width > kLargestSide || height < 1 || height > kLargestSide)
    return Said(GK_DRAW_BAD_SIZE, "Invalid Picture Size " + std::to_string(width) + " x " + std::to_string(height) +
                                      " - each side must be 1 to 10000 pixels");
  GraphDataQueue rows;
  if (graphFile.empty()) {
    for (int n = 1; n <= StagingQueue.records(); ++n) {
      StagingQueue.get(n);
      rows.buffer = StagingQueue.buffer;
      rows.add();
    }
  } else {
    std::string why;
    int code = ReadGraphQuietly(graphFile, which, rows, why);
    if (code != GK_DRAW_WRITTEN) return Said(code, why);
  }
  graph::GraphModel model;
  GraphControl c;
  c.model = &model;
  // The counts WriteGraph leaves are the toolbox's, of the graph on the
  // screen: this picture is no graph of a window.
  const std::int32_t sets = GraphNumSets, points = GraphNumPoints, legends = LegendCount;
  const bool cut = WriteGraph(c, rows, FixedProperties{});
  GraphNumSets = sets, GraphNumPoints = points, LegendCount = legends;
  Write(c, "ThisSet", 1);
  Write(c, "ThisPoint", 1);
  Write(c, "DrawMode", DRAW_REPAINT);
  std::string why;
  if (!render::canDraw(&why)) return Said(GK_DRAW_NO_DRAWING, "No Drawing System: " + why);
  if (!render::writeGraph(model, imageFile, format, width, height, &why))
    return Said(GK_DRAW_NOT_WRITTEN, "Error Saving File " + imageFile + ": " + why);
  if (cut) tDrawMessage = kGraphTooLarge;
  return GK_DRAW_WRITTEN;
}

std::string Trim(const char* text) { return rt::trimRight(text ? text : ""); }

}  // namespace

}  // namespace gk

extern "C" std::int32_t GK_DRAWIMAGE(const char* graphFile, const char* graph, const char* imageFile,
                                     std::int32_t width, std::int32_t height) {
  // The graph file is read through the file manager, which is the runtime's:
  // a turn like GK_LOADGRAPH's.
  std::int32_t code = GK_DRAW_NO_DRAWING;
  gk::tDrawMessage = "No Drawing System: the program is ending";
  gk::Serially([&] { code = gk::DrawImage(gk::Trim(graphFile), gk::Trim(graph), gk::Trim(imageFile), width, height); });
  return code;
}

extern "C" const char* GK_DRAWIMAGEMESSAGE(void) { return gk::tDrawMessage.c_str(); }
