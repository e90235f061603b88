// draw_icon FOLDER: draws the program's icon into FOLDER as a hicolor icon
// theme: hicolor/scalable/apps/vantor-demo.svg and the usual PNG sizes.
// The icon is the logo's picture (resources/pictures/LOGO.BMP) reduced to
// its marks: a browse list with a popup menu over a bar chart, on the logo's
// night-blue to teal ground. Up to 32 pixels a plainer drawing is used, as
// the list's lines and the popup would only blur there.
//   build/bin/draw_icon desktop/icons
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// The logo's colours.
constexpr const char* kNight = "#0b2c5c";
constexpr const char* kTeal = "#1a7b8a";
constexpr const char* kTitle = "#2f5fa8";
constexpr const char* kPaper = "#f4f1e6";
constexpr const char* kLine = "#8a8a8a";
constexpr const char* kMenuLine = "#555555";
constexpr const char* kYellow = "#f2b632";
constexpr const char* kOrange = "#e4572e";
constexpr const char* kGreen = "#76b041";

QString rect(double x, double y, double w, double h, const char* fill, double rx = 0) {
  return QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
      .arg(x).arg(y).arg(w).arg(h).arg(rx).arg(fill);
}

// A window: a frame in the night blue, a title bar and the paper inside.
QString window(double x, double y, double w, double h, double border, double title, const char* inside) {
  QString s = rect(x, y, w, h, kNight, border * 2);
  s += rect(x + border, y + border, w - 2 * border, h - 2 * border, inside, border);
  if (title > 0) s += rect(x + border, y + border, w - 2 * border, title, kTitle, border);
  return s;
}

QString svg(bool small) {
  QString s;
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
  s += QString("  <defs><linearGradient id=\"ground\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
               "<stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/>"
               "</linearGradient></defs>\n")
           .arg(kNight, kTeal);
  s += "  <rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"44\" fill=\"url(#ground)\"/>\n";
  if (small) {
    // A list window and three bars, in strokes that stay whole at 16 pixels.
    s += window(28, 28, 200, 128, 8, 34, kPaper);
    s += rect(52, 82, 120, 16, kLine);
    s += rect(52, 112, 88, 16, kLine);
    s += rect(44, 152, 44, 72, kYellow);
    s += rect(106, 124, 44, 100, kOrange);
    s += rect(168, 140, 44, 84, kGreen);
    s += "</svg>\n";
    return s;
  }
  s += "  <circle cx=\"128\" cy=\"112\" r=\"96\" fill=\"#ffffff\" fill-opacity=\"0.12\"/>\n";
  // The browse list: a title bar, rows of text, the highlighted row.
  s += window(30, 36, 150, 118, 4, 22, kPaper);
  s += rect(44, 47, 58, 6, "#ffffff");
  s += rect(34, 88, 142, 16, "#dde6f3");
  const double rows[][2] = {{76, 96}, {94, 110}, {112, 84}, {130, 100}};
  for (const auto& r : rows) s += rect(46, r[0], r[1], 7, kLine);
  // The popup menu over it, one item chosen.
  s += window(126, 92, 100, 66, 3, 0, "#ffffff");
  s += rect(134, 100, 64, 6, kMenuLine);
  s += rect(130, 113, 92, 14, kTitle);
  s += rect(136, 117, 72, 6, "#ffffff");
  s += rect(134, 134, 76, 6, kMenuLine);
  s += rect(134, 146, 58, 6, kMenuLine);
  // The chart: four bars on a base line.
  s += rect(42, 176, 34, 44, kYellow);
  s += rect(86, 158, 34, 62, kOrange);
  s += rect(130, 164, 34, 56, kGreen);
  s += rect(174, 170, 34, 50, kPaper);
  s += rect(34, 220, 188, 5, "#ffffff");
  s += "</svg>\n";
  return s;
}

bool write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_icon FOLDER\n");
    return 2;
  }
  QDir root(QString::fromLocal8Bit(argv[1]));
  const QByteArray full = svg(false).toUtf8(), plain = svg(true).toUtf8();
  if (!write(root.filePath("hicolor/scalable/apps/vantor-demo.svg"), full)) {
    std::fprintf(stderr, "draw_icon: cannot write into %s\n", argv[1]);
    return 1;
  }
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QSvgRenderer renderer(size <= 32 ? plain : full);
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p);
    p.end();
    QString path = root.filePath(QString("hicolor/%1x%1/apps/vantor-demo.png").arg(size));
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path, "PNG")) {
      std::fprintf(stderr, "draw_icon: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  std::printf("draw_icon: the icon in %s\n", qPrintable(root.absolutePath()));
  return 0;
}
