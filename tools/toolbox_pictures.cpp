// toolbox_pictures FOLDER: draws the settings toolbox's four black-and-white
// pictures (PATTERNS.BMP, DASHED.BMP, THICK.BMP, SYMBOLS.BMP) into FOLDER.
// toolbox_pictures --check FOLDER: says whether the pictures there are the
// ones this program draws (exit 0), so the kept copies cannot drift.
//
// Each picture fills its image control on the toolbox's last page, and the
// control's clickable regions lie over its cells; so each cell is drawn
// where its region falls, from the same dialog-unit places, scaled to the
// picture's size.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// A picture and the control it fills (dialog units).
struct Sheet {
  const char* file;
  int width, height;      // pixels
  int cx, cy, cw, ch;     // the image control
  QRectF cell(double x, double y, double w, double h) const {
    const double sx = double(width) / cw, sy = double(height) / ch;
    return QRectF((x - cx) * sx, (y - cy) * sy, w * sx, h * sy);
  }
};

int mod(int a, int m) { return ((a % m) + m) % m; }

// The fill patterns in their cell order: true where a pixel is black.
using Pattern = std::function<bool(int x, int y)>;
const Pattern kPatterns[24] = {
    [](int, int) { return true; },                                       // solid black
    [](int, int) { return false; },                                      // white
    [](int, int y) { return mod(y, 6) == 0; },                           // horizontal lines
    [](int x, int) { return mod(x, 6) == 0; },                           // vertical lines
    [](int x, int y) { return mod(x - y, 8) == 0; },                     // diagonals falling to the right
    [](int x, int y) { return mod(x + y, 8) == 0; },                     // diagonals rising to the right
    [](int x, int y) { return mod(x, 6) == 0 || mod(y, 6) == 0; },       // square grid
    [](int x, int y) { return mod(x + y, 10) == 0 || mod(x - y, 10) == 0; },  // diagonal grid
    [](int x, int y) { return mod(x + y, 2) == 0; },                     // fine checkerboard
    [](int x, int y) { return mod(x / 3 + y / 3, 2) == 0; },             // medium checkerboard
    [](int x, int y) { return mod(x / 6 + y / 6, 2) == 0; },             // large checkerboard
    [](int x, int y) { return !(mod(x, 6) >= 2 && mod(y, 6) >= 2); },    // white squares on black
    [](int x, int y) { return mod(x, 3) == 0 || mod(y, 3) == 0; },       // fine square grid
    [](int x, int y) { return mod(x + y, 6) == 0 || mod(x - y, 6) == 0; },  // lattice of diamonds
    [](int x, int) { return mod(x, 3) == 0; },                           // dense vertical lines
    [](int x, int) { return mod(x / 4, 2) == 0; },                       // wide vertical stripes
    [](int, int y) { return mod(y, 3) == 0; },                           // dense horizontal lines
    [](int, int y) { return mod(y / 4, 2) == 0; },                       // wide horizontal stripes
    [](int x, int y) { return mod(x - y, 4) == 0; },                     // dense diagonals falling
    [](int x, int y) { return mod((x - y + 800) / 4, 2) == 0; },         // wide diagonals falling
    [](int x, int y) { return mod(x + y, 4) == 0; },                     // dense diagonals rising
    [](int x, int y) { return mod((x + y) / 4, 2) == 0; },               // wide diagonals rising
    [](int x, int y) {                                                   // rings
      double dx = mod(x, 10) - 4.5, dy = mod(y, 10) - 4.5, r = std::sqrt(dx * dx + dy * dy);
      return r >= 2.5 && r < 3.8;
    },
    [](int x, int y) { return mod(y, 6) == 0 || mod(x + (mod(y / 6, 2)) * 6, 12) == 0; },  // bricks
};

QImage blank(const Sheet& s) {
  QImage im(s.width, s.height, QImage::Format_RGB32);
  im.fill(Qt::white);
  return im;
}

