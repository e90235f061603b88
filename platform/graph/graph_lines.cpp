// The line family: line, log/line, polar, scatter, hi-low-close, bubble and
// tape. Their sets are drawn with the sets' line styles and point symbols.
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "platform/graph/graph_draw.h"

namespace graph::draw {

namespace {

// The style flags of line, log/line and polar: 0 or an unknown value means
// lines.
int lineFlags(const Graph& g) {
  int s = g.style;
  return s >= 1 && s <= 7 ? s : LINE_LINES;
}

double symbolSize(const Canvas& c, double slot) { return std::clamp(slot * 0.7, 3 * c.u, 8 * c.u); }

// A point's symbol: in a graph of one set, a point with a colour or symbol
// of its own shows it; otherwise the set's.
int pointElement(const Graph& g, int set, int point) {
  if (g.numSets == 1 && (g.colourWritten(point) || g.symbol(point) >= 0)) return point;
  return set;
}

// Whether pictures drawn once can be stamped onto this painter pixel for
// pixel: an image (or a window's backing store) unscaled and unturned.
bool canStamp(const QPainter& p) {
  return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster && p.device() &&
         p.device()->devicePixelRatio() == 1 && p.transform().type() <= QTransform::TxTranslate;
}

void pointPiece(Canvas& c, int set, int point, QPointF at, double size) {
  if (!c.hitting()) return;
  double r = std::max(size / 2 + 2 * c.u, 5 * c.u);
  QPainterPath path;
  path.addEllipse(at, r, r);
  c.piece(set, point, path);
}

// The range of values of some sets; positive values only for a log scale.
void valueRange(const Graph& g, int first, int step, bool positive, double& lo, double& hi) {
  lo = hi = 0;
  bool any = false;
  for (int s = first; s <= g.numSets; s += step) {
    SetRow row(g, s);
    for (int p = 1; p <= g.numPoints; ++p) {
      double v = row(p);
      if (std::isnan(v)) continue;
      if (positive && v <= 0) continue;
      lo = any ? std::min(lo, v) : v;
      hi = any ? std::max(hi, v) : v;
      any = true;
    }
  }
}

// A smooth curve through points sorted along x that never swings beyond its
// points (monotone cubic interpolation, as Beziers).
QPainterPath curveThrough(const std::vector<QPointF>& pts) {
  QPainterPath path;
  std::size_t n = pts.size();
  if (n == 0) return path;
  path.moveTo(pts[0]);
  if (n == 1) return path;
  std::vector<double> slope(n - 1), tangent(n);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    double dx = pts[i + 1].x() - pts[i].x();
    slope[i] = dx != 0 ? (pts[i + 1].y() - pts[i].y()) / dx : 0;
  }
  tangent[0] = slope[0];
  tangent[n - 1] = slope[n - 2];
  for (std::size_t i = 1; i + 1 < n; ++i)
    tangent[i] = slope[i - 1] * slope[i] <= 0 ? 0 : (slope[i - 1] + slope[i]) / 2;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (slope[i] == 0) {
      tangent[i] = tangent[i + 1] = 0;
      continue;
    }
    double a = tangent[i] / slope[i], b = tangent[i + 1] / slope[i], h = a * a + b * b;
    if (h > 9) {
      double t = 3 / std::sqrt(h);
      tangent[i] = t * a * slope[i];
      tangent[i + 1] = t * b * slope[i];
    }
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    double dx = (pts[i + 1].x() - pts[i].x()) / 3;
    path.cubicTo(QPointF(pts[i].x() + dx, pts[i].y() + tangent[i] * dx),
                 QPointF(pts[i + 1].x() - dx, pts[i + 1].y() - tangent[i + 1] * dx), pts[i + 1]);
  }
  return path;
}

// A scale for symbols, with room at an end a point lies on or next to: the
// end moves out by a step, so the symbol stands whole inside the axes. The
// user's own range stays as given, and so does a zero the data start from.
Scale scaleWithRoom(double lo, double hi, int style, double userMin, double userMax, int userTicks) {
  Scale s = valueScale(lo, hi, style, userMin, userMax, userTicks);
  if ((style == AXIS_USER && userMax > userMin) || s.ticks.size() < 2 || s.ticks.size() > 100) return s;
  double step = s.ticks[1] - s.ticks[0], near = (s.hi - s.lo) / 20;
  if (!std::isfinite(s.lo - step) || !std::isfinite(s.hi + step)) return s;
  if (lo - s.lo < near && !(s.lo == 0 && lo >= 0)) {
    s.lo -= step;
    s.ticks.insert(s.ticks.begin(), s.lo);
  }
  if (s.hi - hi < near && !(s.hi == 0 && hi <= 0)) {
    s.hi += step;
    s.ticks.push_back(s.hi);
  }
  return s;
}

// A polyline of points running left to right. Where several points share
// a pixel column, only the first, the lowest, the highest and the last of
// that column are kept, in their order: the line covers the same pixels.
void polyline(Canvas& c, const std::vector<QPointF>& run, const QPen& pen) {
  if (run.size() < 2) return;
  c.p.setPen(pen);
  double span = run.back().x() - run.front().x();
  if (!c.reduce || static_cast<double>(run.size()) < std::fabs(span) + 8) {
    c.p.drawPolyline(run.data(), static_cast<int>(run.size()));
    return;
  }
  std::vector<QPointF> kept;
  kept.reserve(static_cast<std::size_t>(std::fabs(span) * 4 + 8));
  std::size_t i = 0;
  while (i < run.size()) {
    double col = std::floor(run[i].x());
    std::size_t first = i, lo = i, hi = i, last = i;
    for (++i; i < run.size() && std::floor(run[i].x()) == col; ++i) {
      if (run[i].y() < run[lo].y()) lo = i;
      if (run[i].y() > run[hi].y()) hi = i;
      last = i;
    }
    std::size_t order[] = {first, std::min(lo, hi), std::max(lo, hi), last};
    for (std::size_t k = 0; k < 4; ++k)
      if (k == 0 || order[k] != order[k - 1]) kept.push_back(run[order[k]]);
  }
  c.p.drawPolyline(kept.data(), static_cast<int>(kept.size()));
}

}  // namespace

