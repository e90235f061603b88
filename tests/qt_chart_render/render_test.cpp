// qngkwrap-render against the screen: every graph of a gallery (each graph
// type, in its styles) stored in a graph file, drawn by the command in every
// format, read back as pixels and held against the graph control's widget
// showing the same graph (RMSE of the colour channels, 0 to 1). PNG and BMP
// are read by QImage, SVG through rsvg-convert, PDF through pdftoppm, and the
// metafile as the printout reads it: libwmf's player, painting with Qt.
//
// Also the command's refusals: a missing file, graph or format.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/qngkwrap.hpp"
#include "platform/qt/graph_view.h"
#include "platform/report/metafile_player.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"
#include "tests/chart/chart_fixture.h"
#include "tests/common/temp_folder.h"
#include "tests/qt_graph_output/picture_fixture.h"
#include "tests/qt_graph_output/sample_drawing.h"

using namespace charttest;

namespace {

constexpr int kWidth = 480, kHeight = 300;
// The raster formats are the screen's own drawing, pixel for pixel. The
// vector formats come back through another rasterizer (rsvg, poppler,
// libwmf's player painting with Qt) whose text hinting and edge
// antialiasing differ from Qt's on the screen, even after the blur below:
// measured at at most 0.015 (SVG), 0.016 (PDF) and 0.015 (WMF) on the
// gallery, in the order of the formats below.
constexpr double kMaxRmse[] = {0.02, 0.02, 0.02, 0.02, 0.017};

struct GalleryGraph {
  std::string name;
  int type, style;
};

// Each graph type, and the styles that draw most differently.
const std::vector<GalleryGraph> kGallery = {
    {"2D Pie", 1, 0},         {"2D Pie percent labels", 1, 4}, {"3D Pie", 2, 2},
    {"2D Bar", 3, 0},         {"2D Bar horizontal stacked", 3, 3}, {"3D Bar", 4, 0},
    {"3D Bar Z-clustered", 4, 6}, {"Gantt", 5, 1},          {"Line", 6, 4},
    {"Line symbols and sticks", 6, 3}, {"Log/Line", 7, 5},  {"2D Area", 8, 0},
    {"2D Area percentage", 8, 2}, {"Scatter", 9, 3},        {"Polar", 10, 4},
    {"Hi-Low-Close", 11, 0},  {"Bubble", 12, 0},            {"Tape", 13, 0},
    {"3D Area", 14, 1},
};

std::vector<Row> GalleryRows(const GalleryGraph& g) {
  std::vector<Row> rows;
  const int sets = g.type <= 2 ? 1 : 3;
  for (int s = 1; s <= sets; ++s)
    for (int p = 1; p <= 6; ++p) rows.push_back({1, s, p, std::to_string(10 + (s * 7 + p * 13) % 29)});
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
  for (int p = 1; p <= 6; ++p) rows.push_back({2, 0, p, months[p - 1]});
  for (int s = 1; s <= sets; ++s) rows.push_back({3, s, 0, "Series " + std::to_string(s)});
  rows.push_back({8, 0, 0, g.name});
  rows.push_back({9, 0, 0, std::to_string(g.style)});
  rows.push_back({10, 0, 0, std::to_string(g.type)});
  rows.push_back({11, 0, 0, "1"});
  rows.push_back({39, 0, 0, g.name});
  rows.push_back({40, 0, 0, "Sales"});
  rows.push_back({41, 0, 0, "Month"});
  return rows;
}

// A 3 x 3 box blur: each rasterizer antialiases edges and text its own way
// (rsvg, poppler and libwmf's player through Qt each put an edge's grey on
// another pixel), which is no difference of the drawing. What the blur
// keeps is where the shapes, colours and texts are.
QImage Blurred(const QImage& in) {
  QImage src = in.convertToFormat(QImage::Format_RGB32);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= src.width() || yy >= src.height()) continue;
          QRgb p = src.pixel(xx, yy);
          r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
      out.setPixel(x, y, qRgb(r / n, g / n, b / n));
    }
  return out;
}

double Rmse(const QImage& a, const QImage& b) {
  QImage sa = Blurred(a), sb = Blurred(b);
  if (sa.size() != sb.size()) return 1;
  double sum = 0;
  for (int y = 0; y < sa.height(); ++y)
    for (int x = 0; x < sa.width(); ++x) {
      QRgb pa = sa.pixel(x, y), pb = sb.pixel(x, y);
      for (int d : {qRed(pa) - qRed(pb), qGreen(pa) - qGreen(pb), qBlue(pa) - qBlue(pb)}) sum += double(d) * d;
    }
  return std::sqrt(sum / (3.0 * sa.width() * sa.height())) / 255.0;
}

// Runs a program; its exit code, -1 when it did not run; its standard error.
int RunProgram(const QString& program, const QStringList& args, QString* said = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return -1;
  if (said) *said = QString::fromLocal8Bit(p.readAllStandardError());
  return p.exitCode();
}

class RenderCommand : public ChartTest {
 protected:
  static constexpr int kGraph = 1;

  RenderCommand() {
    guiApp();
    desk.start([this] {
      rt::WindowDef def;
      def.title = "Gallery";
      def.controls.push_back(rt::control(rt::ControlKind::Graph, "?GRAPH", "", 0, 0, 225, 135));
      rt::Window w(def);
      w.open();
      while (w.accept())
        if (w.event() == rt::EVENT_USER && job_) std::exchange(job_, nullptr)();
    });
    window_ = desk.window("Gallery");
  }

  void OnWindowThread(std::function<void()> job) {
    job_ = std::move(job);
    window_->post(rt::EVENT_USER);
    desk.settle();
  }

