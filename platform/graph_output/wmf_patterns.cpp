// Fill patterns as geometry: the shape filled with the pattern's paper,
// then each other colour of its tile as rectangles clipped to the shape,
// then the outline. Every reader shows these as drawn, at any scale; the
// tile's pixels stay squares of a screen pixel's size (see textureFill).
//
// Clipping goes by rows of the tile: along each row's middle line the shape
// is cut into the spans inside it (by its fill rule), and the runs of one
// colour in that row are cut to those spans. A slanted edge so steps by one
// pattern pixel, as the screen's own fill does.
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/graph_output/wmf_engine.h"

namespace graph {

using namespace wmf;

namespace {

// Rectangles a record takes at most: a polypolygon stays well within 16-bit
// counts.
constexpr std::size_t kRectsPerRecord = 4000;

struct Edge {
  QPointF a, b;
};

// Where the shape's inside lies along the line y, as [x0, x1) spans.
std::vector<std::pair<double, double>> spansAt(const std::vector<Edge>& edges, double y, bool winding) {
  std::vector<std::pair<double, int>> cuts;  // x, direction
  for (const Edge& e : edges) {
    if ((e.a.y() <= y) == (e.b.y() <= y)) continue;
    double t = (y - e.a.y()) / (e.b.y() - e.a.y());
    cuts.push_back({e.a.x() + t * (e.b.x() - e.a.x()), e.b.y() > e.a.y() ? 1 : -1});
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::pair<double, double>> spans;
  int inside = 0;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    inside += winding ? cuts[i].second : 1;
    bool in = winding ? inside != 0 : (inside % 2) == 1;
    if (in && cuts[i + 1].first > cuts[i].first) spans.push_back({cuts[i].first, cuts[i + 1].first});
  }
  return spans;
}

}  // namespace

void WmfEngine::patternedShape(const std::function<char*()>& record, const QPainterPath& shape,
                               const Fill& fill) {
  Fill paper = fill;
  paper.tile = QImage();
  usePen(QPen(Qt::NoPen));
  useBrush(paper);
  bkMode(U_OPAQUE);
  put(record());
  inkOf(shape, fill);
  if (visible(pen_)) {
    if (bgOpaque_) bkColor(colorRef(bgColor_, 1));
    usePen(pen_);
    useBrush(Fill{});
    bkMode(backgroundMode());
    put(record());
  }
}

void WmfEngine::inkOf(const QPainterPath& shape, const Fill& fill) {
  const QImage& t = fill.tile;
  QRectF box = shape.boundingRect();
  if (t.isNull() || box.isEmpty()) return;
  std::vector<Edge> edges;
  for (const QPolygonF& poly : shape.toFillPolygons()) {
    for (qsizetype i = 0; i + 1 < poly.size(); ++i) edges.push_back({poly[i], poly[i + 1]});
    if (poly.size() > 2 && poly.first() != poly.last()) edges.push_back({poly.last(), poly.first()});
  }
  const bool winding = shape.fillRule() == Qt::WindingFill;
  // The tile repeats from the brush's origin, as Qt lays it.
  const double cell = fill.cell * lengthScale();
  const QPointF origin = xf_.map(brushOrigin_);
  const QRgb paper = qRgb(U_RGBAGetR(fill.color), U_RGBAGetG(fill.color), U_RGBAGetB(fill.color));
  auto wrap = [](long v, int n) { return static_cast<int>(((v % n) + n) % n); };

  std::map<QRgb, std::vector<QRectF>> ink;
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
        long end = col + 1;
        while (end < last && (line[wrap(end, t.width())] | 0xFF000000) == c) ++end;
        if (c != (paper | 0xFF000000)) {
          double left = std::max(x0, origin.x() + col * cell), right = std::min(x1, origin.x() + end * cell);
          if (right > left) ink[c].push_back(QRectF(QPointF(left, std::max(top, box.top())),
                                                    QPointF(right, std::min(bottom, box.bottom()))));
        }
        col = end;
      }
    }
  }

  usePen(QPen(Qt::NoPen));
  bkMode(U_OPAQUE);
  for (const auto& [colour, rects] : ink) {
    Fill solid;
    solid.style = U_BS_SOLID;
    solid.color = U_RGB(qRed(colour), qGreen(colour), qBlue(colour));
    useBrush(solid);
    for (std::size_t at = 0; at < rects.size(); at += kRectsPerRecord) {
      std::size_t n = std::min(kRectsPerRecord, rects.size() - at);
      std::vector<U_POINT16> points;
      std::vector<uint16_t> counts(n, 4);
      points.reserve(4 * n);
      for (std::size_t i = at; i < at + n; ++i) {
        const QRectF& r = rects[i];
        int16_t l = clamp16(r.left() * k_), tp = clamp16(r.top() * k_);
        int16_t rt = clamp16(r.right() * k_), bt = clamp16(r.bottom() * k_);
        points.insert(points.end(), {U_POINT16{l, tp}, U_POINT16{rt, tp}, U_POINT16{rt, bt}, U_POINT16{l, bt}});
      }
      put(U_WMRPOLYPOLYGON_set(static_cast<uint16_t>(n), counts.data(), points.data()));
    }
  }
}

}  // namespace graph
