// The graph's pictures as other programs read them, compared with the
// screen by ImageMagick's `compare -metric RMSE` (normalised) after scaling
// to one size: the metafile in LibreOffice Draw, the printout through
// poppler, SVG through librsvg, PDF through poppler, PNG through QImage.
// LibreOffice is no part of the set-up: without it its test says so and
// skips. Each test prints its figures, so a run measures them too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/graph/graph_render.h"
#include "platform/graph_output/picture_file.h"
#include "platform/headless/desk.h"
#include "platform/report/report.h"
#include "platform/runtime/printer.h"
#include "tests/common/temp_folder.h"
#include "tests/qt_graph_output/sample_drawing.h"
#include "tests/qt_pictures/gallery_pictures.h"

namespace {

const QSize kScreen(640, 440);  // the gallery's pictures, as a window shows them

// The RMSE the readers reach now, a little above each measured figure (the
// figures are printed). Below these the pictures have been better than
// ever; above, something broke. In LibreOffice what is left is its own
// text (hinted its way, each glyph on a whole pixel) and smoothing of
// slanted edges. The printout, read as a 600 dpi printer prints it: what
// is left is text (poppler's glyphs at the page's scale against the
// screen's hinted ones) and poppler's smoothing of the patterns' edges.
const std::map<std::string, double> kLibreOfficeRmse = {
    {"patterns", 0.024}, {"3d-bar", 0.024}, {"pie", 0.031}, {"line", 0.025}};
constexpr double kPrintoutRmse = 0.040;
// SVG and PDF at the screen's size: what is left is mostly text. The
// screen's glyphs are hinted lightly (fontconfig's default), rsvg and
// poppler draw theirs unhinted whatever fontconfig says (their pictures
// are the same under every hinting setting); the titles' rows alone
// measure 0.045 to 0.08. Poppler also smooths edges its own way.
constexpr double kSvgRmse = 0.033;
constexpr double kPdfRmse = 0.038;
constexpr double kPngRmse = 0.0001;

bool installed(const char* program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// Runs a program to its end; its standard error when asked.
bool run(const QString& program, const QStringList& args, int seconds = 60, QString* err = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(seconds * 1000)) {
    p.kill();
    p.waitForFinished();
    return false;
  }
  if (err) *err = QString::fromUtf8(p.readAllStandardError());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() <= 1;  // compare: 1 = "they differ"
}

graph::DrawPicture drawing(const graph::GraphModel& m) {
  graph::Graph g = m.picture();
  return [g](QPainter& p, const QRect& r) { graph::drawGraph(g, p, r); };
}

class OutsideReaders : public ::testing::Test {
 protected:
  void SetUp() override { guiApp(); }
  // PICTURES_OUT names a folder that keeps the pictures, to look at.
  std::string at(const std::string& name) const {
    const char* keep = std::getenv("PICTURES_OUT");
    return ((keep && *keep ? std::filesystem::path(keep) : folder.path()) / name).string();
  }
  QString q(const std::string& name) const { return QString::fromStdString(at(name)); }

  // compare's normalised RMSE of `seen` against `screen`, `seen` scaled to
  // the screen's size first; 1 when compare gave no figure.
  double rmse(const QImage& screen, const QImage& seen, const std::string& name) {
    QImage a = screen.convertToFormat(QImage::Format_RGB32);
    QImage b = seen.convertToFormat(QImage::Format_RGB32)
                   .scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    a.save(q(name + "-screen.png"));
    b.save(q(name + "-seen.png"));
    QString err;
    run("compare", {"-metric", "RMSE", q(name + "-screen.png"), q(name + "-seen.png"), "null:"}, 60, &err);
    auto m = QRegularExpression("\\(([\\d.eE+-]+)\\)").match(err);
    double v = m.hasMatch() ? m.captured(1).toDouble() : 1.0;
    std::printf("  %-28s RMSE %.4f\n", name.c_str(), v);
    return v;
  }

