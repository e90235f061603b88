// The boxes and dialogs a window opens, as the desktop sees them: each a
// dialog transient for its window, with its caption and the same frame as
// a plain dialog of this Qt. Run offscreen and, in the headless weston of
// scripts/test.sh, on Wayland, where a box made a sheet came up bare at the
// screen's edge.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/file_dialog.h"
#include "platform/runtime/font_dialog.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/window.h"
#include "tests/qt_common/qt_app.h"

using namespace rt;

namespace {

class DialogsOnTheDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = missingDesktop(); !why.empty()) GTEST_SKIP() << why;
    app();
    backend_ = std::make_unique<qtb::QtBackend>();
  }
  // The visible dialog that is not one of the runtime's windows.
  static QDialog* shownDialog() {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(t); d && d->isVisible()) return d;
    return nullptr;
  }
  // Waits for the platform to frame a shown window (Wayland's decorations
  // come with its first configure).
  static QMargins frameOf(QWidget* w) {
    if (qgetenv("VANTOR_TEST_QPA") == "wayland")
      (void)QTest::qWaitFor([&] { return !w->windowHandle()->frameMargins().isNull(); }, 60000);
    return w->windowHandle()->frameMargins();
  }
  std::unique_ptr<qtb::QtBackend> backend_;
};

}  // namespace

TEST_F(DialogsOnTheDesktop, EachIsADialogTransientForItsWindowFramedAsAPlainOne) {
  struct Case {
    const char* name;
    const char* caption;
    std::function<void()> ask;  // opens it from the window's thread
  };
  const Case cases[] = {
      {"message box", "Confirm Delete",
       [] { message("Delete this recipe?", "Confirm Delete", Icon::Question, BUTTON_YES | BUTTON_NO, BUTTON_NO); }},
      {"file dialog", "Open Graph File",
       [] {
         std::string name;
         fileDialog("Open Graph File", name, "Graph files|*.gkd", false);
       }},
      {"font dialog", "Graph Font",
       [] {
         Font f{"Arial", 10, 0};
         fontDialog("Graph Font", f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A program runs once: each case is a program of its own.
    backend_.reset();
    backend_ = std::make_unique<qtb::QtBackend>();
    bool answered = false;
    rt::start([&] {
      WindowDef d;
      d.title = "Holding";
      d.w = 300;
      d.h = 150;
      Window w(d);
      w.open();
      c.ask();
      answered = true;
    });
    qtb::WindowView* window = nullptr;
    QDialog* dialog = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          backend_->settle();
          window = backend_->viewByTitle("Holding");
          dialog = shownDialog();
          return window && dialog;
        },
        60000);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowType(), Qt::Dialog) << "not a sheet, which Wayland shows bare";
    EXPECT_EQ(dialog->windowHandle()->transientParent(), window->windowHandle());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal) << "the other threads' windows go on";
    EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.caption));

    // A plain box of this Qt over the same window, as the desktop frames it.
    auto* plain = new QMessageBox(QMessageBox::Information, QStringLiteral("Plain"), QStringLiteral("Plain"),
                                  QMessageBox::Ok, window);
    plain->show();
    QMargins expected = frameOf(plain);
    delete plain;
    EXPECT_EQ(frameOf(dialog), expected) << "framed (title bar, borders) like a plain dialog";

    QTest::keyClick(dialog, Qt::Key_Escape);
    (void)QTest::qWaitFor(
        [&] {
          backend_->settle();
          return answered;
        },
        60000);
    EXPECT_TRUE(answered) << "Escape closes it and the window's procedure goes on";
    backend_->settle();
  }
}
