// The frame of a graph: the three titles, the legend, value scales and the
// axes with their grid, tick marks and labels.
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "platform/graph/graph_draw.h"

namespace graph::draw {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A step of 1, 2, 2.5 or 5 times a power of ten near `raw`.
double niceStep(double raw) {
  // Negating the comparison also catches NaN. The fallback of 1 keeps the step positive, because
  // valueScale divides by it.
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double f = raw / mag;
  // Rounding goes up, so five steps cover the range that `raw` is a fifth of. A range of 130 gives
  // raw 26, mag 10 and f 2.6, hence a step of 50.
  double step = f <= 1 ? 1 : f <= 2 ? 2 : f <= 2.5 ? 2.5 : f <= 5 ? 5 : 10;
  return step * mag;
}

int decimalsFor(double step) {
  if (!(step > 0)) return 0;
  // The small subtraction keeps rounding noise in the logarithm of an exact power of ten, such as
  // 0.001, from adding a place.
  int d = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  // 2.5, 0.25 need one place more than their power of ten.
  double scaled = step * std::pow(10.0, std::max(d, 0));
  if (std::fabs(scaled - std::round(scaled)) > 1e-6) ++d;
  return std::clamp(d, 0, 6);
}

// Blends one part foreground with three parts background, so the grid stays fainter than the axes
// whatever the two colours are. Black on white gives a grey of 191.
QColor gridColour(const Canvas& c) {
  QColor f = c.foreground(), b = c.background();
  return QColor((f.red() + 3 * b.red()) / 4, (f.green() + 3 * b.green()) / 4, (f.blue() + 3 * b.blue()) / 4);
}

// The legend's key of one element: a swatch, or a line with its symbol for
// the line types.
void legendKey(Canvas& c, const QRectF& key, int e) {
  QColor col = c.element(e);
  const Graph& g = c.g;
  if (lineType(g.type)) {
    // The key shows what the style draws: a line, its symbol, or both.
    bool line = true, symbol = true;
    if (g.type == TYPE_SCATTER) {
      line = g.style == SCATTER_CURVE || g.style == SCATTER_CURVE_AND_SYMBOLS;
      symbol = g.style != SCATTER_CURVE;
    } else if (g.type != TYPE_HLC) {
      // A style outside 1 to 7 falls back to lines, the same rule as lineFlags in graph_lines.cpp,
      // so the key agrees with the drawing. Hi-low-close graphs skip this branch and keep both
      // line and symbol.
      int flags = g.style >= 1 && g.style <= 7 ? g.style : LINE_LINES;
      line = flags & (LINE_LINES | LINE_STICKS);
      symbol = flags & LINE_SYMBOLS;
    }
    double y = key.center().y();
    if (line) {
      c.p.setPen(c.linePen(e, col));
      c.p.drawLine(QPointF(key.left(), y), QPointF(key.right(), y));
    }
    if (symbol) c.symbol(key.center(), c.symbolOf(e), col, key.height() * 0.8);
    return;
  }
  c.fillRect(key, e, col);
}

}  // namespace

// Elements without a text are skipped, but the others keep their own number: texts for 1 and 3
// give entries for elements 1 and 3. The key's colour and symbol depend on that number, not on the
// place in the list.
std::vector<LegendEntry> legendEntries(const Graph& g, int count) {
  std::vector<LegendEntry> out;
  for (int e = 1; e <= count; ++e) {
    std::string t = g.legend(e);
    if (!t.empty()) out.push_back({qs(t), e});
  }
  return out;
}

