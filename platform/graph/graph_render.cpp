/*
 * Draws a graph of whichever type onto a painter. drawGraph reads the resolution from the
 * painter's device and hands over to render, which clips to the rectangle, fills the background
 * unless the graph is see-through, and has drawFrame take the key entries that legendFor picks and
 * return the region left for the data. The graph's type then chooses the function that fills that
 * region, and the painter gets its earlier state back at the end.
 */
#include "platform/graph/graph_render.h"

#include <QPaintDevice>

#include "platform/graph/graph_draw.h"

namespace graph {

namespace draw {

std::vector<LegendEntry> legendFor(const Graph& g) {
  // Pies name their slices; a graph of one set names its points; Gantt bars
  // are the sets after the first (the start times); others name their sets.
  switch (g.type) {
    case TYPE_PIE2D:
    case TYPE_PIE3D:
    case TYPE_NONE:
      // Several pies get 0 entries here; drawPies captions each pie with its set's legend instead.
      return legendEntries(g, g.numSets == 1 ? g.numPoints : 0);
    case TYPE_GANTT: return legendEntries(g, g.numSets > 1 ? g.numSets - 1 : 0);
    case TYPE_SCATTER:
      if (g.numSets > 1) {
        // Set 1 holds the x values and has no key of its own.
        auto entries = legendEntries(g, g.numSets);
        std::erase_if(entries, [](const LegendEntry& e) { return e.element == 1; });
        return entries;
      }
      return legendEntries(g, 1);
    case TYPE_HLC: {
      // Sets come in threes and the first of each three carries the key: of 6 sets, elements 1 and
      // 4 stay.
      std::vector<LegendEntry> out;
      for (const LegendEntry& e : legendEntries(g, g.numSets))
        if ((e.element - 1) % 3 == 0) out.push_back(e);
      return out;
    }
    case TYPE_BUBBLE: {
      // Sets come in pairs here: of 4 sets, elements 1 and 3 stay.
      std::vector<LegendEntry> out;
      for (const LegendEntry& e : legendEntries(g, g.numSets))
        if ((e.element - 1) % 2 == 0) out.push_back(e);
      return out;
    }
  }
  if (g.numSets == 1 && !lineType(g.type) && g.type != TYPE_TAPE && g.type != TYPE_AREA2D &&
      g.type != TYPE_AREA3D)
    return legendEntries(g, g.numPoints);
  return legendEntries(g, g.numSets);
}

void render(const Graph& g, QPainter& p, const QRectF& r, double dpi, std::vector<Piece>* pieces) {
  // Returns before save(), so this way out needs no matching restore().
  if (r.width() < 2 || r.height() < 2) return;
  p.save();
  p.setClipRect(r);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  Canvas c(g, p, r, dpi, pieces);
  if (!g.seeThru) p.fillRect(r, c.background());
  QRectF region = drawFrame(c, legendFor(g), true);
  // A region under 8 in either direction keeps its frame but gets no data.
  if (region.width() >= 8 && region.height() >= 8) {
    switch (g.type) {
      case TYPE_PIE2D:
      case TYPE_PIE3D: drawPies(c, region); break;
      case TYPE_BAR2D:
      case TYPE_BAR3D: drawBars(c, region); break;
      case TYPE_GANTT: drawGantt(c, region); break;
      case TYPE_LINE:
      case TYPE_LOGLINE: drawLines(c, region); break;
      case TYPE_AREA2D:
      case TYPE_AREA3D: drawAreas(c, region); break;
      case TYPE_SCATTER: drawScatter(c, region); break;
      case TYPE_POLAR: drawPolar(c, region); break;
      case TYPE_HLC: drawHighLowClose(c, region); break;
      case TYPE_BUBBLE: drawBubbles(c, region); break;
      case TYPE_TAPE: drawTape(c, region); break;
      default: break;  // no type yet: the titles alone
    }
  }
  p.restore();
}

}  // namespace draw

void drawGraph(const Graph& g, QPainter& p, const QRect& r) {
  double dpi = p.device() ? p.device()->logicalDpiY() : 96;
  draw::render(g, p, QRectF(r), dpi, nullptr);
}

}  // namespace graph