  TempFolder folder{"outside-readers"};
};

// Whether a region of the picture shows both colours, as a hatched fill
// does: some pixels near `ink`, some near white.
bool showsBoth(const QImage& img, const QRect& region, QColor ink) {
  int inked = 0, paper = 0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      QColor c = img.pixelColor(x, y);
      auto near = [&c](QColor o) {
        return std::abs(c.red() - o.red()) + std::abs(c.green() - o.green()) + std::abs(c.blue() - o.blue()) < 90;
      };
      if (near(ink)) ++inked;
      if (near(Qt::white)) ++paper;
    }
  int n = region.width() * region.height();
  return inked > n / 20 && paper > n / 20;
}

// The box of what is not white on a page.
QRect inkBox(const QImage& page) {
  QRect box;
  for (int y = 0; y < page.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = 0; x < page.width(); ++x)
      if (qRed(line[x]) < 0xF0 || qGreen(line[x]) < 0xF0 || qBlue(line[x]) < 0xF0) box |= QRect(x, y, 1, 1);
  }
  return box;
}

// The part of `page` (RGB32) in `box` (page pixels, fractions of them
// too) brought to `size`, each pixel the average of the page's area it
// covers: what the screen's pixel shows of the printed one, with no
// smoothing of its own. With `every` above 1 only each every-th pixel
// across and down is worked out (the rest black), to compare placings.
QImage averagedInto(const QImage& page, QRectF box, QSize size, int every = 1) {
  QImage out(size, QImage::Format_RGB32);
  out.fill(Qt::black);
  const double sx = box.width() / size.width(), sy = box.height() / size.height();
  for (int j = 0; j < size.height(); j += every) {
    const double y0 = box.y() + j * sy, y1 = y0 + sy;
    for (int i = 0; i < size.width(); i += every) {
      const double x0 = box.x() + i * sx, x1 = x0 + sx;
      double r = 0, g = 0, b = 0, area = 0;
      for (int y = static_cast<int>(std::floor(y0)); y < std::ceil(y1); ++y) {
        const double h = std::min(y1, y + 1.0) - std::max(y0, double(y));
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(std::clamp(y, 0, page.height() - 1)));
        for (int x = static_cast<int>(std::floor(x0)); x < std::ceil(x1); ++x) {
          const double a = h * (std::min(x1, x + 1.0) - std::max(x0, double(x)));
          const QRgb c = line[std::clamp(x, 0, page.width() - 1)];
          r += a * qRed(c);
          g += a * qGreen(c);
          b += a * qBlue(c);
          area += a;
        }
      }
      out.setPixel(i, j, qRgb(static_cast<int>(std::lround(r / area)), static_cast<int>(std::lround(g / area)),
                              static_cast<int>(std::lround(b / area))));
    }
  }
  return out;
}

// The sum of the channels' differences at each every-th pixel: enough to
// tell which of a few placings matches best.
double difference(const QImage& a, const QImage& b, int every) {
  double error = 0;
  for (int y = 0; y < a.height(); y += every)
    for (int x = 0; x < a.width(); x += every) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      error += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return error;
}

// The colours of the screen's flat regions (a 9 x 9 square of one colour,
// not white), each with how many such squares show it.
std::map<QRgb, int> flatColours(const QImage& img) {
  std::map<QRgb, int> out;
  for (int y = 0; y + 9 <= img.height(); y += 3)
    for (int x = 0; x + 9 <= img.width(); x += 3) {
      QRgb c = img.pixel(x, y) | 0xFF000000;
      bool flat = c != 0xFFFFFFFF;
      for (int j = 0; j < 9 && flat; ++j)
        for (int i = 0; i < 9 && flat; ++i) flat = (img.pixel(x + i, y + j) | 0xFF000000) == c;
      if (flat) ++out[c];
    }
  return out;
}

