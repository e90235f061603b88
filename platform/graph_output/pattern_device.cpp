#include "platform/graph_output/pattern_device.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTextItem>
#include <QTextLayout>

#include <cmath>

#include "platform/graph_output/pattern_fill.h"

namespace graph {

namespace {

class Forward : public QPaintEngine {
 public:
  Forward(QPainter& t, unsigned changes, double scale)
      : QPaintEngine(AllFeatures), t_(t), changes_(changes), scale_(scale) {}

  bool begin(QPaintDevice*) override {
    // The painter's state comes only as it changes: the scale up is there
    // from the start.
    t_.setTransform(QTransform::fromScale(scale_, scale_));
    return t_.isActive();
  }
  bool end() override { return true; }
  Type type() const override { return User; }

  void updateState(const QPaintEngineState& s) override {
    const DirtyFlags f = s.state();
    if (f & DirtyTransform) t_.setTransform(s.transform() * QTransform::fromScale(scale_, scale_));
    if (f & DirtyPen) t_.setPen(s.pen());
    if (f & DirtyBrush) brush_ = s.brush();
    if (f & DirtyBrushOrigin) {
      origin_ = s.brushOrigin();
      t_.setBrushOrigin(origin_);
    }
    if (f & DirtyBackground) t_.setBackground(s.backgroundBrush());
    if (f & DirtyBackgroundMode) t_.setBackgroundMode(s.backgroundMode());
    if (f & DirtyFont) t_.setFont(scaled(s.font()));
    if (f & DirtyHints) {  // setRenderHints only turns the named hints on or off
      t_.setRenderHints(t_.renderHints() & ~s.renderHints(), false);
      t_.setRenderHints(s.renderHints(), true);
    }
    if (f & DirtyCompositionMode) t_.setCompositionMode(s.compositionMode());
    if (f & DirtyOpacity) t_.setOpacity(s.opacity());
    if (f & DirtyClipPath) t_.setClipPath(s.clipPath(), s.clipOperation());
    if (f & DirtyClipRegion) t_.setClipRegion(s.clipRegion(), s.clipOperation());
    if (f & DirtyClipEnabled) t_.setClipping(s.isClipEnabled());
    if (f & (DirtyBrush | DirtyOpacity)) pattern_.reset();
  }

