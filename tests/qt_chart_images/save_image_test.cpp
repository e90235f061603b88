// GK_SAVEIMAGE, GK_COPYTOCLIPBOARD and GK_CREATEPRINTIMAGE on a real graph
// control: what the user sees in the save-image window, what is written in
// which format and where, and that the current directory never moves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <filesystem>

#include "platform/graph/graph_render.h"
#include "platform/graph_output/graph_output.h"
#include "platform/report/report.h"
#include "platform/runtime/printer.h"
#include "tests/chart/graph_window.h"
#include "tests/common/temp_folder.h"
#include "tests/qt_graph_output/picture_fixture.h"

using charttest::Fill;
using charttest::Row;

namespace {

// Takes a displayed graph through the save-image window and to the clipboard, then checks the
// files, the messages and the property writes the graph control received. The fixture moves the
// process into a temporary folder and displays the graph there. Open starts the window on the
// graph window's thread and returns while it waits, and the desk then types, chooses and clicks
// until it closes. Reading the recorded writes also empties the record, so each check sees only
// what happened since the last one.
constexpr const char* kWindow = "Save Graph as Image";

QByteArray bytesOf(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The format a file's first bytes say it is in: B bitmap, W metafile, P PNG,
// S SVG, D PDF; '-' none of them.
char formatOf(const QByteArray& b) {
  if (b.startsWith("BM")) return 'B';
  if (b.startsWith(QByteArray::fromHex("d7cdc69a"))) return 'W';
  if (b.startsWith("\x89PNG")) return 'P';
  if (b.startsWith("<?xml") && b.contains("<svg")) return 'S';
  if (b.startsWith("%PDF-")) return 'D';
  return '-';
}
bool isMetafile(const QByteArray& b) { return formatOf(b) == 'W'; }

// What another program makes of the picture at `path` in `format`, as
// pixels: QImage a bitmap or PNG, libwmf a metafile, librsvg an SVG,
// poppler a PDF (at the picture's size: a PDF page is whole points, which
// 96 dpi pixels need not be).
QImage readBack(const std::string& path, char format, QSize size, QString* error) {
  QString file = QString::fromStdString(path), png = file + ".read.png";
  auto ran = [&](const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      *error = program + ": " + QString::fromUtf8(p.readAllStandardError());
      return QImage();
    }
    return QImage(png);
  };
  switch (format) {
    case 'W': return metafileAsSeenByLibwmf(path, size, error);
    case 'S': return ran("rsvg-convert", {"-o", png, file});
    case 'D': {
      return ran("pdftoppm", {"-scale-to-x", QString::number(size.width()), "-scale-to-y",
                              QString::number(size.height()), "-png", "-singlefile", file, file + ".read"});
    }
    default: return QImage(file);
  }
}

// The root mean square of the channel differences, 0 to 1.
double rmsDifference(const QImage& want, const QImage& got) {
  QImage a = want.convertToFormat(QImage::Format_RGB32), b = got.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) sum += d * d;
    }
  return std::sqrt(sum / (3.0 * a.width() * a.height())) / 255;
}

std::string cwd() { return std::filesystem::current_path().string(); }

class SaveImage : public charttest::GraphWindowTest {
 protected:
  SaveImage() {
    guiApp();
    // The test's own current directory, so that relative names land here.
    before_ = std::filesystem::current_path();
    // The current directory belongs to the whole process, so the old one is kept first and the
    // destructor goes back to it.
    std::filesystem::current_path(folder.path());
    Fill(graph_, {{1, 1, 1, "30"}, {1, 1, 2, "45"}, {1, 2, 1, "20"}, {1, 2, 2, "35"}, {10, 0, 0, "3"},
                  {39, 0, 0, "Quarterly Sales"}});
    OnGraphThread([this] { GK_DISPLAYGRAPH(kGraph, &graph_); });
    // Drops the writes made by displaying the graph, so that the first DrawModes call sees only
    // those of the action under test.
    TakeWrites();
  }
  // The body runs before the members are destroyed, so the process has left the folder by the time
  // TempFolder goes.
  ~SaveImage() override { std::filesystem::current_path(before_); }

  // Opens the window from the graph window's thread; it stays open until
  // the steps close it.
  rt::Window* Open() {
    OnGraphThread([] { GK_SAVEIMAGE(kGraph, ""); });
    return desk.window(kWindow);
  }
  std::string at(const std::string& name) const { return (folder.path() / name).string(); }
  // The DrawMode writes since the last call.
  std::vector<std::string> DrawModes() {
    std::vector<std::string> out;
    for (const std::string& w : TakeWrites())
      if (w.rfind("DrawMode=", 0) == 0 || w.rfind("ImageFile=", 0) == 0 || w.rfind("ImageType=", 0) == 0)
        out.push_back(w);
    return out;
  }

