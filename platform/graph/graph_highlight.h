// The graph control's highlight: the element the keyboard has reached,
// drawn over the picture on screen (never into a file or a printout), and
// the walk from element to element that the arrow keys make. Elements are
// the pieces the hit test finds, numbered as a click reports them: a pie's
// slices are its points, a Gantt's bars and a scatter's points carry the
// sets and points the type gives them.
#pragma once

#include <QPainter>
#include <QRect>

#include <vector>

#include "platform/graph/graph_hit.h"
#include "platform/graph_model/graph.h"

namespace graph {

// The elements of `g` drawn at that size, each (set, point) once, by set
// and then point.
std::vector<Hit> elementsOf(const Graph& g, int width, int height, double dpi = 96);

enum class Move { Left, Right, Up, Down, Home, End };

// Where a key takes the highlight from `from`: Left / Right to the element
// before or after it in its set, Up / Down to the set before or after that
// has elements (at the same point, else the nearest), Home / End to its
// set's first or last. From nothing (or an element no longer drawn) any key
// starts at the first element. At an end it stays. {0, 0} when there are
// no elements.
Hit moveHighlight(const std::vector<Hit>& elements, Hit from, Move m);

// Outlines element (set, point) of `g` drawn into `r`, so that it stands out
// on any colour: a wide light line under a dark one. Nothing when that
// element is not drawn.
void drawHighlight(const Graph& g, QPainter& p, const QRect& r, int set, int point);

}  // namespace graph
