// The window's side of graph controls: property writes and reads by name,
// the control's event, and clicks turned into "HotHit".
#include <cstdlib>

#include "platform/graph_model/graph_model.h"
#include "platform/runtime/graph_drawing.h"
#include "platform/runtime/input.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"

namespace rt {

namespace {
// Null until the drawing code installs its operations (graph_drawing.h).
constinit GraphDrawing drawing;
}  // namespace

void installGraphDrawing(const GraphDrawing& d) { drawing = d; }

graph::GraphModel* Window::graph(int f) const {
  if (f <= 0 || !has(f)) return nullptr;
  return control(f).graph.get();
}

namespace {
// After a write: DrawMode 2 and 3 changed the picture (the window repaints),
// 4 and 6 put it out.
bool drawn(Window& w, int f, graph::GraphModel& g) {
  w.touch();
  if (int mode = g.takeOutput()) return drawing.putOut && drawing.putOut(mode, g, w, f);
  return true;
}
}  // namespace

bool Window::setGraphProperty(int f, std::string_view name, std::string_view value) {
  graph::GraphModel* g = graph(f);
  if (!g || !g->set(name, value)) return false;
  return drawn(*this, f, *g);
}

bool Window::setGraphProperty(int f, std::string_view name, double value) {
  graph::GraphModel* g = graph(f);
  if (!g || !g->set(name, value)) return false;
  return drawn(*this, f, *g);
}

std::string Window::graphProperty(int f, std::string_view name) const {
  graph::GraphModel* g = graph(f);
  if (!g) return {};
  return g->get(name).value_or(std::string());
}

std::string Window::controlEventName(int f) const {
  graph::GraphModel* g = graph(f);
  return g ? g->eventName : std::string();
}

std::string Window::controlEventArg(int f, int n) const {
  graph::GraphModel* g = graph(f);
  if (!g || n < 1 || n > static_cast<int>(g->eventArgs.size())) return {};
  return g->eventArgs[static_cast<std::size_t>(n - 1)];
}

void input::graphClick(Window& w, int f, int x, int y, int width, int height, double dpi) {
  graph::GraphModel* g = graphModel(w, f);
  if (!g || !g->hot() || w.disabled(f)) return;
  int set = 0, point = 0;
  if (drawing.hit) drawing.hit(*g, width, height, x, y, dpi, set, point);
  graphSelect(w, f, set, point);
}

void input::graphSelect(Window& w, int f, int set, int point) {
  graph::GraphModel* g = graphModel(w, f);
  if (!g || !g->hot() || w.disabled(f) || (set == 0 && point == 0)) return;
  Event e;
  e.event = EVENT_CONTROLEVENT;
  e.field = f;
  e.px = set;
  e.py = point;
  w.post(e);
}

}  // namespace rt