namespace {

// The legend at the right (a column) or, when that takes too much room, at
// the bottom (rows); returns the region left.
QRectF drawLegend(Canvas& c, QRectF r, const std::vector<LegendEntry>& legend) {
  if (legend.empty() || c.g.legendStyle < 0) {
    // The plot keeps a margin at the right where the legend would stand.
    r.setRight(r.right() - std::min(12 * c.u, r.width() * 0.05));
    return r;
  }
  QFont f = c.font(TEXT_LEGEND);
  c.p.setFont(f);
  double lh = c.lineHeight(f), rowH = lh * 1.2, key = lh * (lineType(c.g.type) ? 1.6 : 0.75);
  double gap = 4 * c.u, textW = 0;
  for (const LegendEntry& e : legend) textW = std::max(textW, c.textWidth(f, e.text));
  double colW = key + gap + textW + gap;
  bool right = colW <= r.width() * 0.3 && rowH * legend.size() <= r.height();
  QRectF box;
  int cols = 1;
  if (right) {
    double h = rowH * legend.size();
    box = QRectF(r.right() - colW, r.top() + (r.height() - h) / 2, colW, h);
    r.setRight(box.left() - gap * 2);
  } else {
    colW = std::min(colW, r.width() / 2);
    cols = std::max(1, static_cast<int>(r.width() / colW));
    int rows = (static_cast<int>(legend.size()) + cols - 1) / cols;
    // At most a third of the height; what does not fit is left out.
    rows = std::min(rows, std::max(1, static_cast<int>(r.height() / 3 / rowH)));
    double w = std::min(cols * colW, r.width());
    box = QRectF(r.left() + (r.width() - w) / 2, r.bottom() - rows * rowH, w, rows * rowH);
    r.setBottom(box.top() - gap);
  }
  int rows = std::max(1, static_cast<int>(std::lround(box.height() / rowH)));
  for (std::size_t i = 0; i < legend.size(); ++i) {
    int col = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
    if (col >= cols) break;
    QRectF cell(box.left() + col * colW, box.top() + row * rowH, colW, rowH);
    const LegendEntry& e = legend[i];
    QRectF k(cell.left(), cell.center().y() - (lineType(c.g.type) ? lh * 0.35 : key / 2), key,
             lineType(c.g.type) ? lh * 0.7 : key);
    legendKey(c, k, e.element);
    c.p.setFont(f);
    c.p.setPen(c.g.legendStyle == LEGEND_COLOR ? c.element(e.element) : c.foreground());
    c.textIn(QRectF(k.right() + gap, cell.top(), cell.width() - key - 2 * gap, rowH), e.text,
             Qt::AlignLeft | Qt::AlignVCenter);
  }
  return r;
}

}  // namespace

// Works inward from the padded control: each part that is drawn cuts its strip off `r`, and an
// absent part takes no room. The order decides the layout: title, bottom title, legend, then left
// title.
QRectF drawFrame(Canvas& c, const std::vector<LegendEntry>& legend, bool axisTitles) {
  const Graph& g = c.g;
  double pad = 6 * c.u;
  QRectF r = c.area.adjusted(pad, pad, -pad, -pad);
  c.p.setPen(c.foreground());
  if (!g.title.empty()) {
    QFont f = c.font(TEXT_TITLE);
    c.p.setFont(f);
    double h = c.lineHeight(f);
    c.textIn(QRectF(r.left(), r.top(), r.width(), h), qs(g.title), Qt::AlignHCenter | Qt::AlignVCenter);
    r.setTop(r.top() + h + pad);
  }
  QFont axis = c.font(TEXT_AXIS_TITLES);
  double ah = c.lineHeight(axis);
  if (axisTitles && !g.bottomTitle.empty()) {
    c.p.setFont(axis);
    c.p.setPen(c.foreground());
    c.textIn(QRectF(r.left(), r.bottom() - ah, r.width(), ah), qs(g.bottomTitle),
             Qt::AlignHCenter | Qt::AlignVCenter);
    r.setBottom(r.bottom() - ah - pad / 2);
  }
  // Placed after the bottom title, so a bottom legend sits above that title, and before the left
  // title, so that one is centred on the height still left.
  r = drawLegend(c, r, legend);
  if (axisTitles && !g.leftTitle.empty()) {
    c.p.save();
    c.p.setFont(axis);
    c.p.setPen(c.foreground());
    // With the origin at the bottom left corner and a turn of -90 degrees, x runs up the page and
    // y to the right. The box of r.height() by `ah` therefore covers a strip along the left edge.
    // The save and restore around it keep later drawing unrotated.
    c.p.translate(r.left(), r.bottom());
    c.p.rotate(-90);
    c.textIn(QRectF(0, 0, r.height(), ah), qs(g.leftTitle), Qt::AlignHCenter | Qt::AlignVCenter);
    c.p.restore();
    r.setLeft(r.left() + ah + pad / 2);
  }
  return r;
}