// The largest difference in any channel between a flat colour of the
// screen and the nearest flat colour of the printout.
int worstFlatColour(const QImage& screen, const QImage& printed) {
  std::map<QRgb, int> want = flatColours(screen), got = flatColours(printed);
  int worst = 0;
  for (const auto& [c, count] : want) {
    if (count < 20) continue;  // a corner of the legend, not a region
    int best = 255;
    for (const auto& [d, n] : got) {
      int diff = std::max({std::abs(qRed(c) - qRed(d)), std::abs(qGreen(c) - qGreen(d)), std::abs(qBlue(c) - qBlue(d))});
      best = std::min(best, diff);
    }
    worst = std::max(worst, best);
  }
  return worst;
}

}  // namespace

// A drawing for LibreOffice Draw holding the metafile as its one picture,
// on a page the picture's size. Draw opens a metafile itself on an A4 page,
// centred (at 2.033 cm of the page's 21), and there the picture's pixels
// straddle the page's at every resolution, so every edge would be smoothed
// over two. Here one pixel of the picture is one pixel of the page's PNG.
QByteArray drawingHolding(const QByteArray& wmf, QSizeF inches) {
  const QString w = QString::number(inches.width() * 2.54, 'f', 3) + "cm";
  const QString h = QString::number(inches.height() * 2.54, 'f', 3) + "cm";
  return QStringLiteral(
             R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.graphics">
 <office:styles/>
 <office:automatic-styles>
  <style:page-layout style:name="PM0"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm"
   fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="%1" fo:page-height="%2"/></style:page-layout>
  <style:style style:name="dp1" style:family="drawing-page"><style:drawing-page-properties draw:fill="none"/></style:style>
  <style:style style:name="gr1" style:family="graphic"><style:graphic-properties draw:stroke="none" draw:fill="none"/></style:style>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM0" draw:style-name="dp1"/></office:master-styles>
 <office:body><office:drawing><draw:page draw:name="picture" draw:master-page-name="Default">
  <draw:frame draw:style-name="gr1" svg:x="0cm" svg:y="0cm" svg:width="%1" svg:height="%2">
   <draw:image draw:mime-type="image/x-wmf"><office:binary-data>%3</office:binary-data></draw:image>
  </draw:frame>
 </draw:page></office:drawing></office:body>
</office:document>
)")
      .arg(w, h, QString::fromLatin1(wmf.toBase64()))
      .toUtf8();
}

