// Windows that do not hide each other: a second copy of a window opened
// where the first stands opens a step down and to the right.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/cascade.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"
#include "tests/qt_common/qt_app.h"

namespace {

// The wanted place is tried first and moved 24 pixels right and down while a copy stands on it, so
// copies at 100 and 124 give 148. In the moved-away case the copy at 124 is ignored, since the
// wanted place itself is free.
TEST(Cascade, StepsAwayFromEveryCopyInTheWay) {
  const QRect screen(0, 0, 1000, 800);
  const QSize size(300, 200);
  struct Case {
    const char* what;
    QPoint at;
    std::vector<QPoint> copies;
    QPoint expected;
  };
  for (const Case& c : {
           // The 300x200 size matters only in the last case: 690 + 24 + 300 is 1014, past the 1000
           // wide screen, and 590 + 24 + 200 is 814, past its 800 height.
           Case{"no copy open", {100, 100}, {}, {100, 100}},
           Case{"a copy elsewhere", {100, 100}, {{400, 300}}, {100, 100}},
           Case{"a copy at the place", {100, 100}, {{100, 100}}, {124, 124}},
           Case{"a copy a pixel off, as window managers round", {100, 100}, {{101, 100}}, {124, 124}},
           Case{"two copies cascaded already", {100, 100}, {{100, 100}, {124, 124}}, {148, 148}},
           Case{"the first copy moved away", {100, 100}, {{500, 100}, {124, 124}}, {100, 100}},
           Case{"at the screen's edge the cascade starts again at the top left",
                {690, 590},
                {{690, 590}},
                {0, 0}},
       })
    EXPECT_EQ(qtb::cascadeFrom(c.at, size, c.copies, 24, screen), c.expected) << c.what;
}

TEST(Cascade, ASecondCopyOfAWindowOpensOffsetFromTheFirst) {
  app();
  qtb::QtBackend backend;
  rt::WindowDef d;
  d.title = "Copies";
  d.x = 20;
  d.y = 20;
  d.w = 100;
  d.h = 60;
  // The definition is captured by value, so both windows ask for the same place, 20, 20.
  auto copy = [d] {
    rt::Window w(d);
    w.open();
    while (w.accept()) {
    }
  };
  rt::start(copy);
  // The first window must be on screen before the second starts, or there would be no copy to step
  // away from.
  backend.settle();
  rt::start(copy);
  backend.settle();
  std::vector<qtb::WindowView*> views;
  for (rt::Window* w : rt::openWindows())
    if (qtb::WindowView* v = backend.view(w->id())) views.push_back(v);
  ASSERT_EQ(views.size(), 2u);
  QPoint first = views[0]->pos(), second = views[1]->pos();
  EXPECT_GT(second.x(), first.x());
  EXPECT_EQ(second.y() - first.y(), second.x() - first.x()) << "down and right alike";
  // The program learns where the copy stands, and keeps it there.
  rt::Window* model = views[1]->model();
  ASSERT_NE(model, nullptr);
  // The model counts in layout units and the widget in pixels, so the pixel position is converted
  // before comparing.
  EXPECT_EQ(model->x(), views[1]->units().dx(second.x()));
  rt::shutdown();
}

}  // namespace