// ---- scales ---------------------------------------------------------------------

double Scale::frac(double v) const {
  if (log) {
    double a = std::log10(lo), b = std::log10(hi);
    // On a scale from 1 to 1000, the value 10 lies at 1/3. Zero and negative values have no
    // logarithm and get -1, below the low end, which xPos and yPos then clamp.
    return v > 0 ? (std::log10(v) - a) / (b - a) : -1;
  }
  // Needs hi different from lo; valueScale makes sure of that for the scales it builds.
  return (v - lo) / (hi - lo);
}

QString Scale::label(double v) const {
  if (category) {
    long p = std::lround(v);
    // Names are stored from index 0 while points count from 1. A position that rounds to no point
    // gets an empty label.
    if (p >= 1 && p <= static_cast<long>(names.size())) return names[static_cast<std::size_t>(p - 1)];
    return {};
  }
  if (log) {
    // Below 1 the power of ten sets the number of decimals, so 0.01 prints with two. From 1
    // upwards there are none.
    if (v >= 1e-4 && v < 1e7) return QString::number(v, 'f', v < 1 ? static_cast<int>(std::ceil(-std::log10(v) - 1e-9)) : 0);
    return QString::number(v, 'g', 3);
  }
  // Ticks are computed as lo + i * step, which can leave a tiny residue where zero is meant.
  // Snapping it, relative to the scale's size, makes the label a plain zero.
  if (std::fabs(v) < 1e-12 * std::max(std::fabs(hi), std::fabs(lo))) v = 0;
  QString s = std::fabs(v) >= 1e9 ? QString::number(v, 'g', 4) : QString::number(v, 'f', decimals);
  return percent ? s + QLatin1Char('%') : s;
}

