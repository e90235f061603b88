// Pens, brushes and fonts of the metafile, each made once and selected
// again while it lives, and the device context's modes.
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/graph_output/pattern_fill.h"
#include "platform/graph_output/wmf_engine.h"

namespace graph {

using namespace wmf;

namespace {

// Share of the colour in Qt's dense patterns, Dense1Pattern first.
constexpr double kDensity[] = {0.94, 0.88, 0.63, 0.50, 0.37, 0.12, 0.06};

// Live pens, brushes and fonts kept for reuse before the least recently
// used is deleted: a graph cycles through a few colours many times.
constexpr std::size_t kObjectsKept = 48;

U_COLORREF refOf(QRgb c) { return U_RGB(qRed(c), qGreen(c), qBlue(c)); }

}  // namespace

// A texture as the metafile shows it. A tile drawn for a finer device than
// a screen (its pixels in squares, dpi / 96 a side) is reduced to a screen's
// pixels; a tile of a few colours is then a fill pattern, drawn as geometry
// (readers show a metafile's hatched and pattern brushes as flat colour,
// or each at its own scale). NULL style: shown by its average colour.
WmfEngine::Fill WmfEngine::textureFill(const QImage& image, qreal opacity) const {
  Fill f;
  PatternTile pattern = patternTile(image, opacity, dpi_);
  if (pattern.tile.isNull() && !pattern.solid) return f;
  f.style = U_BS_SOLID;
  f.color = refOf(pattern.paper);
  f.tile = pattern.tile;
  f.cell = pattern.cell;
  return f;
}

namespace wmf {

// Metafiles have no alpha: a translucent colour is shown as it looks over
// white paper.
U_COLORREF colorRef(const QColor& c, qreal opacity) {
  QColor rgb = c.toRgb();
  double a = std::clamp(rgb.alphaF() * opacity, 0.0, 1.0);
  auto mix = [a](int v) { return static_cast<uint8_t>(std::lround(v * a + 255 * (1 - a))); };
  return U_RGB(mix(rgb.red()), mix(rgb.green()), mix(rgb.blue()));
}

// The colour a brush a metafile cannot hold (gradient, texture) shows on
// the whole.
QColor averageColor(const QBrush& b) {
  if (const QGradient* g = b.gradient()) {
    const QGradientStops stops = g->stops();
    if (stops.isEmpty()) return Qt::black;
    double r = 0, gr = 0, bl = 0, a = 0;
    for (const QGradientStop& s : stops) {
      r += s.second.redF();
      gr += s.second.greenF();
      bl += s.second.blueF();
      a += s.second.alphaF();
    }
    double n = stops.size();
    return QColor::fromRgbF(r / n, gr / n, bl / n, a / n);
  }
  if (b.style() == Qt::TexturePattern) {
    QImage t = b.textureImage().isNull() ? b.texture().toImage() : b.textureImage();
    if (!t.isNull()) return t.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
  }
  return b.color();
}

bool hatchOf(Qt::BrushStyle s, uint16_t* hatch) {
  switch (s) {
    case Qt::HorPattern: *hatch = U_HS_HORIZONTAL; return true;
    case Qt::VerPattern: *hatch = U_HS_VERTICAL; return true;
    case Qt::CrossPattern: *hatch = U_HS_CROSS; return true;
    // Both backward diagonals rise to the right.
    case Qt::BDiagPattern: *hatch = U_HS_BDIAGONAL; return true;
    case Qt::FDiagPattern: *hatch = U_HS_FDIAGONAL; return true;
    case Qt::DiagCrossPattern: *hatch = U_HS_DIAGCROSS; return true;
    default: return false;
  }
}

}  // namespace wmf

// ---- objects -------------------------------------------------------------------

uint32_t WmfEngine::object(Kind kind, const QByteArray& key,
                           const std::function<char*(uint32_t*)>& create) {
  for (Object& o : objects_)
    if (o.kind == kind && o.key == key) {
      o.used = ++tick_;
      return o.handle;
    }
  if (objects_.size() >= kObjectsKept) {
    // Neither what is selected now nor what RESTOREDC would select again.
    auto busy = [this](uint32_t h) {
      for (int i = 0; i < 3; ++i)
        if (dc_.selected[i] == h || (dcSaved_ && saved_.selected[i] == h)) return true;
      return false;
    };
    auto victim = objects_.end();
    for (auto it = objects_.begin(); it != objects_.end(); ++it)
      if (!busy(it->handle) && (victim == objects_.end() || it->used < victim->used)) victim = it;
    if (victim != objects_.end()) {
      uint32_t h = victim->handle;
      put(wdeleteobject_set(&h, wht_));
      objects_.erase(victim);
    }
  }
  uint32_t handle = 0;
  put(create(&handle));
  objects_.push_back(Object{kind, key, handle, ++tick_});
  return handle;
}

void WmfEngine::select(Kind kind, uint32_t handle) {
  if (dc_.selected[kind] == handle) return;
  put(wselectobject_set(handle, wht_));
  dc_.selected[kind] = handle;
}

bool WmfEngine::visible(const QPen& pen) const {
  return pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush &&
         averageColor(pen.brush()).alphaF() * opacity_ > 0;
}

bool WmfEngine::visible(const QBrush& brush) const {
  return brush.style() != Qt::NoBrush && averageColor(brush).alphaF() * opacity_ > 0;
}

void WmfEngine::usePen(const QPen& pen) {
  uint16_t style = U_PS_NULL;
  uint32_t width = 0;
  U_COLORREF color = U_RGB(0, 0, 0);
  if (visible(pen)) {
    switch (pen.style()) {
      case Qt::DashLine: case Qt::CustomDashLine: style = U_PS_DASH; break;
      case Qt::DotLine: style = U_PS_DOT; break;
      case Qt::DashDotLine: style = U_PS_DASHDOT; break;
      case Qt::DashDotDotLine: style = U_PS_DASHDOTDOT; break;
      default: style = U_PS_SOLID; break;
    }
    switch (pen.capStyle()) {
      case Qt::FlatCap: style |= U_PS_ENDCAP_FLAT; break;
      case Qt::SquareCap: style |= U_PS_ENDCAP_SQUARE; break;
      default: break;
    }
    switch (pen.joinStyle()) {
      case Qt::MiterJoin: case Qt::SvgMiterJoin: style |= U_PS_JOIN_MITER; break;
      case Qt::BevelJoin: style |= U_PS_JOIN_BEVEL; break;
      default: break;
    }
    double px = pen.widthF() * (pen.isCosmetic() ? 1.0 : lengthScale());
    // Width 0 is the player's thinnest line, as a cosmetic pen is Qt's.
    width = px <= 0 ? 0 : static_cast<uint32_t>(std::max(1L, std::lround(px * k_)));
    color = colorRef(averageColor(pen.brush()), opacity_);
  }
  QByteArray key;
  key.append(reinterpret_cast<const char*>(&style), sizeof style);
  key.append(reinterpret_cast<const char*>(&width), sizeof width);
  key.append(reinterpret_cast<const char*>(&color), sizeof color);
  uint32_t h = object(PEN, key, [&](uint32_t* ih) {
    return wcreatepenindirect_set(ih, wht_, U_PEN_set(style, static_cast<uint16_t>(std::min(width, 32767u)), color));
  });
  select(PEN, h);
}

WmfEngine::Fill WmfEngine::fillOf(const QBrush& brush) const {
  Fill f;
  if (!visible(brush)) return f;
  Qt::BrushStyle s = brush.style();
  if (hatchOf(s, &f.hatch)) {
    f.style = U_BS_HATCHED;
    f.color = colorRef(brush.color(), opacity_);
    return f;
  }
  if (s == Qt::TexturePattern) {
    QImage image = brush.textureImage().isNull() ? brush.texture().toImage() : brush.textureImage();
    qint64 key = image.cacheKey();
    auto known = textures_.find(key);
    if (known == textures_.end() || opacity_ != 1) {
      Fill t = textureFill(image, opacity_);
      if (opacity_ != 1) return t;
      known = textures_.emplace(key, t).first;
    }
    if (known->second.style != U_BS_NULL) return known->second;
  }
  f.style = U_BS_SOLID;
  QColor c = averageColor(brush);
  if (s >= Qt::Dense1Pattern && s <= Qt::Dense7Pattern) c.setAlphaF(c.alphaF() * kDensity[s - Qt::Dense1Pattern]);
  f.color = colorRef(c, opacity_);
  return f;
}

void WmfEngine::useBrush(const Fill& fill) {
  QByteArray key;
  key.append(reinterpret_cast<const char*>(&fill.style), sizeof fill.style);
  key.append(reinterpret_cast<const char*>(&fill.hatch), sizeof fill.hatch);
  key.append(reinterpret_cast<const char*>(&fill.color), sizeof fill.color);
  uint32_t h = object(BRUSH, key, [&](uint32_t* ih) {
    return wcreatebrushindirect_set(ih, wht_, U_WLOGBRUSH_set(fill.style, fill.color, fill.hatch));
  });
  select(BRUSH, h);
}

void WmfEngine::useFont(const QFont& font) {
  QFontInfo info(font);
  double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi_ / 72.0;
  int16_t height = clamp16(-px * lengthScale() * k_);
  // Escapement: the baseline's angle, counter-clockwise in tenths of a degree.
  QPointF axis = xf_.map(QPointF(1, 0)) - xf_.map(QPointF(0, 0));
  double degrees = std::atan2(-axis.y(), axis.x()) * 180.0 / std::numbers::pi;
  int16_t escapement = clamp16(std::fmod(degrees * 10 + 3600, 3600));
  int16_t weight = static_cast<int16_t>(std::clamp(static_cast<int>(font.weight()), 100, 900));
  uint8_t family = info.fixedPitch() ? (0x30 | 1)  // FF_MODERN | FIXED_PITCH
                   : font.styleHint() == QFont::Serif ? 0x10  // FF_ROMAN
                                                      : 0x20;  // FF_SWISS
  QByteArray face = info.family().left(31).toLatin1();
  QByteArray key = face;
  for (int v : {int(height), int(escapement), int(weight), int(font.italic()), int(font.underline()),
                int(font.strikeOut()), int(family)})
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
  uint32_t h = object(FONT, key, [&](uint32_t* ih) {
    U_FONT* f = U_FONT_set(height, 0, escapement, escapement, weight, font.italic(), font.underline(),
                           font.strikeOut(), U_ANSI_CHARSET, 0, 0, 0, family, face.data());
    char* rec = wcreatefontindirect_set(ih, wht_, f);
    std::free(f);
    return rec;
  });
  select(FONT, h);
}

void WmfEngine::bkMode(int mode) {
  if (dc_.bkMode == mode) return;
  put(U_WMRSETBKMODE_set(static_cast<uint16_t>(mode)));
  dc_.bkMode = mode;
}

void WmfEngine::bkColor(U_COLORREF c) {
  uint32_t v;
  std::memcpy(&v, &c, sizeof v);
  if (dc_.bkColor == v) return;
  put(U_WMRSETBKCOLOR_set(c));
  dc_.bkColor = v;
}

void WmfEngine::textColor(U_COLORREF c) {
  uint32_t v;
  std::memcpy(&v, &c, sizeof v);
  if (dc_.textColor == v) return;
  put(U_WMRSETTEXTCOLOR_set(c));
  dc_.textColor = v;
}

void WmfEngine::fillMode(int mode) {
  if (dc_.fillMode == mode) return;
  put(U_WMRSETPOLYFILLMODE_set(static_cast<uint16_t>(mode)));
  dc_.fillMode = mode;
}
}  // namespace graph
