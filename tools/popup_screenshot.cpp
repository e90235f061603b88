// Opens the popup controls window under the Qt backend, right-clicks a
// control, opens sub-menus of its popup and saves a picture of the screen.
//   popup_screenshot FILE list|region|button
// Meant for a virtual X display with a window manager.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "exercises/popup_controls.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/input.h"

namespace {

struct Shot {
  int control;                     // right-clicked
  std::vector<QString> openPath;   // headings to open, in order
};

// Opens the sub-menu under `heading` of the popup on top.
void openSubMenu(const QString& heading) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    if (a->text() != heading) continue;
    menu->setActiveAction(a);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(menu, &right);
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: popup_screenshot FILE list|region|button\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  const std::string which = argv[2];
  Shot shot{8, {"List &Insert", "Ins Sub2"}};
  if (which == "region") shot = Shot{24, {"Region1 &Sub Menu"}};
  if (which == "button") shot = Shot{1, {}};

  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  qtb::QtBackend backend;
  int failed = 1;

  auto view = [&backend] { return backend.viewByTitle(QStringLiteral("Control Types Supported by Vantor Popup")); };
  QTimer::singleShot(1500, [&] {
    qtb::WindowView* v = view();
    if (!v || !v->model()) return;
    QWidget* wd = v->widget(shot.control);
    QPoint at = wd ? wd->mapToGlobal(QPoint(wd->width() / 3, wd->height() / 3)) : v->mapToGlobal(QPoint(40, 40));
    if (shot.control == 24) at = v->canvas()->mapToGlobal(QPoint(v->canvas()->width() - 90, 20));
    rt::input::rightClick(*v->model(), shot.control, at.x(), at.y());
  });
  int step = 0;
  for (const QString& heading : shot.openPath) QTimer::singleShot(2300 + 500 * step++, [heading] { openSubMenu(heading); });
  QTimer::singleShot(2800 + 500 * step, [&] {
    if (QApplication::activePopupWidget() && QApplication::primaryScreen()->grabWindow(0).save(file)) failed = 0;
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
  });
  QTimer::singleShot(3300 + 500 * step, [&] {
    if (qtb::WindowView* v = view())
      if (rt::Window* w = v->model()) rt::input::closeRequest(*w);
  });
  int code = backend.run(POPUPCONTROLS);
  return failed ? 1 : code;
}