void drawLines(Canvas& c, const QRectF& region) {
  const Graph& g = c.g;
  bool log = g.type == TYPE_LOGLINE;
  double lo, hi;
  valueRange(g, 1, 1, log, lo, hi);
  int flags = lineFlags(g);
  // Symbols want room at the ends of the values, as a scatter's do.
  bool room = !log && (flags & LINE_SYMBOLS);
  Scale y = room ? scaleWithRoom(lo, hi, g.yAxisStyle, g.yAxisMin, g.yAxisMax, g.yAxisTicks)
                 : valueScale(lo, hi, g.yAxisStyle, g.yAxisMin, g.yAxisMax, g.yAxisTicks, log);
  Plot pl = drawAxes(c, region, categoryScale(g), y, false);
  double size = symbolSize(c, pl.slot());
  // Where sticks are drawn, the sets' sticks stand side by side instead of
  // on top of each other (their lines and symbols follow them).
  double step = !(flags & LINE_STICKS) || g.numSets == 1 ? 0 : std::min(pl.slot() * 0.6 / g.numSets, 6 * c.u);
  for (int s = 1; s <= g.numSets; ++s) {
    QColor col = c.element(s);
    QPointF shift((s - 1 - (g.numSets - 1) / 2.0) * step, 0);
    std::vector<std::vector<QPointF>> runs(1);
    runs.back().reserve(static_cast<std::size_t>(g.numPoints));
    std::vector<std::pair<int, QPointF>> at;
    // The points one by one only where something is drawn or hit at each.
    bool each = (flags & (LINE_STICKS | LINE_SYMBOLS)) || c.hitting();
    // The values' row read straight, and the scales as a line each: this
    // loop runs over every value of a big graph.
    const std::vector<double>* row =
        !g.randomData && s <= static_cast<int>(g.values.size()) ? &g.values[static_cast<std::size_t>(s - 1)] : nullptr;
    const double x0 = pl.rect.left() + shift.x(), xStep = pl.rect.width() / (pl.x.hi - pl.x.lo);
    const double yLo = log ? std::log10(pl.y.lo) : pl.y.lo, ySpan = (log ? std::log10(pl.y.hi) : pl.y.hi) - yLo;
    for (int p = 1; p <= g.numPoints; ++p) {
      double v;
      if (row) v = p <= static_cast<int>(row->size()) ? (*row)[static_cast<std::size_t>(p - 1)] : std::nan("");
      else v = g.value(s, p);
      if (std::isnan(v) || (log && v <= 0)) {
        if (!runs.back().empty()) runs.emplace_back();  // a gap breaks the line
        continue;
      }
      double f = std::clamp(((log ? std::log10(v) : v) - yLo) / ySpan, -0.05, 1.05);
      QPointF q(x0 + (p - pl.x.lo) * xStep, pl.rect.bottom() - f * pl.rect.height());
      runs.back().push_back(q);
      if (each) at.emplace_back(p, q);
    }
    if (!each && runs.size() == 1 && runs.back().size() == 1) {
      // A point alone shows its symbol: find which it is.
      for (int p = 1; p <= g.numPoints; ++p)
        if (g.hasValue(s, p) && !(log && g.value(s, p) <= 0)) at.emplace_back(p, runs.back().front());
    }
    if (flags & LINE_STICKS) {
      c.p.setPen(c.linePen(s, col));
      double base = pl.yPos(pl.baseline());
      for (auto& [p, q] : at) c.p.drawLine(q, QPointF(q.x(), base));
    }
    if (flags & LINE_LINES) {
      QPen pen = c.linePen(s, col);
      for (const auto& run : runs) polyline(c, run, pen);
    }
    for (auto& [p, q] : at) {
      int e = pointElement(g, s, p);
      // A point alone shows its symbol even where the style has none.
      bool alone = (flags & LINE_SYMBOLS) || at.size() == 1;
      if (alone) c.symbol(q, c.symbolOf(e), c.element(e), size);
      pointPiece(c, s, p, q, size);
    }
  }
}

