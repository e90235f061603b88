// The picture files: a bitmap any reader opens, and a metafile of vector
// records that libwmf draws like the bitmap.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "platform/files/keyed_file.h"
#include "platform/graph_output/picture_file.h"
#include "platform/graph_output/wmf_device.h"
#include "tests/common/temp_folder.h"
#include "tests/qt_graph_output/picture_fixture.h"

using namespace graph;

namespace {

// Writes a sample drawing as bitmap and metafile and examines the bytes: which form a name or a
// given format leads to, what error a refused path leaves, which records a metafile holds, and how
// libwmf draws it beside the bitmap. The fixture starts the GUI application and gives each test a
// folder object. Some tests count that folder's entries, so stray files there would make them
// fail. The error state is global and is read right after the call that set it.
class PictureFile : public ::testing::Test {
 protected:
  void SetUp() override { guiApp(); }
  std::string at(const std::string& name) const { return (folder.path() / name).string(); }
  TempFolder folder{"graph-output"};
};

// No bytes come back when the file cannot be opened, and then neither isMetafile nor isBitmap
// holds.
QByteArray fileBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Looks for the key of the placeable header, so a metafile with only the standard header would not
// pass.
bool isMetafile(const QByteArray& b) { return b.startsWith(QByteArray::fromHex("d7cdc69a")); }
bool isBitmap(const QByteArray& b) { return b.startsWith("BM"); }

// Keeps the records' order and repeats, so that count() can tell how often a function occurs.
std::vector<uint16_t> functions(const QByteArray& wmf) {
  std::vector<uint16_t> out;
  for (const WmfRecord& r : wmfRecords(wmf)) out.push_back(r.function);
  return out;
}

int count(const std::vector<uint16_t>& fs, uint16_t f) { return static_cast<int>(std::count(fs.begin(), fs.end(), f)); }

}  // namespace

