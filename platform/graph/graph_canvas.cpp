// Colours, fonts, fill patterns, line styles, symbols and text of the
// renderer. Sizes are pixels at 96 dpi times `u`, so a printout at 600 dpi
// looks like the window.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/graph/graph_draw.h"
#include "platform/units/units.h"

namespace graph::draw {

namespace {

// Turns the graph's stored numbers into what Qt paints: colours, fonts, brushes, pens, point
// symbols and fitted text. The chart code asks the Canvas for an element's colour and hands it
// back with the element number to a fill or a pen, which looks up the pattern itself. Two factors
// set in the constructor run through the code: `u` scales widths and pattern cells, `text` shrinks
// fonts. The piece methods run beside the drawing and record hit shapes by set and point, if a
// list was given. Fills and symbols paint through the shared painter, so the order of calls
// decides what covers what.
QColor rgb(std::uint32_t v) { return QColor::fromRgb(static_cast<QRgb>(v)); }

// The fill patterns on a 16 x 16 grid: true where the pattern's ink is.
bool patternInk(int code, int x, int y) {
  // C++ gives a negative remainder for a negative left side, and x - y goes below zero. In the
  // wide falling pattern -5 % 8 would be -5 and pass the "< 3" test; here it becomes 3 and fails.
  auto mod = [](int a, int m) { return ((a % m) + m) % m; };
  switch (code) {
    case PATTERN_HORIZONTAL: return y % 8 == 0;
    case PATTERN_VERTICAL: return x % 8 == 0;
    case PATTERN_FALLING: return mod(x - y, 8) == 0;
    case PATTERN_RISING: return mod(x + y, 8) == 0;
    case PATTERN_GRID: return x % 8 == 0 || y % 8 == 0;
    case PATTERN_DIAGONAL_GRID: return mod(x - y, 8) == 0 || mod(x + y, 8) == 0;
    case PATTERN_FINE_CHECKER: return (x + y) % 2 == 0;
    case PATTERN_MEDIUM_CHECKER: return (x / 2 + y / 2) % 2 == 0;
    case PATTERN_LARGE_CHECKER: return (x / 4 + y / 4) % 2 == 0;
    case PATTERN_WHITE_SQUARES: return !(x % 8 >= 2 && x % 8 <= 5 && y % 8 >= 2 && y % 8 <= 5);
    case PATTERN_FINE_GRID: return x % 4 == 0 || y % 4 == 0;
    // Cells at a step distance of exactly 4 from the centre (4, 4) of each 8 x 8 block, so only
    // the diamond's outline has ink.
    case PATTERN_DIAMONDS: return std::abs(x % 8 - 4) + std::abs(y % 8 - 4) == 4;
    case PATTERN_DENSE_VERTICAL: return x % 4 == 0;
    case PATTERN_WIDE_VERTICAL: return x % 8 < 4;
    case PATTERN_DENSE_HORIZONTAL: return y % 4 == 0;
    case PATTERN_WIDE_HORIZONTAL: return y % 8 < 4;
    case PATTERN_DENSE_FALLING: return mod(x - y, 4) == 0;
    case PATTERN_WIDE_FALLING: return mod(x - y, 8) < 3;
    case PATTERN_DENSE_RISING: return mod(x + y, 4) == 0;
    case PATTERN_WIDE_RISING: return mod(x + y, 8) < 3;
    case PATTERN_RINGS: {
      // Squared distance from the block's centre at 3.5. Cell (3, 3) gives 0.5 and stays open, (1,
      // 3) gives 6.5 and is inked, the corner (0, 0) gives 24.5 and stays open.
      double dx = x % 8 - 3.5, dy = y % 8 - 3.5, d = dx * dx + dy * dy;
      return d >= 3 && d <= 9;
    }
    case PATTERN_BRICKS:
      // Every fourth row is a mortar line; the upright joints shift by 4 cells between one course
      // and the next.
      return y % 4 == 0 || (y % 8 < 4 ? x % 8 == 0 : x % 8 == 4);
  }
  return true;
}

// Codes 8 to 15 draw as 0 to 7; unknown codes as solid.
int patternCode(int code) {
  if (code >= 8 && code <= 15) return code - 8;
  if (code < 0 || (code > 7 && code < 16) || code > 31) return PATTERN_SOLID;
  return code;
}

// A tile of pattern `code` in colour c on white, cells of `cell` pixels.
QImage patternTile(int code, const QColor& c, int cell) {
  // The pattern periods (2, 4 or 8 cells) divide 16, so tiles laid side by side join without a
  // seam.
  QImage img(16 * cell, 16 * cell, QImage::Format_RGB32);
  img.fill(Qt::white);
  QRgb ink = c.rgb();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (!patternInk(code, x, y)) continue;
      for (int j = 0; j < cell; ++j) {
        // The cast holds because Format_RGB32 stores one 32-bit value per pixel. Each grid cell is
        // written as a square of cell x cell pixels.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y * cell + j));
        for (int i = 0; i < cell; ++i) line[x * cell + i] = ink;
      }
    }
  return img;
}

QBrush patternBrush(int code, const QColor& c, int cell) {
  // The same few tiles serve every draw: a graph has at most a few dozen
  // element colours.
  static std::mutex m;
  // Shared by all canvases, hence the lock over both lookup and insert. Brushes are returned by
  // value, so clearing the map does not disturb one already handed out.
  static std::map<std::tuple<int, QRgb, int>, QBrush> cache;
  std::lock_guard<std::mutex> lock(m);
  auto key = std::make_tuple(code, c.rgb(), cell);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  if (cache.size() > 512) cache.clear();
  return cache[key] = QBrush(patternTile(code, c, cell));
}

bool installedFace(const std::string& face) {
  // Asked once per face: the font database is slow to ask and is shared.
  static std::mutex m;
  static std::map<std::string, bool> known;
  std::lock_guard<std::mutex> lock(m);
  auto it = known.find(face);
  if (it != known.end()) return it->second;
  bool has = QFontDatabase::hasFamily(QString::fromStdString(face));
  if (known.size() > 64) known.clear();
  return known[face] = has;
}

}  // namespace

