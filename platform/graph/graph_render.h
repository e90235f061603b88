// The graph control's one drawing routine: the picture of a graph onto any
// painter, at any size. The window, the image files, the printout and the
// clipboard all draw through it.
#pragma once

#include <QPainter>
#include <QRect>

#include "platform/graph_model/graph.h"

namespace graph {

// Draws `g` into `r` of the painter's device. Sizes follow the device's
// resolution, so a 600 dpi printer gets the window's proportions.
void drawGraph(const Graph& g, QPainter& p, const QRect& r);

}  // namespace graph
