// The desktop clipboard under X: a picture copied from a procedure's thread
// is read by another program on the same display (xclip), in each form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>

#include <cstdlib>

#include "chart/qngkwrap.hpp"
#include "platform/graph_output/picture_copy.h"
#include "platform/qt/qt_backend.h"
#include "platform/runtime/window.h"
#include "tests/qt_graph_output/sample_drawing.h"

namespace {

// The real X display that the test script starts (or the developer's).
QApplication* x11App() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "xcb");
    static int argc = 1;
    static char name[] = "test_qt_x11_clipboard";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return app;
}

// Runs xclip while this process goes on answering the display: the
// clipboard's owner hands its contents over itself.
QByteArray xclip(const QStringList& args) {
  QProcess p;
  p.start("xclip", QStringList{"-selection", "clipboard", "-o"} + args);
  // A minute bounds only a failure: a loaded machine can take seconds to
  // start xclip, and what it printed by a shorter limit was taken as all.
  QDeadlineTimer limit(60000);
  while (!p.waitForFinished(10) && !limit.hasExpired()) QCoreApplication::processEvents();
  EXPECT_EQ(p.state(), QProcess::NotRunning) << "xclip " << args.join(' ').toStdString() << " did not end";
  return p.readAllStandardOutput();
}

}  // namespace

TEST(X11Clipboard, AnotherProgramReadsTheCopiedPicture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
  x11App();
  qtb::QtBackend backend;
  rt::start([] { graph::copyPicture(QSize(300, 200), sampleDrawing); });
  backend.wake();
  backend.settle();
  QString targets = QString::fromUtf8(xclip({"-t", "TARGETS"}));
  for (const char* type : {graph::kPngType, graph::kBmpType, graph::kSvgType, graph::kWmfType})
    EXPECT_TRUE(targets.split('\n').contains(type)) << type << " not in " << targets.toStdString();
  QImage png = QImage::fromData(xclip({"-t", "image/png"}), "PNG");
  EXPECT_EQ(png.size(), QSize(300, 200));
  QByteArray wmf = xclip({"-t", graph::kWmfType});
  EXPECT_TRUE(wmf.startsWith(QByteArray::fromHex("d7cdc69a")));
  QByteArray svg = xclip({"-t", graph::kSvgType});
  EXPECT_TRUE(svg.contains("<svg width=\"300\" height=\"200\"")) << svg.left(300).toStdString();
}

TEST(X11Clipboard, GkCopyToClipboardOffersTheGraphToOtherPrograms) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
  x11App();
  qtb::QtBackend backend;
  rt::start([] {
    rt::WindowDef d;
    d.title = "Graph";
    d.w = 200;
    d.h = 120;
    d.controls = {rt::control(rt::ControlKind::Graph, "?GRAPH", "", 0, 0, 200, 120)};
    rt::Window w(d);
    w.open();
    for (auto [name, value] : {std::pair{"NumSets", "1"}, {"NumPoints", "3"}, {"GraphType", "3"},
                               {"GraphTitle", "Sales"}, {"GraphData", "30"}})
      w.setGraphProperty(1, name, value);
    GK_COPYTOCLIPBOARD(1, nullptr);
    while (w.accept()) {
    }
  });
  backend.wake();
  backend.settle();
  QString targets = QString::fromUtf8(xclip({"-t", "TARGETS"}));
  for (const char* type : {graph::kPngType, graph::kBmpType, graph::kSvgType, graph::kWmfType})
    EXPECT_TRUE(targets.split('\n').contains(type)) << type << " not in " << targets.toStdString();
  QImage png = QImage::fromData(xclip({"-t", "image/png"}), "PNG");
  EXPECT_FALSE(png.isNull());
  EXPECT_GT(png.width(), 100);
}