Scale valueScale(double lo, double hi, int style, double userMin, double userMax, int userTicks, bool log) {
  Scale s;
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) lo = hi = 0;
  lo = std::clamp(lo, -1e300, 1e300);
  hi = std::clamp(hi, -1e300, 1e300);
  if (!std::isfinite(userMin) || !std::isfinite(userMax)) userMin = userMax = 0;
  if (log) {
    s.log = true;
    if (style == AXIS_USER && userMin > 0 && userMax > userMin) {
      lo = userMin;
      hi = userMax;
    } else {
      if (!(hi > 0)) hi = 10;
      if (!(lo > 0)) lo = std::min(1.0, hi);
      lo = std::pow(10.0, std::floor(std::log10(lo)));
      hi = std::pow(10.0, std::ceil(std::log10(hi)));
    }
    if (!(hi > lo)) hi = lo * 10;
    s.lo = lo;
    s.hi = hi;
    // By the logarithms, not the ratio: hi / lo overflows to inf for a user
    // scale from 1e-300 to 1e300, and inf has no int.
    const double span = std::ceil(std::log10(hi) - std::log10(lo) - 1e-9);
    int decades = static_cast<int>(std::clamp(span, 0.0, 10000.0));
    int every = std::max(1, (decades + 9) / 10);
    const double first = std::pow(10.0, std::ceil(std::log10(lo) - 1e-9));
    double d = first;
    for (int i = 0; i <= 100 && d <= hi * 1.000001; ++i, d *= std::pow(10.0, every)) s.ticks.push_back(d);
    if (every == 1) {
      // 2 to 9 times each decade, from the decade below the first label.
      for (double dec = first / 10; dec < hi; dec *= 10)
        for (int k = 2; k <= 9; ++k)
          if (dec * k > lo * 0.999999 && dec * k < hi * 0.999999) s.minor.push_back(dec * k);
    }
    return s;
  }
  if (style == AXIS_USER && userMax > userMin) {
    s.lo = userMin;
    s.hi = userMax;
    if (userTicks <= 1) {
      // No tick count of the user's own (the setting starts at 0, and a
      // graph window's first settings write 1): the automatic steps within
      // the user's range.
      double range = userMax - userMin;
      if (!std::isfinite(range)) {
        // Too wide for a double's steps: its two ends.
        s.ticks = {userMin, userMax};
        return s;
      }
      double step = niceStep(range / 5), first = std::ceil(userMin / step - 1e-9) * step;
      for (int i = 0; i <= 100; ++i) {
        double t = first + i * step;
        if (t > userMax + step * 1e-6) break;
        s.ticks.push_back(std::fabs(t) < step * 1e-9 ? 0 : t);
      }
      // The ends carry a tick too, unless a step's tick stands next to them.
      if (s.ticks.empty() || s.ticks.front() - userMin > step / 2) s.ticks.insert(s.ticks.begin(), userMin);
      if (userMax - s.ticks.back() > step / 2) s.ticks.push_back(userMax);
      s.decimals = decimalsFor(step);
      return s;
    }
    int n = std::min(userTicks, 100);
    double step = (userMax - userMin) / n;
    for (int i = 0; i <= n; ++i) s.ticks.push_back(userMin + i * step);
    s.decimals = decimalsFor(step);
    return s;
  }
  if (style != AXIS_VARIABLE_ORIGIN) {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
  }
  if (hi - lo <= std::fabs(hi) * 1e-12) {
    // All values equal: give them room.
    double d = hi == 0 ? 1 : std::fabs(hi) * 0.1;
    if (style == AXIS_VARIABLE_ORIGIN || hi == 0) {
      lo -= hi == 0 ? 0 : d;
      hi += d;
    } else if (hi > 0) {
      hi += d;
    } else {
      lo -= d;
    }
  }
  double step = niceStep((hi - lo) / 5);
  s.lo = std::floor(lo / step + 1e-9) * step;
  s.hi = std::ceil(hi / step - 1e-9) * step;
  if (s.hi <= s.lo) s.hi = s.lo + step;
  for (int i = 0; i <= 100 && s.lo + i * step <= s.hi + step * 1e-6; ++i) s.ticks.push_back(s.lo + i * step);
  s.decimals = decimalsFor(step);
  return s;
}

Scale categoryScale(const Graph& g) {
  Scale s;
  s.category = true;
  s.lo = 0.5;
  s.hi = g.numPoints + 0.5;
  bool named = false;
  // One label is enough to turn the numbers off; points without a label then get a blank name.
  for (int p = 1; p <= g.numPoints && !named; ++p) named = !g.label(p).empty();
  for (int p = 1; p <= g.numPoints; ++p) {
    s.ticks.push_back(p);
    s.names.push_back(named ? qs(g.label(p)) : QString::number(p));
  }
  return s;
}

// ---- the plot -------------------------------------------------------------------

double Plot::xPos(double xv) const {
  double f = x.frac(xv);
  // Values off the scale are held within 5% beyond the plot's edges. NaN needs its own test
  // because clamp would pass it through; it goes to the low end.
  f = std::isnan(f) ? 0 : std::clamp(f, -0.05, 1.05);
  return horizontal ? rect.top() + f * rect.height() : rect.left() + f * rect.width();
}

double Plot::yPos(double yv) const {
  double f = y.frac(yv);
  f = std::isnan(f) ? 0 : std::clamp(f, -0.05, 1.05);
  // Device y grows downwards, so upright values are subtracted from the bottom, while horizontal
  // ones grow from the left.
  return horizontal ? rect.left() + f * rect.width() : rect.bottom() - f * rect.height();
}

