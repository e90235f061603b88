// How the backend's windows take turns at the front, as desktop windows do:
// a window held by a dialog hands the keyboard to the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <memory>
#include <string>

#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/window.h"
#include "tests/qt_common/gestures.h"
#include "tests/qt_common/qt_app.h"

using namespace rt;

namespace {

class WindowManners : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = missingDesktop(); !why.empty()) GTEST_SKIP() << why;
    app();
    backend_ = std::make_unique<qtb::QtBackend>();
  }
  void start(Procedure proc) {
    rt::start(std::move(proc));
    backend().settle();
  }
  // Waits a little for the platform to make `w` the active window.
  bool becomesActive(QWidget* w) {
    for (int i = 0; i < 50 && QApplication::activeWindow() != w; ++i) {
      QTest::qWait(10);
      backend().settle();
    }
    return QApplication::activeWindow() == w;
  }
  qtb::QtBackend& backend() { return *backend_; }
  std::unique_ptr<qtb::QtBackend> backend_;
};

}  // namespace

TEST_F(WindowManners, AWindowAMessageBoxHoldsHandsTheActivationToTheBox) {
  int answer = 0;
  start([&] {
    WindowDef d;
    d.title = "Holding";
    Window w(d);
    w.open();
    answer = message("Are you sure you want to cancel?", "Update Cancelled", Icon::Question,
                     BUTTON_YES | BUTTON_NO, BUTTON_NO);
  });
  qtb::WindowView* parent = backend().viewByTitle("Holding");
  QMessageBox* box = qtgesture::visibleMessageBox();
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(box, nullptr);
  box->activateWindow();
  // Wayland's compositor alone activates, and only for a seat's keyboard.
  if (!becomesActive(box) && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    GTEST_SKIP() << "the compositor activates no window (a headless weston has no seat)";
  ASSERT_TRUE(becomesActive(box));

  // A click on the window behind the box: the desktop activates that
  // window, as the platform does here.
  parent->windowHandle()->requestActivate();
  EXPECT_TRUE(becomesActive(box)) << "the box takes the activation back, so the keys reach it";
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_TRUE(box->isAncestorOf(QApplication::focusWidget())) << "the keyboard is the box's";
  QTest::keyClick(box, Qt::Key_Return);
  backend().settle();
  EXPECT_EQ(answer, BUTTON_NO);
}
