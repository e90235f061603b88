// Reports printed to PDF through Qt Print Support, read back with poppler's
// tools as another program would: pages, orientation, and whether a
// metafile stayed vectors (its text is text).
#include <gtest/gtest.h>

#include <QPainter>
#include <QRegularExpression>

#include <cstdlib>
#include <optional>

#include "platform/graph_output/picture_file.h"
#include "platform/headless/desk.h"
#include "platform/report/metafile_player.h"
#include "platform/report/report.h"
#include "platform/runtime/printer.h"
#include "tests/common/temp_folder.h"
#include "tests/qt_common/pdf_text.h"
#include "tests/qt_graph_output/picture_fixture.h"

using namespace report;

namespace {

// The print layout of a graph page: a picture placed for portrait or for
// landscape paper.
ReportDef graphPage() {
  ReportDef d;
  d.label = "GRAPHPAGE";
  d.title = "Graph";
  d.width = 8500;
  d.height = 11000;
  BandDef portrait{"PORTRAIT", 6000, {{ControlKind::Image, "?PORTRAITIMAGE", 1000, 1000, 6500, 3500, ""}}};
  BandDef landscape{"LANDSCAPE", 9500, {{ControlKind::Image, "?LANDSCAPEIMAGE", 1000, 1000, 9000, 5000, ""}}};
  d.bands = {portrait, landscape};
  return d;
}

// "Page size: 612 x 792 pts (letter)" as (612, 792).
QSizeF pageSize(const std::string& pdf) {
  QString info = runProgram("pdfinfo", {QString::fromStdString(pdf)});
  auto m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

int pages(const std::string& pdf) {
  auto m = QRegularExpression("Pages:\\s+(\\d+)").match(runProgram("pdfinfo", {QString::fromStdString(pdf)}));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

class ReportPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    guiApp();
    clearPrintJobs();
    rt::Printer pdf = rt::Backend::pdfPrinter();
    pdf.file = at("out.pdf");
    rt::setCurrentPrinter(pdf);
  }
  void TearDown() override { rt::resetCurrentPrinter(); }
  std::string at(const std::string& name) const { return (folder.path() / name).string(); }
  // Prints one band with a picture on a procedure's thread, as a program does.
  bool printBand(bool landscape, const std::string& picture) {
    bool ok = false;
    desk.start([&] {
      Report r(graphPage());
      r.open();
      r.setLandscape(landscape);
      const char* id = landscape ? "?LANDSCAPEIMAGE" : "?PORTRAITIMAGE";
      r.setImage(r.feq(id), picture);
      r.print(landscape ? "LANDSCAPE" : "PORTRAIT");
      ok = r.close();
    });
    return ok;
  }
  TempFolder folder{"report-print"};
  hl::Desk desk;
};

}  // namespace

TEST_F(ReportPrint, AMetafilePrintsAsVectorsWhereItsBandPlacesIt) {
  ASSERT_TRUE(graph::writePicture(at("GRAPH.WMF"), QSize(640, 360), sampleDrawing));
  struct Case {
    bool landscape;
    QRectF box;  // the image control, in points
  } cases[] = {{false, QRectF(72, 72, 6.5 * 72, 3.5 * 72)}, {true, QRectF(72, 72, 9 * 72, 5 * 72)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.landscape ? "landscape" : "portrait");
    std::filesystem::remove(at("out.pdf"));
    ASSERT_TRUE(printBand(c.landscape, at("GRAPH.WMF")));
    EXPECT_EQ(pages(at("out.pdf")), 1);
    QSizeF size = pageSize(at("out.pdf"));
    EXPECT_EQ(size.width() > size.height(), c.landscape) << size.width() << " x " << size.height();
    // The graph's title is text on the page, inside the picture's box, in
    // its upper part as drawn.
    QRectF title = pdfWordBox(at("out.pdf"), "Sales");
    ASSERT_FALSE(title.isNull()) << "no text: the picture did not stay vectors";
    EXPECT_TRUE(c.box.contains(title)) << title.x() << "," << title.y();
    EXPECT_LT(title.center().y(), c.box.top() + c.box.height() / 4);
  }
}

