// The drawing code's side of the runtime's graph controls (rt::GraphDrawing):
// installed when the platform library loads, before any window exists.
#include "platform/graph/graph_hit.h"
#include "platform/graph_model/graph_model.h"
#include "platform/graph_output/graph_output.h"
#include "platform/runtime/graph_drawing.h"

namespace graph {
namespace {

bool putOutControl(int mode, const GraphModel& model, const rt::Window& w, int f) { return putOut(mode, model, w, f); }

void hitControl(const GraphModel& model, int width, int height, int x, int y, double dpi, int& set, int& point) {
  Hit hit = hitTest(model.picture(), width, height, x, y, dpi);
  set = hit.set;
  point = hit.point;
}

[[maybe_unused]] const bool kInstalled = (rt::installGraphDrawing({&putOutControl, &hitControl}), true);

}  // namespace
}  // namespace graph