TEST_F(PictureFile, TheNameChoosesTheFormatInAnyLetterCase) {
  struct Case {
    const char* name;
    const char* starts;  // the format's first bytes
  } cases[] = {{"a.bmp", "BM"},         {"B.BMP", "BM"},       {"c.Bmp", "BM"},
               {"d.wmf", "\xd7\xcd\xc6\x9a"}, {"E.WMF", "\xd7\xcd\xc6\x9a"}, {"f.wMf", "\xd7\xcd\xc6\x9a"},
               {"g.png", "\x89PNG"},     {"H.PNG", "\x89PNG"},  {"i.svg", "<?xml"},
               {"J.Svg", "<?xml"},       {"k.pdf", "%PDF-"},     {"L.PDF", "%PDF-"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(writePicture(at(c.name), QSize(120, 90), sampleDrawing)) << c.name << files::driverErrorText();
    EXPECT_TRUE(fileBytes(at(c.name)).startsWith(c.starts)) << c.name;
  }
}

// The pictures for web pages and documents, at the size asked for, as
// their readers size them: QImage, Qt's SVG renderer, the PDF page.
TEST_F(PictureFile, PngSvgAndPdfKeepTheSizeAndThePicture) {
  const QSize size(382, 201);  // no whole number of points at 96 dpi
  QImage png = QImage::fromData(pngBytes(size, sampleDrawing), "PNG").convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(png, pictureImage(size, sampleDrawing));
  QByteArray svg = svgBytes(size, sampleDrawing, 96, "Sales 1994");
  EXPECT_TRUE(svg.contains("<svg width=\"382\" height=\"201\"")) << svg.left(300).toStdString();
  EXPECT_TRUE(svg.contains("<title>Sales 1994</title>"));
  EXPECT_TRUE(svg.contains(">Sales 1994<")) << "text stays text";
  EXPECT_EQ(QSvgRenderer(svg).viewBox(), QRect(0, 0, 382, 201));
  QByteArray pdf = pdfBytes(size, sampleDrawing);
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  auto box = QRegularExpression(R"(/MediaBox \[\s*0 0 ([\d.]+) ([\d.]+)\s*\])").match(QString::fromLatin1(pdf));
  ASSERT_TRUE(box.hasMatch());
  // A PDF page is whole points: within one of the picture's 0.75 point pixels.
  EXPECT_NEAR(box.captured(1).toDouble(), 382 * 0.75, 0.75);
  EXPECT_NEAR(box.captured(2).toDouble(), 201 * 0.75, 0.75);
}

TEST_F(PictureFile, AGivenFormatOverridesTheName) {
  // The name says bitmap and the bytes are a metafile; below, a name without an ending is accepted
  // because the format is given.
  ASSERT_TRUE(writePicture(at("sales.bmp"), PictureFormat::Metafile, QSize(100, 80), sampleDrawing));
  EXPECT_TRUE(isMetafile(fileBytes(at("sales.bmp"))));
  ASSERT_TRUE(writePicture(at("sales"), PictureFormat::Bitmap, QSize(100, 80), sampleDrawing));
  EXPECT_TRUE(isBitmap(fileBytes(at("sales"))));
}

TEST_F(PictureFile, ANameOfNoPictureFormatIsRefused) {
  EXPECT_FALSE(writePicture(at("sales.txt"), QSize(100, 80), sampleDrawing));
  EXPECT_EQ(files::errorCode(), files::ERR_DRIVER);
  EXPECT_EQ(files::driverErrorCode(), EINVAL);
  // The refusal must come before a file is created.
  EXPECT_FALSE(std::filesystem::exists(at("sales.txt")));
}

// A folder no user may write to: sysfs refuses new files even to root.
std::string unwritableFolder(const TempFolder& t) {
  // Permission bits do not hold root back, so the locked folder below serves only for an ordinary
  // user.
  if (geteuid() == 0) return "/sys";
  std::filesystem::path p = t.path() / "locked";
  std::filesystem::create_directory(p);
  // Read and enter but not write, so no file can be created inside.
  chmod(p.c_str(), 0555);
  return p.string();
}

TEST_F(PictureFile, AFileThatCannotBeWrittenIsReportedAsAFileError) {
  // An ordinary file that one case uses as if it were a folder, which gives ENOTDIR.
  std::ofstream(at("plain.txt")) << "x";
  struct Case {
    std::string path;
    int code;
    // 0 means that the driver's code is not checked for this case.
    int err;
  } cases[] = {
      {at("missing/graph.bmp"), files::ERR_DRIVER, ENOENT},
      {at("plain.txt/graph.wmf"), files::ERR_DRIVER, ENOTDIR},
      {folder.path().string() + "/", files::ERR_DRIVER, EISDIR},
      {unwritableFolder(folder) + "/graph.bmp", files::ERR_ACCESS_DENIED, 0},
  };
  for (const Case& c : cases) {
    // Otherwise the code left by the case before could satisfy this one.
    files::clearError();
    // The format is given because the path that ends in "/" has no file name to choose one by. All
    // cases then fail for their path alone.
    EXPECT_FALSE(writePicture(c.path, PictureFormat::Bitmap, QSize(60, 40), sampleDrawing)) << c.path;
    EXPECT_EQ(files::errorCode(), c.code) << c.path;
    if (c.err) {
      EXPECT_EQ(files::driverErrorCode(), c.err) << c.path;
    }
    EXPECT_FALSE(files::driverErrorText().empty()) << c.path;
  }
}

TEST_F(PictureFile, AReadOnlyFileIsNotReplaced) {
  ASSERT_TRUE(writePicture(at("keep.wmf"), QSize(80, 60), sampleDrawing));
  QByteArray before = fileBytes(at("keep.wmf"));
  // The folder stays writable, so renaming a new file over this one would be allowed by the
  // system. The refusal has to come from the file's own mode.
  chmod(at("keep.wmf").c_str(), 0444);
  EXPECT_FALSE(writePicture(at("keep.wmf"), QSize(200, 100), sampleDrawing));
  EXPECT_EQ(files::errorCode(), files::ERR_ACCESS_DENIED);
  EXPECT_EQ(fileBytes(at("keep.wmf")), before);
  // Nothing half-written is left beside it either.
  int entries = 0;
  // Adds 1 for each entry that is not a folder; only keep.wmf should be there.
  for (auto& e : std::filesystem::directory_iterator(folder.path())) entries += !e.is_directory();
  EXPECT_EQ(entries, 1);
}

TEST_F(PictureFile, ANewPictureReplacesAnOldOne) {
  ASSERT_TRUE(writePicture(at("graph.bmp"), QSize(80, 60), sampleDrawing));
  ASSERT_TRUE(writePicture(at("graph.bmp"), QSize(160, 120), sampleDrawing));
  EXPECT_EQ(QImage(QString::fromStdString(at("graph.bmp"))).size(), QSize(160, 120));
  // Counts the folder's entries; a temporary file left by either write would make it more than 1.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(PictureFile, TheBitmapReadsBackWithItsSizeAndColours) {
  QSize size(400, 300);
  ASSERT_TRUE(writePicture(at("graph.bmp"), size, sampleDrawing));
  QImage back;
  ASSERT_TRUE(back.load(QString::fromStdString(at("graph.bmp")), "BMP"));
  EXPECT_EQ(back.size(), size);
  QImage direct = pictureImage(size, sampleDrawing);
  // Compared in one format, because QImage treats images of different formats as unequal.
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), direct);
  // The paper's colour in a corner, the tallest bar's colour inside it.
  EXPECT_EQ(QColor(back.pixel(2, size.height() - 2)), QColor(250, 250, 235));
  QRect plot(50, 60, 250, 180);
  // Works out to x = 50 + 83 + 40 = 173 and y = 239 - 20 = 219, as QRect::bottom() is top + height
  // - 1. 83 is a third of the plot's width of 250 and steps past the first bar's share.
  QPoint inBar(plot.left() + 83 + 40, plot.bottom() - 20);
  EXPECT_EQ(QColor(back.pixel(inBar)), kBarColors[1]);
}

