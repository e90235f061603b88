// Bars: 2D and 3D, side by side, stacked, stacked to 100 %, Z-clustered
// (3D), upright or horizontal; and Gantt bars.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graph/graph_draw.h"

namespace graph::draw {

namespace {

struct BarStyle {
  bool horizontal = false, stacked = false, percent = false, zClustered = false;
};

BarStyle barStyle(const Graph& g) {
  int s = g.style;
  bool is3D = g.type == TYPE_BAR3D;
  if (s < 0 || s > (is3D ? BAR_HORIZONTAL_Z_CLUSTERED : BAR_HORIZONTAL_STACKED_PERCENT)) s = BAR_VERTICAL;
  BarStyle b;
  b.horizontal = s == BAR_HORIZONTAL || s == BAR_HORIZONTAL_STACKED || s == BAR_HORIZONTAL_STACKED_PERCENT ||
                 s == BAR_HORIZONTAL_Z_CLUSTERED;
  b.stacked = s >= BAR_STACKED && s <= BAR_HORIZONTAL_STACKED_PERCENT;
  b.percent = s == BAR_STACKED_PERCENT || s == BAR_HORIZONTAL_STACKED_PERCENT;
  b.zClustered = s == BAR_Z_CLUSTERED || s == BAR_HORIZONTAL_Z_CLUSTERED;
  return b;
}

// A bar between a0 and a1 along the category axis (device pixels) and
// values v0 to v1.
QRectF barRect(const Plot& pl, double a0, double a1, double v0, double v1) {
  double b0 = pl.yPos(v0), b1 = pl.yPos(v1);
  return pl.horizontal ? QRectF(QPointF(std::min(b0, b1), a0), QPointF(std::max(b0, b1), a1))
                       : QRectF(QPointF(a0, std::min(b0, b1)), QPointF(a1, std::max(b0, b1)));
}

// The colours of a box's faces.
struct Faces {
  QColor front, side, top;
};
Faces facesOf(const QColor& col) { return {col, sideFace(col), topFace(col)}; }

// A box: its front in the element's fill, its top and right side shaded.
// `hiddenBelow`: the y from which the box drawn next, flush against this
// one's right side with the same depth, hides that side (NaN: none does).
// `solid`: the faces of a box of solid fill, worked out once per element
// for the many boxes of a big graph.
void box(Canvas& c, const QRectF& front, QPointF dv, int e, int set, int point,
         double hiddenBelow = std::numeric_limits<double>::quiet_NaN(), const Faces* solid = nullptr) {
  Faces f = solid ? *solid : facesOf(c.element(e));
  QPointF topF[4] = {front.topLeft(), front.topRight(), front.topRight() + dv, front.topLeft() + dv};
  // The side shows only above the next box's top: with many bars in a
  // row most sides are hidden whole, and drawing them was most of the work.
  double sideBottom = std::isnan(hiddenBelow) ? front.bottom() : std::min(hiddenBelow, front.bottom());
  QPointF sb(front.right(), sideBottom);
  QPointF sideF[4] = {front.topRight(), sb, sb + dv, front.topRight() + dv};
  bool sideShows = sideBottom > front.top() + 0.01;
  bool topShows = true;
  if (!sideShows && dv.x() > 0) {
    // The next box is as tall or taller: of the top only the part over
    // this box's own front shows (none to see on a bar under a pixel).
    double rise = dv.y() * std::min(1.0, front.width() / dv.x());
    topF[1] = QPointF(std::min(front.left() + dv.x(), front.right()), front.top() + rise);
    topF[2] = QPointF(front.right(), front.top() + rise);
    topF[3] = front.topRight();
    topShows = front.width() >= 1;
  }
  // A box a few pixels across shows no edge and no smoothing: its faces go
  // straight to the pixels (the many boxes of a big graph are all small).
  bool small = std::min(front.width(), front.height()) < 6 * c.u || std::fabs(dv.x()) < 4 * c.u;
  bool smooth = c.p.testRenderHint(QPainter::Antialiasing);
  if (small) {
    if (smooth) c.p.setRenderHint(QPainter::Antialiasing, false);
    c.p.setPen(Qt::NoPen);
  } else {
    c.p.setPen(c.thin(f.side.darker(130), 0.6));
  }
  c.p.setBrush(f.side);
  if (sideShows) c.p.drawPolygon(sideF, 4);
  c.p.setBrush(f.top);
  if (topShows) c.p.drawPolygon(topF, 4);
  c.p.setBrush(Qt::NoBrush);
  if (solid && small && !(front.width() >= 3 * c.u && front.height() >= 3 * c.u)) {
    // As Canvas::fillRect fills a solid bar too small for an outline.
    QRectF shown = front;
    if (shown.width() < 1) shown.setWidth(1);
    if (shown.height() < 1 && front.height() > 0) shown.setHeight(1);
    c.p.fillRect(shown, f.front);
  } else {
    c.fillRect(front, e, f.front);
  }
  if (c.p.testRenderHint(QPainter::Antialiasing) != smooth) c.p.setRenderHint(QPainter::Antialiasing, smooth);
  if (c.hitting()) {
    QPainterPath path;
    path.addPolygon(QPolygonF({front.bottomLeft(), front.topLeft(), front.topLeft() + dv, front.topRight() + dv,
                               front.bottomRight() + dv, front.bottomRight()}));
    path.closeSubpath();
    c.piece(set, point, path);
  }
}

void flatBar(Canvas& c, const QRectF& r, int e, int set, int point) {
  c.fillRect(r, e, c.element(e));
  c.piece(set, point, r);
}

}  // namespace

void drawBars(Canvas& c, const QRectF& region) {
  const Graph& g = c.g;
  BarStyle st = barStyle(g);
  bool is3D = g.type == TYPE_BAR3D;
  int n = g.numSets, points = g.numPoints;

  // The values' range, stacked when the style stacks.
  double lo = 0, hi = 0;
  bool any = false;
  for (int p = 1; p <= points; ++p) {
    double up = 0, down = 0;
    for (int s = 1; s <= n; ++s) {
      if (!g.hasValue(s, p)) continue;
      double v = g.value(s, p);
      any = true;
      if (st.stacked) {
        (v >= 0 ? up : down) += v;
      } else {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    if (st.stacked) {
      lo = std::min(lo, down);
      hi = std::max(hi, up);
    }
  }
  if (!any) hi = 0;
  Scale y = st.percent ? valueScale(0, 100, AXIS_USER, 0, 100, 5)
                       : valueScale(lo, hi, g.yAxisStyle, g.yAxisMin, g.yAxisMax, g.yAxisTicks);
  y.percent = st.percent;
  double depth = !is3D ? 0 : 0.1;
  if (is3D && st.zClustered) {
    // The rows of one category fill most of its slot along the depth, so
    // the depth follows the slot (estimated from the region here).
    double along = st.horizontal ? region.height() * 0.9 : region.width() * 0.85;
    double d = 0.8 * along / (points + 0.8);
    depth = std::clamp(d / std::max(1.0, std::min(region.width(), region.height())), 0.02, 0.35);
  }
  Plot pl = drawAxes(c, region, categoryScale(g), y, st.horizontal, depth);
  double slot = pl.slot();

  auto drawOne = [&](const QRectF& r, QPointF dv, int s, int p) {
    int e = elementOf(g, s, p);
    if (is3D) box(c, r, dv, e, s, p);
    else flatBar(c, r, e, s, p);
  };
  // Horizontal bars are drawn from the bottom up, so each covers the top
  // face of the one below it.
  auto pointOrder = [&](int i) { return st.horizontal ? points - i + 1 : i; };

  if (st.zClustered) {
    // One depth row per set, set 1 in front, the last at the back, drawn
    // first. Each row steps back by a bar's width and depth along the
    // category axis, so no front bar hides a rear one: a taller rear bar
    // shows above, a lower one still shows its front and top.
    double along = std::min(slot * 0.8 / n, (st.horizontal ? -pl.depth.y() : pl.depth.x()) / n);
    along = std::max(along, 0.5);
    QPointF row = st.horizontal ? QPointF(along / 0.75, -along) : QPointF(along, -along * 0.75);
    double w = along * 0.7;
    for (int s = n; s >= 1; --s) {
      QPointF off = row * (s - 1);
      for (int i = 1; i <= points; ++i) {
        int p = pointOrder(i);
        if (!g.hasValue(s, p)) continue;
        // The cluster is centred on its category.
        double mid = pl.xPos(p) - (st.horizontal ? -1 : 1) * (n * along) / 2 + (st.horizontal ? -1 : 1) * w / 2;
        QRectF r = barRect(pl, mid - w / 2, mid + w / 2, pl.baseline(), g.value(s, p)).translated(off);
        drawOne(r, row * 0.3, s, p);
      }
    }
    return;
  }
  QPointF dv = is3D ? pl.depth * 0.7 : QPointF();
  // Flat bars side by side, more of them than the plot has pixel columns:
  // only the bars that show are drawn. Every bar stands on the baseline, so
  // in a column a bar shows only if it reaches beyond those drawn after it.
  // Bars are filled on whole pixels (no smoothing), so this is exact.
  bool solidFills = true;
  for (int s = 1; s <= n && solidFills; ++s)
    solidFills = g.pattern(elementOf(g, s, 1)) <= 0 && (n > 1 || g.numPoints < 2 || g.pattern(2) <= 0);
  // In 3D the same holds near enough: a box hidden in front by a taller one
  // drawn after it, with the same depth, has its top and side hidden too
  // but for a strip under a pixel.
  if (!st.horizontal && !st.stacked && !st.zClustered && c.reduce && !c.hitting() && solidFills && n > 1 &&
      static_cast<double>(n) * points > pl.rect.width()) {
    struct Bar {
      QRectF r;
      int s, p;
    };
    std::vector<Bar> bars;
    bars.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(points));
    double group = slot * 0.8, w = group / n;
    for (int p = 1; p <= points; ++p) {
      double mid = pl.xPos(p);
      for (int s = 1; s <= n; ++s) {
        if (!g.hasValue(s, p)) continue;
        double a0 = mid - group / 2 + (s - 1) * w;
        QRectF r = barRect(pl, a0, a0 + w, pl.baseline(), g.value(s, p));
        if (r.width() < 1) r.setWidth(1);
        if (r.height() < 1 && r.height() > 0) r.setHeight(1);
        bars.push_back({r, s, p});
      }
    }
    int x0 = static_cast<int>(std::floor(c.area.left())) - 2, cols = static_cast<int>(c.area.width()) + 4;
    std::vector<int> upTop(static_cast<std::size_t>(cols), std::numeric_limits<int>::max());
    std::vector<int> downBottom(static_cast<std::size_t>(cols), std::numeric_limits<int>::min());
    std::vector<char> shows(bars.size(), 0);
    double base = pl.yPos(pl.baseline());
    for (std::size_t i = bars.size(); i-- > 0;) {
      const QRectF& r = bars[i].r;
      int l = qRound(r.left()) - x0, rr = qRound(r.right()) - x0, t = qRound(r.top()), b = qRound(r.bottom());
      // Wide bars show their outline: always drawn.
      if (r.width() >= 3 * c.u || l < 0 || rr > cols) {
        shows[i] = 1;
        continue;
      }
      bool up = r.bottom() <= base + 0.5;
      for (int k = l; k < rr; ++k) {
        auto ku = static_cast<std::size_t>(k);
        if (up ? t < upTop[ku] : b > downBottom[ku]) shows[i] = 1;
        if (up) upTop[ku] = std::min(upTop[ku], t);
        else downBottom[ku] = std::max(downBottom[ku], b);
      }
    }
    std::vector<std::size_t> drawn;
    for (std::size_t i = 0; i < bars.size(); ++i)
      if (shows[i]) drawn.push_back(i);
    std::vector<Faces> faces;
    auto facesFor = [&](int e) -> const Faces* {
      auto i = static_cast<std::size_t>(std::max(e, 0));
      if (faces.size() <= i) faces.resize(i + 1);
      if (!faces[i].front.isValid()) faces[i] = facesOf(c.element(e));
      return &faces[i];
    };
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      const Bar& b = bars[drawn[k]];
      int e = elementOf(g, b.s, b.p);
      if (!is3D) {
        flatBar(c, b.r, e, b.s, b.p);
        continue;
      }
      // The next box drawn hides this one's side below its top when it
      // stands flush (within a pixel) to the right.
      double hidden = std::numeric_limits<double>::quiet_NaN();
      if (k + 1 < drawn.size()) {
        const Bar& nb = bars[drawn[k + 1]];
        if (nb.r.left() - b.r.right() < 1 && b.r.bottom() <= base + 0.5 && nb.r.bottom() <= base + 0.5)
          hidden = nb.r.top();
      }
      box(c, b.r, dv, e, b.s, b.p, hidden, facesFor(e));
    }
    return;
  }
  for (int i = 1; i <= points; ++i) {
    int p = pointOrder(i);
    double mid = pl.xPos(p);
    if (st.stacked) {
      double w = slot * 0.6, total = 0;
      for (int s = 1; s <= n; ++s)
        if (g.hasValue(s, p)) total += std::fabs(g.value(s, p));
      double up = 0, down = 0;
      // Segments away from zero are drawn after the ones nearer it, except
      // below zero, where the farthest goes first.
      std::vector<std::pair<int, QRectF>> below;
      for (int s = 1; s <= n; ++s) {
        if (!g.hasValue(s, p)) continue;
        double v = g.value(s, p);
        if (st.percent) v = total > 0 ? std::fabs(v) / total * 100 : 0;
        double& acc = v >= 0 ? up : down;
        QRectF r = barRect(pl, mid - w / 2, mid + w / 2, acc, acc + v);
        acc += v;
        if (v >= 0) drawOne(r, dv, s, p);
        else below.emplace_back(s, r);
      }
      for (auto it = below.rbegin(); it != below.rend(); ++it) drawOne(it->second, dv, it->first, p);
      continue;
    }
    double group = slot * (n > 1 ? 0.8 : 0.6), w = group / n;
    for (int k = 1; k <= n; ++k) {
      int s = st.horizontal ? n - k + 1 : k;
      if (!g.hasValue(s, p)) continue;
      double a0 = mid - group / 2 + (s - 1) * w;
      QRectF r = barRect(pl, a0, a0 + w, pl.baseline(), g.value(s, p));
      if (is3D && !st.horizontal && s < n && g.hasValue(s + 1, p) && g.value(s, p) >= 0 && g.value(s + 1, p) >= 0) {
        // The next set's bar stands flush to the right and hides this one's
        // side below its own top.
        QRectF next = barRect(pl, a0 + w, a0 + 2 * w, pl.baseline(), g.value(s + 1, p));
        box(c, r, dv, elementOf(g, s, p), s, p, next.top());
        continue;
      }
      drawOne(r, dv, s, p);
    }
  }
}

void drawGantt(Canvas& c, const QRectF& region) {
  const Graph& g = c.g;
  int n = g.numSets, points = g.numPoints;
  std::vector<SetRow> rows;
  for (int s = 1; s <= n; ++s) rows.emplace_back(g, s);
  auto value = [&](int s, int p) { return rows[static_cast<std::size_t>(s - 1)](p); };
  // Set 1 holds when each task starts; each later set a stretch after it.
  // A graph of one set has bars from zero.
  double lo = 0, hi = 0;
  for (int p = 1; p <= points; ++p) {
    double at = n > 1 && !std::isnan(value(1, p)) ? value(1, p) : 0;
    lo = std::min(lo, at);
    hi = std::max(hi, at);
    for (int s = n > 1 ? 2 : 1; s <= n; ++s) {
      double v = value(s, p);
      if (std::isnan(v)) continue;
      at += v;
      lo = std::min(lo, at);
      hi = std::max(hi, at);
    }
  }
  Scale y = valueScale(lo, hi, g.yAxisStyle, g.yAxisMin, g.yAxisMax, g.yAxisTicks);
  Plot pl = drawAxes(c, region, categoryScale(g), y, true);
  double w = pl.slot() * (g.style == GANTT_SPACED ? 0.55 : 0.92);
  // The element of a Gantt bar is one before its set (or point).
  auto elementAt = [&](int s, int p) { return elementOf(g, s, p) - 1; };
  bool solid = true;
  for (int s = n > 1 ? 2 : 1; s <= n && solid; ++s)
    for (int p = 1; p <= (n > 1 ? 1 : points) && solid; ++p) solid = g.pattern(elementAt(s, p)) < 0 || g.pattern(elementAt(s, p)) == PATTERN_SOLID;
  struct Bar {
    QRectF r;
    int s, p;
  };
  std::vector<Bar> bars;
  bars.reserve(static_cast<std::size_t>(points) * static_cast<std::size_t>(std::max(n - 1, 1)));
  for (int p = 1; p <= points; ++p) {
    double mid = pl.xPos(p);
    double at = n > 1 && !std::isnan(value(1, p)) ? value(1, p) : 0;
    for (int s = n > 1 ? 2 : 1; s <= n; ++s) {
      double v = value(s, p);
      if (std::isnan(v)) continue;
      bars.push_back({barRect(pl, mid - w / 2, mid + w / 2, at, at + v), s, p});
      at += v;
    }
  }
  // Tasks thinner than a pixel row: only the bars that show are drawn. Bars
  // fill whole pixels (no smoothing), so a bar all of whose pixels a later
  // one covers leaves no trace; each row keeps one stretch that later bars
  // cover for certain.
  std::vector<char> shows(bars.size(), 1);
  if (c.reduce && !c.hitting() && solid && w < 1.5 && w > 0.01 && !bars.empty()) {
    int top = static_cast<int>(std::floor(c.area.top())) - 2, height = static_cast<int>(c.area.height()) + 4;
    std::vector<int> coverL(static_cast<std::size_t>(height), 0), coverR(static_cast<std::size_t>(height), 0);
    for (std::size_t i = bars.size(); i-- > 0;) {
      QRectF r = bars[i].r;
      // As the quick fill draws it: never narrower or lower than a pixel.
      if (r.width() < 1) r.setWidth(1);
      if (r.height() < 1) r.setHeight(1);
      int l = qRound(r.left()), rr = qRound(r.right()), t = qRound(r.top()) - top, b = qRound(r.bottom()) - top;
      if (t < 0 || b > height || (r.width() >= 3 * c.u && r.height() >= 3 * c.u)) continue;  // drawn as it is
      bool seen = false;
      for (int k = t; k < b; ++k) {
        auto ku = static_cast<std::size_t>(k);
        int& cl = coverL[ku];
        int& cr = coverR[ku];
        if (!(cl <= l && rr <= cr)) seen = true;
        if (cr <= cl || (l <= cr && rr >= cl)) {
          if (cr <= cl) cl = l, cr = rr;
          else cl = std::min(cl, l), cr = std::max(cr, rr);
        } else if (rr - l > cr - cl) {
          cl = l, cr = rr;
        }
      }
      shows[i] = seen;
    }
  }
  if (solid) {
    // The quick way, as Canvas::fillRect fills a solid bar, with the
    // painter's state set once for all the bars.
    ElementColours colours(c);
    bool smooth = c.p.testRenderHint(QPainter::Antialiasing);
    c.p.setRenderHint(QPainter::Antialiasing, false);
    c.p.setBrush(Qt::NoBrush);
    for (std::size_t i = 0; i < bars.size(); ++i) {
      if (!shows[i]) continue;
      const Bar& b = bars[i];
      QColor col = colours(elementAt(b.s, b.p));
      QRectF shown = b.r;
      if (shown.width() < 1) shown.setWidth(1);
      if (shown.height() < 1 && b.r.height() > 0) shown.setHeight(1);
      c.p.fillRect(shown, col);
      if (b.r.width() >= 3 * c.u && b.r.height() >= 3 * c.u) {
        c.p.setPen(c.thin(col.darker(160), 0.8));
        c.p.drawRect(b.r);
      }
      c.piece(b.s, b.p, b.r);
    }
    c.p.setRenderHint(QPainter::Antialiasing, smooth);
    return;
  }
  for (const Bar& b : bars) {
    int e = elementAt(b.s, b.p);
    c.fillRect(b.r, e, c.element(e));
    c.piece(b.s, b.p, b.r);
  }
}

}  // namespace graph::draw
