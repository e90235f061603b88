#include "platform/graph_output/wmf_device.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/graph_output/wmf_engine.h"

namespace graph {

using namespace wmf;

namespace {

constexpr std::size_t kPlaceableSize = 22;
constexpr int kMaxUnitsPerPixel = 20;

}  // namespace

namespace wmf {

std::mutex gEncoding;

int16_t clamp16(double v) {
  if (!(v == v)) return 0;  // NaN
  return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

}  // namespace wmf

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
  textures_.clear();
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

// A metafile's pen draws the pixels its points name (a line at y = 3 is
// the fourth row of pixels, as its players draw it), where a painter's
// points lie between pixels (the fourth row's middle is y = 3.5). A pen's
// points go in half a pixel up and to the left of the painter's; a fill's
// edges are the painter's.
std::vector<U_POINT16> WmfEngine::pts(const QPolygonF& poly, bool line) const {
  std::vector<U_POINT16> out;
  out.reserve(poly.size());
  const double s = line ? penShift() : 0;
  for (const QPointF& p : poly) out.push_back(U_POINT16{clamp16(p.x() - s), clamp16(p.y() - s)});
  return out;
}

U_RECT16 WmfEngine::rect16(const QRectF& r, bool line) const {
  const double s = line ? penShift() : 0;
  return U_RECT16{clamp16(r.left() - s), clamp16(r.top() - s), clamp16(r.right() - s), clamp16(r.bottom() - s)};
}

// How much the painter's transform stretches lengths (pen widths, fonts).
double WmfEngine::lengthScale() const {
  double det = std::abs(xf_.determinant());
  return det > 0 ? std::sqrt(det) : 1.0;
}
// ---- state ---------------------------------------------------------------------

void WmfEngine::updateState(const QPaintEngineState& s) {
  QPaintEngine::DirtyFlags dirty = s.state();
  if (dirty & DirtyTransform) xf_ = s.transform();
  if (dirty & DirtyPen) pen_ = s.pen();
  if (dirty & DirtyBrush) brush_ = s.brush();
  if (dirty & DirtyBrushOrigin) brushOrigin_ = s.brushOrigin();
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
