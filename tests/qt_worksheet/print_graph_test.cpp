// A worksheet's "&Print Graph" to a PDF printer, read back with poppler's
// tools as another program would: one page in the printer's orientation,
// the picture where its band puts it, its title as text, no picture file
// left behind. Drawing needs a Qt application; the worksheets run on the
// headless desk.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <filesystem>
#include <set>

#include "platform/graph/graph_hit.h"
#include "tests/qt_common/pdf_text.h"
#include "tests/qt_common/qt_app.h"
#include "tests/worksheet/worksheet_fixture.h"

using namespace wstest;

namespace {

// Brush colours of a metafile (its CreateBrushIndirect records), as 0xBBGGRR.
std::vector<uint32_t> brushes(const std::string& wmf) {
  QFile f(QString::fromStdString(wmf));
  std::vector<uint32_t> out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QByteArray b = f.readAll();
  auto word = [&b](qsizetype at) { return uint32_t(uchar(b[at])) | uint32_t(uchar(b[at + 1])) << 8; };
  if (b.size() < 40) return out;
  qsizetype at = 22 + 2 * word(22 + 2);  // after the placeable and the standard header
  while (at + 12 <= b.size()) {
    uint32_t size = word(at) | word(at + 2) << 16;  // in words
    if (size < 3 || at + 2 * qsizetype(size) > b.size()) break;
    if (word(at + 4) == 0x02FC && word(at + 6) == 0) out.push_back(word(at + 8) | (word(at + 10) & 0xFF) << 16);
    at += 2 * qsizetype(size);
  }
  return out;
}
bool allGray(const std::vector<uint32_t>& colours) {
  for (uint32_t c : colours)
    if ((c & 0xFF) != ((c >> 8) & 0xFF) || (c & 0xFF) != (c >> 16)) return false;
  return true;
}

// Where on the drawn graph a click hits (set, point); false when no place
// does. Looked for inside that piece only: each hit test lays the graph out
// anew, and a scan of the whole picture is slow under the sanitizers.
bool FindHit(const graph::Graph& g, int width, int height, int set, int point, int& x, int& y) {
  return graph::pieceCentre(g, width, height, set, point, x, y);
}

const std::vector<Row> kSales = {
    {10, 0, 0, "3"},          {39, 0, 0, "Quarterly Sales"}, {42, 0, 0, "0"},  {2, 0, 1, "Q1"},
    {2, 0, 2, "Q2"},          {2, 0, 3, "Q3"},               {1, 1, 1, "12"},  {1, 1, 2, "19"},
    {1, 1, 3, "15"},          {1, 2, 1, "8"},                {1, 2, 2, "11"},  {1, 2, 3, "14"},
    {3, 1, 0, "North"},       {3, 2, 0, "South"},
};

class PrintGraph : public WorksheetTest {
 protected:
  PrintGraph() { app(); }

  // A worksheet of the sales graph, in front.
  rt::Window* SalesWorksheet() {
    Store(at("sales.gph"), "Sales", kSales);
    if (!StartFrame()) return nullptr;
    return OpenGraph(at("sales.gph"));
  }
  void UsePdfPrinter(int orientation, bool colour = true, const std::string& file = "") {
    rt::Printer p = rt::Backend::pdfPrinter();
    p.file = file.empty() ? at("out.pdf") : file;
    p.orientation = orientation;
    p.color = colour;
    rt::setCurrentPrinter(p);
  }
  // Files in the temporary folder the program sees (Qt keeps a folder of
  // its own there).
  std::vector<std::string> Temporary() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(at("tmp")))
      if (e.is_regular_file()) names.push_back(e.path().string());
    return names;
  }
};

}  // namespace

