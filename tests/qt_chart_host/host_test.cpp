// A program of its own on real windows (qtb::runWithWindows): its body runs
// to its end whatever windows come and go meanwhile -- a message box with no
// window under it, a window opened and closed -- and not only until the
// last window on the screen closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "chart/qngkwrap.hpp"
#include "platform/qt/host.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/window.h"
#include "../qt_common/qt_app.h"

namespace {

struct Case {
  const char* what;
  std::function<void()> comesAndGoes;
};

// Answers every box that comes up, as the user would.
void AnswerBoxes(QTimer& t) {
  t.setInterval(20);
  QObject::connect(&t, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  t.start();
}

}  // namespace

TEST(RunWithWindows, TheBodyRunsToItsEndWhateverWindowsComeAndGo) {
  app();
  const Case cases[] = {
      {"a library message with no window open", [] { GK_ADDDATA(1, nullptr, nullptr, "5"); }},
      {"a message box of the host's own", [] { rt::message("Hello", "Host"); }},
      {"a window opened and closed",
       [] {
         rt::WindowDef def;
         def.title = "Brief";
         rt::Window w(def);
         w.open();
         w.close();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTimer answer;
    AnswerBoxes(answer);
    bool reachedTheEnd = false;
    int code = qtb::runWithWindows(
        [&] {
          c.comesAndGoes();
          // The host goes on, and waits for something of its own.
          rt::message("Still here", "Host");
          reachedTheEnd = true;
        },
        "host_test");
    EXPECT_TRUE(reachedTheEnd) << "the program ended in the middle of the host's code";
    EXPECT_EQ(code, 0);
  }
}