Canvas::Canvas(const Graph& graph, QPainter& painter, const QRectF& r, double dpi, std::vector<Piece>* out)
    : g(graph), p(painter), area(r), pieces(out) {
  // Must be set before `text`, which divides by it. 600 dpi gives 6.25; a dpi below 24 is taken as
  // 24, so `u` is at least 0.25 and never zero.
  u = std::max(dpi, 24.0) / 96.0;
  // Text set for a window of ordinary size shrinks in a small control, so the
  // plot keeps room; it never shrinks below half.
  text = std::clamp(std::min(r.width() / (u * 420), r.height() / (u * 300)), 0.5, 1.0);
}

QColor Canvas::colour(int n) const { return rgb(paletteColour(g.palette, n)); }
QColor Canvas::background() const { return colour(g.background); }
QColor Canvas::foreground() const {
  QColor f = colour(g.foreground);
  // Text in the background's own colour would not show.
  if (g.foreground == g.background) f = background().lightness() > 128 ? Qt::black : Qt::white;
  return f;
}
QColor Canvas::element(int e) const {
  // In monochrome all elements share the foreground colour, so only patterns, line styles and
  // symbols tell them apart.
  if (g.drawStyle == 0) return foreground();
  return colour(g.colour(e));
}

QFont Canvas::font(int which) const {
  static constexpr int kDefaultSize[] = {120, 100, 80, 80};
  const TextFont& tf = g.fonts[static_cast<std::size_t>(which)];
  const std::string& face = g.faces[static_cast<std::size_t>(g.fontFace[static_cast<std::size_t>(which)])];
  int style = 0;
  if (tf.style & STYLE_BOLD) style |= rt::FONT_BOLD;
  if (tf.style & STYLE_ITALIC) style |= rt::FONT_ITALIC;
  if (tf.style & STYLE_UNDERLINE) style |= rt::FONT_UNDERLINE;
  QFont f = qtb::mapFont(rt::Font{face.empty() ? "MS Sans Serif" : face, 8, style});
  // A face that is installed (the font dialog offers only those) is drawn
  // as itself; the old names (MS Sans Serif, Courier...) map to their kind.
  if (!face.empty() && installedFace(face)) f.setFamilies({QString::fromStdString(face)});
  double points = std::clamp((tf.size > 0 ? tf.size : kDefaultSize[which]) / 10.0, 4.0, 72.0);
  // Shrunk for a small graph, but never below what can still be read.
  f.setPointSizeF(std::max(points * text, std::min(points, 6.5)));
  return f;
}

