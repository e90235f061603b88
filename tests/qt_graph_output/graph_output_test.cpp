// DrawMode 4 and 6 of a real graph control: the picture of the graph as the
// control shows it, to the clipboard and to ImageFile, in the form the draw
// command before it chose; a report's graph at the printer's resolution.
#include <gtest/gtest.h>

#include <QFile>

#include <fstream>

#include "platform/files/keyed_file.h"
#include "platform/graph/graph_render.h"
#include "platform/graph_model/graph_model.h"
#include "platform/graph_output/picture_copy.h"
#include "platform/graph_output/wmf_device.h"
#include "platform/headless/desk.h"
#include "platform/report/report.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"
#include "platform/units/units.h"
#include "tests/common/temp_folder.h"
#include "tests/qt_graph_output/picture_fixture.h"

namespace {

// Controls are numbered from one in the order graphWindow lists them, so reordering that list
// sends the writes to the wrong graph.
constexpr int kGraph = 1;
constexpr int kFresh = 2;  // a graph never drawn

// The sizes are the window's own units, not pixels. controlSize() converts the same 240 by 150, so
// the two have to change together.
rt::WindowDef graphWindow() {
  rt::WindowDef d;
  d.title = "Sales";
  d.w = 240;
  d.h = 150;
  d.controls = {rt::control(rt::ControlKind::Graph, "?GRAPH", "", 0, 0, 240, 150),
                rt::control(rt::ControlKind::Graph, "?FRESH", "", 0, 0, 120, 75)};
  return d;
}

// A bar graph of three sets as the chart library writes one. `set` is the
// control's property write (a window's or a report's).
template <class Set>
void writeGraph(Set set) {
  set("NumSets", "3");
  set("NumPoints", "4");
  set("DataReset", "9");
  set("GraphType", "3");
  set("GraphTitle", "Quarterly Sales");
  set("LeftTitle", "Units");
  // Rows are sets and columns are points, both counted from one by the properties: ThisSet 2 with
  // ThisPoint 3 takes values[1][2], "50".
  const char* values[3][4] = {{"30", "45", "25", "60"}, {"20", "35", "50", "40"}, {"15", "25", "35", "30"}};
  for (int s = 1; s <= 3; ++s)
    for (int p = 1; p <= 4; ++p) {
      set("ThisSet", std::to_string(s));
      set("ThisPoint", std::to_string(p));
      set("GraphData", values[s - 1][p - 1]);
    }
}

// The window lives inside the desk's start function, and its accept loop runs one job at a time
// from job_. Tests reach the graph through that slot, which keeps property writes on the window's
// thread while the checks run on the test's.
class GraphOutput : public ::testing::Test {
 protected:
  GraphOutput() {
    guiApp();
    desk.start([this] {
      rt::Window w(graphWindow());
      w.open();
      while (w.accept())
        if (w.event() == rt::EVENT_USER && job_) {
          // The job leaves the slot before it runs. A moved-from std::function has no promised
          // state, so the explicit null is what makes a later user event without a job do nothing.
          auto job = std::move(job_);
          job_ = nullptr;
          job(w);
        }
    });
    window_ = desk.window("Sales");
    // This fills in the data but writes no DrawMode, so each test makes the first draw itself.
    onGraphThread([](rt::Window& w) {
      writeGraph([&](const char* name, const std::string& v) { w.setGraphProperty(kGraph, name, v); });
    });
  }
  ~GraphOutput() override { desk.close(window_); }

  // Runs on the window's own thread, as a program's writes do.
  void onGraphThread(std::function<void(rt::Window&)> job) {
    // The slot is filled before the event is posted, because the loop ignores a user event that
    // finds it empty. Callers' jobs capture locals by reference, so this relies on settle() to
    // return only after the job has run.
    job_ = std::move(job);
    window_->post(rt::EVENT_USER);
    desk.settle();
  }
  // Writes the sequence and reports what the last write answered.
  bool write(const std::vector<std::pair<std::string, std::string>>& writes) {
    // Each write overwrites the answer, so a refused ImageFile followed by an accepted DrawMode
    // still gives true.
    bool ok = true;
    onGraphThread([&](rt::Window& w) {
      for (const auto& [name, value] : writes) ok = w.setGraphProperty(kGraph, name, value);
    });
    return ok;
  }
  QSize controlSize() const {
    // graphWindow sets no font, so a default WindowDef's font gives the units the window is laid
    // out in.
    qtb::Units u = qtb::unitsOf(qtb::mapFont(rt::WindowDef().font));
    return QSize(u.px(240), u.py(150));
  }
  std::string at(const std::string& name) const { return (folder.path() / name).string(); }