// The metafile's text stands where it was drawn, on its baseline, turned or
// not, also inside a clip (which the metafile keeps in a saved state).
TEST_F(ReportPrint, AMetafilesTextStandsOnItsBaselineTurnedOrNot) {
  auto words = [](QPainter& p, const QRect&) {
    p.setClipRect(QRect(10, 10, 620, 340));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(36);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(100, 180), QStringLiteral("Baseline"));
    p.translate(560, 300);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), QStringLiteral("Upward"));
  };
  ASSERT_TRUE(graph::writePicture(at("TEXT.WMF"), QSize(640, 360), words));
  ASSERT_TRUE(printBand(false, at("TEXT.WMF")));
  // The picture fills the 3.5 inches (252 points) of its box's height at its
  // own proportions, in the middle of the box's 6.5 inches (468 points).
  const double width = 252.0 * 640 / 360, left = 72 + (468 - width) / 2;
  const double baseline = 72 + 180.0 / 360 * 252, upright = left + 560.0 / 640 * width;
  QRectF flat = pdfWordBox(at("out.pdf"), "Baseline");
  ASSERT_FALSE(flat.isNull());
  EXPECT_LT(flat.top(), baseline);
  EXPECT_GT(flat.bottom(), baseline);
  EXPECT_LT(flat.bottom() - baseline, 10) << "no more below the baseline than a descent";
  QRectF turned = pdfWordBox(at("out.pdf"), "Upward");
  ASSERT_FALSE(turned.isNull());
  EXPECT_LT(turned.left(), upright);
  EXPECT_GT(turned.right(), upright);
  EXPECT_LT(turned.right() - upright, 10);
}

TEST_F(ReportPrint, ABitmapPrintsAsAnImage) {
  ASSERT_TRUE(graph::writePicture(at("graph.bmp"), QSize(320, 180), sampleDrawing));
  ASSERT_TRUE(printBand(false, at("graph.bmp")));
  QString images = runProgram("pdfimages", {"-list", QString::fromStdString(at("out.pdf"))});
  EXPECT_TRUE(images.contains(QRegularExpression("\\n\\s+1\\s+0\\s+image\\s+320\\s+180"))) << images.toStdString();
}

TEST_F(ReportPrint, APdfOfItsOwnGoesToTheDocumentsFolderAndTheUserIsTold) {
  std::string home = at("home");
  std::filesystem::create_directories(home);
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  rt::setCurrentPrinter(rt::Backend::pdfPrinter());
  ASSERT_TRUE(graph::writePicture(at("GRAPH.WMF"), QSize(640, 360), sampleDrawing));
  ASSERT_TRUE(printBand(true, at("GRAPH.WMF")));
  setenv("HOME", oldHome.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");

  std::vector<std::filesystem::path> pdfs;
  for (auto& e : std::filesystem::directory_iterator(home + "/Documents")) pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdfs[0].extension(), ".pdf");
  EXPECT_EQ(pdfs[0].filename().string().rfind("Graph ", 0), 0u) << pdfs[0];
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_NE(desk.asked()[0].text.find(pdfs[0].string()), std::string::npos) << desk.asked()[0].text;
  ASSERT_EQ(printJobs().size(), 1u);
  EXPECT_EQ(printJobs()[0].output, pdfs[0].string());
}

TEST_F(ReportPrint, ABandThatDoesNotFitStartsANewPage) {
  ASSERT_TRUE(graph::writePicture(at("GRAPH.WMF"), QSize(640, 360), sampleDrawing));
  desk.start([&] {
    Report r(graphPage());
    r.open();
    r.setImage(r.feq("?PORTRAITIMAGE"), at("GRAPH.WMF"));
    r.print("PORTRAIT");
    r.print("PORTRAIT");  // 6000 more below 6000 do not fit in 11000
    EXPECT_FALSE(r.print("NO SUCH BAND"));
    r.close();
  });
  EXPECT_EQ(pages(at("out.pdf")), 2);
  ASSERT_EQ(printJobs().size(), 1u);
  PrintJob job = printJobs()[0];
  ASSERT_EQ(job.pages.size(), 2u);
  EXPECT_EQ(job.pages[1].items.at(0).y, 1000) << "the second page starts at the top";
  EXPECT_EQ(job.pages[0].items.at(0).file, at("GRAPH.WMF"));
}