void drawPolar(Canvas& c, const QRectF& region) {
  const Graph& g = c.g;
  double lo, hi;
  valueRange(g, 1, 1, false, lo, hi);
  Scale sc = valueScale(lo, hi, g.yAxisStyle, g.yAxisMin, g.yAxisMax, g.yAxisTicks);
  Scale cat = categoryScale(g);
  QFont f = c.font(TEXT_LABELS);
  double lh = c.lineHeight(f);
  bool xLabels = g.labels == AXES_BOTH || g.labels == AXES_X_ONLY;
  bool yLabels = g.labels == AXES_BOTH || g.labels == AXES_Y_ONLY;
  double labelW = 0;
  if (xLabels)
    for (const QString& n : cat.names) labelW = std::max(labelW, c.textWidth(f, n));
  labelW = std::min(labelW, region.width() * 0.2);
  double radius = std::min(region.width() / 2 - labelW - 6 * c.u, region.height() / 2 - lh - 4 * c.u);
  radius = std::max(radius, 10 * c.u);
  QPointF centre = region.center();
  int n = g.numPoints;
  auto angle = [n](double p) { return std::numbers::pi / 2 - (p - 1) * 2 * std::numbers::pi / n; };
  auto at = [&](double p, double v) {
    double r = std::clamp(sc.frac(v), 0.0, 1.05) * radius, a = angle(p);
    return QPointF(centre.x() + r * std::cos(a), centre.y() - r * std::sin(a));
  };
  QColor fg = c.foreground();
  QColor grid((fg.red() + 3 * c.background().red()) / 4, (fg.green() + 3 * c.background().green()) / 4,
              (fg.blue() + 3 * c.background().blue()) / 4);
  // Rings at the value ticks, spokes at the points.
  c.p.setBrush(Qt::NoBrush);
  // The rings read the values off, so a polar graph has them in every grid
  // style.
  {
    c.p.setPen(c.thin(grid));
    for (double t : sc.ticks) {
      double r = sc.frac(t) * radius;
      if (r > 0.5) c.p.drawEllipse(centre, r, r);
    }
  }
  int every = std::max(g.tickEvery, 1);
  if (g.gridStyle == GRID_VERTICAL || g.gridStyle == GRID_BOTH) {
    c.p.setPen(c.thin(grid));
    for (int p = 1; p <= n; p += every) c.p.drawLine(centre, at(p, sc.hi));
  }
  c.p.setPen(c.thin(fg));
  c.p.drawEllipse(centre, radius, radius);
  c.p.drawLine(centre, QPointF(centre.x(), centre.y() - radius));
  c.p.setFont(f);
  if (yLabels || g.ticks == AXES_BOTH || g.ticks == AXES_Y_ONLY) {
    for (double t : sc.ticks) {
      double yy = centre.y() - sc.frac(t) * radius;
      if (g.ticks == AXES_BOTH || g.ticks == AXES_Y_ONLY)
        c.p.drawLine(QPointF(centre.x() - 3 * c.u, yy), QPointF(centre.x() + 3 * c.u, yy));
      if (yLabels) c.textIn(QRectF(centre.x() + 4 * c.u, yy, radius, lh), sc.label(t), Qt::AlignLeft);
    }
  }
  if (xLabels) {
    // Around the rim, thinned so they do not run into each other.
    int step = std::max(g.labelEvery, 1);
    while (step < n && 2 * std::numbers::pi * radius / n * step < lh * 1.3) ++step;
    for (int p = 1; p <= n; p += step) {
      double a = angle(p);
      QPointF q(centre.x() + (radius + 4 * c.u) * std::cos(a), centre.y() - (radius + 4 * c.u) * std::sin(a));
      double cx = std::cos(a);
      QRectF box(cx > 0.2 ? q.x() : cx < -0.2 ? q.x() - labelW : q.x() - labelW / 2,
                 std::sin(a) > 0.2 ? q.y() - lh : std::sin(a) < -0.2 ? q.y() : q.y() - lh / 2, labelW, lh);
      int align = cx > 0.2 ? Qt::AlignLeft : cx < -0.2 ? Qt::AlignRight : Qt::AlignHCenter;
      c.textIn(box, cat.label(p), align | Qt::AlignVCenter);
    }
  }
  int flags = lineFlags(g);
  double size = symbolSize(c, 2 * std::numbers::pi * radius / n);
  // Every set's points lie on their spokes. Sticks of several sets share a
  // spoke: the longest are drawn first so each shorter one shows on top.
  if (flags & LINE_STICKS) {
    struct Stick {
      double r;
      int set;
      QPointF q;
    };
    std::vector<Stick> sticks;
    for (int s = 1; s <= g.numSets; ++s)
      for (int p = 1; p <= n; ++p)
        if (g.hasValue(s, p)) {
          QPointF q = at(p, g.value(s, p));
          sticks.push_back({std::hypot(q.x() - centre.x(), q.y() - centre.y()), s, q});
        }
    std::stable_sort(sticks.begin(), sticks.end(), [](const Stick& a, const Stick& b) { return a.r > b.r; });
    for (const Stick& k : sticks) {
      c.p.setPen(c.linePen(k.set, c.element(k.set)));
      c.p.drawLine(centre, k.q);
    }
  }
  for (int s = 1; s <= g.numSets; ++s) {
    QColor col = c.element(s);
    std::vector<std::pair<int, QPointF>> pts;
    for (int p = 1; p <= n; ++p)
      if (g.hasValue(s, p)) pts.emplace_back(p, at(p, g.value(s, p)));
    if ((flags & LINE_LINES) && pts.size() > 1) {
      QPainterPath path;
      path.moveTo(pts[0].second);
      for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i].second);
      // The ring closes when every point has a value.
      if (static_cast<int>(pts.size()) == n) path.closeSubpath();
      c.p.strokePath(path, c.linePen(s, col));
    }
    for (auto& [p, q] : pts) {
      int e = pointElement(g, s, p);
      if ((flags & LINE_SYMBOLS) || pts.size() == 1) c.symbol(q, c.symbolOf(e), c.element(e), size);
      pointPiece(c, s, p, q, size);
    }
  }
}

