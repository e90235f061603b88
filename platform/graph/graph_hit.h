// Which piece of a drawn graph lies under a point: the hit test behind the
// graph control's "HotHit" event. The geometry is the renderer's own (the
// renderer lays the graph out once for drawing and for hitting), so a click
// finds exactly what the user sees there.
//
// Plain header, implemented with Qt (font metrics place the plot): the
// caller needs a QGuiApplication (QT_QPA_PLATFORM=offscreen in tests).
#pragma once

#include "platform/graph_model/graph.h"

namespace graph {

struct Hit {
  int set = 0, point = 0;  // 0, 0: empty space
  bool hit() const { return set != 0 || point != 0; }
};

// `g` drawn at width x height pixels (at `dpi` dots per inch); (x, y) from its
// top left corner. Slices, bars, areas, points and symbols are hit; axes,
// titles, legend and empty plot are not. Where pieces overlap, the one drawn
// last (on top) wins.
Hit hitTest(const Graph& g, int width, int height, int x, int y, double dpi = 96);

// A point inside the piece of (set, point), for tests and tools: false when
// that piece is not drawn.
bool pieceCentre(const Graph& g, int width, int height, int set, int point, int& x, int& y,
                 double dpi = 96);

}  // namespace graph
