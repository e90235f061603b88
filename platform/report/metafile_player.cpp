// libwmf's player (its "lite" library: the player without its own output
// formats) drives the function table below, which paints with QPainter.
// It is loaded at run time, locally; libUEMF, which writes our metafiles
// and exports a wmf_free too, is loaded locally as well
// (platform/graph_output/uemf_calls.h), so neither reaches the other's.
// The player hands every call the device context of the moment (pen,
// brush, font, colours, modes) and coordinates in its own units; the
// painter maps the metafile's own frame in those units onto the target.
//
// Patterns keep the size a screen gives them: a hatch's lines 8 and a
// pattern brush's pixel 1 pixel of 96 dpi apart, measured on the picture's
// placeable size (a player on a screen draws both in screen pixels).
#include "platform/report/metafile_player.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace report {

namespace {

std::mutex gPlayer;  // one play at a time: the player keeps a few globals

struct Player {
  decltype(&wmf_lite_create) create = nullptr;
  decltype(&wmf_lite_destroy) destroy = nullptr;
  decltype(&wmf_malloc) malloc = nullptr;
  decltype(&wmf_mem_open) memOpen = nullptr;
  decltype(&wmf_scan) scan = nullptr;
  decltype(&wmf_play) play = nullptr;
  bool loaded = false;
};

template <class F>
bool bind(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

const Player& player() {
  static const Player loaded = [] {
    Player w;
    void* lib = dlopen("libwmflite-0.2.so.7", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return w;
    w.loaded = bind(lib, "wmf_lite_create", w.create) && bind(lib, "wmf_lite_destroy", w.destroy) &&
               bind(lib, "wmf_malloc", w.malloc) && bind(lib, "wmf_mem_open", w.memOpen) &&
               bind(lib, "wmf_scan", w.scan) && bind(lib, "wmf_play", w.play);
    return w;
  }();
  return loaded;
}

struct Device {
  QPainter* p = nullptr;
  double pattern = 1;  // player units of a 96 dpi pixel
  QRectF target;
  QTransform toTarget;
  bool mapped = false;
  QRectF scanned;                // what the player found drawn, in its units
  std::optional<QRect> header;   // the placeable header's frame, in the file's units
  QSizeF inches;                 // the picture's size, when the header gives it
};

// The metafile's own frame in the player's units: the placeable header's
// or else the window's, through the mapping of the context in force when
// drawing starts (the player's units are the file's, less the window's
// origin, times its pixel size). The scanned box would stretch a picture
// that does not paint all of its frame.
QRectF frameOf(const Device& d, const wmfDC* dc) {
  const double pw = dc->pixel_width, ph = dc->pixel_height;
  QRectF frame;
  if (d.header)
    frame = QRectF(QPointF((d.header->left() - dc->Window.Ox) * pw, (d.header->top() - dc->Window.Oy) * ph),
                   QPointF((d.header->left() + d.header->width() - dc->Window.Ox) * pw,
                           (d.header->top() + d.header->height() - dc->Window.Oy) * ph));
  else
    frame = QRectF(0, 0, dc->Window.width * pw, dc->Window.height * ph);
  frame = frame.normalized();
  return frame.width() > 0 && frame.height() > 0 && std::isfinite(frame.width()) && std::isfinite(frame.height())
             ? frame
             : d.scanned;
}

// Maps the frame onto the target at the first thing drawn, as only then
// does the context say how the file's units map to the player's.
void mapOnce(Device* d, const wmfDC* dc) {
  if (d->mapped) return;
  d->mapped = true;
  const QRectF frame = frameOf(*d, dc);
  double sx = d->target.width() / frame.width(), sy = d->target.height() / frame.height();
  d->toTarget = QTransform::fromTranslate(-frame.x(), -frame.y()) * QTransform::fromScale(sx, sy) *
                QTransform::fromTranslate(d->target.x(), d->target.y());
  // A screen pixel of the picture in the player's units; a metafile of
  // no size in inches is taken as drawn for a screen at its size.
  double perInch = d->inches.width() > 0 ? frame.width() / d->inches.width() : 96;
  d->pattern = perInch / 96;
  d->p->setWorldTransform(d->toTarget, true);
  d->p->setClipRect(frame, Qt::IntersectClip);
}

Device* dev(wmfAPI* api) { return static_cast<Device*>(api->device_data); }
Device* dev(wmfAPI* api, const wmfDC* dc) {
  Device* d = dev(api);
  mapOnce(d, dc);
  return d;
}
QPointF at(const wmfD_Coord& c) { return QPointF(c.x, c.y); }
QColor colour(const wmfRGB* c) { return QColor(c->r, c->g, c->b); }

// ---- pens and brushes --------------------------------------------------------

QPen penOf(wmfDC* dc) {
  wmfPen* pen = WMF_DC_PEN(dc);
  if (!pen || WMF_PEN_STYLE(pen) == PS_NULL) return QPen(Qt::NoPen);
  QPen q(colour(WMF_PEN_COLOR(pen)));
  q.setWidthF(WMF_PEN_WIDTH(pen));  // 0: one device pixel, as a cosmetic pen
  switch (WMF_PEN_STYLE(pen)) {
    case PS_DASH: q.setStyle(Qt::DashLine); break;
    case PS_DOT: q.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: q.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: q.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  switch (WMF_PEN_ENDCAP(pen)) {
    case PS_ENDCAP_SQUARE: q.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: q.setCapStyle(Qt::FlatCap); break;
    default: q.setCapStyle(Qt::RoundCap); break;
  }
  switch (WMF_PEN_JOIN(pen)) {
    case PS_JOIN_BEVEL: q.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: q.setJoinStyle(Qt::MiterJoin); break;
    default: q.setJoinStyle(Qt::RoundJoin); break;
  }
  return q;
}

// Hatch lines over a shape, 8 screen pixels apart, in the brush's colour.
void hatch(Device* d, const QPainterPath& shape, int style, const QColor& c) {
  const double step = 8 * d->pattern;
  QRectF box = shape.boundingRect().adjusted(-step, -step, step, step);
  QPainterPath lines;
  auto across = [&](bool horizontal) {
    for (double v = std::floor((horizontal ? box.top() : box.left()) / step) * step;
         v <= (horizontal ? box.bottom() : box.right()); v += step) {
      lines.moveTo(horizontal ? QPointF(box.left(), v) : QPointF(v, box.top()));
      lines.lineTo(horizontal ? QPointF(box.right(), v) : QPointF(v, box.bottom()));
    }
  };
  auto diagonal = [&](bool rising) {
    double span = box.width() + box.height();
    for (double v = std::floor((box.left() - box.height()) / step) * step; v <= box.left() + span; v += step) {
      // Rising lines go up to the right ("/"), falling ones down ("\").
      lines.moveTo(QPointF(v, rising ? box.bottom() : box.top()));
      lines.lineTo(QPointF(v + box.height(), rising ? box.top() : box.bottom()));
    }
  };
  if (style == HS_HORIZONTAL || style == HS_CROSS) across(true);
  if (style == HS_VERTICAL || style == HS_CROSS) across(false);
  if (style == HS_FDIAGONAL || style == HS_DIAGCROSS) diagonal(false);
  if (style == HS_BDIAGONAL || style == HS_DIAGCROSS) diagonal(true);
  d->p->save();
  d->p->setClipPath(shape, Qt::IntersectClip);
  d->p->strokePath(lines, QPen(c, d->pattern, Qt::SolidLine, Qt::FlatCap));
  d->p->restore();
}

void fill(Device* d, wmfDC* dc, QPainterPath shape) {
  wmfBrush* b = WMF_DC_BRUSH(dc);
  if (!b) return;
  shape.setFillRule(WMF_DC_POLYFILL(dc) == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  switch (WMF_BRUSH_STYLE(b)) {
    case BS_SOLID: d->p->fillPath(shape, colour(WMF_BRUSH_COLOR(b))); break;
    case BS_HATCHED:
      if (WMF_DC_OPAQUE(dc)) d->p->fillPath(shape, colour(WMF_DC_BACKGROUND(dc)));
      hatch(d, shape, WMF_BRUSH_HATCH(b), colour(WMF_BRUSH_COLOR(b)));
      break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
      auto* image = static_cast<QImage*>(WMF_BRUSH_BITMAP(b)->data);
      if (!image || image->isNull()) break;
      QBrush tile(*image);
      tile.setTransform(QTransform::fromScale(d->pattern, d->pattern));
      d->p->fillPath(shape, tile);
      break;
    }
    default: break;  // BS_NULL
  }
}

// A pen draws the pixels its points name, as on the screen a metafile
// was made for (a line at y = 3 is the fourth row), where the painter's
// points lie between pixels: its lines go half a device pixel down and to
// the right. A fill's edges are the painter's.
void stroke(Device* d, const QPainterPath& path, const QPen& pen) {
  if (pen.style() == Qt::NoPen) return;
  d->p->save();
  const QTransform t = d->p->worldTransform();
  d->p->setWorldTransform(t * QTransform::fromTranslate(0.5, 0.5));
  if (pen.widthF() > 0 && pen.widthF() * std::sqrt(std::abs(t.determinant())) <= 1.001) {
    // A pen of a device pixel or less goes as the shape it covers: the
    // painter's thin lines would paint the pixel where two meet (a
    // rectangle's corner) at half strength each, where a screen fills it.
    QPainterPathStroker outline(pen);
    d->p->fillPath(outline.createStroke(path), pen.brush());
  } else {
    d->p->strokePath(path, pen);
  }
  d->p->restore();
}

// A shape in the context's brush, then its pen.
void shape(wmfAPI* api, wmfDC* dc, const QPainterPath& path) {
  Device* d = dev(api, dc);
  fill(d, dc, path);
  stroke(d, path, penOf(dc));
}

QPainterPath polygon(const wmfD_Coord* pt, int count) {
  QPainterPath path;
  if (count < 2) return path;
  path.moveTo(at(pt[0]));
  for (int i = 1; i < count; ++i) path.lineTo(at(pt[i]));
  path.closeSubpath();
  return path;
}

// ---- the function table ------------------------------------------------------

void nothing(wmfAPI*) {}
void noFlood(wmfAPI*, wmfFlood_t*) {}
void noUserData(wmfAPI*, wmfUserData_t*) {}

void drawPixel(wmfAPI* api, wmfDrawPixel_t* px) {
  dev(api, px->dc)->p->fillRect(QRectF(at(px->pt), QSizeF(px->pixel_width, px->pixel_height)), colour(&px->color));
}

// Arcs: start and end are relative to the centre; counter-clockwise from
// start to end, as the metafile's y axis points down.
QPainterPath arcPath(wmfDrawArc_t* a, bool closeToCentre, bool closeChord, bool* whole) {
  QRectF box(at(a->TL), at(a->BR));
  QPointF c = box.center();
  *whole = a->start.x == a->end.x && a->start.y == a->end.y;
  QPainterPath path;
  if (*whole) {
    path.addEllipse(box);
    return path;
  }
  auto angle = [](const wmfD_Coord& v) { return std::atan2(-v.y, v.x) * 180 / M_PI; };
  double from = angle(a->start), to = angle(a->end), sweep = to - from;
  if (sweep <= 0) sweep += 360;
  if (closeToCentre) path.moveTo(c);
  path.arcMoveTo(box, from);
  if (closeToCentre) path.lineTo(path.currentPosition());
  path.arcTo(box, from, sweep);
  if (closeToCentre || closeChord) path.closeSubpath();
  return path;
}

void drawPie(wmfAPI* api, wmfDrawArc_t* a) {
  bool whole;
  shape(api, a->dc, arcPath(a, true, false, &whole));
}
void drawChord(wmfAPI* api, wmfDrawArc_t* a) {
  bool whole;
  shape(api, a->dc, arcPath(a, false, true, &whole));
}
void drawArc(wmfAPI* api, wmfDrawArc_t* a) {
  bool whole;
  stroke(dev(api, a->dc), arcPath(a, false, false, &whole), penOf(a->dc));
}
void drawEllipse(wmfAPI* api, wmfDrawArc_t* a) {
  QPainterPath path;
  path.addEllipse(QRectF(at(a->TL), at(a->BR)));
  shape(api, a->dc, path);
}

void drawLine(wmfAPI* api, wmfDrawLine_t* l) {
  QPainterPath path(at(l->from));
  path.lineTo(at(l->to));
  stroke(dev(api, l->dc), path, penOf(l->dc));
}

void polyLine(wmfAPI* api, wmfPolyLine_t* l) {
  if (l->count < 2) return;
  QPainterPath path;
  path.moveTo(at(l->pt[0]));
  const int last = l->count - 1;
  // A polyline that comes back to its start stays open, its ends capped,
  // where the painter would join them (and bevel that corner away).
  const bool back = last > 1 && at(l->pt[last]) == at(l->pt[0]);
  for (int i = 1; i < (back ? last : l->count); ++i) path.lineTo(at(l->pt[i]));
  if (back) {
    path.moveTo(at(l->pt[last - 1]));
    path.lineTo(at(l->pt[last]));
  }
  stroke(dev(api, l->dc), path, penOf(l->dc));
}

void drawPolygon(wmfAPI* api, wmfPolyLine_t* l) { shape(api, l->dc, polygon(l->pt, l->count)); }

void drawPolyPolygon(wmfAPI* api, wmfPolyPoly_t* pp) {
  QPainterPath path;
  for (int i = 0; i < pp->npoly; ++i) path.addPath(polygon(pp->pt[i], pp->count[i]));
  shape(api, pp->dc, path);
}

void drawRectangle(wmfAPI* api, wmfDrawRectangle_t* r) {
  QPainterPath path;
  QRectF box(at(r->TL), at(r->BR));
  if (r->width > 0 || r->height > 0) path.addRoundedRect(box, r->width / 2, r->height / 2);
  else path.addRect(box);
  shape(api, r->dc, path);
}

// Block transfers without a bitmap: the brush, white or black.
void ropDraw(wmfAPI* api, wmfROP_Draw_t* r) {
  QPainterPath path;
  path.addRect(QRectF(at(r->TL), at(r->BR)));
  switch (r->ROP) {
    case WHITENESS: dev(api, r->dc)->p->fillPath(path, Qt::white); break;
    case BLACKNESS: dev(api, r->dc)->p->fillPath(path, Qt::black); break;
    default: fill(dev(api, r->dc), r->dc, path); break;
  }
}

// A device-independent bitmap, read by Qt's BMP reader once the file
// header it lacks is put before it.
void bmpRead(wmfAPI*, wmfBMP_Read_t* r) {
  r->bmp.data = nullptr;
  if (!r->buffer || r->length < 40) return;
  uint32_t headerSize, colours, bits;
  std::memcpy(&headerSize, r->buffer, 4);
  uint16_t depth;
  std::memcpy(&depth, r->buffer + 14, 2);
  std::memcpy(&colours, r->buffer + 32, 4);
  if (colours == 0 && depth <= 8) colours = 1u << depth;
  bits = 14 + headerSize + 4 * (depth <= 8 ? colours : 0);
  QByteArray file("BM", 2);
  uint32_t size = static_cast<uint32_t>(14 + r->length), zero = 0;
  file.append(reinterpret_cast<const char*>(&size), 4);
  file.append(reinterpret_cast<const char*>(&zero), 4);
  file.append(reinterpret_cast<const char*>(&bits), 4);
  file.append(reinterpret_cast<const char*>(r->buffer), static_cast<qsizetype>(r->length));
  auto* image = new QImage(QImage::fromData(file, "BMP"));
  if (image->isNull()) {
    delete image;
    return;
  }
  r->bmp.width = static_cast<U16>(image->width());
  r->bmp.height = static_cast<U16>(image->height());
  r->bmp.data = image;
}

void bmpFree(wmfAPI*, wmfBMP* b) {
  delete static_cast<QImage*>(b->data);
  b->data = nullptr;
}

void bmpDraw(wmfAPI* api, wmfBMP_Draw_t* b) {
  auto* image = static_cast<QImage*>(b->bmp.data);
  if (!image) return;
  // The crop counts its rows from the bitmap's bottom.
  QRect part(b->crop.x, image->height() - b->crop.y - b->crop.h, b->crop.w, b->crop.h);
  QRectF place(at(b->pt), QSizeF(b->crop.w * b->pixel_width, b->crop.h * b->pixel_height));
  dev(api, b->dc)->p->drawImage(place, *image, part);
}

void drawText(wmfAPI* api, wmfDrawText_t* t) {
  Device* d = dev(api, t->dc);
  wmfFont* f = WMF_DC_FONT(t->dc);
  if (!t->str || !*t->str || !f) return;
  QFont font(QString::fromLatin1(WMF_FONT_NAME(f) ? WMF_FONT_NAME(f) : "DejaVu Sans"));
  font.setPixelSize(100);  // scaled to size below, so fractional sizes keep their measure
  font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(WMF_FONT_WEIGHT(f), 100, 900)));
  font.setItalic(WMF_FONT_ITALIC(f) != 0);
  font.setUnderline(WMF_TEXT_UNDERLINE(f) != 0);
  font.setStrikeOut(WMF_TEXT_STRIKEOUT(f) != 0);
  double size = t->font_height / 100;
  d->p->save();
  d->p->translate(at(t->pt));
  d->p->rotate(-WMF_TEXT_ANGLE(f) * 180 / M_PI);
  d->p->scale(size * (t->font_ratio > 0 ? 1 : 1), size);
  d->p->setFont(font);
  d->p->setPen(colour(WMF_DC_TEXTCOLOR(t->dc)));
  // The metafile's text is in the Windows "ANSI" code page; ours is
  // Latin-1 in it but for a few typographic characters.
  d->p->drawText(QPointF(0, 0), QString::fromLatin1(t->str));
  d->p->restore();
}

void regionFrame(wmfAPI*, wmfPolyRectangle_t*) {}

void regionPaint(wmfAPI* api, wmfPolyRectangle_t* r) {
  QPainterPath path;
  for (unsigned i = 0; i < r->count; ++i) path.addRect(QRectF(at(r->TL[i]), at(r->BR[i])));
  fill(dev(api, r->dc), r->dc, path);
}

// The clip: the union of the rectangles, within the target; none clips to
// the target alone.
void regionClip(wmfAPI* api, wmfPolyRectangle_t* r) {
  Device* d = dev(api, r->dc);
  QPainterPath clip;
  if (r->count == 0) {
    clip.addRect(d->toTarget.inverted().mapRect(d->target));
  } else {
    for (unsigned i = 0; i < r->count; ++i) clip.addRect(QRectF(at(r->TL[i]), at(r->BR[i])));
  }
  d->p->setClipPath(clip, Qt::ReplaceClip);
}

void table(wmfAPI* api) {
  auto* fr = static_cast<wmfFunctionReference*>(player().malloc(api, sizeof(wmfFunctionReference)));
  api->function_reference = fr;
  if (!fr) return;
  std::memset(fr, 0, sizeof *fr);
  fr->device_open = nothing;
  fr->device_close = nothing;
  fr->device_begin = nothing;
  fr->device_end = nothing;
  fr->flood_interior = noFlood;
  fr->flood_exterior = noFlood;
  fr->draw_pixel = drawPixel;
  fr->draw_pie = drawPie;
  fr->draw_chord = drawChord;
  fr->draw_arc = drawArc;
  fr->draw_ellipse = drawEllipse;
  fr->draw_line = drawLine;
  fr->poly_line = polyLine;
  fr->draw_polygon = drawPolygon;
  fr->draw_polypolygon = drawPolyPolygon;
  fr->draw_rectangle = drawRectangle;
  fr->rop_draw = ropDraw;
  fr->bmp_draw = bmpDraw;
  fr->bmp_read = bmpRead;
  fr->bmp_free = bmpFree;
  fr->draw_text = drawText;
  fr->udata_init = noUserData;
  fr->udata_copy = noUserData;
  fr->udata_set = noUserData;
  fr->udata_free = noUserData;
  fr->region_frame = regionFrame;
  fr->region_paint = regionPaint;
  fr->region_clip = regionClip;
}

// ---- fonts: the player measures text for its alignment -----------------------

void mapFont(wmfAPI*, wmfFont*) {}

// The width of a string at 1 point.
float stringWidth(wmfAPI*, wmfFont* f, char* s) {
  QFont font(QString::fromLatin1(WMF_FONT_NAME(f) ? WMF_FONT_NAME(f) : "DejaVu Sans"));
  font.setPixelSize(100);
  font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(WMF_FONT_WEIGHT(f), 100, 900)));
  font.setItalic(WMF_FONT_ITALIC(f) != 0);
  return static_cast<float>(QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(s)) / 100);
}