TEST_F(PictureFile, TheMetafileIsPlaceableAndItsTextStaysText) {
  QSize size(400, 300);
  WmfDevice device(size);
  {
    QPainter p(&device);
    sampleDrawing(p, QRect(QPoint(0, 0), size));
  }
  QByteArray b = device.data();
  ASSERT_TRUE(isMetafile(b));
  int k = device.unitsPerPixel();
  EXPECT_GT(k, 1);
  // Placeable header: bounds in logical units, their count per inch.
  EXPECT_EQ(word(b, 6), 0);
  EXPECT_EQ(word(b, 10), size.width() * k);
  EXPECT_EQ(word(b, 12), size.height() * k);
  EXPECT_EQ(word(b, 14), 96 * k);
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= word(b, 2 * i);
  EXPECT_EQ(word(b, 20), sum);
  // The standard header's size in words is the file's.
  EXPECT_EQ((word(b, 22 + 6) | uint32_t(word(b, 22 + 8)) << 16) * 2, uint32_t(b.size() - 22));

  std::vector<WmfRecord> records = wmfRecords(b);
  ASSERT_FALSE(records.empty());
  // Every object selected lies within the header's count of objects.
  uint16_t objects = word(b, 22 + 10);
  for (const WmfRecord& r : records)
    if (r.function == META_SELECTOBJECT) {
      EXPECT_LT(r.words[0], objects);
    }
  EXPECT_EQ(records.back().function, META_EOF);
  std::vector<std::string> texts;
  for (const WmfRecord& r : records)
    if (r.function == META_EXTTEXTOUT) texts.push_back(extTextOut(r));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Sales 1994"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Units"), texts.end());
  std::vector<uint16_t> fs = functions(b);
  EXPECT_GE(count(fs, META_CREATEFONTINDIRECT), 2);
  EXPECT_GE(count(fs, META_RECTANGLE), 3);  // the paper and the bars
  EXPECT_GE(count(fs, META_POLYLINE), 3);   // axes, grid, line
  EXPECT_EQ(count(fs, META_ELLIPSE), 6);    // the dots, each filled, then outlined
  EXPECT_GE(count(fs, META_POLYGON), 2);    // the pie slices
  EXPECT_EQ(count(fs, META_STRETCHDIB) + count(fs, META_DIBBITBLT) + count(fs, META_DIBSTRETCHBLT), 0);
}

