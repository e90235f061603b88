// GK_CREATEPRINTIMAGE: the graph drawn on the library's print report and
// written as the host's image file, then printed on a report of the host's
// own, as the graph printout does.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "chart/qngkwrap.hpp"
#include "platform/report/report.h"
#include "platform/runtime/printer.h"
#include "tests/chart/chart_fixture.h"
#include "tests/common/temp_folder.h"
#include "tests/qt_graph_output/picture_fixture.h"

using charttest::Fill;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a picture that
// was never written fails at the checks on its content.
QByteArray bytesOf(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Brush colours of a metafile, as 0xBBGGRR.
std::vector<uint32_t> brushes(const QByteArray& wmf) {
  // Record 0x02FC creates a brush, and style 0 is a solid one; other styles are passed over. The
  // colour is split over two words: 0x3322 and 0x0011 join to 0x113322, which is red 0x22, green
  // 0x33, blue 0x11.
  std::vector<uint32_t> out;
  for (const WmfRecord& r : wmfRecords(wmf))
    if (r.function == 0x02FC && r.words[0] == 0) out.push_back(r.words[1] | (uint32_t(r.words[2] & 0xFF) << 16));
  return out;
}
// Gray means that the three channels are equal. The last comparison needs no mask because
// brushes() leaves nothing above bit 23. An empty list counts as gray, so the palette test first
// asserts that its list has entries.
bool allGray(const std::vector<uint32_t>& colours) {
  for (uint32_t c : colours)
    if ((c & 0xFF) != ((c >> 8) & 0xFF) || (c & 0xFF) != (c >> 16)) return false;
  return true;
}

// The exit code is not looked at: a tool that is missing or fails shows up as output without the
// expected text.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintImage : public charttest::ChartTest {
 protected:
  PrintImage() {
    guiApp();
    // 300 dpi differs from the 600 the image is drawn for, so a printer that was not put back
    // would be noticed.
    rt::Printer printer = rt::Backend::pdfPrinter();
    printer.file = at("out.pdf");
    printer.xResolution = printer.yResolution = 300;
    rt::setCurrentPrinter(printer);
    // A grey graph of its own: Palette row 42 = 2.
    Fill(graph_, {{1, 1, 1, "30"}, {1, 1, 2, "45"}, {1, 2, 1, "20"}, {1, 2, 2, "35"}, {10, 0, 0, "3"},
                  {39, 0, 0, "Quarterly Sales"}, {42, 0, 0, "2"}});
  }
  // The current printer outlives the fixture, and its output path lies in this test's folder, so
  // it is reset before the folder member is destroyed.
  ~PrintImage() override { rt::resetCurrentPrinter(); }
  std::string at(const std::string& name) const { return (folder.path() / name).string(); }
  void Create(std::uint8_t palette, const std::int32_t* width = nullptr, const std::int32_t* height = nullptr) {
    desk.start([&] { GK_CREATEPRINTIMAGE(&graph_, palette, at("GRAPH.WMF").c_str(), width, height); });
  }
  TempFolder folder{"print-image"};
  GraphDataQueue graph_;
};

}  // namespace

TEST_F(PrintImage, TheImageIsDrawnForA600DpiPrinterWhichThenGetsItsOwnBack) {
  Create(5);
  QByteArray b = bytesOf(at("GRAPH.WMF"));
  ASSERT_TRUE(b.startsWith(QByteArray::fromHex("d7cdc69a"))) << "a metafile";
  // The placeable header holds the right edge at byte 10, the bottom at 12 and the units per inch
  // at 14. With 1200 units, a right edge of 10800 is 9 inches.
  double inch = word(b, 14);
  EXPECT_NEAR(word(b, 10) / inch, 9.0, 0.01);
  EXPECT_NEAR(word(b, 12) / inch, 5.0, 0.01);
  EXPECT_EQ(int(inch) % 600, 0) << "600 dots per inch, several units each";
  EXPECT_EQ(rt::currentPrinter().xResolution, 300);
  EXPECT_EQ(rt::currentPrinter().yResolution, 300);
  EXPECT_TRUE(desk.asked().empty());
}

