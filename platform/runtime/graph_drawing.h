// What the runtime's graph controls need of the graph's drawing code: putting
// the picture out (DrawMode 4 and 6) and finding the piece under a click.
// The drawing code measures with the backend's fonts, so it sits above the
// runtime and the runtime never includes it: platform/graph_output installs
// these operations when the platform library loads, as a store hands its
// table of operations to the file manager.
#pragma once

namespace graph {
class GraphModel;
}

namespace rt {

class Window;

struct GraphDrawing {
  // Carries out `mode` (4 or 6) for graph control f of w at its size on the
  // screen; false, with the file manager's last error saying why, when
  // nothing could be put out.
  bool (*putOut)(int mode, const graph::GraphModel& model, const Window& w, int f) = nullptr;
  // The piece (set, point) of the picture drawn at width x height pixels
  // under (x, y) from its top left; set and point 0 for empty space.
  void (*hit)(const graph::GraphModel& model, int width, int height, int x, int y, double dpi, int& set,
              int& point) = nullptr;
};

// Until then a graph control puts nothing out (a write of DrawMode 4 or 6
// fails) and no click hits.
void installGraphDrawing(const GraphDrawing& drawing);

}  // namespace rt