QImage patterns() {
  const Sheet s{"PATTERNS.BMP", 238, 108, 5, 47, 136, 66};
  QImage im = blank(s);
  const int xs[6] = {6, 28, 50, 73, 95, 117}, ws[6] = {23, 24, 23, 23, 23, 23}, ys[4] = {48, 64, 80, 96};
  QPainter p(&im);
  for (int k = 0; k < 24; ++k) {
    QRect r = s.cell(xs[k % 6], ys[k / 6], ws[k % 6], 16).toAlignedRect().adjusted(3, 3, -3, -3);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (kPatterns[k](x - r.left(), y - r.top())) im.setPixel(x, y, qRgb(0, 0, 0));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  return im;
}

// Five lines down the picture, one in the middle of each cell's region.
template <class Draw>
QImage lines(const char* file, const int ys[5], const int hs[5], Draw draw) {
  const Sheet s{file, 52, 57, 7, 81, 30, 35};
  QImage im = blank(s);
  QPainter p(&im);
  for (int k = 0; k < 5; ++k) {
    QRectF r = s.cell(9, ys[k], 25, hs[k]);
    draw(p, k, r.left() + 3, r.right() - 3, std::floor(r.center().y()));
  }
  return im;
}

QImage dashed() {
  const int ys[5] = {85, 90, 95, 100, 105}, hs[5] = {6, 6, 6, 6, 6};
  return lines("DASHED.BMP", ys, hs, [](QPainter& p, int k, double x0, double x1, double y) {
    // solid, dashed, dotted, dash-dot, dash-dot-dot: on and off runs
    static const std::vector<int> runs[5] = {{}, {6, 3}, {2, 2}, {6, 2, 2, 2}, {6, 2, 2, 2, 2, 2}};
    const std::vector<int>& dash = runs[k];
    for (int x = int(x0), i = 0, left = dash.empty() ? 0 : dash[0]; x <= int(x1); ++x) {
      bool on = dash.empty() || i % 2 == 0;
      if (on) p.fillRect(QRect(x, int(y) - 1, 1, 2), Qt::black);
      if (!dash.empty() && --left == 0) {
        i = (i + 1) % int(dash.size());
        left = dash[static_cast<std::size_t>(i)];
      }
    }
  });
}

QImage thick() {
  const int ys[5] = {83, 89, 94, 100, 107}, hs[5] = {5, 5, 6, 7, 8};
  return lines("THICK.BMP", ys, hs, [](QPainter& p, int k, double x0, double x1, double y) {
    const int width = k + 1;  // thinnest to thickest
    p.fillRect(QRect(int(x0), int(y) - width / 2, int(x1 - x0) + 1, width), Qt::black);
  });
}

QImage symbols() {
  const Sheet s{"SYMBOLS.BMP", 166, 94, 45, 59, 95, 57};
  QImage im = blank(s);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing, false);
  const int xs[5] = {46, 65, 83, 102, 120}, ys[2] = {64, 92};
  for (int k = 0; k < 10; ++k) {
    QRectF cell = s.cell(xs[k % 5], ys[k / 5], 18, 19);
    const double r = 8;
    QPointF c = cell.center();
    QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPolygonF up({QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y() + r), QPointF(c.x() - r, c.y() + r)});
    QPolygonF down({QPointF(c.x(), c.y() + r), QPointF(c.x() + r, c.y() - r), QPointF(c.x() - r, c.y() - r)});
    QPolygonF diamond({QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y()), QPointF(c.x(), c.y() + r),
                       QPointF(c.x() - r, c.y())});
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const bool solid = k == 2 || k == 4 || k == 7 || k == 9;
    p.setBrush(solid ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    switch (k) {
      case 0:  // plus sign
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        break;
      case 1: case 2: p.drawPolygon(up); break;
      case 3: case 4: p.drawPolygon(down); break;
      case 5:  // diagonal cross
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
        break;
      case 6: case 7: p.drawRect(box.adjusted(1, 1, -1, -1)); break;
      default: p.drawPolygon(diamond); break;
    }
  }
  return im;
}

QImage mono(const QImage& im) { return im.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly); }

struct Picture {
  const char* file;
  QImage (*draw)();
};
const Picture kPictures[] = {{"PATTERNS.BMP", patterns}, {"DASHED.BMP", dashed}, {"THICK.BMP", thick},
                             {"SYMBOLS.BMP", symbols}};

bool samePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: toolbox_pictures [--check] FOLDER\n");
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[argc - 1]));
  int wrong = 0;
  for (const Picture& p : kPictures) {
    QImage drawn = mono(p.draw());
    QString path = folder.filePath(QString::fromLatin1(p.file));
    if (check) {
      QImage kept(path);
      bool same = !kept.isNull() && kept.depth() == 1 && samePixels(drawn, kept);
      std::printf("%s: %s\n", p.file, same ? "as drawn" : "DIFFERS from what toolbox_pictures draws");
      if (!same) ++wrong;
    } else if (!drawn.save(path, "BMP")) {
      std::printf("%s: could not be written\n", qPrintable(path));
      ++wrong;
    } else {
      std::printf("%s: %d x %d\n", qPrintable(path), drawn.width(), drawn.height());
    }
  }
  return wrong == 0 ? 0 : 1;
}