TEST_F(OutsideReaders, LibreOfficeShowsTheMetafileAsTheScreenWithItsPatterns) {
  if (!installed("soffice")) GTEST_SKIP() << "LibreOffice (Debian's libreoffice-draw-nogui) is not installed";
  std::vector<pictures::GalleryGraph> graphs = pictures::galleryGraphs();
  QStringList args = {"-env:UserInstallation=file://" + q("profile"), "--headless", "--convert-to",
                      QStringLiteral(R"(png:draw_png_Export:{"PixelWidth":{"type":"long","value":"%1"},)"
                                     R"("PixelHeight":{"type":"long","value":"%2"}})")
                          .arg(kScreen.width())
                          .arg(kScreen.height()),
                      "--outdir", q("lo")};
  for (const auto& g : graphs) {
    ASSERT_TRUE(graph::writePicture(at(g.name + ".wmf"), kScreen, drawing(g.model)));
    QFile wmf(q(g.name + ".wmf")), held(q(g.name + ".fodg"));
    ASSERT_TRUE(wmf.open(QIODevice::ReadOnly) && held.open(QIODevice::WriteOnly));
    held.write(drawingHolding(wmf.readAll(), QSizeF(kScreen) / 96));
    held.close();
    args << q(g.name + ".fodg");
  }
  ASSERT_TRUE(run("soffice", args, 240));
  std::printf("WMF read by LibreOffice:\n");
  for (const auto& g : graphs) {
    SCOPED_TRACE(g.name);
    QImage seen(q("lo/" + g.name + ".png"));
    ASSERT_FALSE(seen.isNull()) << "LibreOffice wrote no picture";
    ASSERT_EQ(seen.size(), kScreen);
    QImage screen = graph::pictureImage(kScreen, drawing(g.model));
    EXPECT_LE(rmse(screen, seen, "lo-" + g.name), kLibreOfficeRmse.at(g.name));
    if (g.name == "3d-bar") {
      // The first bar's hatch (horizontal lines in the first element's
      // colour): both colours show inside it, as on the screen.
      QRect hatched;
      QColor ink;
      for (int y = 0; y < screen.height() && hatched.isNull(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
          QRect r(x, y, 6, 12);
          if (screen.rect().contains(r) && showsBoth(screen, r, screen.pixelColor(x, y)) &&
              screen.pixelColor(x, y) != Qt::white && screen.pixelColor(x, y).saturation() > 100) {
            hatched = r;
            ink = screen.pixelColor(x, y);
            break;
          }
        }
      ASSERT_FALSE(hatched.isNull()) << "the screen shows no hatched bar";
      EXPECT_TRUE(showsBoth(seen, hatched.adjusted(-1, -1, 1, 1), ink)) << "a flat fill where a hatch was";
    }
  }
}

namespace {

// The print layout of the graph page: the picture's band on portrait paper.
report::ReportDef graphPage() {
  report::ReportDef d;
  d.label = "GK_PRINTGRAPH";
  d.width = 8500;
  d.height = 11000;
  d.bands = {{"PORTRAIT", 6000, {{report::ControlKind::Image, "?PORTRAITIMAGE", 1000, 1000, 6500, 3500, ""}}}};
  return d;
}

// The print image's size in thousandths of an inch, as the printout asks
// for it: the screen's, at 96 dpi.
QSize printImageSize(QSize screen) { return (QSizeF(screen) * 1000 / 96).toSize(); }

}  // namespace

TEST_F(OutsideReaders, ThePrintoutShowsTheScreenAtItsColoursAndProportions) {
  hl::Desk desk;
  rt::Printer pdf = rt::Backend::pdfPrinter();
  std::printf("printed PDF read by pdftoppm:\n");
  // The page as a 600 dpi printer prints it (the print image's own
  // resolution), its band alone, with a margin.
  const double inch = 600;
  const QRectF band(1.0 * inch, 1.0 * inch, 6.5 * inch, 3.5 * inch);
  const QRect read = band.toAlignedRect().adjusted(-24, -24, 24, 24);
  for (const auto& g : pictures::galleryGraphs()) {
    SCOPED_TRACE(g.name);
    pdf.file = at(g.name + ".pdf");
    // A printout never replaces a file: one kept from an earlier run would
    // be read instead of this one.
    std::filesystem::remove(pdf.file);
    rt::setCurrentPrinter(pdf);
    // The print image as the chart library writes it: at 600 dpi.
    QSize thousandths = printImageSize(kScreen);
    // At the printer's resolution, rounded as the report rounds it (4583
    // thousandths are 2750 pixels, not 2749).
    QSize pixels(int(std::lround(thousandths.width() * 0.6)), int(std::lround(thousandths.height() * 0.6)));
    ASSERT_TRUE(graph::writePicture(at(g.name + "-print.wmf"), graph::PictureFormat::Metafile, pixels,
                                    drawing(g.model), 600));
    desk.respond([](hl::Asked&) { return rt::BUTTON_OK; });
    bool printed = false;
    desk.start([&] {
      report::Report r(graphPage());
      r.open();
      r.setImage(r.feq("?PORTRAITIMAGE"), at(g.name + "-print.wmf"));
      r.print("PORTRAIT");
      printed = r.close();
    });
    ASSERT_TRUE(printed);
    ASSERT_TRUE(run("pdftoppm", {"-r", QString::number(inch), "-x", QString::number(read.x()), "-y",
                                 QString::number(read.y()), "-W", QString::number(read.width()), "-H",
                                 QString::number(read.height()), "-png", "-singlefile", q(g.name + ".pdf"),
                                 q(g.name + "-page")}));
    QImage page(q(g.name + "-page.png"));
    ASSERT_FALSE(page.isNull());
    page = page.convertToFormat(QImage::Format_RGB32);
    QImage screen = graph::pictureImage(kScreen, drawing(g.model));
    QRect box = inkBox(page).translated(read.topLeft()), screenInk = inkBox(screen);
    ASSERT_FALSE(box.isEmpty());
    // The whole picture, found from its ink: where it lies and how it is
    // scaled across and down.
    double sx = double(box.width()) / screenInk.width(), sy = double(box.height()) / screenInk.height();
    QRectF picture(box.x() - screenInk.x() * sx, box.y() - screenInk.y() * sy, kScreen.width() * sx,
                   kScreen.height() * sy);
    std::printf("  %-28s picture %.0f x %.0f at %.0f,%.0f (band %.0f x %.0f at %.0f,%.0f)\n", g.name.c_str(),
                picture.width(), picture.height(), picture.x(), picture.y(), band.width(), band.height(), band.x(),
                band.y());
    EXPECT_NEAR(sx / sy, 1.0, 0.02) << "the screen's proportions";
    EXPECT_TRUE(band.adjusted(-12, -12, 12, 12).contains(picture)) << "inside its band";
    EXPECT_TRUE(std::abs(picture.height() - band.height()) < 24 || std::abs(picture.width() - band.width()) < 24)
        << "filling its band";
    // Compared where the page puts it: the band's middle at the screen's
    // proportions, to a page pixel (searched), each screen pixel the
    // average of what the page prints over it.
    QSizeF size = QSizeF(kScreen).scaled(band.size(), Qt::KeepAspectRatio);
    QRectF placed(band.center() - QPointF(size.width(), size.height()) / 2, size);
    placed.translate(-read.topLeft());
    QPointF shift;
    double best = -1;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        double error = difference(screen, averagedInto(page, placed.translated(dx, dy), kScreen, 3), 3);
        if (best < 0 || error < best) {
          best = error;
          shift = QPointF(dx, dy);
        }
      }
    QImage seen = averagedInto(page, placed.translated(shift), kScreen);
    EXPECT_LE(rmse(screen, seen, "print-" + g.name), kPrintoutRmse);
    int worst = worstFlatColour(screen, seen);
    std::printf("  %-28s flat colours within %d/255\n", g.name.c_str(), worst);
    EXPECT_LE(worst, 3);
  }
  rt::resetCurrentPrinter();
}

