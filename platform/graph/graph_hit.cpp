#include "platform/graph/graph_hit.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include "platform/graph/graph_draw.h"

namespace graph {

namespace draw {

// The pieces of `g` laid out at a size: the renderer runs over a device of
// one pixel with the right resolution, so its text measures as on screen.
std::vector<Piece> piecesOf(const Graph& g, int width, int height, double dpi) {
  std::vector<Piece> pieces;
  if (width < 2 || height < 2) return pieces;
  QImage device(1, 1, QImage::Format_RGB32);
  int dpm = static_cast<int>(std::lround(dpi / 0.0254));
  device.setDotsPerMeterX(dpm);
  device.setDotsPerMeterY(dpm);
  QPainter p(&device);
  render(g, p, QRectF(0, 0, width, height), dpi, &pieces);
  return pieces;
}

}  // namespace draw

Hit hitTest(const Graph& g, int width, int height, int x, int y, double dpi) {
  std::vector<draw::Piece> pieces = draw::piecesOf(g, width, height, dpi);
  QPointF at(x + 0.5, y + 0.5);
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
    if (it->path.contains(at)) return {it->set, it->point};
  return {};
}

bool pieceCentre(const Graph& g, int width, int height, int set, int point, int& x, int& y, double dpi) {
  std::vector<draw::Piece> pieces = draw::piecesOf(g, width, height, dpi);
  // The last piece of that set and point (the one on top), at a point of it
  // that no later piece covers.
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    if (it->set != set || it->point != point) continue;
    QRectF box = it->path.boundingRect();
    for (int step = 0; step < 64; ++step) {
      // The middle first, then points around it.
      double fx = 0.5 + ((step % 8) - 3.5) / 9.0 * (step > 0), fy = 0.5 + ((step / 8) - 3.5) / 9.0 * (step > 0);
      QPointF q(box.left() + fx * box.width(), box.top() + fy * box.height());
      if (!it->path.contains(q)) continue;
      Hit h = hitTest(g, width, height, static_cast<int>(std::floor(q.x())), static_cast<int>(std::floor(q.y())), dpi);
      if (h.set == set && h.point == point) {
        x = static_cast<int>(std::floor(q.x()));
        y = static_cast<int>(std::floor(q.y()));
        return true;
      }
    }
    return false;
  }
  return false;
}

}  // namespace graph