void Canvas::fillShape(const QPainterPath& shape, int e, const QColor& c, bool outline) {
  int code = patternCode(g.pattern(e));
  if (lineType(g.type) || g.pattern(e) < 0) code = PATTERN_SOLID;
  QRectF box = shape.boundingRect();
  bool tiny = !outline || box.width() < 3 * u || box.height() < 3 * u;
  if (code == PATTERN_SOLID) {
    p.fillPath(shape, c);
    if (!tiny) strokeOutline(shape, thin(c.darker(160), 0.8));
    return;
  }
  if (code == PATTERN_HOLLOW) {
    p.fillPath(shape, Qt::white);
  } else {
    int cell = std::max(1, static_cast<int>(std::lround(u)));
    QBrush b = patternBrush(code, c, cell);
    p.fillPath(shape, b);
  }
  if (!tiny) strokeOutline(shape, thin(c, 1));
}

// A straight outline goes through the middles of pixels where the painter
// does not turn: a line of a pixel between two rows would be smoothed into
// two pale ones, and readers that put a line on whole pixels (LibreOffice)
// draw it on one.
void Canvas::strokeOutline(const QPainterPath& shape, QPen pen) {
  const QTransform xf = p.transform();
  bool straight = xf.type() <= QTransform::TxScale;
  for (int i = 0; straight && i < shape.elementCount(); ++i) straight = !shape.elementAt(i).isCurveTo();
  if (!straight) {
    p.strokePath(shape, pen);
    return;
  }
  QPainterPath on = xf.map(shape);
  for (int i = 0; i < on.elementCount(); ++i) {
    QPainterPath::Element e = on.elementAt(i);
    on.setElementPositionAt(i, std::floor(e.x) + 0.5, std::floor(e.y) + 0.5);
  }
  pen.setWidthF(pen.widthF() * std::sqrt(std::abs(xf.determinant())));
  p.save();
  p.resetTransform();
  p.strokePath(on, pen);
  p.restore();
}

bool Canvas::solidFill(int e) const {
  return lineType(g.type) || g.pattern(e) < 0 || patternCode(g.pattern(e)) == PATTERN_SOLID;
}

namespace {

// The stretch of an edge (its points in order of x) from x0 to x1, its
// ends cut at x0 and x1; backwards when `reversed`.
void stretch(const std::vector<QPointF>& e, double x0, double x1, bool reversed, QPolygonF& out) {
  auto before = [](const QPointF& q, double x) { return q.x() < x; };
  auto first = std::lower_bound(e.begin(), e.end(), x0, before);
  auto last = std::lower_bound(first, e.end(), x1, before);
  auto yAt = [&](std::vector<QPointF>::const_iterator k, double x) {
    if (k == e.begin()) return k->y();
    if (k == e.end()) return e.back().y();
    const QPointF &a = *(k - 1), &b = *k;
    return b.x() > a.x() ? a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()) : b.y();
  };
  qsizetype from = out.size();
  out.append(QPointF(x0, yAt(first, x0)));
  for (auto k = first; k != last; ++k)
    if (k->x() > x0) out.append(*k);
  out.append(QPointF(x1, yAt(last, x1)));
  if (reversed) std::reverse(out.begin() + from, out.end());
}

}  // namespace