  TempFolder folder{"save-image"};
  GraphDataQueue graph_;
  std::filesystem::path before_;
};

}  // namespace

// One way through the window: a name typed, a file type chosen, Ok.
struct Case {
  const char* what;
  std::string name;  // typed; "@" stands for the test's folder
  int type;          // list entry chosen: 1 bitmap, 2 metafile, 3 PNG, 4 SVG, 5 PDF, 0 left as opened
  std::string file;  // written there ("@" the folder); "" for nothing
  char format;       // what it is, as formatOf says
  std::string message, caption;  // what the user is told; "" for nothing
};

TEST_F(SaveImage, TheWindowsCases) {
  std::filesystem::create_directory(folder.path() / "sub");
  std::filesystem::create_directory(folder.path() / "locked");
  chmod((folder.path() / "locked").c_str(), 0555);
  // A folder no user may write to: sysfs refuses new files even to root.
  std::string unwritable = geteuid() == 0 ? "/sys" : at("locked");
  const Case cases[] = {
      {"a bitmap", "@/sales.bmp", 0, "@/sales.bmp", 'B', "", ""},
      {"the list decides over the extension", "@/SALES.BMP", 2, "@/SALES.BMP", 'W', "", ""},
      {"no extension, metafile", "@/sales", 2, "@/sales", 'W', "", ""},
      {"no extension, bitmap", "@/plain", 1, "@/plain", 'B', "", ""},
      {"a relative name, by its full path", "rel.wmf", 2, "@/rel.wmf", 'W', "", ""},
      {"a path written with \\", "@\\sub\\pic.bmp", 1, "@/sub/pic.bmp", 'B', "", ""},
      {"a PNG image", "@/web.png", 3, "@/web.png", 'P', "", ""},
      {"an SVG image", "@/web.SVG", 4, "@/web.SVG", 'S', "", ""},
      {"a PDF document", "@/report.pdf", 5, "@/report.pdf", 'D', "", ""},
      {"the list decides over the extension, PDF", "@/chart.png", 5, "@/chart.png", 'D', "", ""},
      {"no extension, SVG", "@/vector", 4, "@/vector", 'S', "", ""},
      {"the list back to bitmap after another format", "@/again.png", 1, "@/again.png", 'B', "", ""},
      {"another extension", "@/sales.txt", 0, "", '-',
       "File Name must have a .BMP, .WMF, .PNG, .SVG or .PDF Extension!", "Error - Invalid File Name"},
      {"a blank name", "", 0, "", '-', "You must supply a file name!", "Error Saving File"},
      {"a folder that does not exist", "@/missing/x.bmp", 0, "", '-', "No such file or directory",
       "Error Saving File"},
      {"a read-only folder", unwritable + "/x.bmp", 0, "", '-', "Permission denied", "Error Saving File"},
  };
  auto expand = [&](std::string s) {
    for (std::size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, folder.path().string());
    return s;
  };
  int width = 0, height = 0;
  graph::shownSize(*window_, kGraph, &width, &height);
  const graph::Graph picture = model().picture();
  const QImage screen = graph::pictureImage(
      QSize(width, height), [&](QPainter& p, const QRect& r) { graph::drawGraph(picture, p, r); });
  std::string dir = cwd();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Window* w = Open();
    ASSERT_NE(w, nullptr);
    desk.clearAsked();
    int beeps = desk.beeps();
    desk.type(w, "?FILENAME", expand(c.name));
    if (c.type) desk.choose(w, "?FILETYPE", c.type);
    desk.click(w, "?OK");
    if (c.message.empty()) {
      EXPECT_EQ(desk.window(kWindow), nullptr) << "the window closes";
      EXPECT_TRUE(desk.asked().empty());
      EXPECT_EQ(formatOf(bytesOf(expand(c.file))), c.format);
      // Another program reads it, at the graph's size on the screen where
      // the format has a size of its own.
      QString error;
      QImage seen = readBack(expand(c.file), c.format, screen.size(), &error);
      ASSERT_FALSE(seen.isNull()) << error.toStdString();
      EXPECT_EQ(seen.size(), screen.size());
      // The graph as the control shows it: pixel for pixel where the file
      // holds pixels, within the readers' anti-aliasing where it holds
      // shapes and text.
      if (c.format == 'B' || c.format == 'P')
        EXPECT_EQ(seen.convertToFormat(QImage::Format_RGB32), screen);
      else
        EXPECT_LT(rmsDifference(screen, seen), 0.08);
      std::vector<std::string> writes = {"ImageFile=" + expand(c.file)};
      if (c.type >= 3) writes.push_back("ImageType=" + std::to_string(c.type));
      writes.push_back(c.format == 'W' ? "DrawMode=2" : "DrawMode=3");
      writes.push_back("DrawMode=6");
      if (c.type >= 3) writes.push_back("ImageType=0");
      writes.push_back("DrawMode=3");
      EXPECT_EQ(DrawModes(), writes);
    } else {
      ASSERT_EQ(desk.asked().size(), 1u);
      EXPECT_EQ(desk.asked()[0].text, c.message);
      EXPECT_EQ(desk.asked()[0].caption, c.caption);
      EXPECT_EQ(desk.asked()[0].icon, rt::Icon::Exclamation);
      EXPECT_EQ(desk.beeps(), beeps + 1);
      ASSERT_EQ(desk.window(kWindow), w) << "the window stays";
      desk.click(w, "?CANCEL");
      EXPECT_EQ(desk.window(kWindow), nullptr);
      EXPECT_TRUE(DrawModes().empty()) << "nothing is written";
    }
    EXPECT_EQ(cwd(), dir) << "the current directory never moves";
  }
}