// The pictures for web pages and documents, read at the screen's size (a
// PDF page of 640 x 440 pixels at 96 dpi is 480 x 330 points exactly), so
// nothing is resampled before the comparison.
TEST_F(OutsideReaders, SvgPdfAndPngShowTheScreen) {
  std::printf("web and document pictures:\n");
  for (const auto& g : pictures::galleryGraphs()) {
    SCOPED_TRACE(g.name);
    QImage screen = graph::pictureImage(kScreen, drawing(g.model));
    struct Reader {
      graph::PictureFormat format;
      const char* extension;
      double most;
    } readers[] = {{graph::PictureFormat::Svg, "svg", kSvgRmse}, {graph::PictureFormat::Pdf, "pdf", kPdfRmse},
                   {graph::PictureFormat::Png, "png", kPngRmse}};
    for (const Reader& r : readers) {
      std::string file = g.name + "-doc." + r.extension;
      ASSERT_TRUE(graph::writePicture(at(file), r.format, kScreen, drawing(g.model)));
      QString read = q(g.name + "-" + r.extension + "-read");
      if (r.format == graph::PictureFormat::Svg) {
        ASSERT_TRUE(run("rsvg-convert", {"-o", read + ".png", q(file)}));
      } else if (r.format == graph::PictureFormat::Pdf) {
        ASSERT_TRUE(run("pdftoppm", {"-r", "96", "-png", "-singlefile", q(file), read}));
      } else {
        read = q(file).chopped(4);
      }
      QImage seen(read + ".png");
      ASSERT_FALSE(seen.isNull()) << r.extension;
      EXPECT_EQ(seen.size(), kScreen) << r.extension;
      EXPECT_LE(rmse(screen, seen, std::string(r.extension) + "-" + g.name), r.most) << r.extension;
    }
  }
}