TEST_F(PrintImage, AGivenWidthAndHeightSizeTheControl) {
  // Sizes are in thousandths of an inch: 6000 by 3000 must come out as 6 by 3 inches.
  const std::int32_t width = 6000, height = 3000, none = 0;
  Create(5, &width, &height);
  QByteArray b = bytesOf(at("GRAPH.WMF"));
  EXPECT_NEAR(word(b, 10) / double(word(b, 14)), 6.0, 0.01);
  EXPECT_NEAR(word(b, 12) / double(word(b, 14)), 3.0, 0.01);
  Create(5, &none, &none);  // 0 keeps the report's size
  b = bytesOf(at("GRAPH.WMF"));
  EXPECT_NEAR(word(b, 10) / double(word(b, 14)), 9.0, 0.01);
}

TEST_F(PrintImage, APrintPaletteBelowThreeOverridesTheGraphsOwn) {
  Create(5);
  // Each Create writes the same file, so the colours are taken out before the next call replaces
  // it.
  std::vector<uint32_t> own = brushes(bytesOf(at("GRAPH.WMF")));
  ASSERT_FALSE(own.empty());
  EXPECT_TRUE(allGray(own)) << "palette 5 leaves the graph's grayscale";
  Create(0);
  EXPECT_FALSE(allGray(brushes(bytesOf(at("GRAPH.WMF"))))) << "palette 0 is solid colours";
  Create(2);
  EXPECT_TRUE(allGray(brushes(bytesOf(at("GRAPH.WMF")))));
}

TEST_F(PrintImage, AnImageThatCannotBeWrittenIsSaidSo) {
  desk.start([&] { GK_CREATEPRINTIMAGE(&graph_, 0, at("missing/GRAPH.WMF").c_str(), nullptr, nullptr); });
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Error Saving File");
  EXPECT_EQ(desk.asked()[0].text, "No such file or directory");
}

// The printout of the graph: the image in a band for portrait or landscape
// paper, printed to a PDF that poppler reads back.
TEST_F(PrintImage, PrintedInPortraitAndLandscapeTheGraphStaysVectors) {
  for (bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    // Without this the landscape pass could read the PDF left by the portrait pass.
    std::filesystem::remove(at("out.pdf"));
    Create(0);
    desk.start([&] {
      report::ReportDef d;
      d.label = "GK_PRINTGRAPH";
      d.title = "Graph";
      d.bands = {{"PORTRAIT", 6000, {{report::ControlKind::Image, "?PORTRAITIMAGE", 1000, 1000, 6500, 3500, ""}}},
                 {"LANDSCAPE", 9500, {{report::ControlKind::Image, "?LANDSCAPEIMAGE", 1000, 1000, 9000, 5000, ""}}}};
      report::Report r(d);
      r.open();
      r.setLandscape(landscape);
      r.setImage(r.feq(landscape ? "?LANDSCAPEIMAGE" : "?PORTRAITIMAGE"), at("GRAPH.WMF"));
      r.print(landscape ? "LANDSCAPE" : "PORTRAIT");
      r.close();
    });
    // The newline in the pattern right after the 1 rules out counts such as 10.
    QString info = run("pdfinfo", {QString::fromStdString(at("out.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    auto m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    ASSERT_TRUE(m.hasMatch());
    // A page of 612 x 792 points is portrait: 612 > 792 is false, which equals landscape being
    // false.
    EXPECT_EQ(m.captured(1).toDouble() > m.captured(2).toDouble(), landscape);
    // The "-" sends the text to standard output, which run() returns. The title is found only if
    // it reached the PDF as text and not as pixels.
    QString text = run("pdftotext", {QString::fromStdString(at("out.pdf")), "-"});
    EXPECT_TRUE(text.contains("Quarterly Sales")) << text.toStdString();
  }
}
