// Areas, 2D and 3D: stacked sets, each set from zero (absolute), or stacked
// to 100 %. A point without a value counts as zero.
#include <algorithm>
#include <cmath>

#include "platform/graph/graph_draw.h"

namespace graph::draw {

namespace {

struct Band {
  std::vector<double> bottom, top;  // by point - 1, in scale units
};

// The top and bottom of each set's band, by the area style.
std::vector<Band> bands(const Graph& g, int style) {
  int n = g.numSets, points = g.numPoints;
  std::vector<Band> out(static_cast<std::size_t>(n));
  std::vector<double> total(static_cast<std::size_t>(points), 0), acc(static_cast<std::size_t>(points), 0);
  for (int p = 1; p <= points; ++p)
    for (int s = 1; s <= n; ++s)
      if (g.hasValue(s, p)) total[static_cast<std::size_t>(p - 1)] += std::fabs(g.value(s, p));
  for (int s = 1; s <= n; ++s) {
    Band& b = out[static_cast<std::size_t>(s - 1)];
    for (int p = 1; p <= points; ++p) {
      auto i = static_cast<std::size_t>(p - 1);
      double v = g.hasValue(s, p) ? g.value(s, p) : 0;
      if (style == AREA_ABSOLUTE) {
        b.bottom.push_back(0);
        b.top.push_back(v);
        continue;
      }
      if (style == AREA_PERCENT) v = total[i] > 0 ? std::fabs(v) / total[i] * 100 : 0;
      b.bottom.push_back(acc[i]);
      acc[i] += v;
      b.top.push_back(acc[i]);
    }
  }
  return out;
}

QPainterPath bandPath(const Plot& pl, const Band& b, QPointF off) {
  QPainterPath path;
  int n = static_cast<int>(b.top.size());
  path.moveTo(pl.at(1, b.top[0]) + off);
  for (int p = 2; p <= n; ++p) path.lineTo(pl.at(p, b.top[static_cast<std::size_t>(p - 1)]) + off);
  for (int p = n; p >= 1; --p) path.lineTo(pl.at(p, b.bottom[static_cast<std::size_t>(p - 1)]) + off);
  path.closeSubpath();
  return path;
}

// Each point owns its band halfway to its neighbours.
void bandPieces(Canvas& c, const Plot& pl, const Band& b, int set, QPointF off) {
  if (!c.hitting()) return;
  int n = static_cast<int>(b.top.size());
  auto mid = [&](const std::vector<double>& v, double x) {
    int i = std::clamp(static_cast<int>(std::floor(x)), 1, n);
    int j = std::min(i + 1, n);
    double t = x - i;
    return v[static_cast<std::size_t>(i - 1)] * (1 - t) + v[static_cast<std::size_t>(j - 1)] * t;
  };
  for (int p = 1; p <= n; ++p) {
    double x0 = std::max(p - 0.5, 1.0), x1 = std::min(p + 0.5, static_cast<double>(n));
    QPainterPath path;
    path.moveTo(pl.at(x0, mid(b.top, x0)) + off);
    path.lineTo(pl.at(p, b.top[static_cast<std::size_t>(p - 1)]) + off);
    path.lineTo(pl.at(x1, mid(b.top, x1)) + off);
    path.lineTo(pl.at(x1, mid(b.bottom, x1)) + off);
    path.lineTo(pl.at(p, b.bottom[static_cast<std::size_t>(p - 1)]) + off);
    path.lineTo(pl.at(x0, mid(b.bottom, x0)) + off);
    path.closeSubpath();
    c.piece(set, p, path);
  }
}

// The band in 3D: its roof along the top, its end at the right, its front.
void solidBand(Canvas& c, const Plot& pl, const Band& b, int set, QPointF off, QPointF dv) {
  QColor col = c.element(set);
  int n = static_cast<int>(b.top.size());
  c.p.setPen(c.thin(col.darker(150), 0.6));
  for (int p = 1; p < n; ++p) {
    QPointF a = pl.at(p, b.top[static_cast<std::size_t>(p - 1)]) + off;
    QPointF z = pl.at(p + 1, b.top[static_cast<std::size_t>(p)]) + off;
    c.p.setBrush(z.y() > a.y() ? sideFace(col) : topFace(col));
    c.p.drawPolygon(QPolygonF({a, z, z + dv, a + dv}));
  }
  QPointF t = pl.at(n, b.top.back()) + off, bo = pl.at(n, b.bottom.back()) + off;
  c.p.setBrush(sideFace(col));
  c.p.drawPolygon(QPolygonF({t, bo, bo + dv, t + dv}));
  c.p.setBrush(Qt::NoBrush);
  c.fillShape(bandPath(pl, b, off), set, col);
}

}  // namespace

void drawAreas(Canvas& c, const QRectF& region) {
  const Graph& g = c.g;
  bool is3D = g.type == TYPE_AREA3D;
  int style = g.style >= AREA_STACKED && g.style <= AREA_PERCENT ? g.style : AREA_STACKED;
  std::vector<Band> all = bands(g, style);
  double lo = 0, hi = 0;
  for (const Band& b : all)
    for (std::size_t i = 0; i < b.top.size(); ++i) {
      lo = std::min({lo, b.top[i], b.bottom[i]});
      hi = std::max({hi, b.top[i], b.bottom[i]});
    }
  Scale y = style == AREA_PERCENT ? valueScale(0, 100, AXIS_USER, 0, 100, 5)
                                  : valueScale(lo, hi, g.yAxisStyle, g.yAxisMin, g.yAxisMax, g.yAxisTicks);
  y.percent = style == AREA_PERCENT;
  int n = g.numSets;
  bool rows = style == AREA_ABSOLUTE;
  double depth = !is3D ? 0 : rows ? std::min(0.08 + 0.03 * n, 0.3) : 0.1;
  Plot pl = drawAxes(c, region, categoryScale(g), y, false, depth);
  if (rows) {
    // Each set from zero, the biggest at the back so the others stay in
    // sight; in 3D each in its own depth row, the smallest in front, so a
    // rear row's roof shows above the rows before it.
    QPointF row = is3D ? pl.depth / n : QPointF();
    std::vector<int> order;
    for (int s = n; s >= 1; --s) order.push_back(s);
    auto sum = [&](int s) {
      double t = 0;
      for (double v : all[static_cast<std::size_t>(s - 1)].top) t += v;
      return t;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sum(a) > sum(b); });
    for (std::size_t k = 0; k < order.size(); ++k) {
      int s = order[k];
      QPointF off = row * static_cast<double>(order.size() - 1 - k);
      const Band& b = all[static_cast<std::size_t>(s - 1)];
      if (is3D) solidBand(c, pl, b, s, off, row * 0.8);
      else c.fillShape(bandPath(pl, b, off), s, c.element(s));
      bandPieces(c, pl, b, s, off);
    }
    return;
  }
  // Stacked: from the bottom up, each band over the roof of the one below.
  for (int s = 1; s <= n; ++s) {
    const Band& b = all[static_cast<std::size_t>(s - 1)];
    if (is3D) solidBand(c, pl, b, s, QPointF(), pl.depth * 0.8);
    else c.fillShape(bandPath(pl, b, QPointF()), s, c.element(s));
    bandPieces(c, pl, b, s, QPointF());
  }
}

}  // namespace graph::draw