  hl::Desk desk;
  TempFolder folder{"graph-output"};
  // Borrowed: the window is a local of the start function's loop, so the pointer is of no use once
  // the destructor has closed it.
  rt::Window* window_ = nullptr;
  std::function<void(rt::Window&)> job_;
};

// A file that does not open reads as empty, which matches neither signature.
QByteArray bytesOf(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(GraphOutput, DrawMode6WritesTheFormTheDrawBeforeItChose) {
  struct Case {
    const char* name;
    const char* draw;  // the DrawMode before 6, "" for none
    bool metafile;
  } cases[] = {
      {"graph.bmp", "3", false},   {"graph.wmf", "2", true},     {"SALES.BMP", "2", true},
      {"sales", "3", false},       {"sales2", "2", true},        {"sales3.wmf", "3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write({{"ImageFile", at(c.name)}, {"DrawMode", c.draw}, {"DrawMode", "6"}}))
        << files::driverErrorText();
    QByteArray b = bytesOf(at(c.name));
    EXPECT_EQ(b.startsWith(QByteArray::fromHex("d7cdc69a")), c.metafile);
    // Together the two checks also catch a missing file: empty bytes fail whichever form the case
    // expects.
    EXPECT_EQ(b.startsWith("BM"), !c.metafile);
  }
}

TEST_F(GraphOutput, BeforeAnyDrawTheNameChoosesTheForm) {
  // One window serves all three names, so a DrawMode 6 must not count as a draw: after "first.WMF"
  // made a metafile, "first.bmp" still has to go by its own name.
  for (const char* name : {"first.WMF", "first.bmp", "first"}) {
    onGraphThread([&](rt::Window& w) {
      w.setGraphProperty(kFresh, "ImageFile", at(name));
      EXPECT_TRUE(w.setGraphProperty(kFresh, "DrawMode", 6));
    });
    // The std::string makes this compare text; two char pointers would compare addresses.
    EXPECT_EQ(bytesOf(at(name)).startsWith(QByteArray::fromHex("d7cdc69a")), name == std::string("first.WMF"));
  }
}

TEST_F(GraphOutput, TheBitmapIsTheControlsPictureAtItsSize) {
  ASSERT_TRUE(write({{"ImageFile", at("graph.bmp")}, {"DrawMode", "3"}, {"DrawMode", "6"}}));
  QImage back(QString::fromStdString(at("graph.bmp")));
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), controlSize());
  const graph::GraphModel& m = *rt::graphModel(*window_, kGraph);
  QImage shown = graph::pictureImage(controlSize(), [&](QPainter& p, const QRect& r) { graph::drawGraph(m.picture(), p, r); });
  // QImage's comparison also fails on differing formats, so the file's image is brought to that of
  // the expected one first.
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), shown);
}

TEST_F(GraphOutput, LibwmfDrawsTheGraphsMetafileLikeItsBitmap) {
  ASSERT_TRUE(write({{"ImageFile", at("graph.wmf")}, {"DrawMode", "2"}, {"DrawMode", "6"}}));
  ASSERT_TRUE(write({{"ImageFile", at("graph.bmp")}, {"DrawMode", "3"}, {"DrawMode", "6"}}));
  QString error;
  QImage seen = metafileAsSeenByLibwmf(at("graph.wmf"), controlSize(), &error);
  ASSERT_FALSE(seen.isNull()) << error.toStdString();
  // The grid has 192 cells. One cell that is off by 60 adds only about 0.3 to the mean, so the
  // limit on the worst cell is what catches a single lost piece.
  std::vector<double> d = cellDifferences(seen, QImage(QString::fromStdString(at("graph.bmp"))), 16, 12);
  double mean = 0;
  for (double v : d) mean += v / d.size();
  EXPECT_LT(mean, 6.0);
  EXPECT_LT(*std::max_element(d.begin(), d.end()), 45.0);
  // The title is a text record.
  bool titled = false;
  for (const WmfRecord& r : wmfRecords(bytesOf(at("graph.wmf"))))
    if (r.function == META_EXTTEXTOUT && extTextOut(r) == "Quarterly Sales") titled = true;
  EXPECT_TRUE(titled);
}