  // The graph as the graph control's widget paints it on the screen.
  QImage OnScreen(GraphDataQueue& q) {
    OnWindowThread([&] { GK_DISPLAYGRAPH(kGraph, &q); });
    std::shared_ptr<graph::GraphModel> model(rt::graphModel(*window_, kGraph), [](graph::GraphModel*) {});
    qtb::GraphView view(window_->id(), kGraph, model);
    view.resize(kWidth, kHeight);
    view.sync();
    return view.grab().toImage();
  }

  // The rendered file as pixels, converted the way its format is read.
  QImage Pixels(const std::string& file, const std::string& format, QString* why) {
    const QString path = QString::fromStdString(file);
    if (format == "png" || format == "bmp") return QImage(path);
    if (format == "svg") {
      if (RunProgram("rsvg-convert", {"-w", QString::number(kWidth), "-h", QString::number(kHeight), "-b", "white", "-o",
                               path + ".png", path}) != 0)
        *why = "rsvg-convert failed";
      return QImage(path + ".png");
    }
    if (format == "pdf") {
      if (RunProgram("pdftoppm", {"-r", "96", "-png", "-singlefile", path, path}) != 0) *why = "pdftoppm failed";
      return QImage(path + ".png").scaled(kWidth, kHeight);
    }
    QFile wmf(path);
    if (!wmf.open(QIODevice::ReadOnly)) {
      *why = "no metafile";
      return {};
    }
    const QByteArray bytes = wmf.readAll();
    QImage out(kWidth, kHeight, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    if (!report::drawMetafile(painter, QRectF(0, 0, kWidth, kHeight), std::string_view(bytes.constData(), bytes.size())))
      *why = "the player did not read the metafile";
    return out;
  }

  std::string at(const std::string& name) const { return (folder.path() / name).string(); }

  TempFolder folder{"render"};
  rt::Window* window_ = nullptr;
  std::function<void()> job_;
};

}  // namespace

TEST_F(RenderCommand, EveryGalleryGraphInEveryFormatLooksAsOnTheScreen) {
  const std::string file = at("gallery.gph");
  std::vector<std::int32_t> ids;
  for (const GalleryGraph& g : kGallery) {
    GraphDataQueue q;
    Fill(q, GalleryRows(g));
    std::int32_t id = -1;
    char path[255];
    rt::setString(path, sizeof path, file);
    OnWindowThread([&] { GK_SAVEGRAPH(path, &id, &q, nullptr, ""); });
    ASSERT_GT(id, 0) << g.name << ": not stored";
    ids.push_back(id);
  }
  ASSERT_TRUE(Messages().empty());
  double worst[5] = {};
  const char* formats[] = {"png", "bmp", "svg", "pdf", "wmf"};
  for (std::size_t n = 0; n < kGallery.size(); ++n) {
    const GalleryGraph& g = kGallery[n];
    GraphDataQueue stored;
    GK_LOADGRAPH(ids[n], &stored, file.c_str());
    const QImage screen = OnScreen(stored);
    ASSERT_EQ(screen.size(), QSize(kWidth, kHeight));
    for (int f = 0; f < 5; ++f) {
      SCOPED_TRACE(g.name + " as " + formats[f]);
      const std::string out = at("g" + std::to_string(n) + "." + formats[f]);
      // By name for the first half of the gallery, by id for the rest.
      const QString which = n % 2 ? QString::number(ids[n]) : QString::fromStdString(g.name);
      QString said;
      ASSERT_EQ(RunProgram(QNGKWRAP_RENDER,
                    {QString::fromStdString(file), which, QString::fromStdString(out), "--size",
                     QString("%1x%2").arg(kWidth).arg(kHeight)},
                    &said),
                0)
          << said.toStdString();
      QString why;
      const QImage picture = Pixels(out, formats[f], &why);
      ASSERT_FALSE(picture.isNull()) << why.toStdString();
      ASSERT_EQ(picture.size(), screen.size());
      const double rmse = Rmse(picture, screen);
      worst[f] = std::max(worst[f], rmse);
      EXPECT_LE(rmse, kMaxRmse[f]);
    }
  }
  for (int f = 0; f < 5; ++f) std::printf("worst RMSE %s: %.4f\n", formats[f], worst[f]);
}

TEST_F(RenderCommand, SaysWhyNothingWasDrawn) {
  const std::string file = at("one.gph");
  GraphDataQueue q;
  Fill(q, GalleryRows(kGallery[3]));
  std::int32_t id = -1;
  char path[255];
  rt::setString(path, sizeof path, file);
  OnWindowThread([&] { GK_SAVEGRAPH(path, &id, &q, nullptr, ""); });
  ASSERT_EQ(id, 1);
  struct Case {
    QStringList args;
    int code;
    const char* says;
  };
  const QString out = QString::fromStdString(at("out.png"));
  const Case cases[] = {
      {{QString::fromStdString(at("missing.gph")), "1", out}, 1, "File Not Found"},
      {{QString::fromStdString(file), "2", out}, 1, "Graph Not Found"},
      {{QString::fromStdString(file), "Nothing Of That Name", out}, 1, "Graph Not Found"},
      {{QString::fromStdString(file), "1", QString::fromStdString(at("out.gif"))}, 1, "Unknown Picture Format"},
      {{QString::fromStdString(file), "1", out, "--size", "0x10"}, 2, "--size"},
      {{QString::fromStdString(file), "1"}, 2, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString said;
    EXPECT_EQ(RunProgram(QNGKWRAP_RENDER, c.args, &said), c.code);
    EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
    EXPECT_FALSE(QFile::exists(out)) << "a refused render left a picture";
  }
}