QPointF Plot::at(double xv, double yv) const {
  return horizontal ? QPointF(yPos(yv), xPos(xv)) : QPointF(xPos(xv), yPos(yv));
}

double Plot::slot() const {
  double len = horizontal ? rect.height() : rect.width();
  // A category is one unit long, so 4 points (0.5 to 4.5) on 400 pixels give slots of 100.
  return len / (x.hi - x.lo);
}

double Plot::baseline() const {
  if (y.log) return y.lo;
  // When zero is off the scale, the end nearest to it serves: 40 for a scale of 40 to 70, -40 for
  // one of -70 to -40.
  return std::clamp(0.0, y.lo, y.hi);
}

namespace {

bool shows(int setting, bool xAxis) {
  return setting == AXES_BOTH || setting == (xAxis ? AXES_X_ONLY : AXES_Y_ONLY);
}

// Every n-th category label so that labels of `extent` pixels do not touch.
int labelStep(const Graph& g, const Scale& s, double slot, double extent) {
  // The graph's own setting is the minimum, raised until labels fit: slots of 20 pixels and an
  // extent of 50 need 57.5, so every third is shown. Value scales return early, and drawAxes thins
  // those along the bottom itself.
  int every = std::max(g.labelEvery, 1);
  if (!s.category || slot <= 0) return every;
  while (every * slot < extent * 1.15 && every < static_cast<int>(s.ticks.size())) ++every;
  return every;
}

}  // namespace

