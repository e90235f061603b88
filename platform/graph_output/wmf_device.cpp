#include "platform/graph_output/wmf_device.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>

#include <uwmf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <numbers>
#include <vector>

namespace graph {

namespace {

constexpr std::size_t kPlaceableSize = 22;
constexpr int kMaxUnitsPerPixel = 20;
// Text is placed by its baseline, as Qt gives it.
constexpr uint16_t kTextAlign = U_TA_BASELINE | U_TA_LEFT | U_TA_NOUPDATECP;
// Live pens, brushes and fonts kept for reuse before the least recently
// used is deleted: a graph cycles through a few colours many times.
constexpr std::size_t kObjectsKept = 48;

// libUEMF counts the metafile's objects in a process-wide variable, so one
// metafile is encoded at a time.
std::mutex gEncoding;

int16_t clamp16(double v) {
  if (!(v == v)) return 0;  // NaN
  return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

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

// Share of the colour in Qt's dense patterns, Dense1Pattern first.
constexpr double kDensity[] = {0.94, 0.88, 0.63, 0.50, 0.37, 0.12, 0.06};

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

}  // namespace

// The engine behind WmfDevice. It claims every feature, so QPainter hands it
// each primitive untransformed with the painter's state, and it writes one
// record (or a few) per primitive rather than letting QPainter rasterise.
class WmfEngine : public QPaintEngine {
 public:
  WmfEngine(QSize size, double dpi, int unitsPerPixel)
      : QPaintEngine(AllFeatures), size_(size), dpi_(dpi), k_(unitsPerPixel) {}
  ~WmfEngine() override { discard(); }

  bool begin(QPaintDevice* device) override;
  bool end() override;
  void updateState(const QPaintEngineState& state) override;

  using QPaintEngine::drawEllipse;
  using QPaintEngine::drawLines;
  using QPaintEngine::drawPoints;
  using QPaintEngine::drawPolygon;
  using QPaintEngine::drawRects;
  void drawRects(const QRectF* rects, int count) override;
  void drawLines(const QLineF* lines, int count) override;
  void drawEllipse(const QRectF& r) override;
  void drawPath(const QPainterPath& path) override;
  void drawPoints(const QPointF* points, int count) override;
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                 Qt::ImageConversionFlags flags) override;
  void drawTextItem(const QPointF& p, const QTextItem& item) override;
  Type type() const override { return static_cast<Type>(User + 17); }

  QByteArray data() const { return data_; }

 private:
  enum Kind { PEN, BRUSH, FONT };
  struct Object {
    Kind kind;
    QByteArray key;  // the object's record parameters
    uint32_t handle;
    uint64_t used;
  };
  // What SAVEDC keeps and RESTOREDC brings back.
  struct DcState {
    uint32_t selected[3] = {0, 0, 0};
    int bkMode = 0, fillMode = 0;
    uint32_t bkColor = 0xFFFFFFFF, textColor = 0xFFFFFFFF;
  };

  void put(char* record);
  void discard();
  U_POINT16 pt(const QPointF& p) const;
  std::vector<U_POINT16> pts(const QPolygonF& poly) const;
  QTransform deviceTransform() const;
  double lengthScale() const;
  bool axisAligned() const { return xf_.type() <= QTransform::TxScale; }

  uint32_t object(Kind kind, const QByteArray& key, const std::function<char*(uint32_t*)>& create);
  void select(Kind kind, uint32_t handle);
  void usePen(const QPen& pen);
  void useBrush(const QBrush& brush);
  void useFont(const QFont& font);
  void bkMode(int mode);
  void bkColor(U_COLORREF c);
  void textColor(U_COLORREF c);
  void fillMode(int mode);
  bool visible(const QPen& pen) const;
  bool visible(const QBrush& brush) const;
  int backgroundMode() const { return bgOpaque_ ? U_OPAQUE : U_TRANSPARENT; }
  void closedShape(const std::function<char*()>& record);
  void openShape(const std::function<char*()>& record);
  void applyClip();