void drawScatter(Canvas& c, const QRectF& region) {
  const Graph& g = c.g;
  // Set 1 holds the x values of the sets after it; a single set is plotted
  // against its point numbers.
  bool paired = g.numSets > 1;
  int first = paired ? 2 : 1;
  SetRow xRow(g, 1);
  auto xOf = [&](int p) { return paired ? xRow(p) : static_cast<double>(p); };
  double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  bool any = false;
  for (int s = first; s <= g.numSets; ++s) {
    SetRow row(g, s);
    for (int p = 1; p <= g.numPoints; ++p) {
      double x = xOf(p), v = row(p);
      if (std::isnan(x) || std::isnan(v)) continue;
      xlo = any ? std::min(xlo, x) : x;
      xhi = any ? std::max(xhi, x) : x;
      ylo = any ? std::min(ylo, v) : v;
      yhi = any ? std::max(yhi, v) : v;
      any = true;
    }
  }
  Scale x = scaleWithRoom(xlo, xhi, g.xAxisStyle == AXIS_DEFAULT ? AXIS_VARIABLE_ORIGIN : g.xAxisStyle, g.xAxisMin,
                         g.xAxisMax, g.xAxisTicks);
  Scale y = scaleWithRoom(ylo, yhi, g.yAxisStyle, g.yAxisMin, g.yAxisMax, g.yAxisTicks);
  Plot pl = drawAxes(c, region, x, y, false);
  bool curve = g.style == SCATTER_CURVE || g.style == SCATTER_CURVE_AND_SYMBOLS;
  bool symbols = g.style != SCATTER_CURVE;
  double size = 7 * c.u;
  ElementColours colours(c);
  // Symbols into an image are stamped as Canvas::symbol stamps them; the
  // picture of each set's symbol is looked up once, not at every point.
  bool stamped = c.p.device() && c.p.device()->devType() == QInternal::Image &&
                 c.p.transform().type() <= QTransform::TxTranslate && size < 64;
  std::vector<int> drawnAt;  // by pixel: the set whose symbol was stamped there last
  std::vector<std::pair<int, QPointF>> pts;
  for (int s = first; s <= g.numSets; ++s) {
    QColor col = colours(s);
    SetRow row(g, s);
    pts.clear();
    for (int p = 1; p <= g.numPoints; ++p) {
      double xv = xOf(p), v = row(p);
      if (!std::isnan(xv) && !std::isnan(v)) pts.emplace_back(p, pl.at(xv, v));
    }
    if (curve && pts.size() > 1) {
      std::vector<QPointF> sorted;
      for (auto& pt : pts) sorted.push_back(pt.second);
      std::stable_sort(sorted.begin(), sorted.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
      c.p.strokePath(curveThrough(sorted), c.linePen(s, col));
    }
    // A symbol on the very pixel of one of its set drawn before is the
    // same picture again: skipped (many points of a big set share pixels).
    bool skipRepeats = c.reduce && !c.hitting() && g.numSets > 1 && pts.size() > 1000;
    int w = static_cast<int>(c.area.width()) + 1, h = static_cast<int>(c.area.height()) + 1;
    if (skipRepeats && drawnAt.empty()) drawnAt.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    int spriteE = -1;
    QImage sprite;
    for (auto& [p, q] : pts) {
      int e = pointElement(g, s, p);
      if (symbols || pts.size() == 1) {
        if (skipRepeats) {
          int px = static_cast<int>(std::lround(q.x() - c.area.left())), py = static_cast<int>(std::lround(q.y() - c.area.top()));
          if (px >= 0 && py >= 0 && px < w && py < h) {
            int& mark = drawnAt[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)];
            if (mark == s) continue;
            mark = s;
          }
        }
        if (stamped) {
          if (e != spriteE) {
            sprite = c.symbolSprite(c.symbolOf(e), colours(e), size);
            spriteE = e;
          }
          c.p.drawImage(QPointF(std::round(q.x() - sprite.width() / 2.0), std::round(q.y() - sprite.height() / 2.0)),
                        sprite);
        } else {
          c.symbol(q, c.symbolOf(e), colours(e), size);
        }
      }
      pointPiece(c, s, p, q, size);
    }
  }
}

