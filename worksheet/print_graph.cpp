// GK_PRINTGRAPH: the chart library draws the graph as a metafile in the
// printer's palette, and a one-page report prints that picture placed for
// portrait or landscape paper, while a small window says where it goes.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/chart_library.h"
#include "platform/files/fields.h"
#include "platform/graph_output/graph_output.h"
#include "platform/report/report.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/printer.h"
#include "worksheet/worksheet.h"

namespace {

constexpr int PALETTE_GRAYSCALE = 2;  // for a printer that prints no colour

report::ReportDef PrintGraphReport() {
  using report::ControlKind;
  report::ReportDef d;
  d.label = "GK_PRINTGRAPH";
  d.title = "Graph";
  d.unit = report::Unit::Thousandths;
  d.width = 8500;
  d.height = 11000;
  d.bands = {{"PORTRAIT", 6000, {{ControlKind::Image, "?PORTRAITIMAGE", 1000, 1000, 6500, 3500, ""}}},
             {"LANDSCAPE", 9500, {{ControlKind::Image, "?LANDSCAPEIMAGE", 1000, 1000, 9000, 5000, ""}}}};
  return d;
}

// The graph's own palette: its Palette row as a number, 0 without one.
std::int32_t PaletteOf(const GraphDataQueue& graph) {
  for (int n = 1; n <= graph.records(); ++n) {
    const auto* row = static_cast<const GraphDataRow*>(graph.row(n));
    if (row->DATATYPE == 42) return static_cast<std::int32_t>(std::strtol(row->DATAVALUE.str().c_str(), nullptr, 10));
  }
  return 0;
}

// The picture of one print: a file of its own in the user's temporary
// folder, so that two worksheets printing at the same time never draw into
// each other's, removed when the print ends however it ends.
struct TemporaryPicture {
  std::string path;
  int error = 0;

  TemporaryPicture() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    std::string name = (ec ? std::filesystem::path("/tmp") : folder) / "GRAPH-XXXXXX.WMF";
    int fd = mkstemps(name.data(), 4);
    if (fd < 0) {
      error = errno;
      return;
    }
    ::close(fd);
    path = name;
  }
  ~TemporaryPicture() {
    if (!path.empty()) std::remove(path.c_str());
  }
  TemporaryPicture(const TemporaryPicture&) = delete;
  TemporaryPicture& operator=(const TemporaryPicture&) = delete;

  // Whether the library wrote a picture into it (it says why when not).
  bool written() const {
    std::error_code ec;
    return !path.empty() && std::filesystem::file_size(path, ec) > 0 && !ec;
  }
};

// The print image at the size of the graph on the screen, in inches of a
// screen: drawn so, it lays out as the window shows it (the library draws
// sizes by the inch), and the page scales it into its band unstretched.
// Nothing given (no window, or one that draws nothing): the library's own
// size.
struct PrintSize {
  std::int32_t width = 0, height = 0;
};
PrintSize ShownSize(const rt::Window* shown) {
  PrintSize s;
  if (!shown) return s;
  int w = 0, h = 0;
  graph::shownSize(*shown, GRAPH, &w, &h);
  if (w <= 0 || h <= 0) return s;
  s.width = static_cast<std::int32_t>(std::lround(w * 1000.0 / 96));
  s.height = static_cast<std::int32_t>(std::lround(h * 1000.0 / 96));
  return s;
}

void PrintPage(GraphDataQueue& graph, std::int32_t palette, report::Report& r, rt::Window& w,
               const rt::Window* shown) {
  const rt::Printer printer = rt::currentPrinter();
  TemporaryPicture picture;
  if (picture.path.empty()) {
    rt::message("The graph could not be printed: no temporary file for its picture could be made (" +
                    std::string(std::strerror(picture.error)) + ").",
                "Print Graph", rt::Icon::Exclamation);
    return;
  }
  if (!printer.color) palette = PALETTE_GRAYSCALE;
  PrintSize size = ShownSize(shown);
  QNGKWRAP.GK_CREATEPRINTIMAGE(&graph, static_cast<std::uint8_t>(palette), picture.path.c_str(),
                               size.width ? &size.width : nullptr, size.height ? &size.height : nullptr);
  // A picture the library could not write has been reported: no blank page.
  if (!picture.written()) return;
  r.open();
  const bool landscape = printer.orientation == rt::LANDSCAPE;
  r.setLandscape(landscape);
  r.setImage(r.feq(landscape ? "?LANDSCAPEIMAGE" : "?PORTRAITIMAGE"), picture.path);
  r.print(landscape ? "LANDSCAPE" : "PORTRAIT");
  // The page is sent at close, and a message may then say where it went:
  // the small window is gone before.
  w.close();
  r.close();
}

}  // namespace

rt::WindowDef PrintGraphWindowDef() {
  using K = rt::ControlKind;
  rt::WindowDef d;
  d.title = "Print Graph";
  d.center = true;
  d.w = 160;
  d.h = 32;
  d.font = {"MS Sans Serif", 8, 0};
  d.controls.push_back(rt::control(K::Prompt, "?PRINTINGTO", "Printing Graph To:", 8, 5, 144, 10));
  rt::ControlDef name = rt::control(K::String, "?PRINTERNAME", "", 8, 17, 144, 10);
  name.picture = "@S64";
  d.controls.push_back(name);
  return d;
}

void GK_PRINTGRAPH(GraphDataQueue& graph, const rt::Window* shown) {
  rt::Window w(PrintGraphWindowDef());
  report::Report r(PrintGraphReport());
  files::String<128> printerText;
  w.use(w.feq("?PRINTERNAME"), rt::Use::of(printerText.bytes));
  rt::setBusyCursor(true);
  w.open();
  const rt::Printer printer = rt::currentPrinter();
  printerText = printer.name + " on " + printer.port;
  w.display();
  const std::int32_t palette = PaletteOf(graph);
  while (w.accept()) {
    if (w.event() != rt::EVENT_OPENWINDOW) continue;
    PrintPage(graph, palette, r, w, shown);
    break;
  }
  w.close();
  rt::setBusyCursor(false);
  // The worksheet below refreshes as if it had just come to the front.
  rt::post(rt::EVENT_GAINFOCUS);
}
