/*
 * Finds the drawn elements of a graph, steps a highlight between them and outlines the one
 * reached. Elements come from the same piece layout that hit testing uses, so keyboard and mouse
 * agree on set and point numbers. The sorted list from elementsOf is what moveHighlight relies on;
 * drawHighlight lays the graph out again by itself.
 */
#include "platform/graph/graph_highlight.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graph/graph_draw.h"

namespace graph {

namespace {

bool before(const Hit& a, const Hit& b) { return a.set != b.set ? a.set < b.set : a.point < b.point; }
bool same(const Hit& a, const Hit& b) { return a.set == b.set && a.point == b.point; }

}  // namespace

std::vector<Hit> elementsOf(const Graph& g, int width, int height, double dpi) {
  std::vector<Hit> out;
  for (const draw::Piece& piece : draw::piecesOf(g, width, height, dpi))
    if (piece.set != 0 || piece.point != 0) out.push_back({piece.set, piece.point});
  std::sort(out.begin(), out.end(), before);
  // unique drops only neighbouring duplicates, so the sort has to come first.
  out.erase(std::unique(out.begin(), out.end(), same), out.end());
  return out;
}

Hit moveHighlight(const std::vector<Hit>& elements, Hit from, Move m) {
  if (elements.empty()) return {};
  auto at = std::find_if(elements.begin(), elements.end(), [&](const Hit& e) { return same(e, from); });
  if (at == elements.end()) return elements.front();
  // The elements are sorted by set, then point: a set's are one run.
  auto setBegin = [&](int set) {
    return std::find_if(elements.begin(), elements.end(), [&](const Hit& e) { return e.set == set; });
  };
  auto setEnd = [&](int set) {
    return std::find_if(setBegin(set), elements.end(), [&](const Hit& e) { return e.set != set; });
  };
  // `last` is the set's final element, not one past it; the run holds at least `at`, so stepping
  // back is valid.
  auto first = setBegin(at->set), last = setEnd(at->set) - 1;
  switch (m) {
    case Move::Left: return at == first ? *at : *(at - 1);
    case Move::Right: return at == last ? *at : *(at + 1);
    case Move::Home: return *first;
    case Move::End: return *last;
    case Move::Up:
    case Move::Down: {
      if (m == Move::Up && first == elements.begin()) return *at;
      if (m == Move::Down && last + 1 == elements.end()) return *at;
      int set = m == Move::Up ? (first - 1)->set : (last + 1)->set;
      // On a tie the lower point wins, as min_element keeps the first: from point 3, with 2 and 4
      // there, it picks 2.
      auto b = setBegin(set), e = setEnd(set);
      // The same point there, else the nearest one.
      return *std::min_element(b, e, [&](const Hit& x, const Hit& y) {
        return std::abs(x.point - at->point) < std::abs(y.point - at->point);
      });
    }
  }
  return *at;
}

void drawHighlight(const Graph& g, QPainter& p, const QRect& r, int set, int point) {
  if (set == 0 && point == 0) return;
  double dpi = p.device() ? p.device()->logicalDpiY() : 96;
  QPainterPath outline;
  for (const draw::Piece& piece : draw::piecesOf(g, r.width(), r.height(), dpi))
    if (piece.set == set && piece.point == point) outline = outline.united(piece.path);
  if (outline.isEmpty()) return;
  const double u = dpi / 96;
  // A symbol or a thin bar gets a ring around it, big enough to be seen.
  QRectF box = outline.boundingRect();
  if (box.width() < 12 * u || box.height() < 12 * u) {
    // At 96 dpi an 8 x 8 symbol gets a ring 18 across, a 4 x 100 bar one of 106.
    double d = std::max({box.width(), box.height(), 12 * u}) + 6 * u;
    QPainterPath ring;
    ring.addEllipse(box.center(), d / 2, d / 2);
    outline = ring;
  }
  p.save();
  // The pieces are laid out from (0, 0), so they move to the corner of `r`.
  p.translate(r.topLeft());
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255), 5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(outline);
  // The dashes are half as wide as the light line, which shows on both sides and through the gaps.
  p.setPen(QPen(QColor(0, 0, 0), 2.5 * u, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin));
  p.drawPath(outline);
  p.restore();
}

}  // namespace graph