uint16_t word(std::string_view b, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// The frame the placeable header gives, in the file's units.
std::optional<QRect> placeableFrame(std::string_view b) {
  if (b.size() < 22 || b.substr(0, 4) != std::string_view("\xd7\xcd\xc6\x9a", 4)) return std::nullopt;
  auto s16 = [&](std::size_t at) { return static_cast<int16_t>(word(b, at)); };
  QRect frame(s16(6), s16(8), s16(10) - s16(6), s16(12) - s16(8));
  if (frame.width() <= 0 || frame.height() <= 0) return std::nullopt;
  return frame;
}

}  // namespace

bool isMetafile(std::string_view b) {
  if (b.size() >= 22 && b.substr(0, 4) == std::string_view("\xd7\xcd\xc6\x9a", 4)) return true;
  // A metafile without the placeable header: its type (1 memory, 2 disk),
  // a header of 9 words and version 0x0100 or 0x0300.
  return b.size() >= 18 && (word(b, 0) == 1 || word(b, 0) == 2) && word(b, 2) == 9 &&
         (word(b, 4) == 0x0100 || word(b, 4) == 0x0300);
}

QSizeF metafileInches(std::string_view b) {
  if (b.size() < 22 || b.substr(0, 4) != std::string_view("\xd7\xcd\xc6\x9a", 4)) return {};
  auto s16 = [&](std::size_t at) { return static_cast<int16_t>(word(b, at)); };
  int inch = word(b, 14);
  if (inch <= 0) return {};
  return QSizeF(double(s16(10) - s16(6)) / inch, double(s16(12) - s16(8)) / inch);
}