TEST_F(ReportPrint, APictureIsReadWhenItsBandPrints) {
  // A caller may remove the file before the report closes, as the graph
  // printout does with its temporary metafile.
  ASSERT_TRUE(graph::writePicture(at("GRAPH.WMF"), QSize(640, 360), sampleDrawing));
  desk.start([&] {
    Report r(graphPage());
    r.open();
    r.setImage(r.feq("?PORTRAITIMAGE"), at("GRAPH.WMF"));
    r.print("PORTRAIT");
    std::filesystem::remove(at("GRAPH.WMF"));
    r.close();
  });
  EXPECT_FALSE(pdfWordBox(at("out.pdf"), "Sales").isNull());
}

TEST_F(ReportPrint, ClosingWithoutSendingPrintsNothing) {
  desk.start([&] {
    Report r(graphPage());
    r.open();
    r.print("PORTRAIT");
    r.close(false);
  });
  desk.start([&] {
    Report r(graphPage());
    r.open();
    r.print("LANDSCAPE");
  });  // destroyed open
  EXPECT_FALSE(std::filesystem::exists(at("out.pdf")));
  EXPECT_TRUE(printJobs().empty());
  EXPECT_TRUE(desk.asked().empty());
}

TEST_F(ReportPrint, APrinterThatCannotBeOpenedIsReported) {
  rt::Printer pdf = rt::Backend::pdfPrinter();
  pdf.file = "/sys/graph.pdf";  // no new file there, even for root
  rt::setCurrentPrinter(pdf);
  EXPECT_FALSE(printBand(false, ""));
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].icon, rt::Icon::Exclamation);
  EXPECT_NE(desk.asked()[0].text.find("/sys/graph.pdf"), std::string::npos);
  ASSERT_EQ(printJobs().size(), 1u);
  EXPECT_FALSE(printJobs()[0].printed);
}

// The player draws a pen's line on the pixels its points name, as on the
// screen the metafile was made for: the graph's unsmoothed frame, grid and
// bars come back on the screen's very pixels when played at their size.
TEST(MetafilePlayer, UnsmoothedLinesAndFillsComeBackOnTheScreensPixels) {
  guiApp();
  const QSize size(100, 60);
  const graph::DrawPicture draw = [](QPainter& p, const QRect&) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(10.3, 20.6, 30.2, 10.4), QColor(200, 30, 30));
    p.setPen(QPen(QColor(0, 0, 160), 1));
    p.drawLine(QPointF(5, 40.7), QPointF(90, 40.7));
    p.drawLine(QPointF(60.2, 5), QPointF(60.2, 55));
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(70.4, 10.4, 20, 20));
  };
  const QImage screen = graph::pictureImage(size, draw).convertToFormat(QImage::Format_RGB32);
  const QByteArray wmf = graph::metafileBytes(size, draw);
  QImage played(size, QImage::Format_RGB32);
  played.fill(Qt::white);
  {
    QPainter p(&played);
    ASSERT_TRUE(report::drawMetafile(p, QRectF(QPointF(0, 0), size), std::string_view(wmf.constData(), wmf.size())));
  }
  int worst = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      QRgb a = screen.pixel(x, y), b = played.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    }
  EXPECT_LE(worst, 8) << "a line or an edge a pixel off, or smeared over two";
}