void Canvas::fillBetween(const std::vector<QPointF>& top, const std::vector<QPointF>& bottom, const QColor& c) {
  if (!top.empty()) fillBetween(top, bottom, {{top.front().x(), c}});
}

void Canvas::fillBetween(const std::vector<QPointF>& top, const std::vector<QPointF>& bottom,
                         const std::vector<std::pair<double, QColor>>& colours) {
  if (top.size() < 2 || bottom.size() < 2 || colours.empty()) return;
  // The painter smooths one long outline in far more time than its length
  // asks (it sweeps the whole outline for each band of rows it renders), so
  // the region is filled in strips cut at whole pixels, where strips meet
  // without a seam; within a strip, a path per colour.
  constexpr double kStrip = 32;
  p.save();
  p.setPen(Qt::NoPen);
  double begin = top.front().x(), end = top.back().x();
  QPolygonF piece;
  std::size_t run = 0;
  std::vector<std::pair<QRgb, QPainterPath>> paths;
  for (double a = std::floor(begin); a < end; a += kStrip) {
    double from = std::max(a, begin), to = std::min(a + kStrip, end);
    while (run + 1 < colours.size() && colours[run + 1].first <= from) ++run;
    auto next = [&](std::size_t k) { return k + 1 < colours.size() ? colours[k + 1].first : end; };
    auto cut = [&](double x0, double x1) {
      piece.clear();
      stretch(top, x0, x1, false, piece);
      stretch(bottom, x0, x1, true, piece);
    };
    if (next(run) >= to) {
      // One colour over the whole strip (the common case): no path.
      cut(from, to);
      p.setBrush(colours[run].second);
      p.drawPolygon(piece);
      continue;
    }
    paths.clear();
    for (std::size_t k = run; k < colours.size() && colours[k].first < to; ++k) {
      double x0 = std::max(from, colours[k].first), x1 = std::min(to, next(k));
      if (x1 <= x0) continue;
      cut(x0, x1);
      QRgb rgb = colours[k].second.rgba();
      auto path = std::find_if(paths.begin(), paths.end(), [&](const auto& q) { return q.first == rgb; });
      if (path == paths.end()) path = paths.insert(paths.end(), {rgb, QPainterPath()});
      path->second.addPolygon(piece);
      path->second.closeSubpath();
    }
    for (const auto& [rgb, path] : paths) p.fillPath(path, QColor::fromRgba(rgb));
  }
  p.restore();
}

void Canvas::fillRect(const QRectF& r, int e, const QColor& c) {
  int code = lineType(g.type) || g.pattern(e) < 0 ? PATTERN_SOLID : patternCode(g.pattern(e));
  if (code == PATTERN_SOLID) {
    // The quick way for the many bars of a big graph: straight edges need no
    // smoothing, and a bar narrower than a pixel still shows.
    bool smooth = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, false);
    QRectF shown = r;
    if (shown.width() < 1) shown.setWidth(1);
    // A height of exactly 0 is left alone, so nothing is filled for it.
    if (shown.height() < 1 && r.height() > 0) shown.setHeight(1);
    p.fillRect(shown, c);
    if (r.width() >= 3 * u && r.height() >= 3 * u) {
      p.setPen(thin(c.darker(160), 0.8));
      // Without this drawRect would fill with whatever brush the painter held. Pen and brush are
      // not restored afterwards; only the smoothing hint is.
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
    }
    p.setRenderHint(QPainter::Antialiasing, smooth);
    return;
  }
  QPainterPath path;
  path.addRect(r);
  fillShape(path, e, c);
}