bool drawMetafile(QPainter& p, const QRectF& target, std::string_view wmf) {
  const Player& w = player();
  if (!isMetafile(wmf) || target.isEmpty() || !w.loaded) return false;
  std::lock_guard guard(gPlayer);
  wmfAPI_Options options;
  std::memset(&options, 0, sizeof options);
  options.function = table;
  wmfAPI* api = nullptr;
  unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (w.create(&api, flags, &options) != wmf_E_None) {
    if (api) w.destroy(api);
    return false;
  }
  auto* fonts = static_cast<wmfFontData*>(w.malloc(api, sizeof(wmfFontData)));
  bool played = false;
  if (fonts) {
    fonts->map = mapFont;
    fonts->stringwidth = stringWidth;
    fonts->user_data = nullptr;
    api->font_data = fonts;
    std::string input(wmf);  // libwmf takes the buffer non-const, though it only reads it
    wmfD_Rect box;
    if (w.memOpen(api, reinterpret_cast<unsigned char*>(input.data()), static_cast<long>(input.size())) ==
            wmf_E_None &&
        w.scan(api, 0, &box) == wmf_E_None && box.BR.x > box.TL.x && box.BR.y > box.TL.y) {
      Device d;
      d.p = &p;
      d.target = target;
      d.scanned = QRectF(QPointF(box.TL.x, box.TL.y), QPointF(box.BR.x, box.BR.y));
      d.header = placeableFrame(wmf);
      d.inches = metafileInches(wmf);
      api->device_data = &d;
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      played = w.play(api, 0, &box) == wmf_E_None;
      p.restore();
      api->device_data = nullptr;
    }
  }
  w.destroy(api);
  return played;
}

}  // namespace report
