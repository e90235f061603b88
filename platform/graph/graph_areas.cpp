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
    b.bottom.reserve(static_cast<std::size_t>(points));
    b.top.reserve(static_cast<std::size_t>(points));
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

// A band's edge in device pixels, point by point. Where more points fall
// on a pixel column than it can show, each column keeps its first, highest,
// lowest and last point: all of the edge the eye can tell apart, at a
// fraction of the points.
using Edge = std::vector<QPointF>;

// The x of each point, in device pixels: the same for every band.
std::vector<double> columnsOf(const Plot& pl, int points) {
  std::vector<double> xs(static_cast<std::size_t>(points));
  for (int p = 1; p <= points; ++p) xs[static_cast<std::size_t>(p - 1)] = pl.xPos(p);
  return xs;
}

Edge edgeOf(const Canvas& c, const Plot& pl, const std::vector<double>& xs, const std::vector<double>& v,
            QPointF off) {
  int n = static_cast<int>(v.size());
  auto at = [&](int i) {
    auto k = static_cast<std::size_t>(i);
    return QPointF(xs[k] + off.x(), pl.yPos(v[k]) + off.y());
  };
  Edge e;
  if (!c.reduce || pl.slot() >= 1 || n < 3) {
    e.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) e.push_back(at(i));
    return e;
  }
  e.reserve(static_cast<std::size_t>(pl.rect.width() * 4 + 4));
  e.push_back(at(0));
  for (int i = 1; i < n - 1;) {
    int first = i, lo = i, hi = i;
    double column = std::floor(xs[static_cast<std::size_t>(i)] + off.x());
    double loY = v[static_cast<std::size_t>(i)], hiY = loY;
    for (++i; i < n - 1 && std::floor(xs[static_cast<std::size_t>(i)] + off.x()) == column; ++i) {
      double y = v[static_cast<std::size_t>(i)];
      if (y < loY) loY = y, lo = i;
      if (y > hiY) hiY = y, hi = i;
    }
    // The column's first, lowest, highest and last point, in their order.
    int keep[] = {first, std::min(lo, hi), std::max(lo, hi), i - 1};
    int prev = -1;
    for (int k : keep)
      if (k != prev) e.push_back(at(k)), prev = k;
  }
  e.push_back(at(n - 1));
  // A level stretch (a band from zero, a run of equal values) needs only
  // its ends.
  std::size_t kept = 1;
  for (std::size_t i = 1; i + 1 < e.size(); ++i)
    if (!(e[kept - 1].y() == e[i].y() && e[i].y() == e[i + 1].y())) e[kept++] = e[i];
  e[kept++] = e.back();
  e.resize(kept);
  return e;
}

QPolygonF outlineOf(const Edge& top, const Edge& bottom) {
  QPolygonF outline;
  outline.reserve(static_cast<qsizetype>(top.size() + bottom.size()));
  for (const QPointF& q : top) outline.append(q);
  for (auto k = bottom.rbegin(); k != bottom.rend(); ++k) outline.append(*k);
  return outline;
}