  void drawPath(const QPainterPath& path) override { draw(path, true); }
  void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points, points + n)));
    if (mode == PolylineMode) return draw(path, false);
    path.closeSubpath();
    path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    draw(path, true);
  }
  void drawRects(const QRectF* rects, int n) override {
    for (int i = 0; i < n; ++i) {
      QPainterPath path;
      path.addRect(rects[i]);
      draw(path, true);
    }
  }
  void drawEllipse(const QRectF& r) override {
    QPainterPath path;
    path.addEllipse(r);
    draw(path, true);
  }
  void drawLines(const QLineF* lines, int n) override {
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
      path.moveTo(lines[i].p1());
      path.lineTo(lines[i].p2());
    }
    draw(path, false);
  }
  void drawPoints(const QPointF* points, int n) override { t_.drawPoints(points, n); }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QFont f = item.font();
    t_.setFont(scaled(f));
    const QString text = item.text();
    if (!(changes_ & PatternDevice::kGlyphs) || text.size() < 2) {
      // The screen puts a hinted run on a whole pixel: scaled up to a finer
      // device, a run between pixels would print half a pixel off. (At a
      // screen's resolution the metafile's readers place runs their own
      // way, and measured no better so.)
      return t_.drawText((changes_ & PatternDevice::kPixels) && scale_ > 1 ? onPixel(p) : p, text);
    }
    // Each character where Qt's own layout for this device puts it: a
    // reader lays a run out by its own, unhinted advances, and a title
    // drifts by pixels from the screen's by its end.
    QTextLayout layout(text, f, paintDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return t_.drawText(p, text);
    // Qt puts a glyph on a whole pixel where the font has no sub-pixel
    // positions (hinted, as on the screen): in device pixels, so only
    // where the painter moves and scales without turning.
    for (int at = 0; at < text.size();) {
      int next = layout.nextCursorPosition(at);
      const QPointF place = onPixel(QPointF(p.x() + line.cursorToX(at), p.y()));
      if (!text.mid(at, next - at).trimmed().isEmpty()) t_.drawText(place, text.mid(at, next - at));
      at = next;
    }
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { t_.drawPixmap(r, pm, sr); }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
    t_.drawImage(r, image, sr, flags);
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
    t_.drawTiledPixmap(r, pm, s);
  }

 private:
  bool patterned() {
    if (!(changes_ & PatternDevice::kPatterns) || brush_.style() != Qt::TexturePattern) return false;
    if (!pattern_) {
      QImage t = brush_.textureImage().isNull() ? brush_.texture().toImage() : brush_.textureImage();
      pattern_ = std::make_unique<PatternTile>(patternTile(t, t_.opacity(), t_.device()->logicalDpiY()));
    }
    return !pattern_->tile.isNull() || pattern_->solid;
  }

  // The paper over the shape, the ink cut to it in device pixels, then the
  // outline with the pen.
  void fillPatterned(const QPainterPath& path) {
    const QTransform xf = t_.transform();
    QPainterPath shape = xf.map(path);
    shape.setFillRule(path.fillRule());
    if (aliased() && straight(path)) snapFill(shape);
    const double scale = std::sqrt(std::abs(xf.determinant()));
    PatternTile pattern = *pattern_;
    pattern.cell *= scale;
    t_.save();
    t_.resetTransform();
    t_.setOpacity(1);  // the tile's colours already show the opacity
    t_.setPen(Qt::NoPen);
    t_.setBrush(QColor(pattern.paper));
    t_.drawPath(shape);
    for (const auto& [colour, rects] : patternInk(shape, pattern, xf.map(origin_))) {
      t_.setBrush(QColor(colour));
      // Each square a fill of its own: poppler smooths one path of squares
      // that touch at their corners into the paper around them (a one-pixel
      // checker came out pink on white, not red on white).
      for (const QRectF& r : rects) t_.drawRect(r);
    }
    t_.restore();
    stroke(path);
  }

  // Whether the drawing goes to pixels without anti-aliasing now, at a
  // scale the snapping below can follow.
  bool aliased() const {
    return (changes_ & PatternDevice::kPixels) && !t_.testRenderHint(QPainter::Antialiasing) && t_.transform().type() <= QTransform::TxScale;
  }

  void draw(const QPainterPath& path, bool fill) {
    if (fill && brush_.style() != Qt::NoBrush && patterned()) return fillPatterned(path);
    if (outlined()) {
      if (fill && brush_.style() != Qt::NoBrush) {
        t_.save();
        t_.setPen(Qt::NoPen);
        t_.setBrush(brush_);
        t_.drawPath(path);
        t_.restore();
      }
      return outline(path);
    }
    if (!aliased() || !straight(path)) {
      t_.setBrush(fill ? brush_ : QBrush());
      t_.drawPath(path);
      return;
    }
    if (fill && brush_.style() != Qt::NoBrush) {
      QPainterPath shape = t_.transform().map(path);
      shape.setFillRule(path.fillRule());
      snapFill(shape);
      t_.save();
      t_.resetTransform();
      t_.setPen(Qt::NoPen);
      t_.setBrush(brush_);
      t_.drawPath(shape);
      t_.restore();
    }
    stroke(path);
  }

  // Qt fills a pixel without anti-aliasing when its centre lies past an
  // edge's start and up to its end: the same pixels as a smooth fill
  // between edges rounded half up.
  void snapFill(QPainterPath& shape) const {
    const double g = grid();
    for (int i = 0; i < shape.elementCount(); ++i) {
      QPainterPath::Element e = shape.elementAt(i);
      shape.setElementPositionAt(i, std::floor(e.x / g + 0.5) * g, std::floor(e.y / g + 0.5) * g);
    }
  }

  // A point of the drawing moved to the nearest whole pixel of it, where
  // the painter moves and scales without turning.
  QPointF onPixel(QPointF at) const {
    const QTransform xf = t_.transform();
    if (xf.type() > QTransform::TxScale) return at;
    const double g = grid();
    const QPointF d = xf.map(at);
    return xf.inverted().map(QPointF(std::floor(d.x() / g + 0.5) * g, std::floor(d.y() / g + 0.5) * g));
  }

  // The target's pixels of one of the drawing's: what is placed on whole
  // pixels is placed on the drawing's.
  double grid() const { return scale_; }

  // A font in points is sized by the target's resolution, and the painter
  // scales it again: its points shrink by the scale.
  QFont scaled(QFont f) const {
    if (scale_ != 1 && f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() / scale_);
    return f;
  }

  // Curves are left as drawn: rounding their control points is no pixel rule.
  static bool straight(const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i)
      if (path.elementAt(i).isCurveTo()) return false;
    return true;
  }

  // Whether lines go as the shapes they cover now: smoothed, of a width
  // in the drawing's measure.
  bool outlined() const {
    const QPen pen = t_.pen();
    return (changes_ & PatternDevice::kOutlines) && t_.testRenderHint(QPainter::Antialiasing) &&
           pen.style() != Qt::NoPen && !pen.isCosmetic() && pen.widthF() > 0;
  }

  void outline(const QPainterPath& path) {
    const QPen pen = t_.pen();
    QPainterPathStroker stroker(pen);
    t_.save();
    t_.setPen(Qt::NoPen);
    t_.setBrush(pen.brush());
    t_.drawPath(stroker.createStroke(path));
    t_.restore();
  }

  void stroke(const QPainterPath& path) {
    const QPen pen = t_.pen();
    if (pen.style() == Qt::NoPen) return;
    if (outlined()) return outline(path);
    const QTransform xf = t_.transform();
    const double scale = std::sqrt(std::abs(xf.determinant()));
    const double g = grid();
    const bool thin = pen.isCosmetic() || pen.widthF() * scale <= g * 1.001;
    if (!aliased() || !thin || !straight(path)) {
      t_.setBrush(Qt::NoBrush);
      t_.drawPath(path);
      return;
    }
    // A line of one pixel without anti-aliasing lies in the pixels its
    // points fall in; a reader that smooths draws those pixels whole when
    // the line runs through their centres.
    QPainterPath line = xf.map(path);
    for (int i = 0; i < line.elementCount(); ++i) {
      QPainterPath::Element e = line.elementAt(i);
      line.setElementPositionAt(i, (std::floor(e.x / g) + 0.5) * g, (std::floor(e.y / g) + 0.5) * g);
    }
    QPen one = pen;
    one.setCosmetic(false);
    one.setWidthF(g);
    t_.save();
    t_.resetTransform();
    t_.setPen(one);
    t_.setBrush(Qt::NoBrush);
    t_.drawPath(line);
    t_.restore();
  }

  QPainter& t_;
  const unsigned changes_;
  const double scale_;
  QBrush brush_;
  QPointF origin_;
  std::unique_ptr<PatternTile> pattern_;
};

}  // namespace

