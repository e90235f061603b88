// Pies, 2D and 3D: one pie per set, a slice per point with a value above
// zero, exploded slices from ExtraData, and labels outside (joined by lines,
// in the slice's colour, with percentages, by the style).
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "platform/graph/graph_draw.h"

namespace graph::draw {

namespace {

constexpr double kDeg = std::numbers::pi / 180;

struct Slice {
  int point = 0;
  double start = 0, span = 0;  // degrees, counter-clockwise from 3 o'clock (span negative: clockwise)
  double value = 0;
  QPointF shift;               // explosion
};

struct Label {
  QString text;
  QPointF anchor;  // on the rim
  QPointF out;     // just outside it
  double y = 0;    // where the text stands after making room
  bool right = true;
  int point = 0;
};

double luminance(const QColor& c) { return (0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()) / 255; }

// A colour label keeps its slice's hue but is darkened (or lightened) until
// it stands out from the background: yellow on white would not read.
QColor readable(QColor c, const QColor& background) {
  double bg = luminance(background);
  for (int i = 0; i < 6 && std::fabs(luminance(c) - bg) < 0.4; ++i) c = bg > 0.5 ? c.darker(135) : c.lighter(135);
  return c;
}

QString valueText(double v) {
  return QString::number(v, 'g', std::fabs(v) >= 1e6 ? 6 : 8);
}

QString labelText(const Graph& g, int point, double value, double total) {
  QString name = QString::fromStdString(g.label(point));
  if (!(g.style & PIE_PERCENT_LABELS)) return name.isEmpty() ? valueText(value) : name;
  double pct = total > 0 ? value / total * 100 : 0;
  QString p = QString::number(pct, 'f', pct < 10 ? 1 : 0) + QLatin1Char('%');
  return name.isEmpty() ? p : name + QLatin1Char(' ') + p;
}

// Labels of one side, top to bottom, moved apart to a line's height; those
// that would leave the box are dropped.
void spread(std::vector<Label*>& side, double lh, double top, double bottom) {
  std::sort(side.begin(), side.end(), [](Label* a, Label* b) { return a->y < b->y; });
  double next = top;
  std::vector<Label*> kept;
  for (Label* l : side) {
    l->y = std::max(l->y, next);
    if (l->y + lh > bottom) continue;
    next = l->y + lh;
    kept.push_back(l);
  }
  side = kept;
}

struct Pie {
  QPointF centre;
  double rx = 0, ry = 0, depth = 0;
};

QPointF rim(const Pie& pie, double deg, double scale = 1) {
  return QPointF(pie.centre.x() + pie.rx * scale * std::cos(deg * kDeg),
                 pie.centre.y() - pie.ry * scale * std::sin(deg * kDeg));
}

QPainterPath slicePath(const Pie& pie, const Slice& s, double dy = 0) {
  QPainterPath path;
  QRectF box(pie.centre.x() - pie.rx, pie.centre.y() - pie.ry + dy, 2 * pie.rx, 2 * pie.ry);
  box.translate(s.shift);
  path.moveTo(box.center());
  if (std::fabs(s.span) < 4) {
    // A sliver's rim is as good as straight: three points of it will do.
    QPointF c = box.center();
    for (double f : {0.0, 0.5, 1.0}) {
      double a = (s.start + s.span * f) * kDeg;
      path.lineTo(c.x() + box.width() / 2 * std::cos(a), c.y() - box.height() / 2 * std::sin(a));
    }
  } else {
    path.arcTo(box, s.start, s.span);
  }
  path.closeSubpath();
  return path;
}

// The outer wall of a 3D slice where it faces the viewer (the lower half).
QPainterPath wallPath(const Pie& pie, const Slice& s, double from, double to) {
  QRectF top(pie.centre.x() - pie.rx, pie.centre.y() - pie.ry, 2 * pie.rx, 2 * pie.ry);
  top.translate(s.shift);
  QRectF bottom = top.translated(0, pie.depth);
  QPainterPath path;
  path.arcMoveTo(top, from);
  path.arcTo(top, from, to - from);
  path.arcTo(bottom, to, from - to);
  path.closeSubpath();
  return path;
}

void drawOnePie(Canvas& c, const Pie& pie, int set, const QRectF& cell, bool labels) {
  const Graph& g = c.g;
  bool is3D = g.type == TYPE_PIE3D;
  double total = 0;
  for (int p = 1; p <= g.numPoints; ++p)
    if (g.hasValue(set, p) && g.value(set, p) > 0) total += g.value(set, p);
  if (total <= 0) {
    // Nothing to share out: the empty pie.
    c.p.setPen(c.thin(c.foreground()));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(pie.centre, pie.rx, pie.ry);
    return;
  }
  std::vector<Slice> slices;
  double at = 90;
  for (int p = 1; p <= g.numPoints; ++p) {
    double v = g.hasValue(set, p) ? g.value(set, p) : 0;
    if (v <= 0) continue;
    Slice s;
    s.point = p;
    s.value = v;
    s.start = at;
    s.span = -v / total * 360;
    at += s.span;
    if (g.extra(p) > 0) {
      double mid = (s.start + s.span / 2) * kDeg;
      s.shift = QPointF(std::cos(mid) * pie.rx * 0.12, -std::sin(mid) * pie.ry * 0.12);
    }
    slices.push_back(s);
  }
  // More slices than the rim has pixels: each stretch of a pixel's arc is
  // drawn as one slice in the colour of its biggest (an exploded slice
  // stays whole). The rim shows one colour per pixel either way.
  double arcPixels = std::max(1.0, std::max(pie.rx, pie.ry) * 2 * std::numbers::pi);
  if (c.reduce && !c.hitting() && static_cast<double>(slices.size()) > arcPixels) {
    std::vector<Slice> merged;
    double perPixel = 360.0 / arcPixels;
    for (const Slice& s : slices) {
      bool joins = !merged.empty() && merged.back().shift.isNull() && s.shift.isNull() &&
                   std::fabs(merged.back().span) < perPixel;
      if (!joins) {
        merged.push_back(s);
        continue;
      }
      Slice& m = merged.back();
      if (s.value > m.value) {
        m.point = s.point;
        m.value = s.value;
      }
      m.span += s.span;
    }
    slices.swap(merged);
  }
  if (is3D) {
    // The walls first, farthest first, then every top.
    struct Wall {
      QPainterPath path;
      QColor colour;
      double y;
      int point;
    };
    std::vector<Wall> walls;
    for (const Slice& s : slices) {
      double a0 = s.start + s.span, a1 = s.start;  // a0 < a1
      // Parts of [a0, a1] in the front half, (180, 360) modulo 360.
      for (double base : {-360.0, 0.0, 360.0}) {
        double from = std::max(a0, 180 + base), to = std::min(a1, 360 + base);
        if (to - from < 0.01) continue;
        QColor col = sideFace(c.element(s.point));
        walls.push_back({wallPath(pie, s, from, to), col, rim(pie, (from + to) / 2).y() + s.shift.y(), s.point});
      }
    }
    std::stable_sort(walls.begin(), walls.end(), [](const Wall& a, const Wall& b) { return a.y < b.y; });
    for (const Wall& w : walls) {
      c.p.fillPath(w.path, w.colour);
      if (w.path.boundingRect().width() >= 4 * c.u) c.p.strokePath(w.path, c.thin(w.colour.darker(140), 0.6));
      c.piece(set, w.point, w.path);
    }
  }
  // Slivers of one colour are filled together, without smoothing (their
  // edges are too short to need it): a pie of 150 slices stays quick.
  std::map<QRgb, QPainterPath> slivers;
  for (const Slice& s : slices) {
    QPainterPath path = slicePath(pie, s);
    bool wide = std::fabs(s.span) * kDeg * pie.rx >= 12 * c.u;
    if (wide || g.pattern(s.point) > 0) c.fillShape(path, s.point, c.element(s.point), wide);
    else slivers[c.element(s.point).rgba()].addPath(path);
    c.piece(set, s.point, path);
  }
  c.p.setRenderHint(QPainter::Antialiasing, false);
  for (auto& [colour, path] : slivers) {
    path.setFillRule(Qt::WindingFill);
    c.p.fillPath(path, QColor::fromRgba(colour));
  }
  c.p.setRenderHint(QPainter::Antialiasing, true);
  if (!slivers.empty() && !is3D) {
    // A smooth rim round the slivers' rough edge.
    QColor rim = c.foreground();
    rim.setAlpha(110);
    c.p.setPen(c.thin(rim, 0.8));
    c.p.setBrush(Qt::NoBrush);
    for (const Slice& s : slices)
      if (std::fabs(s.span) * kDeg * pie.rx < 12 * c.u) {
        QRectF box(pie.centre.x() - pie.rx, pie.centre.y() - pie.ry, 2 * pie.rx, 2 * pie.ry);
        c.p.drawArc(box.translated(s.shift), static_cast<int>(s.start * 16), static_cast<int>(std::ceil(s.span * 16) - 1));
      }
  }
  if (!labels) return;

  QFont f = c.font(TEXT_LABELS);
  c.p.setFont(f);
  double lh = c.lineHeight(f);
  std::vector<Label> all;
  for (const Slice& s : slices) {
    // A slice too thin to point at gets no label.
    if (std::fabs(s.span) * kDeg * (pie.rx + pie.ry) / 2 < lh * 0.6) continue;
    double mid = s.start + s.span / 2;
    Label l;
    l.point = s.point;
    l.text = labelText(g, s.point, s.value, total);
    l.anchor = rim(pie, mid) + s.shift;
    if (is3D && std::sin(mid * kDeg) < 0) l.anchor.ry() += pie.depth;
    QPointF out = rim(pie, mid, 1.12) + s.shift;
    if (is3D && std::sin(mid * kDeg) < 0) out.ry() += pie.depth;
    l.right = std::cos(mid * kDeg) >= 0;
    l.out = out;
    l.y = out.y() - lh / 2;
    all.push_back(l);
  }
  std::vector<Label*> left, right;
  for (Label& l : all) (l.right ? right : left).push_back(&l);
  spread(left, lh, cell.top(), cell.bottom());
  spread(right, lh, cell.top(), cell.bottom());
  bool lines = !(g.style & PIE_NO_LINES);
  double gap = 4 * c.u;
  for (auto* side : {&left, &right}) {
    for (Label* l : *side) {
      // Joined by a line, labels stand in a column beside the pie; without
      // one, each stands just outside its own slice.
      double edgeR = lines ? pie.centre.x() + pie.rx * 1.15 + gap : std::max(l->out.x() + gap / 2, pie.centre.x());
      double edgeL = lines ? pie.centre.x() - pie.rx * 1.15 - gap : std::min(l->out.x() - gap / 2, pie.centre.x());
      double textX = l->right ? edgeR : cell.left();
      double w = l->right ? cell.right() - textX : edgeL - cell.left();
      QColor col = (g.style & PIE_COLOR_LABELS) ? readable(c.element(l->point), c.background()) : c.foreground();
      if (lines) {
        QPointF end(l->right ? textX - gap / 2 : cell.left() + w + gap / 2, l->y + lh / 2);
        c.p.setPen(c.thin(c.foreground(), 0.8));
        c.p.drawLine(l->anchor, end);
      }
      c.p.setPen(col);
      c.textIn(QRectF(textX, l->y, std::max(w, 0.0), lh), l->text,
               (l->right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
  }
}

}  // namespace

namespace {

// The pie of set s in its cell, with room for its labels.
Pie placePie(Canvas& c, int s, QRectF cell, bool labels, double lh) {
  const Graph& g = c.g;
  bool is3D = g.type == TYPE_PIE3D;
  QFont f = c.font(TEXT_LABELS);
  // Room for the labels beside the pie: the widest, up to a quarter of the cell.
  double labelW = 0;
  if (labels) {
    // Only slices wide enough for a label need room for one.
    double total = 0, reach = std::min(cell.width(), cell.height()) / 2;
    for (int p = 1; p <= g.numPoints; ++p)
      if (g.hasValue(s, p) && g.value(s, p) > 0) total += g.value(s, p);
    for (int p = 1; p <= g.numPoints; ++p) {
      double v = g.hasValue(s, p) ? g.value(s, p) : 0;
      if (v <= 0 || v / total * 2 * std::numbers::pi * reach < lh * 0.6) continue;
      labelW = std::max(labelW, c.textWidth(f, labelText(g, p, v, total)));
    }
    if (labelW > 0) labelW = std::min(labelW + 8 * c.u, cell.width() * 0.25);
  }
  double rx = std::max((cell.width() - 2 * labelW) / 2 / 1.15, 4 * c.u);
  double vertical = std::max(cell.height() - (labels ? 2 * lh : 4 * c.u), 8 * c.u);
  Pie pie;
  if (is3D) {
    // Tilted: the pie's height is about half its width, with a wall under it.
    rx = std::min(rx, vertical / (2 * 0.55 + 0.2) / 1.1);
    pie.rx = rx;
    pie.ry = rx * 0.55;
    pie.depth = rx * 0.2;
    pie.centre = QPointF(cell.center().x(), cell.center().y() - pie.depth / 2);
  } else {
    rx = std::min(rx, vertical / 2 / 1.1);
    pie.rx = pie.ry = rx;
    pie.centre = cell.center();
  }
  return pie;
}

}  // namespace

void drawPies(Canvas& c, const QRectF& region) {
  const Graph& g = c.g;
  int n = g.numSets;
  bool labels = g.labels != AXES_NONE;
  QFont f = c.font(TEXT_LABELS);
  double lh = c.lineHeight(f);
  double caption = n > 1 ? lh : 0;
  // The grid of pies that gives each pie the most room.
  int cols = 1;
  double best = -1;
  for (int k = 1; k <= n; ++k) {
    int rows = (n + k - 1) / k;
    QRectF cell(region.left(), region.top(), region.width() / k, region.height() / rows - caption);
    double r = placePie(c, 1, cell, labels, lh).rx;
    if (r > best + 0.5) {
      best = r;
      cols = k;
    }
  }
  int rows = (n + cols - 1) / cols;
  double cw = region.width() / cols, ch = region.height() / rows;
  for (int s = 1; s <= n; ++s) {
    int i = s - 1;
    QRectF cell(region.left() + (i % cols) * cw, region.top() + (i / cols) * ch, cw, ch);
    cell.setTop(cell.top() + caption);
    Pie pie = placePie(c, s, cell, labels, lh);
    // A graph of several pies names each by its set's legend, just above it.
    QString name = n > 1 ? QString::fromStdString(g.legend(s)) : QString();
    if (!name.isEmpty()) {
      double top = std::max(cell.top() - caption, pie.centre.y() - pie.ry - (labels ? lh : 0) - lh - 2 * c.u);
      c.p.setFont(f);
      c.p.setPen(c.foreground());
      c.textIn(QRectF(cell.left(), top, cell.width(), lh), name, Qt::AlignHCenter | Qt::AlignVCenter);
    }
    drawOnePie(c, pie, s, cell, labels);
  }
}

}  // namespace graph::draw