void drawHighLowClose(Canvas& c, const QRectF& region) {
  const Graph& g = c.g;
  // Sets in threes: high, low, close.
  double lo, hi;
  valueRange(g, 1, 1, false, lo, hi);
  Scale y = valueScale(lo, hi, g.yAxisStyle == AXIS_DEFAULT ? AXIS_VARIABLE_ORIGIN : g.yAxisStyle, g.yAxisMin,
                       g.yAxisMax, g.yAxisTicks);
  Plot pl = drawAxes(c, region, categoryScale(g), y, false);
  int groups = std::max(1, (g.numSets + 2) / 3);
  double groupW = pl.slot() * 0.7 / groups;
  int style = g.style >= HLC_BARS && g.style <= HLC_NO_BARS ? g.style : HLC_BARS;
  double size = symbolSize(c, groupW * 1.5);
  ElementColours colours(c);
  for (int k = 0; k < groups; ++k) {
    int hs = 3 * k + 1, ls = 3 * k + 2, cs = 3 * k + 3;
    SetRow high(g, hs), low(g, ls), close(g, cs);
    // In a graph of several sets the group's colour and pen are its high
    // set's; in one of one set each point has its own.
    int groupE = elementOf(g, hs, 1);
    QPen groupPen = c.linePen(groupE, colours(groupE));
    double len = std::max(groupW * 0.4, 3 * c.u);
    auto xAt = [&](int p) { return pl.xPos(p) - pl.slot() * 0.35 + (k + 0.5) * groupW; };
    // More points than the plot has pixel columns: what shows of a group's
    // bars in a column is the stretch they cover, and of its close ticks
    // the runs along each pixel row; drawn so, in one call.
    bool dense = c.reduce && !c.hitting() && g.numSets > 1 && pl.slot() < 2 && !pl.x.log && !pl.y.log && !pl.horizontal &&
                 (style == HLC_BARS || style == HLC_NO_CLOSE) && groupPen.style() == Qt::SolidLine &&
                 groupPen.widthF() <= 1;
    if (dense) {
      // Plot::xPos and yPos, worked out here: this loop runs over every
      // value of a big graph.
      const double xLo = pl.x.lo, xSpan = pl.x.hi - pl.x.lo, yLo = pl.y.lo, ySpan = pl.y.hi - pl.y.lo;
      const double left = pl.rect.left(), width = pl.rect.width(), bottom = pl.rect.bottom(), tall = pl.rect.height();
      const double shift = -pl.slot() * 0.35 + (k + 0.5) * groupW;
      auto along = [](double f) { return std::isnan(f) ? 0 : std::clamp(f, -0.05, 1.05); };
      auto xOf = [&](int p) { return left + along((p - xLo) / xSpan) * width + shift; };
      auto yOf = [&](double v) { return bottom - along((v - yLo) / ySpan) * tall; };
      std::vector<QLineF> lines;
      std::vector<std::pair<double, double>> stretch;
      double column = std::numeric_limits<double>::quiet_NaN(), sumX = 0;
      int inColumn = 0;
      auto flushColumn = [&] {
        if (stretch.empty()) return;
        std::sort(stretch.begin(), stretch.end());
        double x = sumX / inColumn, a = stretch[0].first, b = stretch[0].second;
        for (std::size_t i = 1; i <= stretch.size(); ++i) {
          if (i < stretch.size() && stretch[i].first <= b) {
            b = std::max(b, stretch[i].second);
            continue;
          }
          lines.emplace_back(x, a, x, b);
          if (i < stretch.size()) a = stretch[i].first, b = stretch[i].second;
        }
        stretch.clear();
      };
      struct Run {
        double x0 = 0, x1 = -1, y = 0;
      };
      int top = static_cast<int>(std::floor(pl.rect.top())) - 4, height = static_cast<int>(pl.rect.height()) + 8;
      std::vector<Run> ticks(style == HLC_BARS ? static_cast<std::size_t>(height) : 0);
      for (int p = 1; p <= g.numPoints; ++p) {
        double xx = xOf(p), h = high(p), l = low(p), cl = close(p);
        if (!std::isnan(h) && !std::isnan(l)) {
          if (std::floor(xx) != column) {
            flushColumn();
            column = std::floor(xx);
            sumX = 0;
            inColumn = 0;
          }
          double a = yOf(h), b = yOf(l);
          stretch.emplace_back(std::min(a, b), std::max(a, b));
          sumX += xx;
          ++inColumn;
        }
        if (style != HLC_BARS || std::isnan(cl)) continue;
        double ty = yOf(cl);
        int row = static_cast<int>(std::floor(ty)) - top;
        if (row < 0 || row >= height) {
          lines.emplace_back(xx, ty, xx + len, ty);
          continue;
        }
        Run& run = ticks[static_cast<std::size_t>(row)];
        if (run.x1 >= run.x0 && xx <= run.x1 + 1) {
          run.x1 = std::max(run.x1, xx + len);
          continue;
        }
        if (run.x1 >= run.x0) lines.emplace_back(run.x0, run.y, run.x1, run.y);
        run = {xx, xx + len, ty};
      }
      flushColumn();
      for (const Run& run : ticks)
        if (run.x1 >= run.x0) lines.emplace_back(run.x0, run.y, run.x1, run.y);
      c.p.setPen(groupPen);
      c.p.drawLines(lines.data(), static_cast<int>(lines.size()));
      continue;
    }
    // Lines of one colour in fine pens go to the painter together: each is
    // still drawn on its own, as drawLine draws it.
    bool batch = g.numSets > 1 && groupPen.style() == Qt::SolidLine && groupPen.widthF() <= 1;
    std::vector<QLineF> batched;
    auto line = [&](QPointF a, QPointF b, const QPen& pen) {
      if (batch) {
        batched.emplace_back(a, b);
        return;
      }
      c.p.setPen(pen);
      c.p.drawLine(a, b);
    };
    for (int p = 1; p <= g.numPoints; ++p) {
      int e = g.numSets > 1 ? groupE : elementOf(g, hs, p);
      QColor col = colours(e);
      double xx = xAt(p);
      double h = high(p), l = low(p), cl = close(p);
      bool hasH = !std::isnan(h), hasL = !std::isnan(l), hasC = !std::isnan(cl);
      QPen pen = g.numSets > 1 ? groupPen : c.linePen(e, col);
      if (hasH && hasL && (style == HLC_BARS || style == HLC_NO_CLOSE)) {
        QPointF a(xx, pl.yPos(h)), b(xx, pl.yPos(l));
        line(a, b, pen);
        // The upper half of the bar is the high's, the lower the low's.
        double half = std::max(groupW * 0.3, 4 * c.u), m = (a.y() + b.y()) / 2;
        c.piece(hs, p, QRectF(QPointF(xx - half, a.y()), QPointF(xx + half, m)).normalized());
        c.piece(ls, p, QRectF(QPointF(xx - half, m), QPointF(xx + half, b.y())).normalized());
      } else {
        for (auto [s, v, has] : {std::tuple{hs, h, hasH}, std::tuple{ls, l, hasL}}) {
          if (!has) continue;
          QPointF q(xx, pl.yPos(v));
          c.symbol(q, c.symbolOf(e), col, size);
          pointPiece(c, s, p, q, size);
        }
      }
      if (!hasC) continue;
      QPointF q(xx, pl.yPos(cl));
      if (style == HLC_NO_CLOSE) continue;
      if (style == HLC_NO_BARS) {
        c.symbol(q, c.symbolOf(e), col, size);
        pointPiece(c, cs, p, q, size);
        continue;
      }
      // The close: a tick to the right of the bar.
      line(q, QPointF(xx + len, q.y()), pen);
      c.piece(cs, p, QRectF(QPointF(xx, q.y() - 3 * c.u), QPointF(xx + len + 2 * c.u, q.y() + 3 * c.u)));
    }
    if (!batched.empty()) {
      c.p.setPen(groupPen);
      c.p.drawLines(batched.data(), static_cast<int>(batched.size()));
    }
  }
}

