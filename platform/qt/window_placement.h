// Where a runtime window stands on an X desktop. The model gives the place
// of the window's frame (title bar and borders included), but until the
// window manager has framed the window a move places the bare window, and
// nothing tells the program when the frame comes. So a window's placing
// goes through three stages, and these move it on:
//
//   any     -> Waiting  [place, on X, a window not shown before or not
//                        framed yet: the bare window is moved there, and
//                        looked at every 50 ms]
//   any     -> Placed   [place, any other window: moved, frame and all]
//   Waiting -> Framed   [an event of the window, or a look, finds a frame
//                        round it: the frame is put at the place asked for,
//                        and put there again 150 and 450 ms later]
//   Waiting -> Placed   [that frame comes while the window is maximised or
//                        minimised: it stays where the window manager has it]
//   Waiting -> Placed   [no frame after 3 s (no window manager, or one that
//                        draws none): the window stays where it was put]
//   Framed  -> Placed   [the last of those puttings; sooner, when the window
//                        is maximised or minimised or the user holds a mouse
//                        button by then]
//
// While Waiting a move or resize is the window manager's, and the model
// hears of neither. Framed and Placed, the window's moves tell the model
// where it is, those of the frame's puttings too. Off X (the offscreen
// tests) every place is Placed at once.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

#include <functional>

class QWidget;

namespace qtb {

class WindowPlacement {
 public:
  // `report` tells the model where the window is and how big, as the
  // view's reportSize does; it is called when Waiting ends without a frame
  // to put.
  WindowPlacement(QWidget& window, std::function<void()> report);

  // Puts the frame's top left corner at `at` (screen pixels). `shown`: the
  // window has been shown before.
  void place(QPoint at, bool shown);
  // Where a window of `total` pixels goes when its definition leaves the
  // place open: centred over the window it was opened from, or on the
  // screen, and never above or left of the screen.
  QPoint centred(QSize total) const;
  // Whichever event of the window first sees the frame settles the place:
  // the window manager may frame a window without moving it, so no move
  // event need say so.
  void settle();
  // A move now is the window manager's, not the user's.
  bool waiting() const { return stage_ == Stage::Waiting; }
  // Round the window, as the window manager has it now.
  QMargins frame() const;

 private:
  enum class Stage { Placed, Waiting, Framed };
  bool framed() const;
  void look(int tries);
  void putFrame(int tries);

  QWidget& window_;
  std::function<void()> report_;
  QPoint at_;  // where the frame should stand
  Stage stage_ = Stage::Placed;
};

}  // namespace qtb
