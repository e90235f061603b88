// Shapes, pictures and text: one record (or a few) per primitive.
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graph_output/wmf_engine.h"

namespace graph {

using namespace wmf;

namespace wmf {

// Text in the metafile is in the Windows "ANSI" code page (1252): Latin-1
// plus the typographic characters it puts in 0x80-0x9F.
char ansiOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  static const char16_t high[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  for (int i = 0; i < 32; ++i)
    if (high[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace wmf

// ---- shapes --------------------------------------------------------------------

// A shape with an inside, in the painter's pen and brush: filled, then
// outlined by a second record, whose points are a pen's (see penShift), or
// by its dashes. Players fill a solid brush only in the opaque background
// mode.
void WmfEngine::closedShape(const Record& record, const std::function<QPainterPath()>& shape) {
  bool stroke = visible(pen_);
  Fill fill = fillOf(brush_);
  if (fill.style == U_BS_NULL && !stroke) return;
  if (!fill.tile.isNull()) {
    patternedShape(record, shape(), fill);
    return;
  }
  if (bgOpaque_) bkColor(colorRef(bgColor_, 1));
  if (fill.style != U_BS_NULL) {
    usePen(QPen(Qt::NoPen));
    useBrush(fill);
    bkMode(fill.style == U_BS_SOLID ? U_OPAQUE : backgroundMode());
    put(record(false));
  }
  if (stroke && pen_.style() != Qt::SolidLine) {
    for (const QPolygonF& outline : shape().toSubpathPolygons(QTransform::fromScale(k_, k_))) openShape(outline);
  } else if (stroke) {
    usePen(pen_);
    useBrush(Fill{});
    bkMode(backgroundMode());
    put(record(true));
  }
}

// A line through points in the metafile's units: only the pen counts. A
// dashed pen's dashes are lines of their own, laid as the painter lays
// them: players draw a dashed pen wider than a unit solid, as the format
// has it, and each its own dashes.
void WmfEngine::openShape(const QPolygonF& units) {
  if (!visible(pen_) || units.size() < 2) return;
  if (bgOpaque_) bkColor(colorRef(bgColor_, 1));
  bkMode(backgroundMode());
  auto line = [this](const QPolygonF& run) {
    std::vector<U_POINT16> p = pts(run.mid(0, 32000), true);
    put(U_WMRPOLYLINE_set(static_cast<uint16_t>(p.size()), p.data()));
  };
  if (pen_.style() == Qt::SolidLine) {
    usePen(pen_);
    line(units);
    return;
  }
  QPen solid = pen_;
  solid.setStyle(Qt::SolidLine);
  usePen(solid);
  const double width = std::max(1.0, pen_.widthF() * (pen_.isCosmetic() ? 1.0 : lengthScale())) * k_;
  const QList<qreal> pattern = pen_.dashPattern();
  double total = 0;
  for (qreal v : pattern) total += v * width;
  if (pattern.size() < 2 || total <= 0) {
    line(units);
    return;
  }
  // Where along the pattern the line starts, and whether that is a dash.
  double at = std::fmod(pen_.dashOffset() * width, total);
  int part = 0;
  while (part + 1 < pattern.size() && at >= pattern[part] * width) at -= pattern[part++] * width;
  double left = pattern[part] * width - at;
  QPolygonF dash;
  if (part % 2 == 0) dash << units[0];
  for (qsizetype i = 1; i < units.size(); ++i) {
    QPointF from = units[i - 1];
    const QPointF to = units[i];
    double length = QLineF(from, to).length();
    while (length > left) {
      from += (to - from) * (left / length);
      length -= left;
      if (part % 2 == 0) {
        line(dash << from);
        dash.clear();
      } else {
        dash << from;
      }
      part = (part + 1) % pattern.size();
      left = pattern[part] * width;
    }
    left -= length;
    if (part % 2 == 0) dash << to;
  }
  if (part % 2 == 0 && dash.size() >= 2) line(dash);
}

void WmfEngine::drawRects(const QRectF* rects, int count) {
  for (int i = 0; i < count; ++i) {
    if (axisAligned()) {
      QRectF d = deviceTransform().mapRect(rects[i]);
      QRectF shown = xf_.mapRect(rects[i]);
      closedShape([this, d](bool line) { return U_WMRRECTANGLE_set(rect16(d, line)); }, [shown] {
        QPainterPath s;
        s.addRect(shown);
        return s;
      });
    } else {
      drawPolygon(QPolygonF(rects[i]).constData(), 4, ConvexMode);
    }
  }
}

void WmfEngine::drawLines(const QLineF* lines, int count) {
  // Lines that join end to start become one polyline.
  QPolygonF run;
  auto flush = [&] {
    if (run.size() >= 2) openShape(deviceTransform().map(run));
    run.clear();
  };
  for (int i = 0; i < count; ++i) {
    if (run.isEmpty() || run.last() != lines[i].p1() || run.size() >= 8000) {
      flush();
      run << lines[i].p1();
    }
    run << lines[i].p2();
  }
  flush();
}

void WmfEngine::drawEllipse(const QRectF& r) {
  if (!axisAligned()) {
    QPainterPath path;
    path.addEllipse(r);
    drawPath(path);
    return;
  }
  QRectF d = deviceTransform().mapRect(r);
  closedShape([this, d](bool line) { return U_WMRELLIPSE_set(rect16(d, line)); }, [this, r] {
    QPainterPath s;
    s.addEllipse(r);
    return xf_.map(s);
  });
}

void WmfEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
  if (count < 2) return;
  QPolygonF poly;
  for (int i = 0; i < std::min(count, 32000); ++i) poly << points[i];
  const QPolygonF d = deviceTransform().map(poly);
  if (mode == PolylineMode) {
    openShape(d);
    return;
  }
  fillMode(mode == WindingMode ? U_WINDING : U_ALTERNATE);
  closedShape([&](bool line) {
    std::vector<U_POINT16> p = pts(d, line);
    return U_WMRPOLYGON_set(static_cast<uint16_t>(p.size()), p.data());
  }, [&] {
    QPainterPath s;
    s.addPolygon(xf_.map(poly));
    s.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    return s;
  });
}

void WmfEngine::drawPath(const QPainterPath& path) {
  const QList<QPolygonF> polys = path.toSubpathPolygons(deviceTransform());
  if (polys.isEmpty()) return;
  fillMode(path.fillRule() == Qt::WindingFill ? U_WINDING : U_ALTERNATE);
  if (polys.size() == 1 && polys[0].isClosed()) {
    const QPolygonF d = polys[0].mid(0, 32000);
    closedShape([&](bool line) {
      std::vector<U_POINT16> p = pts(d, line);
      return U_WMRPOLYGON_set(static_cast<uint16_t>(p.size()), p.data());
    }, [&] { return xf_.map(path); });
    return;
  }
  // Several outlines, or open ones: filled together, then each outlined as
  // it runs (an open one is not closed by its outline).
  if (visible(brush_)) {
    std::vector<U_POINT16> all;
    std::vector<uint16_t> counts;
    for (const QPolygonF& poly : polys) {
      if (poly.size() < 3 || all.size() + poly.size() > 32000) continue;
      std::vector<U_POINT16> p = pts(poly);
      all.insert(all.end(), p.begin(), p.end());
      counts.push_back(static_cast<uint16_t>(p.size()));
    }
    if (!counts.empty()) {
      QPen keep = pen_;
      pen_ = QPen(Qt::NoPen);
      closedShape([&](bool) {
        return U_WMRPOLYPOLYGON_set(static_cast<uint16_t>(counts.size()), counts.data(), all.data());
      }, [&] { return xf_.map(path); });
      pen_ = keep;
    }
  }
  for (const QPolygonF& poly : polys) openShape(poly);
}

void WmfEngine::drawPoints(const QPointF* points, int count) {
  if (!visible(pen_)) return;
  // A point is a dot the pen's width across, in the pen's colour.
  double w = std::max(1.0, pen_.widthF() * (pen_.isCosmetic() ? 1.0 : lengthScale()));
  QPen keepPen = pen_;
  QBrush keepBrush = brush_;
  brush_ = keepPen.brush();
  pen_ = QPen(Qt::NoPen);
  bool round = keepPen.capStyle() == Qt::RoundCap;
  for (int i = 0; i < count; ++i) {
    QPointF c = xf_.map(points[i]) * k_;
    double h = w * k_ / 2;
    U_RECT16 r{clamp16(c.x() - h), clamp16(c.y() - h), clamp16(c.x() + h), clamp16(c.y() + h)};
    closedShape([r, round](bool) { return round ? U_WMRELLIPSE_set(r) : U_WMRRECTANGLE_set(r); },
                [] { return QPainterPath(); });  // the pen's colour: never a pattern
  }
  pen_ = keepPen;
  brush_ = keepBrush;
}

// ---- pictures and text -------------------------------------------------------

void WmfEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) {
  drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void WmfEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                          Qt::ImageConversionFlags) {
  QImage part = image.copy(sr.toAlignedRect());
  if (part.isNull()) return;
  // A device-independent bitmap of 32-bit pixels (blue, green, red, unused),
  // bottom row first, composed over white as the metafile has no alpha.
  QImage flat(part.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter p(&flat);
    p.setOpacity(opacity_);
    p.drawImage(0, 0, part);
  }
  flat = flat.mirrored(false, true);
  int w = flat.width(), h = flat.height();
  uint32_t bytes = static_cast<uint32_t>(w) * h * 4;
  U_BITMAPINFOHEADER bih = bitmapinfoheader_set(w, h, 1, 32, U_BI_RGB, bytes, 0, 0, 0, 0);
  U_BITMAPINFO* bmi = bitmapinfo_set(bih, nullptr);
  QRectF d = deviceTransform().mapRect(r);
  put(U_WMRSTRETCHDIB_set(U_POINT16{clamp16(d.left()), clamp16(d.top())},
                          U_POINT16{clamp16(d.width()), clamp16(d.height())}, U_POINT16{0, 0},
                          U_POINT16{clamp16(w), clamp16(h)}, U_DIB_RGB_COLORS, U_SRCCOPY, bmi, bytes,
                          reinterpret_cast<const char*>(flat.constBits())));
  std::free(bmi);
}

void WmfEngine::drawTextItem(const QPointF& p, const QTextItem& item) {
  const QString text = item.text();
  if (text.isEmpty() || !visible(pen_)) return;
  QFont font = item.font();
  useFont(font);
  textColor(colorRef(averageColor(pen_.brush()), opacity_));
  if (bgOpaque_) bkColor(colorRef(bgColor_, 1));
  bkMode(backgroundMode());

  QByteArray ansi;
  ansi.reserve(text.size());
  for (QChar c : text) ansi.append(ansiOf(c.unicode()));
  // Each character where Qt's layout for this device puts it, so the text
  // takes the screen's place in any player whatever font it finds. Where
  // the painter moves and scales, or turns by a quarter, on the nearest
  // whole pixel, where LibreOffice puts a glyph whatever it is given (Qt's
  // raster engine puts it on the quarter pixel below; measured).
  QTextLayout layout(text, font, paintDevice());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  const bool whole = xf_.type() <= QTransform::TxScale || (xf_.type() == QTransform::TxRotate && xf_.m11() == 0 && xf_.m22() == 0);
  auto place = [&](int i) {
    double x = line.isValid() ? line.cursorToX(i) : QFontMetricsF(font, paintDevice()).horizontalAdvance(text.left(i));
    QPointF d = xf_.map(QPointF(p.x() + x, p.y()));
    return whole ? QPointF(std::floor(d.x() + 0.5), std::floor(d.y() + 0.5)) : d;
  };
  // The advances run along the baseline, in the metafile's units.
  const QPointF along = xf_.map(QPointF(1, 0)) - xf_.map(QPointF(0, 0));
  const double length = std::hypot(along.x(), along.y());
  const QPointF start = place(0);
  std::vector<int16_t> dx(ansi.size());
  double given = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    double laid = length > 0 ? QPointF::dotProduct(place(static_cast<int>(i + 1)) - start, along) / length * k_ : 0;
    dx[i] = clamp16(laid - given);
    given += dx[i];
  }
  U_RECT16 none{0, 0, 0, 0};
  put(U_WMREXTTEXTOUT_set(U_POINT16{clamp16(start.x() * k_), clamp16(start.y() * k_)}, static_cast<int16_t>(ansi.size()), U_ETO_NONE, ansi.constData(),
                          dx.data(), none));
}
}  // namespace graph