TEST_F(PictureFile, TurnedTextKeepsItsAngle) {
  QSize size(400, 300);
  WmfDevice device(size);
  {
    QPainter p(&device);
    sampleDrawing(p, QRect(QPoint(0, 0), size));
  }
  // CREATEFONTINDIRECT: height, width, escapement ... in tenths of a degree.
  std::vector<int> escapements;
  // The words are unsigned, so the cast is what keeps a negative angle: -900 is stored as 64636.
  for (const WmfRecord& r : wmfRecords(device.data()))
    if (r.function == META_CREATEFONTINDIRECT) escapements.push_back(static_cast<int16_t>(r.words[2]));
  // 900 tenths are 90 degrees, the turned text; the 0 below shows that level text is not turned
  // with it.
  EXPECT_NE(std::find(escapements.begin(), escapements.end(), 900), escapements.end());
  EXPECT_NE(std::find(escapements.begin(), escapements.end(), 0), escapements.end());
}

TEST_F(PictureFile, LibwmfDrawsTheMetafileLikeTheBitmap) {
  // Metafile coordinates are signed 16-bit numbers, at most 32767, so a width of 1600 leaves room
  // for no more than 20 units per pixel. The large size therefore tries the scale as well as the
  // drawing.
  for (QSize size : {QSize(400, 300), QSize(640, 480), QSize(1600, 1200)}) {
    SCOPED_TRACE(std::to_string(size.width()));
    ASSERT_TRUE(writePicture(at("graph.wmf"), size, sampleDrawing));
    ASSERT_TRUE(writePicture(at("graph.bmp"), size, sampleDrawing));
    QString error;
    QImage seen = metafileAsSeenByLibwmf(at("graph.wmf"), size, &error);
    ASSERT_FALSE(seen.isNull()) << error.toStdString();
    QImage bitmap(QString::fromStdString(at("graph.bmp")));
    std::vector<double> d = cellDifferences(seen, bitmap, 16, 12);
    double mean = 0;
    for (double v : d) mean += v / d.size();
    // Kept beside the mean so that one badly drawn spot cannot vanish among many good cells.
    double worst = *std::max_element(d.begin(), d.end());
    EXPECT_LT(mean, 6.0);
    EXPECT_LT(worst, 45.0);
  }
}

// What a vector picture's reader makes of fill patterns and of drawing
// without smoothing: the screen's own pixels. Qt's SVG renderer smooths
// as other readers do. A picture for a finer device (a printer's, 600
// dpi) is the screen's picture scaled up: drawn back at the screen's size
// it shows the very same pixels.
TEST_F(PictureFile, TheSvgShowsPatternsAndUnsmoothedLinesAsTheScreen) {
  QImage tile(4, 4, QImage::Format_RGB32);
  tile.fill(Qt::white);
  for (int x = 0; x < 4; ++x) tile.setPixelColor(x, 1, QColor(200, 0, 0));  // a red hatch line
  auto draw = [&](QPainter& p, const QRect&) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(5.2, 10.3), QPointF(70.6, 10.3));  // Qt: row 10
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(tile));
    p.drawRect(QRectF(10.4, 20.5, 40.2, 30.3));
    p.setBrush(QColor(0, 120, 0));
    p.drawRect(QRectF(60.5, 20.2, 10.0, 10.6));
  };
  const QSize size(80, 60);
  QImage want = pictureImage(size, draw);
  for (double dpi : {96.0, 600.0}) {
    SCOPED_TRACE(dpi);
    QImage got(size, QImage::Format_RGB32);
    got.fill(Qt::white);
    {
      QPainter p(&got);
      QSvgRenderer(svgBytes((QSizeF(size) * dpi / 96).toSize(), draw, dpi)).render(&p, QRectF(QPointF(0, 0), size));
    }
    int off = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) off += want.pixel(x, y) != got.pixel(x, y);
    EXPECT_EQ(off, 0) << "pixels the screen shows otherwise";
  }
}