// Fills the band between two edges as fillShape would, outline and all;
// solid, only down to `shown` where that is given (what nearer bands leave
// in sight).
void fillBand(Canvas& c, const Edge& top, const Edge& bottom, int set, const QColor& col,
              const Edge* shown = nullptr) {
  QPolygonF outline = outlineOf(top, bottom);
  if (!c.solidFill(set) || top.size() < 2 || bottom.size() < 2) {
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    c.fillShape(path, set, col);
    return;
  }
  c.p.save();
  c.fillBetween(top, shown ? *shown : bottom, col);
  QRectF box = outline.boundingRect();
  if (box.width() >= 3 * c.u && box.height() >= 3 * c.u) {
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(c.thin(col.darker(160), 0.8));
    c.p.drawPolygon(outline);
  }
  c.p.restore();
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

// A roof whose pieces are narrower than a pixel, a few pixels deep: what
// shows is, by pixel column, the face of its pieces there (both mixed where
// some rise and some fall), back from the column's highest point; drawn as
// a line as deep as the roof, a call per face.
void blendedRoof(Canvas& c, const Edge& top, QPointF dv, const QColor& col) {
  QColor faces[] = {topFace(col), sideFace(col), QColor()};
  faces[2] = QColor::fromRgbF((faces[0].redF() + faces[1].redF()) / 2, (faces[0].greenF() + faces[1].greenF()) / 2,
                              (faces[0].blueF() + faces[1].blueF()) / 2);
  std::vector<QLineF> lines[3];
  QPointF from = top.front();
  for (std::size_t i = 1; i < top.size();) {
    double column = std::floor(top[i].x());
    QPointF high = top[i];
    int falls = 0, rises = 0;
    for (; i < top.size() && std::floor(top[i].x()) == column; ++i) {
      if (top[i].y() < high.y()) high = top[i];
      (top[i].y() > top[i - 1].y() ? falls : rises)++;
    }
    if (i == top.size()) high = top.back();
    lines[falls && rises ? 2 : falls ? 1 : 0].emplace_back(from + dv / 2, high + dv / 2);
    from = high;
  }
  for (int k : {0, 1, 2}) {
    c.p.setPen(QPen(faces[k], std::fabs(dv.y()), Qt::SolidLine, Qt::FlatCap));
    c.p.drawLines(lines[k].data(), static_cast<int>(lines[k].size()));
  }
}

// The band in 3D: its roof along the top (left out where the band above
// covers it), its end at the right, its front. Roof pieces narrower than an
// outline leaves colour to are not outlined each; the roof is.
void solidBand(Canvas& c, const Plot& pl, const Edge& top, const Edge& bottom, int set, QPointF dv, bool roof,
               const Edge* shown = nullptr) {
  QColor col = c.element(set);
  QPen outline = c.thin(col.darker(150), 0.6);
  bool thin = pl.slot() < 3 * c.u;
  if (roof && c.reduce && pl.slot() < 1 && std::hypot(dv.x(), dv.y()) < 3 * c.u && top.size() > 2) {
    blendedRoof(c, top, dv, col);
  } else if (roof) {
    c.p.setPen(thin ? QPen(Qt::NoPen) : outline);
    for (std::size_t i = 0; i + 1 < top.size(); ++i) {
      QPointF a = top[i], z = top[i + 1];
      c.p.setBrush(z.y() > a.y() ? sideFace(col) : topFace(col));
      c.p.drawPolygon(QPolygonF({a, z, z + dv, a + dv}));
    }
  }
  c.p.setPen(outline);
  if (roof && thin) {
    QPolygonF back;
    for (const QPointF& q : top) back.append(q + dv);
    c.p.drawPolyline(back);
  }
  QPointF t = top.back(), bo = bottom.back();
  c.p.setBrush(sideFace(col));
  c.p.drawPolygon(QPolygonF({t, bo, bo + dv, t + dv}));
  c.p.setBrush(Qt::NoBrush);
  fillBand(c, top, bottom, set, col, shown);
}

// Bands from zero are drawn back to front, each over the whole height
// behind the nearer ones. Where points are denser than pixels, a band's
// face is filled only down to a pixel below the lowest top of the nearer
// bands in each pixel column (what they leave in sight); its outline is
// drawn in full. By pixel column from `first`.
class Cover {
 public:
  Cover(double first, double width) : first_(std::floor(first) - 2), n_(static_cast<std::size_t>(width) + 6) {}

  // The lowest point of a top edge in each column it covers whole.
  std::vector<double> lowest(const Edge& top) const {
    std::vector<double> low(n_, -kNone);
    for (std::size_t i = 0; i < top.size(); ++i) {
      // A segment between two columns counts in both, at its lower end.
      const QPointF& a = top[i];
      const QPointF& b = i + 1 < top.size() ? top[i + 1] : a;
      double y = std::max(a.y(), b.y());
      for (std::size_t k = column(a.x()), z = column(b.x()); k <= z && k < n_; ++k) low[k] = std::max(low[k], y);
    }
    for (double& y : low)
      if (y == -kNone) y = kNone;
    // The end columns are covered only in part.
    low[column(top.front().x())] = low[column(top.back().x())] = kNone;
    return low;
  }

  // The edge a band's fill reaches down to: a pixel below what covers it,
  // no higher than its own top, no lower than its bottom.
  Edge shown(const Edge& top, double bottom, const std::vector<double>& own, const std::vector<double>& cover) const {
    Edge e;
    double from = top.front().x(), to = top.back().x();
    e.reserve(2 * (column(to) - column(from) + 1));
    for (std::size_t k = column(from), z = column(to); k <= z; ++k) {
      double y = std::clamp(cover[k] + 1, std::min(own[k], bottom), bottom);
      double x0 = std::max(first_ + static_cast<double>(k), from);
      double x1 = std::min(first_ + static_cast<double>(k) + 1, to);
      e.emplace_back(x0, y);
      e.emplace_back(x1, y);
    }
    return e;
  }

  std::size_t size() const { return n_; }
  static constexpr double kNone = 1e300;

 private:
  std::size_t column(double x) const {
    return static_cast<std::size_t>(std::clamp(std::floor(x) - first_, 0.0, static_cast<double>(n_ - 1)));
  }
  double first_;
  std::size_t n_;
};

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
  std::vector<double> xs = columnsOf(pl, g.numPoints);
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
    auto offOf = [&](std::size_t k) { return row * static_cast<double>(order.size() - 1 - k); };
    // Reduced, bands of values from zero up, nearer ones lower on screen:
    // each band filled only where the nearer ones leave it in sight.
    bool hide = c.reduce && pl.slot() < 1 && row.y() <= 0 && row.x() >= 0 && lo >= 0 && order.size() > 1;
    Cover cover(pl.rect.left(), pl.rect.width() + pl.depth.x());
    std::vector<std::vector<double>> lowest, covered;
    if (hide) {
      // By band, its top's lowest point per column, and the nearest top of
      // the bands before it (from the front).
      lowest.resize(order.size());
      covered.resize(order.size());
      std::vector<double> nearest(cover.size(), Cover::kNone);
      for (std::size_t k = order.size(); k-- > 0;) {
        const Band& b = all[static_cast<std::size_t>(order[k] - 1)];
        lowest[k] = cover.lowest(edgeOf(c, pl, xs, b.top, offOf(k)));
        covered[k] = nearest;
        for (std::size_t i = 0; i < nearest.size(); ++i) nearest[i] = std::min(nearest[i], lowest[k][i]);
      }
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
      int s = order[k];
      QPointF off = offOf(k);
      const Band& b = all[static_cast<std::size_t>(s - 1)];
      Edge top = edgeOf(c, pl, xs, b.top, off), bottom = edgeOf(c, pl, xs, b.bottom, off);
      Edge shown;
      if (hide && top.size() > 1) shown = cover.shown(top, bottom.front().y(), lowest[k], covered[k]);
      const Edge* fill = shown.empty() ? nullptr : &shown;
      if (is3D) solidBand(c, pl, top, bottom, s, row * 0.8, true, fill);
      else fillBand(c, top, bottom, s, c.element(s), fill);
      bandPieces(c, pl, b, s, off);
    }
    return;
  }
  // Stacked: from the bottom up, each band over the roof of the one below.
  // A band that stands on the whole of a roof (no value below zero) hides
  // it: its front, roof and end cover the roof's every point.
  auto covers = [&](int s) {
    if (s > n) return false;
    const Band& b = all[static_cast<std::size_t>(s - 1)];
    for (std::size_t i = 0; i < b.top.size(); ++i)
      if (b.top[i] < b.bottom[i]) return false;
    return true;
  };
  // Each band's bottom is the top of the band below it.
  Edge below;
  for (int s = 1; s <= n; ++s) {
    const Band& b = all[static_cast<std::size_t>(s - 1)];
    Edge bottom = s == 1 ? edgeOf(c, pl, xs, b.bottom, {}) : std::move(below);
    Edge top = edgeOf(c, pl, xs, b.top, {});
    if (is3D) solidBand(c, pl, top, bottom, s, pl.depth * 0.8, !covers(s + 1));
    else fillBand(c, top, bottom, s, c.element(s));
    below = std::move(top);
    bandPieces(c, pl, b, s, QPointF());
  }
}

}  // namespace graph::draw
