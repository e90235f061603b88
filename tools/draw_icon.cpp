// draw_icon FOLDER: draws the program's icon into FOLDER as a hicolor icon
// theme: hicolor/scalable/apps/vantor-demo.svg and the usual PNG sizes.
// draw_icon --logo FILE: draws the splash box's logo as LOGO.BMP has it, at
// twice its size (600 x 774), for screens at scale 2:
//   build/bin/draw_icon --logo resources/pictures/LOGO@2x.png
// The icon is the logo's picture (resources/pictures/LOGO.BMP) reduced to
// its marks: a browse list with a popup menu over a bar chart, on the logo's
// night-blue to teal ground. Up to 32 pixels a plainer drawing is used, as
// the list's lines and the popup would only blur there.
//   build/bin/draw_icon desktop/icons
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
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

// The splash box's logo, laid out as LOGO.BMP (300 x 387): the icon's marks
// larger, in the circle, over the product's name.
QString logo() {
  QString s;
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"387\" viewBox=\"0 0 300 387\">\n";
  s += QString("  <defs><linearGradient id=\"ground\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
               "<stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/>"
               "</linearGradient></defs>\n")
           .arg(kNight, kTeal);
  s += rect(0, 0, 300, 387, "url(#ground)");
  s += "  <circle cx=\"150\" cy=\"150\" r=\"130\" fill=\"#ffffff\" fill-opacity=\"0.16\"/>\n";
  // The browse list: a title bar, rows of text, the highlighted row.
  s += window(40, 60, 161, 141, 2, 20, kPaper);
  s += rect(52, 68, 69, 6, "#ffffff");
  s += rect(42, 104, 157, 15, "#dde6f3");
  const double rows[][2] = {{88, 98}, {110, 120}, {132, 90}, {155, 100}, {178, 80}};
  for (const auto& r : rows) s += rect(52, r[0], r[1], 6, kLine);
  // The popup menu over it, one item chosen.
  s += window(149, 120, 102, 77, 2, 0, "#ffffff");
  s += rect(158, 127, 64, 6, kMenuLine);
  s += rect(151, 140, 98, 15, kTitle);
  s += rect(158, 145, 70, 5, "#ffffff");
  s += rect(158, 163, 72, 6, kMenuLine);
  s += rect(158, 180, 53, 6, kMenuLine);
  // The chart: four bars on a base line.
  s += rect(70, 250, 31, 50, kYellow);
  s += rect(110, 225, 31, 75, kOrange);
  s += rect(150, 205, 31, 95, kGreen);
  s += rect(190, 240, 31, 60, kPaper);
  s += rect(60, 299, 181, 3, "#ffffff");
  s += "  <text x=\"150\" y=\"337\" text-anchor=\"middle\" font-family=\"DejaVu Sans\" font-weight=\"bold\" "
       "font-size=\"29\" fill=\"#ffffff\">Vantor</text>\n";
  s += "  <text x=\"150\" y=\"363\" text-anchor=\"middle\" font-family=\"DejaVu Sans\" "
       "font-size=\"17\" fill=\"#f4f1e6\">Templates Demo</text>\n";
  s += "</svg>\n";
  return s;
}

bool write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

int drawLogo(int argc, char** argv) {
  // Its texts need the fonts.
  QGuiApplication app(argc, argv);
  const char* file = argv[2];
  QSvgRenderer renderer(logo().toUtf8());
  QImage image(600, 774, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  renderer.render(&p);
  p.end();
  if (!image.save(QString::fromLocal8Bit(file), "PNG")) {
    std::fprintf(stderr, "draw_icon: cannot write %s\n", file);
    return 1;
  }
  std::printf("draw_icon: the logo at 600 x 774 in %s\n", file);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == "--logo") return drawLogo(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_icon FOLDER | draw_icon --logo FILE\n");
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