TEST_F(SaveImage, TheDefaultNameComesFromTheStagingData) {
  // The name has to be in the staging data before the window opens, because the entry is filled
  // from it.
  GK_ADDDATA(47, nullptr, nullptr, at("default.wmf").c_str());
  rt::Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->text(w->feq("?FILENAME")), at("default.wmf"));
  EXPECT_EQ(w->selected(w->feq("?FILETYPE")), 1) << "bitmap, whatever the name";
  EXPECT_EQ(w->focus(), w->feq("?FILENAME"));
  desk.click(w, "?CANCEL");
  EXPECT_FALSE(std::filesystem::exists(at("default.wmf")));
}

TEST_F(SaveImage, TheFileDialogChoosesTheTypeByTheName) {
  std::string chosen = at("Chosen.WMF");
  desk.respond([&](hl::Asked& a) {
    a.answerText = chosen;
    return 1;
  });
  rt::Window* w = Open();
  ASSERT_NE(w, nullptr);
  desk.click(w, "?LOOKUP");
  ASSERT_EQ(desk.asked().size(), 1u);
  const hl::Asked& asked = desk.asked()[0];
  EXPECT_EQ(asked.kind, rt::ModalRequest::Kind::FileDialog);
  EXPECT_EQ(asked.caption, "Select Image File");
  EXPECT_EQ(asked.items, (std::vector<std::string>{"Metafile (*.wmf)", "Bitmap (*.bmp)", "PNG Image (*.png)",
                                                   "SVG Image (*.svg)", "PDF Document (*.pdf)"}));
  EXPECT_EQ(w->selected(w->feq("?FILETYPE")), 2);
  EXPECT_EQ(w->text(w->feq("?FILENAME")), chosen);
  EXPECT_FALSE(w->disabled(w->feq("?OK")));
  desk.respond(nullptr);
  desk.click(w, "?OK");
  EXPECT_TRUE(isMetafile(bytesOf(chosen)));
}

TEST_F(SaveImage, APictureThatCannotBeWrittenIsSaidSo) {
  // The folder takes new files, but the name is a folder itself.
  std::filesystem::create_directory(at("taken.bmp"));
  rt::Window* w = Open();
  ASSERT_NE(w, nullptr);
  desk.type(w, "?FILENAME", at("taken.bmp"));
  desk.click(w, "?OK");
  // Unlike the refused names in the cases above, this one gets past the window, which closes; the
  // error comes from writing the picture.
  EXPECT_EQ(desk.window(kWindow), nullptr);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].caption, "Error Saving File");
  EXPECT_EQ(desk.asked()[0].text, "Is a directory");
}

TEST_F(SaveImage, CopyToClipboardRedrawsAsAsked) {
  struct Case {
    const std::uint8_t* redraw;
    const char* first;
  };
  const std::uint8_t one = 1, zero = 0;
  for (Case c : {Case{nullptr, "DrawMode=3"}, Case{&one, "DrawMode=2"}, Case{&zero, "DrawMode=3"}}) {
    std::size_t copies = desk.clipboardCopies().size();
    OnGraphThread([&] { GK_COPYTOCLIPBOARD(kGraph, c.redraw); });
    EXPECT_EQ(DrawModes(), (std::vector<std::string>{c.first, "DrawMode=4"}));
    ASSERT_EQ(desk.clipboardCopies().size(), copies + 1);
    EXPECT_EQ(desk.clipboardCopies().back().size(), 5u);
  }
}
