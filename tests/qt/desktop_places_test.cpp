// A window's place in RKDEMO.INI after a session on this desktop: where the
// platform tells places (X11, offscreen) the place the window had is saved;
// where it never does (Wayland, run in the headless weston of
// scripts/test.sh), the place another session saved stays and only the
// size is the window's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/window_position.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/events.h"
#include "platform/runtime/ini.h"
#include "platform/runtime/window.h"
#include "tests/qt_common/qt_app.h"

using namespace rt;
namespace fs = std::filesystem;

namespace {

class PlacesOnTheDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = missingDesktop(); !why.empty()) GTEST_SKIP() << why;
    app();
    dir_ = fs::temp_directory_path() / ("places-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "vantor-demo");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldConfig_ = old ? old : "";
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    backend_ = std::make_unique<qtb::QtBackend>();
  }
  void TearDown() override {
    backend_.reset();
    if (dir_.empty()) return;
    if (oldConfig_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    fs::remove_all(dir_);
  }
  fs::path ini() const { return dir_ / "vantor-demo" / "RKDEMO.INI"; }
  std::string readIni() const {
    std::ifstream in(ini());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  std::string oldConfig_;
  std::unique_ptr<qtb::QtBackend> backend_;
};

}  // namespace

TEST_F(PlacesOnTheDesktop, ASessionSavesOnlyThePlacesTheDesktopTold) {
  // What an X11 session left.
  std::ofstream(ini()) << "[Main]\r\nMaximize=No\r\nXPosit=50\r\nYPosit=60\r\nWidth=300\r\nHeight=150\r\n";
  int modelX = 0, modelY = 0;
  bool closed = false;
  rt::start([&] {
    WindowDef d;
    d.title = "Placed";
    d.w = 200;
    d.h = 100;
    d.resizable = true;
    Window w(d);
    w.open();
    RestoreWindowPosition("RKDEMO.INI", "Main");
    while (w.accept())
      if (w.event() == EVENT_CLOSEWINDOW) {
        modelX = w.normalX();
        modelY = w.normalY();
        SaveWindowPosition("RKDEMO.INI", "Main");
      }
    closed = true;
  });
  qtb::WindowView* v = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        backend_->settle();
        return (v = backend_->viewByTitle("Placed")) != nullptr;
      },
      60000);
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 30; ++i) {
    QTest::qWait(10);
    backend_->settle();
  }
  // The user moves it (where a desktop lets a program see that) and makes
  // it bigger, then closes it with its close box.
  v->move(v->pos() + QPoint(30, 20));
  v->resize(v->size() + QSize(40, 20));
  for (int i = 0; i < 30; ++i) {
    QTest::qWait(10);
    backend_->settle();
  }
  v->close();
  (void)QTest::qWaitFor(
      [&] {
        backend_->settle();
        return closed;
      },
      60000);
  ASSERT_TRUE(closed);
  std::cout << "RKDEMO.INI after a session on " << QGuiApplication::platformName().toStdString() << ":\n"
            << readIni() << std::endl;
  std::string x = getIni("Main", "XPosit", "?", "RKDEMO.INI"), y = getIni("Main", "YPosit", "?", "RKDEMO.INI");
  if (backend_->knowsWindowPlaces()) {
    EXPECT_EQ(x, std::to_string(modelX)) << "the place the window had";
    EXPECT_EQ(y, std::to_string(modelY));
    EXPECT_NE(x, "50") << "moved by the user";
  } else {
    EXPECT_EQ(x, "50") << "the X11 session's place stays";
    EXPECT_EQ(y, "60");
  }
  EXPECT_NE(getIni("Main", "Width", "?", "RKDEMO.INI"), "300") << "the size is this session's";
  EXPECT_EQ(getIni("Main", "Maximize", "?", "RKDEMO.INI"), "No");
}
