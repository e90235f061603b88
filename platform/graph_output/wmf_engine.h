// Inside WmfDevice: the paint engine that turns QPainter's primitives
// into metafile records. Not for callers (they use wmf_device.h).
//
// Its files:
//   wmf_device.cpp   the device, the record stream, coordinates, state, clip
//   wmf_objects.cpp  pens, brushes, fonts, DC modes
//   wmf_shapes.cpp   shapes, pictures and text
//   wmf_patterns.cpp fill patterns as geometry
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include "platform/graph_output/uemf_calls.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace graph {

namespace wmf {

// Text is placed by its baseline, as Qt gives it.
constexpr uint16_t kTextAlign = U_TA_BASELINE | U_TA_LEFT | U_TA_NOUPDATECP;

// libUEMF counts the metafile's objects in a process-wide variable, so one
// metafile is encoded at a time.
extern std::mutex gEncoding;

int16_t clamp16(double v);
U_COLORREF colorRef(const QColor& c, qreal opacity);
QColor averageColor(const QBrush& b);
bool hatchOf(Qt::BrushStyle s, uint16_t* hatch);
char ansiOf(char16_t c);

}  // namespace wmf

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
  // How a brush goes into the metafile: a solid or hatched brush record;
  // for a fill pattern, its paper as a solid fill and, over it, the tile's
  // other colours as rectangles clipped to the shape.
  struct Fill {
    uint16_t style = U_BS_NULL, hatch = 0;
    U_COLORREF color = U_RGB(0, 0, 0);
    QImage tile;      // a fill pattern's tile, one pixel a cell
    double cell = 1;  // device pixels of a tile's pixel
  };
  struct Object {
    Kind kind;
    QByteArray key;  // the object's record parameters
    uint32_t handle;
    uint64_t used;
  };
  // What SAVEDC keeps and RESTOREDC brings back. No object is selected at
  // first: the player's own default pen would draw a frame round the fill.
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  struct DcState {
    uint32_t selected[3] = {kNone, kNone, kNone};
    int bkMode = 0, fillMode = 0;
    uint32_t bkColor = 0xFFFFFFFF, textColor = 0xFFFFFFFF;
  };

  // A record of a shape, its points as a pen's or as a fill's.
  using Record = std::function<char*(bool line)>;

  void put(char* record);
  void discard();
  // Device pixels times k_ to the metafile's points; `line`: a pen's.
  std::vector<U_POINT16> pts(const QPolygonF& poly, bool line = false) const;
  U_RECT16 rect16(const QRectF& r, bool line) const;
  double penShift() const { return 0.5 * k_; }
  QTransform deviceTransform() const;
  double lengthScale() const;
  bool axisAligned() const { return xf_.type() <= QTransform::TxScale; }

  uint32_t object(Kind kind, const QByteArray& key, const std::function<char*(uint32_t*)>& create);
  void select(Kind kind, uint32_t handle);
  void usePen(const QPen& pen);
  Fill fillOf(const QBrush& brush) const;
  Fill textureFill(const QImage& image, qreal opacity) const;
  void patternedShape(const Record& record, const QPainterPath& shape, const Fill& fill);
  void inkOf(const QPainterPath& shape, const Fill& fill);
  void useBrush(const Fill& fill);
  void useFont(const QFont& font);
  void bkMode(int mode);
  void bkColor(U_COLORREF c);
  void textColor(U_COLORREF c);
  void fillMode(int mode);
  bool visible(const QPen& pen) const;
  bool visible(const QBrush& brush) const;
  int backgroundMode() const { return bgOpaque_ ? U_OPAQUE : U_TRANSPARENT; }
  // `shape` is the outline in device pixels, wanted for a fill pattern.
  void closedShape(const Record& record, const std::function<QPainterPath()>& shape);
  void openShape(const QPolygonF& units);
  void applyClip();

  QSize size_;
  double dpi_;
  int k_;
  std::unique_lock<std::mutex> lock_{wmf::gEncoding, std::defer_lock};
  WMFTRACK* wt_ = nullptr;
  WMFHANDLES* wht_ = nullptr;
  char* mem_ = nullptr;
  std::size_t memSize_ = 0;
  bool failed_ = false;
  QByteArray data_;

  std::vector<Object> objects_;
  // What each texture a painter used becomes, by the image's cache key.
  mutable std::map<qint64, Fill> textures_;
  uint64_t tick_ = 0;
  DcState dc_;
  DcState saved_;
  bool dcSaved_ = false;

  QPen pen_;
  QBrush brush_;
  QPointF brushOrigin_;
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
}  // namespace graph