QPen Canvas::linePen(int e, const QColor& c) const {
  // A graph of many points reads better in fine lines (and the painter
  // draws lines of one pixel far faster than wider ones).
  double width = g.numPoints > 60 ? 1 : 1.5;
  QPen pen(c, width * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  int v = g.pattern(e);
  // Thick lines win when both flags are set. An unwritten pattern (-1) clamps to 1, the thinnest;
  // 4 gives 4.5 units.
  if (g.thickLines) {
    static constexpr double kWidths[] = {1, 2, 3, 4.5, 6};
    pen.setWidthF(kWidths[std::clamp(v, 1, 5) - 1] * u);
  } else if (g.patternedLines && v > 0) {
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine};
    pen.setStyle(kStyles[std::clamp(v, 0, 4)]);
    // Round caps would lengthen each dash and close the gaps.
    pen.setCapStyle(Qt::FlatCap);
  }
  return pen;
}

QPen Canvas::thin(const QColor& c, double width) const {
  QPen pen(c, width * u);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

int Canvas::symbolOf(int e) const {
  int s = g.symbol(e);
  if (s >= 0 && s <= 9) return s;
  return defaultSymbol(e);
}

void Canvas::symbol(QPointF at, int code, const QColor& c, double size) {
  // Into an image (the window, the image files) a symbol is stamped from a
  // picture of it drawn once, on the nearest pixel: drawing its outline
  // anew for each of thousands of points was most of a scatter's time.
  // Other devices (the printer, the metafile) get it drawn as a shape.
  if (p.device() && p.device()->devType() == QInternal::Image && p.transform().type() <= QTransform::TxTranslate &&
      size < 64) {
    QImage sprite = symbolSprite(code, c, size);
    QPointF origin(std::round(at.x() - sprite.width() / 2.0), std::round(at.y() - sprite.height() / 2.0));
    p.drawImage(origin, sprite);
    return;
  }
  drawSymbol(at, code, c, size);
}

QImage Canvas::symbolSprite(int code, const QColor& c, double size) {
  static std::mutex m;
  static std::map<std::tuple<int, QRgb, QRgb, int>, QImage> cache;
  auto key = std::make_tuple(code, c.rgba(), background().rgba(), static_cast<int>(std::lround(size * 8)));
  {
    std::lock_guard<std::mutex> lock(m);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }
  int side = static_cast<int>(std::ceil(size + std::max(1.2 * u, size / 7))) + 3;
  if (side % 2 == 0) ++side;  // an odd side: the symbol's centre on a pixel's centre
  QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter sp(&img);
    sp.setRenderHint(QPainter::Antialiasing, true);
    Canvas sc(g, sp, QRectF(img.rect()), u * 96, nullptr);
    sc.drawSymbol(QPointF(side / 2.0, side / 2.0), code, c, size);
  }
  std::lock_guard<std::mutex> lock(m);
  if (cache.size() > 256) cache.clear();
  return cache[key] = img;
}

