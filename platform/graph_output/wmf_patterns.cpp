// Fill patterns as geometry: the shape filled with the pattern's paper,
// then each other colour of its tile as rectangles clipped to the shape,
// then the outline. Every reader shows these as drawn, at any scale; the
// tile's pixels stay squares of a screen pixel's size (see textureFill).
//
// The geometry is pattern_fill.h's, which the vector pictures share.
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/graph_output/pattern_fill.h"
#include "platform/graph_output/wmf_engine.h"

namespace graph {

using namespace wmf;

namespace {

// Rectangles a record takes at most: a polypolygon stays well within 16-bit
// counts.
constexpr std::size_t kRectsPerRecord = 4000;

}  // namespace

void WmfEngine::patternedShape(const Record& record, const QPainterPath& shape,
                               const Fill& fill) {
  Fill paper = fill;
  paper.tile = QImage();
  usePen(QPen(Qt::NoPen));
  useBrush(paper);
  bkMode(U_OPAQUE);
  put(record(false));
  inkOf(shape, fill);
  if (visible(pen_)) {
    if (bgOpaque_) bkColor(colorRef(bgColor_, 1));
    usePen(pen_);
    useBrush(Fill{});
    bkMode(backgroundMode());
    put(record(true));
  }
}

void WmfEngine::inkOf(const QPainterPath& shape, const Fill& fill) {
  PatternTile pattern;
  pattern.tile = fill.tile;
  pattern.cell = fill.cell * lengthScale();
  pattern.paper = qRgb(U_RGBAGetR(fill.color), U_RGBAGetG(fill.color), U_RGBAGetB(fill.color));
  // The tile repeats from the brush's origin, as Qt lays it.
  const std::map<QRgb, std::vector<QRectF>> ink = patternInk(shape, pattern, xf_.map(brushOrigin_));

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
