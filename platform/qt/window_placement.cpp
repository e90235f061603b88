#include "platform/qt/window_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "platform/qt/qt_backend.h"

namespace qtb {

WindowPlacement::WindowPlacement(QWidget& window, std::function<void()> report)
    : window_(window), report_(std::move(report)) {}

void WindowPlacement::place(QPoint at, bool shown) {
  window_.move(at);
  // Before the window manager framed the window, its frame is unknown and
  // the move placed the bare window; it is moved again once framed.
  at_ = at;
  bool wait = QGuiApplication::platformName() == QLatin1String("xcb") && (!shown || !framed());
  stage_ = wait ? Stage::Waiting : Stage::Placed;
  if (wait) look(0);
}

QPoint WindowPlacement::centred(QSize total) const {
  QRect over;
  QWindow* handle = window_.windowHandle();
  if (QWindow* p = handle ? handle->transientParent() : nullptr) over = p->frameGeometry();
  else if (QScreen* s = QGuiApplication::primaryScreen()) over = s->availableGeometry();
  QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : over;
  // A box bigger than the window it came from is centred on the screen.
  if (total.width() > over.width() || total.height() > over.height()) over = screen;
  QPoint at = over.center() - QPoint(total.width() / 2, total.height() / 2);
  return {std::max(at.x(), screen.left()), std::max(at.y(), screen.top())};
}

QMargins WindowPlacement::frame() const {
  // As the window manager has it now. The widget's own pos() and
  // frameGeometry() keep the frame Qt read first until the window next
  // changes place or size, which a window framed in place never does.
  QWindow* handle = window_.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

bool WindowPlacement::framed() const {
  // While the window manager reparents a window its frame reads as anything:
  // 1 x 1 at times, or one that holds the window at its top left corner
  // before the window is moved in under the title bar. A frame is there
  // once it holds the window with a border or title bar round it.
  QMargins m = frame();
  bool holds = m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
  return holds && m.top() + m.bottom() > 0 && (m.left() > 0 || m.top() > 0);
}

void WindowPlacement::settle() {
  // Until the frame is seen a move is the window manager's, not the user's.
  if (stage_ != Stage::Waiting || QtBackend::syncing() || !framed()) return;
  // A maximised window stays where the window manager put it.
  if (window_.isMaximized() || window_.isMinimized()) {
    stage_ = Stage::Placed;
    report_();
    return;
  }
  // Where the frame stands, as Qt has it, may still be only what was asked
  // for: the frame is put there once more, for the window manager to act on
  // whatever it did meanwhile. Its move events tell the model.
  stage_ = Stage::Framed;
  putFrame(0);
}

void WindowPlacement::putFrame(int tries) {
  // Qt may believe the window stands where it was asked to be, and a move
  // to where Qt thinks it is asks the window manager nothing: a step aside
  // first makes both moves real. The window goes where the frame, as it
  // is now, leaves it.
  QPoint at = at_ + QPoint(frame().left(), frame().top());
  window_.setGeometry(QRect(at + QPoint(1, 0), window_.size()));
  window_.setGeometry(QRect(at, window_.size()));
  // Framed and Placed differ in nothing the window does; a later place may
  // have moved the stage on already.
  auto done = [this] {
    if (stage_ == Stage::Framed) stage_ = Stage::Placed;
  };
  // A window manager still busy placing the window may pass over a move:
  // it is made again a little later, unless the user has the window.
  if (tries >= 2) return done();
  QTimer::singleShot(150 * (tries + 1), &window_, [this, tries, done] {
    if (window_.isMaximized() || window_.isMinimized() || QApplication::mouseButtons()) return done();
    putFrame(tries + 1);
  });
}

void WindowPlacement::look(int tries) {
  // The frame may come after the last event the window gets: look again in
  // a little while, for a few seconds at most.
  QTimer::singleShot(50, &window_, [this, tries] {
    settle();
    if (stage_ != Stage::Waiting) return;
    if (tries >= 60) {
      // No frame came (no window manager, or one that draws none): the
      // window stands where it was put, and the user's moves and sizes
      // reach the program from now on.
      stage_ = Stage::Placed;
      report_();
      return;
    }
    // Qt reads the frame again only when the window is configured: a step
    // aside and back makes it look.
    if (window_.isVisible() && tries % 4 == 3) {
      window_.move(at_ + QPoint(1, 0));
      window_.move(at_);
    }
    look(tries + 1);
  });
}

}  // namespace qtb
