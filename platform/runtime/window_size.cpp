// A window's size and place as the procedure and the user change them (move,
// maximize, minimize) and the size events each change raises.
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"

namespace rt {

void Window::sizeEvent(int event) {
  if (!sizeEventsOff_) post(event);
}

void Window::move(int x, int y, int w, int h) {
  bool sized = (w >= 0 && w != w_) || (h >= 0 && h != h_);
  bool moved = (x >= 0 && x != x_) || (y >= 0 && y != y_);
  if (x >= 0) x_ = x;
  if (y >= 0) y_ = y;
  if (w >= 0) w_ = w;
  if (h >= 0) h_ = h;
  if (!maximized_ && !minimized_) {
    nx_ = x_;
    ny_ = y_;
    nw_ = w_;
    nh_ = h_;
  }
  touch();
  if (moved) sizeEvent(EVENT_MOVED);
  if (sized) sizeEvent(EVENT_SIZED);
}

namespace {
int gScreenW = 1024, gScreenH = 720;  // dialog units; a backend may set it
}

void Window::setMaximized(bool on) {
  if (on == maximized_) return;
  if (on) {
    nx_ = x_;
    ny_ = y_;
    nw_ = w_;
    nh_ = h_;
    maximized_ = true;
    minimized_ = false;
    x_ = y_ = 0;
    w_ = gScreenW;
    h_ = gScreenH;
    sizeEvent(EVENT_MAXIMIZED);
  } else {
    maximized_ = false;
    x_ = nx_;
    y_ = ny_;
    w_ = nw_;
    h_ = nh_;
    sizeEvent(EVENT_RESTORED);
  }
  sizeEvent(EVENT_SIZED);
  touch();
}

void Window::setMinimized(bool on) {
  if (on == minimized_) return;
  minimized_ = on;
  sizeEvent(on ? EVENT_ICONIZED : EVENT_RESTORED);
  touch();
}

void setScreenSize(int w, int h) {
  gScreenW = w;
  gScreenH = h;
}

}  // namespace rt