  QSize size_;
  double dpi_;
  int k_;
  std::unique_lock<std::mutex> lock_{gEncoding, std::defer_lock};
  WMFTRACK* wt_ = nullptr;
  WMFHANDLES* wht_ = nullptr;
  char* mem_ = nullptr;
  std::size_t memSize_ = 0;
  bool failed_ = false;
  QByteArray data_;

  std::vector<Object> objects_;
  uint64_t tick_ = 0;
  DcState dc_;
  DcState saved_;
  bool dcSaved_ = false;

  QPen pen_;
  QBrush brush_;
  QFont font_;
  QTransform xf_;
  qreal opacity_ = 1;
  bool bgOpaque_ = false;
  QColor bgColor_ = Qt::white;
  bool clipOn_ = false;
  bool hasClip_ = false;
  QRectF clip_;         // device pixels
  QRectF clipShown_;    // what the metafile clips to now
  bool clipShownOn_ = false;
};

// ---- the record stream -------------------------------------------------------

bool WmfEngine::begin(QPaintDevice*) {
  discard();
  lock_.lock();
  data_.clear();
  failed_ = false;
  // libUEMF writes to a FILE it opens by name; the metafile's bytes are
  // wanted in memory (the clipboard takes them too), so its stream is
  // swapped for a memory stream.
  if (wmf_start("/dev/null", 1 << 16, 1 << 16, &wt_) != 0 || !wt_) {
    lock_.unlock();
    return false;
  }
  std::fclose(wt_->fp);
  wt_->fp = open_memstream(&mem_, &memSize_);
  wmf_htable_create(128, 128, &wht_);
  wmf_highwater(U_HIGHWATER_CLEAR);

  U_PAIRF* inches = U_PAIRF_set(static_cast<float>(size_.width() / dpi_),
                                static_cast<float>(size_.height() / dpi_));
  char* header = U_WMRHEADER_set(inches, static_cast<unsigned>(std::lround(dpi_ * k_)));
  std::free(inches);
  if (!header || wmf_header_append(reinterpret_cast<U_METARECORD*>(header), wt_, 1) != 0)
    failed_ = true;
  put(U_WMRSETWINDOWORG_set(U_POINT16{0, 0}));
  put(U_WMRSETWINDOWEXT_set(U_POINT16{clamp16(size_.width() * double(k_)),
                                      clamp16(size_.height() * double(k_))}));
  put(U_WMRSETTEXTALIGN_set(kTextAlign));
  objects_.clear();
  dc_ = DcState{};
  dcSaved_ = false;
  clipOn_ = hasClip_ = clipShownOn_ = false;
  setActive(true);
  return !failed_;
}

bool WmfEngine::end() {
  if (!wt_) return false;
  if (dcSaved_) put(U_WMRRESTOREDC_set(-1));
  put(U_WMRSETPOLYFILLMODE_set(U_ALTERNATE));  // nothing left half-set for a player
  put(U_WMREOF_set());
  // wmf_finish completes the header (size, objects, largest record) and
  // closes the stream, which leaves the bytes in mem_.
  if (wmf_finish(wt_) != 0) failed_ = true;
  wt_->fp = nullptr;
  if (!failed_ && mem_ && memSize_ > kPlaceableSize + 18) {
    data_ = QByteArray(mem_, static_cast<qsizetype>(memSize_));
    // The header's size is the metafile's own, which the placeable header
    // stands before, not in; libUEMF counts both.
    uint32_t words = static_cast<uint32_t>((memSize_ - kPlaceableSize) / 2);
    std::memcpy(data_.data() + kPlaceableSize + 6, &words, sizeof words);
  }
  discard();
  setActive(false);
  return !data_.isEmpty();
}

void WmfEngine::discard() {
  if (wt_) {
    if (wt_->fp) std::fclose(wt_->fp);
    wt_->fp = nullptr;
    wmf_free(&wt_);
  }
  if (wht_) wmf_htable_free(&wht_);
  std::free(mem_);
  mem_ = nullptr;
  memSize_ = 0;
  wt_ = nullptr;
  if (lock_.owns_lock()) lock_.unlock();
}

void WmfEngine::put(char* record) {
  if (!record || !wt_ || wmf_append(reinterpret_cast<U_METARECORD*>(record), wt_, 1) != 0)
    failed_ = true;
}

// ---- coordinates -------------------------------------------------------------

QTransform WmfEngine::deviceTransform() const { return xf_ * QTransform::fromScale(k_, k_); }

U_POINT16 WmfEngine::pt(const QPointF& p) const {
  QPointF d = xf_.map(p) * k_;
  return U_POINT16{clamp16(d.x()), clamp16(d.y())};
}

std::vector<U_POINT16> WmfEngine::pts(const QPolygonF& poly) const {
  std::vector<U_POINT16> out;
  out.reserve(poly.size());
  for (const QPointF& p : poly) out.push_back(U_POINT16{clamp16(p.x()), clamp16(p.y())});
  return out;
}

// How much the painter's transform stretches lengths (pen widths, fonts).
double WmfEngine::lengthScale() const {
  double det = std::abs(xf_.determinant());
  return det > 0 ? std::sqrt(det) : 1.0;
}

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

void WmfEngine::useBrush(const QBrush& brush) {
  uint16_t style = U_BS_NULL, hatch = 0;
  U_COLORREF color = U_RGB(0, 0, 0);
  if (visible(brush)) {
    Qt::BrushStyle s = brush.style();
    QColor c = averageColor(brush);
    if (hatchOf(s, &hatch)) {
      style = U_BS_HATCHED;
    } else {
      style = U_BS_SOLID;
      if (s >= Qt::Dense1Pattern && s <= Qt::Dense7Pattern)
        c.setAlphaF(c.alphaF() * kDensity[s - Qt::Dense1Pattern]);
    }
    color = colorRef(c, opacity_);
  }
  QByteArray key;
  key.append(reinterpret_cast<const char*>(&style), sizeof style);
  key.append(reinterpret_cast<const char*>(&hatch), sizeof hatch);
  key.append(reinterpret_cast<const char*>(&color), sizeof color);
  uint32_t h = object(BRUSH, key, [&](uint32_t* ih) {
    return wcreatebrushindirect_set(ih, wht_, U_WLOGBRUSH_set(style, color, hatch));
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

// ---- state ---------------------------------------------------------------------

void WmfEngine::updateState(const QPaintEngineState& s) {
  QPaintEngine::DirtyFlags dirty = s.state();
  if (dirty & DirtyTransform) xf_ = s.transform();
  if (dirty & DirtyPen) pen_ = s.pen();
  if (dirty & DirtyBrush) brush_ = s.brush();
  if (dirty & DirtyFont) font_ = s.font();
  if (dirty & DirtyOpacity) opacity_ = s.opacity();
  if (dirty & DirtyBackgroundMode) bgOpaque_ = s.backgroundMode() == Qt::OpaqueMode;
  if (dirty & DirtyBackground) bgColor_ = s.backgroundBrush().color();
  bool clipChanged = false;
  if (dirty & (DirtyClipRegion | DirtyClipPath)) {
    QRectF r = (dirty & DirtyClipPath) ? xf_.map(s.clipPath()).boundingRect()
                                       : xf_.mapRect(QRectF(s.clipRegion().boundingRect()));
    switch (s.clipOperation()) {
      case Qt::NoClip: hasClip_ = false; clipOn_ = false; break;
      case Qt::ReplaceClip: clip_ = r; hasClip_ = clipOn_ = true; break;
      case Qt::IntersectClip:
        clip_ = hasClip_ ? clip_.intersected(r) : r;
        hasClip_ = clipOn_ = true;
        break;
    }
    clipChanged = true;
  }
  if (dirty & DirtyClipEnabled) {
    clipOn_ = s.isClipEnabled() && hasClip_;
    clipChanged = true;
  }
  if (clipChanged) applyClip();
}

// A metafile's clip only ever shrinks, so each new clip starts from the
// state saved before the first one.
void WmfEngine::applyClip() {
  if (clipOn_ == clipShownOn_ && (!clipOn_ || clip_ == clipShown_)) return;
  // libwmf forgets the text alignment across SAVEDC and RESTOREDC and would
  // put text a line below its baseline: each sets it again.
  if (dcSaved_) {
    put(U_WMRRESTOREDC_set(-1));
    put(U_WMRSETTEXTALIGN_set(kTextAlign));
    dc_ = saved_;
    dcSaved_ = false;
  }
  if (clipOn_) {
    saved_ = dc_;
    put(U_WMRSAVEDC_set());
    put(U_WMRSETTEXTALIGN_set(kTextAlign));
    dcSaved_ = true;
    QRectF d = QRectF(clip_.topLeft() * k_, clip_.bottomRight() * k_);
    U_RECT16 r{clamp16(d.left()), clamp16(d.top()), clamp16(d.right()), clamp16(d.bottom())};
    put(U_WMRINTERSECTCLIPRECT_set(r));
  }
  clipShownOn_ = clipOn_;
  clipShown_ = clip_;
}

// ---- shapes --------------------------------------------------------------------

// A shape with an inside, in the painter's pen and brush. Players fill a
// solid brush only in the opaque background mode, while dash gaps need the
// transparent one: such a shape is filled and outlined in two records.
void WmfEngine::closedShape(const std::function<char*()>& record) {
  bool fill = visible(brush_), stroke = visible(pen_);
  if (!fill && !stroke) return;
  uint16_t hatch;
  bool hatched = fill && hatchOf(brush_.style(), &hatch);
  bool dashed = stroke && pen_.style() != Qt::SolidLine;
  if (bgOpaque_) bkColor(colorRef(bgColor_, 1));
  if (fill && !hatched && dashed) {
    usePen(QPen(Qt::NoPen));
    useBrush(brush_);
    bkMode(U_OPAQUE);
    put(record());
    usePen(pen_);
    useBrush(Qt::NoBrush);
    bkMode(backgroundMode());
    put(record());
    return;
  }
  usePen(stroke ? pen_ : QPen(Qt::NoPen));
  useBrush(fill ? brush_ : QBrush(Qt::NoBrush));
  bkMode(fill && !hatched ? U_OPAQUE : backgroundMode());
  put(record());
}

// A line: only the pen counts.
void WmfEngine::openShape(const std::function<char*()>& record) {
  if (!visible(pen_)) return;
  if (bgOpaque_) bkColor(colorRef(bgColor_, 1));
  usePen(pen_);
  bkMode(backgroundMode());
  put(record());
}

void WmfEngine::drawRects(const QRectF* rects, int count) {
  for (int i = 0; i < count; ++i) {
    if (axisAligned()) {
      QRectF d = deviceTransform().mapRect(rects[i]);
      U_RECT16 r{clamp16(d.left()), clamp16(d.top()), clamp16(d.right()), clamp16(d.bottom())};
      closedShape([r] { return U_WMRRECTANGLE_set(r); });
    } else {
      drawPolygon(QPolygonF(rects[i]).constData(), 4, ConvexMode);
    }
  }
}

void WmfEngine::drawLines(const QLineF* lines, int count) {
  // Lines that join end to start become one polyline.
  QPolygonF run;
  auto flush = [&] {
    if (run.size() >= 2) {
      std::vector<U_POINT16> p = pts(deviceTransform().map(run));
      openShape([&p] { return U_WMRPOLYLINE_set(static_cast<uint16_t>(p.size()), p.data()); });
    }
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
  U_RECT16 box{clamp16(d.left()), clamp16(d.top()), clamp16(d.right()), clamp16(d.bottom())};
  closedShape([box] { return U_WMRELLIPSE_set(box); });
}

void WmfEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
  if (count < 2) return;
  QPolygonF poly;
  for (int i = 0; i < std::min(count, 32000); ++i) poly << points[i];
  std::vector<U_POINT16> p = pts(deviceTransform().map(poly));
  uint16_t n = static_cast<uint16_t>(p.size());
  if (mode == PolylineMode) {
    openShape([&] { return U_WMRPOLYLINE_set(n, p.data()); });
    return;
  }
  fillMode(mode == WindingMode ? U_WINDING : U_ALTERNATE);
  closedShape([&] { return U_WMRPOLYGON_set(n, p.data()); });
}

void WmfEngine::drawPath(const QPainterPath& path) {
  const QList<QPolygonF> polys = path.toSubpathPolygons(deviceTransform());
  if (polys.isEmpty()) return;
  fillMode(path.fillRule() == Qt::WindingFill ? U_WINDING : U_ALTERNATE);
  if (polys.size() == 1 && polys[0].isClosed()) {
    std::vector<U_POINT16> p = pts(polys[0].mid(0, 32000));
    closedShape([&] { return U_WMRPOLYGON_set(static_cast<uint16_t>(p.size()), p.data()); });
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
      closedShape([&] {
        return U_WMRPOLYPOLYGON_set(static_cast<uint16_t>(counts.size()), counts.data(), all.data());
      });
      pen_ = keep;
    }
  }
  for (const QPolygonF& poly : polys) {
    std::vector<U_POINT16> p = pts(poly.mid(0, 32000));
    if (p.size() >= 2)
      openShape([&] { return U_WMRPOLYLINE_set(static_cast<uint16_t>(p.size()), p.data()); });
  }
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
    closedShape([r, round] { return round ? U_WMRELLIPSE_set(r) : U_WMRRECTANGLE_set(r); });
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
  // Each character's advance as Qt laid it out, so the text takes the same
  // width in any player whatever font it finds.
  QFontMetricsF fm(font, paintDevice());
  double scale = std::hypot(xf_.m11(), xf_.m12()) * k_;
  std::vector<int16_t> dx(ansi.size());
  double laid = 0, given = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    laid = fm.horizontalAdvance(text.left(i + 1)) * scale;
    dx[i] = clamp16(laid - given);
    given += dx[i];
  }
  U_RECT16 none{0, 0, 0, 0};
  put(U_WMREXTTEXTOUT_set(pt(p), static_cast<int16_t>(ansi.size()), U_ETO_NONE, ansi.constData(),
                          dx.data(), none));
}

// ---- the device ------------------------------------------------------------------

WmfDevice::WmfDevice(QSize size, double dpi)
    : size_(size.expandedTo(QSize(1, 1))),
      dpi_(dpi > 0 ? dpi : 96),
      // The placeable header counts logical units per inch in 16 bits.
      unitsPerPixel_(std::clamp(std::min(32000 / std::max(size_.width(), size_.height()),
                                         static_cast<int>(65535 / dpi_)),
                                1, kMaxUnitsPerPixel)),
      engine_(std::make_unique<WmfEngine>(size_, dpi_, unitsPerPixel_)) {}

WmfDevice::~WmfDevice() = default;

QPaintEngine* WmfDevice::paintEngine() const { return engine_.get(); }

QByteArray WmfDevice::data() const { return engine_->data(); }

int WmfDevice::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    case PdmWidthMM: return static_cast<int>(std::lround(size_.width() * 25.4 / dpi_));
    case PdmHeightMM: return static_cast<int>(std::lround(size_.height() * 25.4 / dpi_));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY:
      return static_cast<int>(std::lround(dpi_));
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return QPaintDevice::metric(m);
  }
}

}  // namespace graph