TEST_F(GraphOutput, DrawMode4PutsThePictureOnTheClipboard) {
  ASSERT_TRUE(write({{"DrawMode", "3"}, {"DrawMode", "4"}}));
  ASSERT_EQ(desk.clipboardCopies().size(), 1u);
  const auto& forms = desk.clipboardCopies()[0];
  // Stops the test before the fixed indexes below could run past the end.
  ASSERT_EQ(forms.size(), 5u);
  EXPECT_EQ(forms[0].mimeType, graph::kPngType);
  QImage png = QImage::fromData(QByteArray(forms[0].bytes.data(), forms[0].bytes.size()), "PNG");
  EXPECT_EQ(png.size(), controlSize());
  EXPECT_EQ(forms[2].mimeType, graph::kSvgType);
  EXPECT_EQ(QSvgRenderer(QByteArray(forms[2].bytes.data(), forms[2].bytes.size())).defaultSize(), controlSize());
  EXPECT_EQ(forms[3].mimeType, graph::kWmfType);
}

TEST_F(GraphOutput, AFileThatCannotBeWrittenFailsTheWriteWithAFileError) {
  // Nothing creates the "missing" folder, hence ENOENT below.
  EXPECT_FALSE(write({{"ImageFile", at("missing/graph.bmp")}, {"DrawMode", "3"}, {"DrawMode", "6"}}));
  EXPECT_EQ(files::errorCode(), files::ERR_DRIVER);
  EXPECT_EQ(files::driverErrorCode(), ENOENT);
  // The earlier DrawMode 3 has already settled the form, so here it is the empty name that makes
  // the write fail.
  EXPECT_FALSE(write({{"ImageFile", ""}, {"DrawMode", "6"}}));
}

TEST(ReportGraphOutput, APrintImageIsDrawnAtThePrintersResolution) {
  guiApp();
  hl::Desk desk;
  TempFolder folder("report-graph");
  rt::Printer printer = rt::Backend::pdfPrinter();
  printer.xResolution = printer.yResolution = 600;
  // The current printer outlives this test's scope, so it is set before the report opens and reset
  // after the desk has run.
  rt::setCurrentPrinter(printer);
  std::string wmf = (folder.path() / "GRAPH.WMF").string();
  desk.start([&] {
    report::ReportDef def;
    def.label = "GK_PRINTIMAGE";
    def.width = def.height = 12000;
    def.bands = {{"DETAIL", 5000, {{report::ControlKind::Graph, "?GRAPH", 0, 0, 9000, 5000, "Graph"}}}};
    report::Report r(def);
    r.open();
    writeGraph([&](const char* n, const std::string& v) { r.setGraphProperty(1, n, v); });
    r.setGraphProperty(1, "DrawMode", "2");
    // Here the name comes after the draw, the reverse of the window tests; only the final 6 needs
    // both in place.
    r.setGraphProperty(1, "ImageFile", wmf);
    EXPECT_TRUE(r.setGraphProperty(1, "DrawMode", "6"));
    r.close(false);
  });
  rt::resetCurrentPrinter();
  QByteArray b = bytesOf(wmf);
  // word() copies bytes without a bounds check, so an empty file has to stop the test here.
  ASSERT_TRUE(b.startsWith(QByteArray::fromHex("d7cdc69a")));
  // 9 by 5 inches: the placeable header's bounds over its units per inch.
  double inch = word(b, 14);
  EXPECT_NEAR(word(b, 10) / inch, 9.0, 0.01);
  EXPECT_NEAR(word(b, 12) / inch, 5.0, 0.01);
  // The 9000 by 5000 control at 600 dpi is 5400 by 3000 pixels. A device of that size and
  // resolution gives the expected scale k, and the header then holds 5400k over 600k, which is 9
  // inches.
  EXPECT_EQ(inch, 600 * graph::WmfDevice(QSize(5400, 3000), 600).unitsPerPixel());
}