namespace {

// A metafile as another program writes it: one red rectangle, no pen, on
// a frame it does not paint. `frame` (left, top, right, bottom) goes in a
// placeable header when given; the window is set to `origin` and `extent`.
QByteArray rectangleMetafile(std::optional<QRect> frame, QPoint origin, QSize extent, QRect red) {
  QByteArray records;
  auto w = [&records](int v) {
    records.append(char(v & 0xff));
    records.append(char((v >> 8) & 0xff));
  };
  auto record = [&](int function, std::initializer_list<int> params) {
    uint32_t size = 3 + uint32_t(params.size());
    w(int(size & 0xffff));
    w(int(size >> 16));
    w(function);
    for (int p : params) w(p);
  };
  record(0x020B, {origin.y(), origin.x()});                        // SETWINDOWORG
  record(0x020C, {extent.height(), extent.width()});               // SETWINDOWEXT
  record(0x02FC, {0, 0x00ff, 0x0000, 0});                          // CREATEBRUSHINDIRECT solid red
  record(0x012D, {0});                                             // SELECTOBJECT
  record(0x02FA, {5, 0, 0, 0, 0});                                 // CREATEPENINDIRECT null
  record(0x012D, {1});                                             // SELECTOBJECT
  record(0x041B, {red.bottom() + 1, red.right() + 1, red.top(), red.left()});  // RECTANGLE
  record(0x0000, {});                                              // EOF
  QByteArray head;
  auto hw = [&head](int v) {
    head.append(char(v & 0xff));
    head.append(char((v >> 8) & 0xff));
  };
  const uint32_t words = 9 + uint32_t(records.size() / 2);
  for (int v : {1, 9, 0x0300, int(words & 0xffff), int(words >> 16), 2, 8, 0, 0}) hw(v);
  QByteArray placeable;
  if (frame) {
    int h[10] = {int(0xCDD7), int(0x9AC6), 0, frame->left(), frame->top(), frame->right() + 1, frame->bottom() + 1,
                 1000, 0, 0};
    int sum = 0;
    for (int v : h) sum ^= v & 0xffff;
    for (int v : h) {
      placeable.append(char(v & 0xff));
      placeable.append(char((v >> 8) & 0xff));
    }
    placeable.append(char(sum & 0xff));
    placeable.append(char((sum >> 8) & 0xff));
  }
  return placeable + head + records;
}

}  // namespace

// The player lays the metafile's own frame (its placeable header's, or
// its window's) on the target, so a picture that paints only part of its
// frame keeps its place and size there instead of being stretched to
// what it paints.
TEST(MetafilePlayer, APictureThatDoesNotPaintItsFrameIsNotStretched) {
  guiApp();
  struct Case {
    const char* name;
    std::optional<QRect> frame;
    QPoint origin;
  } cases[] = {
      {"placeable", QRect(0, 0, 1000, 600), QPoint(0, 0)},
      {"placeable, moved origin", QRect(3000, 2000, 1000, 600), QPoint(3000, 2000)},
      {"window only", std::nullopt, QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame is 1000 x 600 units: in a 100 x 60 target one pixel is
    // ten units, and the rectangle is pixels 40..59 across, 20..39 down.
    QRect red = QRect(400, 200, 200, 200).translated(c.origin);
    QByteArray wmf = rectangleMetafile(c.frame, c.origin, QSize(1000, 600), red);
    QImage played(100, 60, QImage::Format_RGB32);
    played.fill(Qt::white);
    {
      QPainter p(&played);
      ASSERT_TRUE(report::drawMetafile(p, QRectF(0, 0, 100, 60), std::string_view(wmf.constData(), wmf.size())));
    }
    auto isRed = [&](int x, int y) { return played.pixel(x, y) == qRgb(255, 0, 0); };
    auto isWhite = [&](int x, int y) { return played.pixel(x, y) == qRgb(255, 255, 255); };
    EXPECT_TRUE(isRed(40, 20) && isRed(59, 39) && isRed(50, 30)) << "the rectangle's own pixels";
    EXPECT_TRUE(isWhite(39, 30) && isWhite(60, 30) && isWhite(50, 19) && isWhite(50, 40)) << "just around it";
    EXPECT_TRUE(isWhite(0, 0) && isWhite(99, 59)) << "the frame's corners, unpainted";
  }
}
