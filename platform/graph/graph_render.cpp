#include "platform/graph/graph_render.h"

#include <QPaintDevice>

#include "platform/graph/graph_draw.h"

namespace graph {

namespace draw {

namespace {

// The drawing routine of each family of graph types.
struct Drawing {
  Family family;
  void (*draw)(Canvas& c, const QRectF& region);
};
constexpr Drawing kDrawings[] = {
    {Family::Pie, drawPies},
    {Family::Bar, drawBars},
    {Family::Gantt, drawGantt},
    {Family::Line, drawLines},
    {Family::Area, drawAreas},
    {Family::Scatter, drawScatter},
    {Family::Polar, drawPolar},
    {Family::HighLowClose, drawHighLowClose},
    {Family::Bubble, drawBubbles},
    {Family::Tape, drawTape},
};

constexpr const Drawing* drawingOf(Family family) {
  for (const Drawing& d : kDrawings)
    if (d.family == family) return &d;
  return nullptr;
}

constexpr bool everyTypeIsDrawn() {
  for (const GraphType& t : kGraphTypes)
    if (!drawingOf(t.family)) return false;
  return true;
}
static_assert(everyTypeIsDrawn(), "a graph type's family has no drawing routine in kDrawings");

}  // namespace

std::vector<LegendEntry> legendFor(const Graph& g) {
  const GraphType* type = typeOf(g.type);
  // No type yet: named as a pie would be.
  const Family family = type ? type->family : Family::Pie;
  auto everyNth = [&g](int n) {
    std::vector<LegendEntry> out;
    for (const LegendEntry& e : legendEntries(g, g.numSets))
      if ((e.element - 1) % n == 0) out.push_back(e);
    return out;
  };
  // Pies name their slices; a graph of one set names its points; Gantt bars
  // are the sets after the first (the start times); others name their sets.
  switch (family) {
    case Family::Pie: return legendEntries(g, g.numSets == 1 ? g.numPoints : 0);
    case Family::Gantt: {
      // A bar of set s is drawn in element s - 1's colour, so that key is
      // named by set s's legend.
      std::vector<LegendEntry> out;
      for (int s = 2; s <= g.numSets; ++s) {
        std::string t = g.legend(s);
        if (!t.empty()) out.push_back({QString::fromStdString(t), s - 1});
      }
      return out;
    }
    case Family::Scatter:
      if (g.numSets > 1) {
        // Set 1 holds the x values and has no key of its own.
        auto entries = legendEntries(g, g.numSets);
        std::erase_if(entries, [](const LegendEntry& e) { return e.element == 1; });
        return entries;
      }
      return legendEntries(g, 1);
    case Family::HighLowClose: return everyNth(3);  // high, low and close sets
    case Family::Bubble: return everyNth(2);        // value and size sets
    case Family::Bar: return legendEntries(g, g.numSets == 1 ? g.numPoints : g.numSets);
    case Family::Line:
    case Family::Polar:
    case Family::Area:
    case Family::Tape: return legendEntries(g, g.numSets);
  }
  return legendEntries(g, g.numSets);
}

void render(const Graph& g, QPainter& p, const QRectF& r, double dpi, std::vector<Piece>* pieces, bool reduce) {
  if (r.width() < 2 || r.height() < 2) return;
  p.save();
  p.setClipRect(r);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  Canvas c(g, p, r, dpi, pieces);
  c.reduce = reduce;
  if (!g.seeThru) p.fillRect(r, c.background());
  QRectF region = drawFrame(c, legendFor(g), true);
  if (region.width() >= 8 && region.height() >= 8) {
    // No type yet: the titles alone.
    if (const GraphType* type = typeOf(g.type)) drawingOf(type->family)->draw(c, region);
  }
  p.restore();
}

}  // namespace draw

void drawGraph(const Graph& g, QPainter& p, const QRect& r) {
  double dpi = p.device() ? p.device()->logicalDpiY() : 96;
  draw::render(g, p, QRectF(r), dpi, nullptr);
}

}  // namespace graph