void Canvas::drawSymbol(QPointF at, int code, const QColor& c, double size) {
  double r = size / 2;
  QPainterPath path;
  bool solid = false, strokeOnly = false;
  switch (code) {
    case SYMBOL_PLUS:
      path.moveTo(at.x() - r, at.y());
      path.lineTo(at.x() + r, at.y());
      path.moveTo(at.x(), at.y() - r);
      path.lineTo(at.x(), at.y() + r);
      strokeOnly = true;
      break;
    case SYMBOL_CROSS:
      path.moveTo(at.x() - r, at.y() - r);
      path.lineTo(at.x() + r, at.y() + r);
      path.moveTo(at.x() - r, at.y() + r);
      path.lineTo(at.x() + r, at.y() - r);
      strokeOnly = true;
      break;
    case SYMBOL_SOLID_TRIANGLE_UP: solid = true; [[fallthrough]];
    case SYMBOL_TRIANGLE_UP:
      path.moveTo(at.x(), at.y() - r);
      path.lineTo(at.x() + r, at.y() + r * 0.8);
      path.lineTo(at.x() - r, at.y() + r * 0.8);
      path.closeSubpath();
      break;
    case SYMBOL_SOLID_TRIANGLE_DOWN: solid = true; [[fallthrough]];
    case SYMBOL_TRIANGLE_DOWN:
      path.moveTo(at.x(), at.y() + r);
      path.lineTo(at.x() + r, at.y() - r * 0.8);
      path.lineTo(at.x() - r, at.y() - r * 0.8);
      path.closeSubpath();
      break;
    case SYMBOL_SOLID_SQUARE: solid = true; [[fallthrough]];
    case SYMBOL_SQUARE:
      path.addRect(QRectF(at.x() - r * 0.85, at.y() - r * 0.85, r * 1.7, r * 1.7));
      break;
    case SYMBOL_SOLID_DIAMOND: solid = true; [[fallthrough]];
    default:
      path.moveTo(at.x(), at.y() - r);
      path.lineTo(at.x() + r, at.y());
      path.lineTo(at.x(), at.y() + r);
      path.lineTo(at.x() - r, at.y());
      path.closeSubpath();
      break;
  }
  QPen pen(c, std::max(1.2 * u, size / 7), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  if (strokeOnly) {
    p.strokePath(path, pen);
    return;
  }
  p.fillPath(path, solid ? c : background());
  p.strokePath(path, pen);
}

void Canvas::textIn(const QRectF& box, const QString& s, int flags) {
  if (s.isEmpty() || box.width() < 1) return;
  // Measures with the painter's current font, so the caller must set it first.
  QFontMetricsF fm(p.font(), p.device());
  // The half pixel of slack keeps text that just fits from being cut short by rounding.
  QString shown = fm.horizontalAdvance(s) <= box.width() + 0.5 ? s : fm.elidedText(s, Qt::ElideRight, box.width());
  if (shown.isEmpty()) return;
  p.drawText(box, flags | Qt::TextSingleLine, shown);
}

double Canvas::textWidth(const QFont& f, const QString& s) const {
  // Measured for the painter's device, since a size in points takes more pixels on a printer than
  // on a screen.
  return QFontMetricsF(f, p.device()).horizontalAdvance(s);
}

double Canvas::lineHeight(const QFont& f) const { return QFontMetricsF(f, p.device()).height(); }

void Canvas::piece(int set, int point, const QPainterPath& path) {
  if (pieces) pieces->push_back({set, point, path});
}

void Canvas::piece(int set, int point, const QRectF& r) {
  if (!pieces) return;
  QPainterPath path;
  // Thin bars of a dense graph still take a click.
  QRectF hit = r.normalized();
  // Widens equally on both sides, for the hit shape only: at 96 dpi a bar 1 pixel wide gains 1.5
  // on each side and takes clicks over 4.
  if (hit.width() < 4 * u) hit.adjust(-(4 * u - hit.width()) / 2, 0, (4 * u - hit.width()) / 2, 0);
  if (hit.height() < 4 * u) hit.adjust(0, -(4 * u - hit.height()) / 2, 0, (4 * u - hit.height()) / 2);
  path.addRect(hit);
  pieces->push_back({set, point, path});
}

// With a single set each point is its own element, so colours and patterns vary by point;
// otherwise all points of a set share one.
int elementOf(const Graph& g, int set, int point) { return g.numSets == 1 ? point : set; }

QColor topFace(const QColor& c) {
  // Black would stay black when lightened: give it a gray top.
  if (c.lightness() < 40) return QColor(90, 90, 90);
  return c.lighter(130);
}

QColor sideFace(const QColor& c) {
  // A fixed dark gray between a near-black front and the lighter gray of topFace, so the three
  // faces of a black box stay distinct.
  if (c.lightness() < 40) return QColor(45, 45, 45);
  return c.darker(145);
}

}  // namespace graph::draw