namespace {
double screenScale(const QPainter& target) {
  const double dpi = target.device()->logicalDpiY();
  return dpi > 96 ? dpi / 96 : 1;
}
}  // namespace

PatternDevice::PatternDevice(QPainter& target, unsigned changes)
    : target_(target), scale_(screenScale(target)),
      engine_(std::make_unique<Forward>(target, changes, scale_)) {}

PatternDevice::~PatternDevice() = default;

QPaintEngine* PatternDevice::paintEngine() const { return engine_.get(); }

int PatternDevice::metric(PaintDeviceMetric m) const {
  QPaintDevice* d = target_.device();
  switch (m) {
    case PdmWidth: return static_cast<int>(std::lround(d->width() / scale_));
    case PdmHeight: return static_cast<int>(std::lround(d->height() / scale_));
    case PdmWidthMM: return d->widthMM();
    case PdmHeightMM: return d->heightMM();
    case PdmNumColors: return d->colorCount();
    case PdmDepth: return d->depth();
    case PdmDpiX: return static_cast<int>(std::lround(d->logicalDpiX() / scale_));
    case PdmDpiY: return static_cast<int>(std::lround(d->logicalDpiY() / scale_));
    case PdmPhysicalDpiX: return static_cast<int>(std::lround(d->physicalDpiX() / scale_));
    case PdmPhysicalDpiY: return static_cast<int>(std::lround(d->physicalDpiY() / scale_));
    case PdmDevicePixelRatio: return d->devicePixelRatio();
    case PdmDevicePixelRatioScaled: return static_cast<int>(d->devicePixelRatioF() * devicePixelRatioFScale());
    default: return QPaintDevice::metric(m);
  }
}

}  // namespace graph