void drawBubbles(Canvas& c, const QRectF& region) {
  const Graph& g = c.g;
  std::vector<SetRow> rows;
  for (int s = 1; s <= g.numSets; ++s) rows.emplace_back(g, s);
  auto value = [&](int s, int p) { return rows[static_cast<std::size_t>(s - 1)](p); };
  // Sets in pairs: where each bubble stands, and how big it is.
  double biggest = 0;
  for (int s = 2; s <= g.numSets; s += 2)
    for (int p = 1; p <= g.numPoints; ++p)
      if (double v = value(s, p); !std::isnan(v)) biggest = std::max(biggest, std::fabs(v));
  // A bubble's radius as a share of the plot's height: at most kTallest for
  // the biggest, by area below it.
  constexpr double kTallest = 0.1;
  auto share = [&](int s, int p) {
    double v = s + 1 <= g.numSets ? value(s + 1, p) : std::numeric_limits<double>::quiet_NaN();
    double size = !std::isnan(v) ? std::fabs(v) : biggest;
    return biggest > 0 ? std::sqrt(size / biggest) * kTallest : kTallest * 0.5;
  };
  // The value range grows until every bubble stands whole inside it.
  double lo, hi;
  valueRange(g, 1, 2, false, lo, hi);
  if (g.yAxisStyle != AXIS_VARIABLE_ORIGIN) {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
  }
  double span = hi - lo;
  for (int round = 0; round < 8 && span > 0 && std::isfinite(span); ++round) {
    double nlo = lo, nhi = hi;
    for (int s = 1; s <= g.numSets; s += 2)
      for (int p = 1; p <= g.numPoints; ++p) {
        double v = value(s, p);
        if (std::isnan(v)) continue;
        double r = share(s, p) * span;
        nlo = std::min(nlo, v - r);
        nhi = std::max(nhi, v + r);
      }
    if (nhi - nlo <= span * (1 + 1e-9)) break;
    lo = nlo;
    hi = nhi;
    span = hi - lo;
  }
  Scale y = valueScale(lo, hi, g.yAxisStyle == AXIS_DEFAULT ? AXIS_VARIABLE_ORIGIN : g.yAxisStyle, g.yAxisMin,
                       g.yAxisMax, g.yAxisTicks);
  Plot pl = drawAxes(c, region, categoryScale(g), y, false);
  double rMax = std::max(std::min(pl.slot() * 0.45, pl.rect.height() * kTallest), 3 * c.u);
  struct Bubble {
    int set, point;
    QPointF at;
    double r;
  };
  std::vector<Bubble> all;
  for (int s = 1; s <= g.numSets; s += 2)
    for (int p = 1; p <= g.numPoints; ++p) {
      double v = value(s, p);
      if (std::isnan(v)) continue;
      double r = share(s, p) / kTallest * rMax;
      all.push_back({s, p, pl.at(p, v), std::max(r, 2 * c.u)});
    }
  // A user's range, or the scale's rounding, can still leave a bubble at
  // an edge: all shrink alike until none is cut by the axes.
  double fit = 1;
  const QRectF& fr = pl.rect;
  for (const Bubble& b : all) {
    double room = std::min({b.at.x() - fr.left(), fr.right() - b.at.x(), b.at.y() - fr.top(), fr.bottom() - b.at.y()});
    if (room > 2 * c.u && b.r > room) fit = std::min(fit, room / b.r);
  }
  for (Bubble& b : all) b.r = std::max(b.r * fit, 2 * c.u);
  // Big ones first, so small ones stay in sight (and on top for a click).
  std::stable_sort(all.begin(), all.end(), [](const Bubble& a, const Bubble& b) { return a.r > b.r; });
  // Thousands of small bubbles into an image are stamped, each from a
  // picture of it drawn once per colour, size (to an eighth of a pixel) and
  // place within its pixel (to a quarter): the same pixels to the eye, at a
  // twentieth of the cost of drawing each outline anew.
  if (c.reduce && !c.hitting() && all.size() > 2000 && all.front().r <= 12 * c.u && canStamp(c.p)) {
    ElementColours colours(c);
    std::unordered_map<std::uint64_t, QImage> sprites;
    const double dx = c.p.transform().dx(), dy = c.p.transform().dy();
    for (const Bubble& b : all) {
      QColor col = colours(elementOf(g, b.set, b.point));
      double devX = b.at.x() + dx, devY = b.at.y() + dy;
      double ix = std::floor(devX), iy = std::floor(devY);
      int qx = static_cast<int>(std::lround((devX - ix) * 4)), qy = static_cast<int>(std::lround((devY - iy) * 4));
      if (qx == 4) ix += 1, qx = 0;
      if (qy == 4) iy += 1, qy = 0;
      auto eighths = static_cast<std::uint64_t>(std::lround(b.r * 8));
      std::uint64_t key = (static_cast<std::uint64_t>(col.rgba()) << 24) | (eighths << 4) |
                          static_cast<std::uint64_t>(qx << 2 | qy);
      double r = static_cast<double>(eighths) / 8;
      int half = static_cast<int>(std::ceil(r + c.u)) + 1;
      QImage& sprite = sprites[key];
      if (sprite.isNull()) {
        sprite = QImage(2 * half + 2, 2 * half + 2, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter sp(&sprite);
        sp.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        path.addEllipse(QPointF(half + qx / 4.0, half + qy / 4.0), r, r);
        QColor fill = col;
        fill.setAlpha(200);
        sp.fillPath(path, fill);
        sp.strokePath(path, c.thin(col.darker(150), 1));
      }
      c.p.drawImage(QPointF(ix - half - dx, iy - half - dy), sprite);
    }
    return;
  }
  for (const Bubble& b : all) {
    int e = elementOf(g, b.set, b.point);
    QColor col = c.element(e);
    QPainterPath path;
    path.addEllipse(b.at, b.r, b.r);
    QColor fill = col;
    fill.setAlpha(200);
    c.p.fillPath(path, fill);
    c.p.strokePath(path, c.thin(col.darker(150), 1));
    c.piece(b.set, b.point, path);
  }
}

namespace {

// A tape whose pieces are narrower than a pixel, by pixel column: the
// highest point (`high`) and the lowest (`low`) of each, each column's two
// in their order (`line`), and the face a column's pieces show (0 all
// rising, 1 all falling, 2 both).
struct TapeColumns {
  std::vector<QPointF> high, low, line;
  std::vector<int> kind;  // by point of `high`
};

TapeColumns tapeColumns(const std::vector<QPointF>& run) {
  TapeColumns t;
  auto columns = static_cast<std::size_t>(run.back().x() - run.front().x()) + 4;
  t.high.reserve(columns);
  t.low.reserve(columns);
  t.line.reserve(2 * columns);
  t.kind.reserve(columns);
  for (std::size_t i = 0; i < run.size();) {
    double col = std::floor(run[i].x());
    std::size_t lo = i, hi = i, first = i;
    int falls = 0, rises = 0;
    for (; i < run.size() && std::floor(run[i].x()) == col; ++i) {
      if (run[i].y() < run[lo].y()) lo = i;
      if (run[i].y() > run[hi].y()) hi = i;
      if (i > 0) (run[i].y() > run[i - 1].y() ? falls : rises)++;
    }
    // The run's own ends stay where they are.
    if (first == 0) t.high.push_back(run[0]), t.low.push_back(run[0]), t.kind.push_back(0);
    t.high.push_back(run[lo]);
    t.low.push_back(run[hi]);
    t.kind.push_back(falls && rises ? 2 : falls ? 1 : 0);
    for (std::size_t k : {first == 0 ? std::size_t{0} : lo, std::min(lo, hi), std::max(lo, hi)})
      if (t.line.empty() || t.line.back() != run[k]) t.line.push_back(run[k]);
  }
  if (t.line.back() != run.back()) t.line.push_back(run.back());
  t.high.push_back(run.back());
  t.low.push_back(run.back());
  t.kind.push_back(t.kind.back());
  return t;
}

// A stretch of tape through points left to right: its top (each piece
// between two points swept back by dv, falling pieces facing the light
// less, each over those before it), then its front edge, `edge` deep.
// Pieces narrower than an outline leaves colour to (`thin`) are not
// outlined each; the tape is. Where they are narrower than a pixel and
// the top a few pixels deep (`blend`), the top shows by pixel column the
// face of its pieces there, or both mixed. Pieces a few pixels wide
// (`crisp`) get their front filled unsmoothed.
void tapeStretch(Canvas& c, const std::vector<QPointF>& pts, QPointF dv, QPointF edge, const QColor& col, bool thin,
                 bool blend, bool crisp) {
  std::size_t n = pts.size();
  QPen outline = c.thin(col.darker(150), 0.6);
  QColor faces[] = {topFace(col), sideFace(col)};
  auto moved = [](const std::vector<QPointF>& v, QPointF by) {
    std::vector<QPointF> out(v);
    for (QPointF& q : out) q += by;
    return out;
  };
  if (blend && n > 2) {
    TapeColumns t = tapeColumns(pts);
    QColor mixed = QColor::fromRgbF((faces[0].redF() + faces[1].redF()) / 2,
                                    (faces[0].greenF() + faces[1].greenF()) / 2,
                                    (faces[0].blueF() + faces[1].blueF()) / 2);
    // What shows of the top lies above the front: from the highest points
    // back by dv, a line as deep as the top, each column in the face of its
    // pieces (a call per face, not per column).
    std::vector<QPointF> back = moved(t.high, dv);
    std::vector<QLineF> lines[3];
    for (std::size_t i = 0; i + 1 < t.high.size(); ++i)
      lines[t.kind[i]].emplace_back(t.high[i] + dv / 2, t.high[i + 1] + dv / 2);
    for (int k : {0, 1, 2}) {
      QPen face(k == 2 ? mixed : faces[k], std::fabs(dv.y()), Qt::SolidLine, Qt::FlatCap);
      c.p.setPen(face);
      c.p.drawLines(lines[k].data(), static_cast<int>(lines[k].size()));
    }
    // The front unsmoothed: its top edge lies under the top's smoothed
    // line, its bottom under the outline, and its smoothing was most of a
    // big tape's time.
    bool smooth = c.p.testRenderHint(QPainter::Antialiasing);
    c.p.setRenderHint(QPainter::Antialiasing, false);
    c.fillBetween(t.high, moved(t.low, edge), col);
    c.p.setRenderHint(QPainter::Antialiasing, smooth);
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(outline);
    c.p.drawPolyline(back.data(), static_cast<int>(back.size()));
    c.p.drawLine(pts.back(), pts.back() + dv);
    std::vector<QPointF> below = moved(t.line, edge);
    c.p.drawPolyline(below.data(), static_cast<int>(below.size()));
    c.p.drawLine(pts.front(), pts.front() + edge);
    c.p.drawLine(pts.back(), pts.back() + edge);
    return;
  }
  c.p.setPen(thin ? QPen(Qt::NoPen) : outline);
  const QBrush brushes[] = {faces[0], faces[1]};
  for (std::size_t i = 0; i + 1 < n; ++i) {
    QPointF a = pts[i], z = pts[i + 1];
    c.p.setBrush(brushes[z.y() > a.y() ? 1 : 0]);
    c.p.drawPolygon(QPolygonF({a, z, z + dv, a + dv}));
  }
  c.p.setBrush(Qt::NoBrush);
  c.p.setPen(outline);
  std::vector<QPointF> below = moved(pts, edge);
  if (thin) {
    std::vector<QPointF> back = moved(pts, dv);
    c.p.drawPolyline(back.data(), static_cast<int>(n));
    c.p.drawLine(pts.back(), back.back());
  }
  // The front edge: drawn after the whole top, as no piece of the top
  // reaches left of its own points, over the front before them.
  QPolygonF strip;
  if (!thin && crisp) {
    // Every edge of it lies under an outline drawn next (the strip's and
    // the lines down at the points), so it may be filled unsmoothed:
    // smoothing it was a third of a tape of many points' time.
    strip.reserve(static_cast<qsizetype>(2 * n));
    for (const QPointF& q : pts) strip.append(q);
    for (std::size_t i = n; i-- > 0;) strip.append(below[i]);
    bool smooth = c.p.testRenderHint(QPainter::Antialiasing);
    c.p.setRenderHint(QPainter::Antialiasing, false);
    c.fillBetween(pts, below, col);
    c.p.setRenderHint(QPainter::Antialiasing, smooth);
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(outline);
  } else {
    c.fillBetween(pts, below, col);
  }
  if (thin) {
    // The crease between top and front shows by their colours.
    c.p.drawPolyline(below.data(), static_cast<int>(n));
    c.p.drawLine(pts.front(), below.front());
    c.p.drawLine(pts.back(), below.back());
    return;
  }
  if (strip.empty()) {
    strip.reserve(static_cast<qsizetype>(2 * n));
    for (const QPointF& q : pts) strip.append(q);
    for (std::size_t i = n; i-- > 0;) strip.append(below[i]);
  }
  c.p.drawPolygon(strip);
  std::vector<QLineF> downs;
  for (std::size_t i = 1; i + 1 < n; ++i) downs.emplace_back(pts[i], below[i]);
  c.p.drawLines(downs.data(), static_cast<int>(downs.size()));
}

}  // namespace

void drawTape(Canvas& c, const QRectF& region) {
  const Graph& g = c.g;
  double lo, hi;
  valueRange(g, 1, 1, false, lo, hi);
  Scale y = valueScale(lo, hi, g.yAxisStyle, g.yAxisMin, g.yAxisMax, g.yAxisTicks);
  int n = g.numSets;
  Plot pl = drawAxes(c, region, categoryScale(g), y, false, std::min(0.08 + 0.03 * n, 0.3));
  QPointF row = pl.depth / n, dv = row * 0.8;
  QPointF edge(0, std::max(3 * c.u, pl.rect.height() * 0.015));
  // Pieces below a pixel across and a top a few pixels deep: the top's
  // faces blend (see tapeStretch); a deeper top shows each piece's folds.
  bool thin = pl.slot() < 3 * c.u, blend = c.reduce && pl.slot() < 1 && std::hypot(dv.x(), dv.y()) < 3 * c.u;
  // Pieces a few pixels wide: the front filled unsmoothed (see tapeStretch).
  bool crisp = c.reduce && pl.slot() < 16 * c.u;
  std::vector<double> xs(static_cast<std::size_t>(g.numPoints));
  for (int p = 1; p <= g.numPoints; ++p) xs[static_cast<std::size_t>(p - 1)] = pl.xPos(p);
  std::vector<std::pair<int, QPointF>> pts;
  pts.reserve(xs.size());
  std::vector<QPointF> run;
  run.reserve(xs.size());
  // A ribbon per set, each in its own depth row, the back one first.
  for (int s = n; s >= 1; --s) {
    QPointF off = row * (s - 1);
    QColor col = c.element(s);
    pts.clear();
    for (int p = 1; p <= g.numPoints; ++p)
      if (g.hasValue(s, p))
        pts.emplace_back(p, QPointF(xs[static_cast<std::size_t>(p - 1)], pl.yPos(g.value(s, p))) + off);
    run.clear();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      QPointF q = pts[i].second;
      bool next = i + 1 < pts.size() && pts[i + 1].first == pts[i].first + 1;
      bool prev = i > 0 && pts[i - 1].first == pts[i].first - 1;
      run.push_back(q);
      if (!next) {
        // A point without neighbours: a short piece of tape.
        double w = std::max(pl.slot() * 0.2, 3 * c.u);
        if (run.size() == 1) run = {q - QPointF(w / 2, 0), q + QPointF(w / 2, 0)};
        tapeStretch(c, run, dv, edge, col, thin, blend, crisp);
        run.clear();
      }
      if (c.hitting()) {
        // Each point owns the tape halfway to its neighbours.
        QPointF l = prev ? (pts[i - 1].second + q) / 2 : q - QPointF(pl.slot() * 0.1, 0);
        QPointF r = next ? (pts[i + 1].second + q) / 2 : q + QPointF(pl.slot() * 0.1, 0);
        QPainterPath path;
        path.addPolygon(QPolygonF({l - QPointF(0, 3 * c.u), q - QPointF(0, 3 * c.u), r - QPointF(0, 3 * c.u),
                                   r + dv, q + dv, l + dv, l + QPointF(0, 3 * c.u)}));
        path.closeSubpath();
        c.piece(s, pts[i].first, path);
      }
    }
    c.p.setBrush(Qt::NoBrush);
  }
}

}  // namespace graph::draw