Plot drawAxes(Canvas& c, const QRectF& region, const Scale& x, const Scale& y, bool horizontal, double depth) {
  const Graph& g = c.g;
  Plot pl;
  pl.x = x;
  pl.y = y;
  pl.horizontal = horizontal;
  QFont f = c.font(TEXT_LABELS);
  double lh = c.lineHeight(f), tick = 4 * c.u, gap = 3 * c.u;
  bool xLabels = shows(g.labels, true), yLabels = shows(g.labels, false);
  bool xTicks = shows(g.ticks, true), yTicks = shows(g.ticks, false);

  // The scale along the vertical side and the one along the bottom.
  const Scale& vert = horizontal ? x : y;
  const Scale& horz = horizontal ? y : x;
  bool vertLabels = horizontal ? xLabels : yLabels, horzLabels = horizontal ? yLabels : xLabels;
  bool vertTicks = horizontal ? xTicks : yTicks, horzTicks = horizontal ? yTicks : xTicks;
  double vertW = 0;
  if (vertLabels)
    for (double t : vert.ticks) vertW = std::max(vertW, c.textWidth(f, vert.label(t)));
  vertW = std::min(vertW, region.width() * (vert.category ? 0.3 : 0.35));
  bool right = g.yAxisPos == AXIS_POS_BOTTOM_RIGHT, top = g.xAxisPos == AXIS_POS_TOP_LEFT;
  double side = (vertLabels ? vertW + gap : 0) + (vertTicks ? tick : 0) + gap;
  double under = (horzLabels ? lh + gap : 0) + (horzTicks ? tick : 0) + gap;
  // Half a label hangs over each end of the bottom axis.
  double hang = horzLabels && !horz.category ? c.textWidth(f, horz.label(horz.hi)) / 2 : 0;
  QRectF r = region.adjusted(right ? hang : side, top ? under : lh / 2, right ? -side : -std::max(hang, gap),
                             top ? -lh / 2 : -under);
  if (r.width() < 10 * c.u) r.setWidth(10 * c.u);
  if (r.height() < 10 * c.u) r.setHeight(10 * c.u);
  double d = depth * std::min(r.width(), r.height());
  pl.depth = QPointF(d, -d * 0.75);
  pl.rect = QRectF(r.left(), r.top() + d * 0.75, r.width() - d, r.height() - d * 0.75);

  QColor grid = gridColour(c), fg = c.foreground();
  c.p.setRenderHint(QPainter::Antialiasing, false);
  // 3D: the back wall and the floor.
  if (d > 0) {
    QRectF back = pl.rect.translated(pl.depth);
    QPolygonF floor({pl.rect.bottomLeft(), pl.rect.bottomRight(), back.bottomRight(), back.bottomLeft()});
    QPolygonF wall({pl.rect.bottomLeft(), pl.rect.topLeft(), back.topLeft(), back.bottomLeft()});
    QColor wallColour = c.background().darker(104);
    c.p.setPen(c.thin(grid));
    c.p.setBrush(wallColour);
    c.p.drawRect(back);
    c.p.drawPolygon(wall);
    c.p.setBrush(wallColour.darker(103));
    c.p.drawPolygon(floor);
    c.p.setBrush(Qt::NoBrush);
  }
  // Grid lines: horizontal at the vertical side's ticks, vertical at the
  // bottom's; on the back wall in 3D.
  QRectF gr = pl.rect.translated(pl.depth);
  c.p.setPen(c.thin(grid));
  auto place = [&](const Scale& s, double t, bool isVert) {
    double f = s.frac(t);
    return isVert ? gr.bottom() - f * gr.height() : gr.left() + f * gr.width();
  };
  int every = std::max(g.tickEvery, 1);
  // With horizontal bars the categories run top to bottom.
  auto vertAt = [&](double t) {
    return horizontal ? gr.top() + vert.frac(t) * gr.height() : place(vert, t, true);
  };
  if (g.gridStyle == GRID_HORIZONTAL || g.gridStyle == GRID_BOTH) {
    for (std::size_t i = 0; i < vert.ticks.size(); ++i) {
      if (vert.category && i % static_cast<std::size_t>(every)) continue;
      double yy = vertAt(vert.ticks[i]);
      c.p.drawLine(QPointF(gr.left(), yy), QPointF(gr.right(), yy));
      if (d > 0) c.p.drawLine(QPointF(gr.left(), yy), QPointF(gr.left() - d, yy + d * 0.75));
    }
  }
  if (g.gridStyle == GRID_VERTICAL || g.gridStyle == GRID_BOTH) {
    for (std::size_t i = 0; i < horz.ticks.size(); ++i) {
      if (horz.category && i % static_cast<std::size_t>(every)) continue;
      double xx = place(horz, horz.ticks[i], false);
      c.p.drawLine(QPointF(xx, gr.top()), QPointF(xx, gr.bottom()));
      if (d > 0) c.p.drawLine(QPointF(xx, gr.bottom()), QPointF(xx - d, gr.bottom() + d * 0.75));
    }
  }

  // The axes: the bottom one at value 0 when the values cross it (Default),
  // else at the chosen edge; the side one at the left or right.
  const QRectF& fr = pl.rect;
  double axisY = top ? fr.top() : fr.bottom();
  double axisX = right ? fr.right() : fr.left();
  if (!horizontal && g.xAxisPos == AXIS_POS_DEFAULT && !y.log && y.lo < 0 && y.hi > 0) axisY = pl.yPos(0);
  if (horizontal && g.yAxisPos == AXIS_POS_DEFAULT && !y.log && y.lo < 0 && y.hi > 0) axisX = pl.yPos(0);
  // In 3D an axis on top runs along the back wall's top edge, so its
  // labels stand above the wall instead of over it.
  bool onBackWall = top && d > 0 && !(axisY > fr.top());
  double backShift = onBackWall ? d : 0;
  if (onBackWall) axisY = gr.top();
  c.p.setPen(c.thin(fg));
  c.p.drawLine(QPointF(fr.left() + backShift, axisY), QPointF(fr.right() + backShift, axisY));
  c.p.drawLine(QPointF(axisX, fr.top()), QPointF(axisX, fr.bottom()));

  // Ticks and labels along the vertical side, at the plot's edge.
  c.p.setFont(f);
  double edgeX = right ? fr.right() : fr.left();
  double slotV = vert.category ? fr.height() / (vert.hi - vert.lo) : 0;
  int vStep = labelStep(g, vert, slotV, lh);
  for (std::size_t i = 0; i < vert.ticks.size(); ++i) {
    double t = vert.ticks[i];
    double yy = horizontal ? fr.top() + vert.frac(t) * fr.height() : fr.bottom() - vert.frac(t) * fr.height();
    if (vertTicks && (!vert.category || i % static_cast<std::size_t>(every) == 0)) {
      c.p.setPen(c.thin(fg));
      c.p.drawLine(QPointF(edgeX, yy), QPointF(edgeX + (right ? tick : -tick), yy));
    }
    if (!vertLabels || (vert.category && i % static_cast<std::size_t>(vStep))) continue;
    c.p.setPen(fg);
    double x0 = right ? edgeX + tick + gap : edgeX - tick - gap - vertW;
    c.textIn(QRectF(x0, yy - lh / 2, vertW, lh), vert.label(t),
             (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  }
  if (vertTicks && !vert.minor.empty()) {
    // Minor ticks, where they stand apart.
    double decade = fr.height() / std::max(1.0, std::log10(vert.hi / vert.lo));
    if (decade >= 40 * c.u) {
      c.p.setPen(c.thin(fg));
      for (double t : vert.minor) {
        double yy = fr.bottom() - vert.frac(t) * fr.height();
        c.p.drawLine(QPointF(edgeX, yy), QPointF(edgeX + (right ? tick : -tick) * 0.6, yy));
      }
    }
  }
  // Ticks and labels along the bottom (or top).
  double slotH = horz.category ? fr.width() / (horz.hi - horz.lo) : 0;
  double widest = 0;
  if (horzLabels && horz.category)
    for (const QString& n : horz.names) widest = std::max(widest, c.textWidth(f, n));
  int hStep = labelStep(g, horz, slotH, std::min(widest, fr.width() / 3));
  // A value scale's labels make room for each other too.
  std::size_t valueStep = 1;
  if (!horz.category && horzLabels && horz.ticks.size() > 1) {
    double w = 0;
    for (double t : horz.ticks) w = std::max(w, c.textWidth(f, horz.label(t)));
    double spacing = fr.width() / static_cast<double>(horz.ticks.size() - 1);
    while (spacing * valueStep < w * 1.2 && valueStep < horz.ticks.size()) ++valueStep;
  }
  double edgeY = onBackWall ? gr.top() : top ? fr.top() : fr.bottom();
  for (std::size_t i = 0; i < horz.ticks.size(); ++i) {
    double t = horz.ticks[i];
    double xx = fr.left() + backShift + horz.frac(t) * fr.width();
    if (horzTicks && (!horz.category || i % static_cast<std::size_t>(every) == 0)) {
      c.p.setPen(c.thin(fg));
      c.p.drawLine(QPointF(xx, edgeY), QPointF(xx, edgeY + (top ? -tick : tick)));
    }
    if (!horzLabels) continue;
    if (horz.category ? i % static_cast<std::size_t>(hStep) != 0 : i % valueStep != 0) continue;
    double w = horz.category ? slotH * hStep : c.textWidth(f, horz.label(t)) + 2;
    c.p.setPen(fg);
    double y0 = top ? edgeY - tick - gap - lh : edgeY + tick + gap;
    // A label stays within the graph's own width, clear of the side titles.
    QRectF box(xx - w / 2, y0, std::min(w, region.width()), lh);
    if (box.left() < region.left()) box.moveLeft(region.left());
    if (box.right() > region.right()) box.moveRight(region.right());
    c.textIn(box, horz.label(t), Qt::AlignHCenter | Qt::AlignVCenter);
  }
  c.p.setRenderHint(QPainter::Antialiasing, true);
  return pl;
}

}  // namespace graph::draw