TEST_F(PrintGraph, PortraitAndLandscapeGiveOnePageWithThePictureInItsBand) {
  struct Case {
    int orientation;
    const char* band;
    const char* image;
    int w, h;  // thousandths of an inch
  };
  const Case cases[] = {{rt::PORTRAIT, "PORTRAIT", "?PORTRAITIMAGE", 6500, 3500},
                        {rt::LANDSCAPE, "LANDSCAPE", "?LANDSCAPEIMAGE", 9000, 5000}};
  rt::Window* w = SalesWorksheet();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    std::filesystem::remove(at("out.pdf"));
    report::clearPrintJobs();
    UsePdfPrinter(c.orientation);
    // The message after the page went out stands alone: the small window
    // that said where it goes is gone by then.
    bool windowAtMessage = true;
    std::vector<std::string> during;
    desk.respond([&](hl::Asked&) {
      windowAtMessage = desk.window("Print Graph") != nullptr;
      during = Temporary();
      return rt::BUTTON_OK;
    });
    QN_GKW_GRAPHTHREAD = 0;
    desk.menu(w, "?PRINTCHART");
    EXPECT_FALSE(windowAtMessage);
    EXPECT_EQ(desk.window("Print Graph"), nullptr) << "gone once the page was sent";
    EXPECT_EQ(QN_GKW_GRAPHTHREAD, ThreadOf(w)) << "the worksheet refreshed as if it came to the front";

    std::vector<report::PrintJob> jobs = report::printJobs();
    ASSERT_EQ(jobs.size(), 1u);
    const report::PrintJob& job = jobs[0];
    EXPECT_EQ(job.report, "GK_PRINTGRAPH");
    EXPECT_EQ(job.landscape, c.orientation == rt::LANDSCAPE);
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].bands, std::vector<std::string>{c.band});
    ASSERT_EQ(job.pages[0].items.size(), 1u);
    const report::Placed& item = job.pages[0].items[0];
    EXPECT_EQ(item.id, c.image);
    EXPECT_EQ(item.x, 1000);
    EXPECT_EQ(item.y, 1000);
    EXPECT_EQ(item.w, c.w);
    EXPECT_EQ(item.h, c.h);
    // The picture was a file of its own in the temporary folder, gone now.
    EXPECT_EQ(during, std::vector<std::string>{item.file});
    EXPECT_EQ(std::filesystem::path(item.file).parent_path(), at("tmp"));
    EXPECT_TRUE(Temporary().empty());
    EXPECT_FALSE(std::filesystem::exists("GRAPH.WMF"));

    QString info = runProgram("pdfinfo", {QString::fromStdString(at("out.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    auto m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1).toDouble() > m.captured(2).toDouble(), c.orientation == rt::LANDSCAPE);
    // Vectors: the title is text, inside the band's picture (points).
    QRectF title = pdfWordBox(at("out.pdf"), "Quarterly");
    ASSERT_FALSE(title.isEmpty()) << "the title is no text in the PDF";
    QRectF place(72, 72, c.w * 72.0 / 1000, c.h * 72.0 / 1000);
    EXPECT_TRUE(place.contains(title)) << title.x() << "," << title.y();
  }
}

TEST_F(PrintGraph, APrinterWithoutColourGetsTheGraphInGrays) {
  rt::Window* w = SalesWorksheet();
  ASSERT_NE(w, nullptr);
  // The picture as it goes out, kept while the page is sent.
  desk.respond([&](hl::Asked&) {
    std::vector<std::string> pictures = Temporary();
    if (pictures.size() == 1) std::filesystem::copy_file(pictures[0], at("seen.wmf"));
    return rt::BUTTON_OK;
  });
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "no colour");
    std::filesystem::remove(at("seen.wmf"));
    UsePdfPrinter(rt::PORTRAIT, colour);
    desk.menu(w, "?PRINTCHART");
    std::vector<uint32_t> b = brushes(at("seen.wmf"));
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(allGray(b), !colour) << "the graph's own solid colours, or the gray palette";
  }
}

