/*
 * Turns a texture brush's tile into rectangles in two steps. patternTile lays the texture over
 * white, reduces it to one pixel a cell and counts its colours to choose the paper; patternInk
 * then walks the tile's rows across a shape and collects, by colour, the runs that lie inside it.
 * The paper is not among those rectangles, so the shape has to be filled with it before they are
 * drawn.
 */
#include "platform/graph_output/pattern_fill.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace graph {

namespace {

// Tiles larger than this (after their cells are reduced), or of more
// colours, are a picture's texture, not a fill pattern.
constexpr int kLargestTile = 64;
constexpr std::size_t kPatternColours = 4;

// Whether a tile is built of squares of one colour, `c` pixels a side.
bool builtOf(const QImage& t, int c) {
  // The test for c comes first because it also keeps the remainders from dividing by zero: a dpi
  // below 48 rounds to a cell of 0.
  if (c <= 1 || t.width() % c || t.height() % c) return false;
  for (int y = 0; y < t.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(t.constScanLine(y));
    // Each pixel is compared with the top left one of its square: for c = 3, the pixel at x 5, y 4
    // with the one at 3, 3.
    const auto* top = reinterpret_cast<const QRgb*>(t.constScanLine(y - y % c));
    for (int x = 0; x < t.width(); ++x)
      if (line[x] != top[x - x % c]) return false;
  }
  return true;
}

struct Edge {
  QPointF a, b;
};

// Where the shape's inside lies along the line y, as [x0, x1) spans.
std::vector<std::pair<double, double>> spansAt(const std::vector<Edge>& edges, double y, bool winding) {
  std::vector<std::pair<double, int>> cuts;  // x, direction
  for (const Edge& e : edges) {
    // An edge counts when just one of its ends is at or above y. Level edges drop out, so the
    // division below is never by zero, and a corner that two edges pass through is cut once, not
    // twice.
    if ((e.a.y() <= y) == (e.b.y() <= y)) continue;
    double t = (y - e.a.y()) / (e.b.y() - e.a.y());
    cuts.push_back({e.a.x() + t * (e.b.x() - e.a.x()), e.b.y() > e.a.y() ? 1 : -1});
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::pair<double, double>> spans;
  int inside = 0;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    // After cut i, inside describes the stretch up to cut i + 1. With winding, cuts at 0 and 2
    // going down and at 8 and 10 going up give the sums 1, 2, 1, so three touching spans.
    inside += winding ? cuts[i].second : 1;
    bool in = winding ? inside != 0 : (inside % 2) == 1;
    if (in && cuts[i + 1].first > cuts[i].first) spans.push_back({cuts[i].first, cuts[i + 1].first});
  }
  return spans;
}

}  // namespace

PatternTile patternTile(const QImage& texture, qreal opacity, double dpi) {
  PatternTile f;
  if (texture.isNull()) return f;
  QImage t(texture.size(), QImage::Format_RGB32);
  t.fill(Qt::white);
  {
    QPainter p(&t);
    p.setOpacity(opacity);
    p.drawImage(0, 0, texture);
  }
  int cell = static_cast<int>(std::lround(dpi / 96));
  if (builtOf(t, cell)) {
    t = t.scaled(t.width() / cell, t.height() / cell);
    // A screen pixel's size exactly, not the renderer's whole-pixel cell:
    // at 600 dpi that is 6.25, and cells of 6 would drift the pattern a
    // pixel off the screen's every 25 pixels.
    f.cell = dpi / 96;
  }
  // Returned here, the tile is null and solid is false, which is how a caller tells that the brush
  // is no fill pattern.
  if (t.width() > kLargestTile || t.height() > kLargestTile) return f;
  std::map<QRgb, int> colours;
  for (int y = 0; y < t.height() && colours.size() <= kPatternColours; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(t.constScanLine(y));
    for (int x = 0; x < t.width(); ++x) ++colours[line[x] | 0xFF000000];
  }
  if (colours.size() > kPatternColours) return f;
  // On a tie the first entry wins, and the map is ordered by value: an even black and white
  // checker gets black paper.
  auto paper = std::max_element(colours.begin(), colours.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
  f.paper = paper->first;
  f.solid = colours.size() == 1;
  if (!f.solid) f.tile = t;
  return f;
}

std::map<QRgb, std::vector<QRectF>> patternInk(const QPainterPath& shape, const PatternTile& pattern,
                                               QPointF origin) {
  std::map<QRgb, std::vector<QRectF>> ink;
  const QImage& t = pattern.tile;
  QRectF box = shape.boundingRect();
  if (t.isNull() || box.isEmpty()) return ink;
  std::vector<Edge> edges;
  for (const QPolygonF& poly : shape.toFillPolygons()) {
    for (qsizetype i = 0; i + 1 < poly.size(); ++i) edges.push_back({poly[i], poly[i + 1]});
    if (poly.size() > 2 && poly.first() != poly.last()) edges.push_back({poly.last(), poly.first()});
  }
  const bool winding = shape.fillRule() == Qt::WindingFill;
  const double cell = pattern.cell;
  const QRgb paper = pattern.paper | 0xFF000000;
  // The remainder of a negative number is negative in C++, so cells left of or above the origin
  // need the second step: -1 in a tile of 8 becomes 7.
  auto wrap = [](long v, int n) { return static_cast<int>(((v % n) + n) % n); };
  const long firstRow = std::lround(std::floor((box.top() - origin.y()) / cell));
  const long lastRow = std::lround(std::ceil((box.bottom() - origin.y()) / cell));
  for (long row = firstRow; row < lastRow; ++row) {
    double top = origin.y() + row * cell, bottom = top + cell;
    const auto* line = reinterpret_cast<const QRgb*>(t.constScanLine(wrap(row, t.height())));
    for (auto [x0, x1] : spansAt(edges, std::clamp(top + cell / 2, box.top(), box.bottom()), winding)) {
      long first = std::lround(std::floor((x0 - origin.x()) / cell));
      long last = std::lround(std::ceil((x1 - origin.x()) / cell));
      for (long col = first; col < last;) {
        QRgb c = line[wrap(col, t.width())] | 0xFF000000;
        // Neighbouring cells of one colour go as one rectangle, which keeps the output small and
        // free of seams within the run.
        long end = col + 1;
        while (end < last && (line[wrap(end, t.width())] | 0xFF000000) == c) ++end;
        if (c != paper) {
          double left = std::max(x0, origin.x() + col * cell), right = std::min(x1, origin.x() + end * cell);
          if (right > left)
            ink[c].push_back(QRectF(QPointF(left, std::max(top, box.top())), QPointF(right, std::min(bottom, box.bottom()))));
        }
        col = end;
      }
    }
  }
  return ink;
}

}  // namespace graph