TEST_F(PrintGraph, EveryPrintHasAPictureOfItsOwnRemovedAlsoWhenThePrinterFails) {
  rt::Window* w = SalesWorksheet();
  ASSERT_NE(w, nullptr);
  UsePdfPrinter(rt::PORTRAIT);
  desk.menu(w, "?PRINTCHART");
  desk.menu(w, "?PRINTCHART");
  // A printer that cannot be opened: the user is told, nothing is left.
  UsePdfPrinter(rt::PORTRAIT, true, at("missing/out.pdf"));
  desk.clearAsked();
  desk.menu(w, "?PRINTCHART");
  ASSERT_FALSE(desk.asked().empty());
  EXPECT_NE(desk.asked().back().text.find("could not be sent"), std::string::npos);
  std::vector<report::PrintJob> jobs = report::printJobs();
  ASSERT_EQ(jobs.size(), 3u);
  std::set<std::string> files;
  for (const report::PrintJob& j : jobs) files.insert(j.pages.at(0).items.at(0).file);
  EXPECT_EQ(files.size(), 3u) << "no two prints share a picture";
  EXPECT_TRUE(Temporary().empty());
}

// "P&rint Setup..." chose a PDF file (Qt's dialog proposes ~/print.pdf):
// each printout after it goes to a file of its own beside that one, and
// the message after it says which; an earlier printout is never replaced.
TEST_F(PrintGraph, AfterPrintSetupChoseAFileNoPrintoutReplacesAnother) {
  rt::Window* w = SalesWorksheet();
  ASSERT_NE(w, nullptr);
  int setup = 0;
  for (int n : rt::menuItems(*w))
    if (w->control(n).def.text == "P&rint Setup...") setup = n;
  ASSERT_NE(setup, 0);
  rt::Printer chosen = rt::Backend::pdfPrinter();
  chosen.file = at("print.pdf");
  desk.respond([&](hl::Asked& a) {
    if (a.kind != rt::ModalRequest::Kind::PrintSetup) return int{rt::BUTTON_OK};
    a.answerText = rt::printerText(chosen);
    return 1;
  });
  desk.click(w, setup);
  ASSERT_EQ(rt::currentPrinter().file, at("print.pdf"));

  const std::string expected[] = {at("print.pdf"), at("print (2).pdf"), at("print (3).pdf")};
  QByteArray first;
  for (const std::string& file : expected) {
    SCOPED_TRACE(file);
    desk.clearAsked();
    desk.menu(w, "?PRINTCHART");
    ASSERT_TRUE(std::filesystem::exists(file));
    QString info = runProgram("pdfinfo", {QString::fromStdString(file)});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    ASSERT_EQ(desk.asked().size(), 1u);
    const std::string& told = desk.asked()[0].text;
    EXPECT_NE(told.find(file), std::string::npos) << told;
    EXPECT_EQ(told.find("is kept") != std::string::npos, file != expected[0]) << told;
    QFile f(QString::fromStdString(expected[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    if (first.isEmpty()) first = f.readAll();
    else EXPECT_EQ(f.readAll(), first) << "the first printout is as it was";
  }
  EXPECT_EQ(rt::currentPrinter().file, at("print.pdf")) << "the user's choice stays";
}

TEST_F(PrintGraph, AClickOnTheGraphSelectsItsElementInTheToolbox) {
  rt::Window* w = SalesWorksheet();
  ASSERT_NE(w, nullptr);
  rt::Window* tb = OpenToolbox(w);
  ASSERT_NE(tb, nullptr);
  desk.click(tb, "?ColorPage");
  int width = 0, height = 0;
  desk.graphSize(w, "?GRAPH", width, height);
  int x = 0, y = 0;
  ASSERT_TRUE(FindHit(Drawn(w), width, height, 2, 3, x, y)) << "no place on the bars hits set 2, point 3";
  desk.clickGraph(w, "?GRAPH", x, y);
  EXPECT_EQ(gk::ToolboxSettings.SelectedSet, 2);
  EXPECT_EQ(gk::ToolboxSettings.SelectedPoint, 3);
  EXPECT_EQ(tb->text(tb->feq("?ColorElement")), "#2");
}

TEST_F(PrintGraph, CopyToClipboardPutsThePictureThere) {
  rt::Window* w = SalesWorksheet();
  ASSERT_NE(w, nullptr);
  std::size_t before = desk.clipboardCopies().size();
  desk.menu(w, "?COPYTOCLIPBOARD");
  ASSERT_EQ(desk.clipboardCopies().size(), before + 1);
  EXPECT_FALSE(desk.clipboardCopies().back().empty());
}
