// The headless backend and test driver: shows nothing, answers modal
// requests through a responder, and performs user gestures by the same path
// the Qt backend uses. One Desk at a time per process.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window_backend.h"

namespace hl {

// One modal request as the program asked it, and what was answered.
struct Asked {
  rt::ModalRequest::Kind kind = rt::ModalRequest::Kind::Message;
  std::string text;
  std::string caption;
  rt::Icon icon = rt::Icon::None;
  int buttons = 0;
  int defaultButton = 0;
  int menu = 0;
  std::vector<rt::MenuEntry> popup;  // popup menu: its entries and where it opened
  std::vector<std::string> items;    // file dialog: its filters
  bool save = false, mayBeNew = false;  // file dialog: what the name may be
  std::string defaultExtension;
  int x = 0, y = 0;
  int thread = 0;
  int answer = 0;
  std::string answerText;
};

struct HelpShown {
  std::string file, topic;
  rt::HelpAction action;
};

class Desk : public rt::Backend {
 public:
  Desk();
  ~Desk() override;
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  // Answers modal requests. Without a responder and without queued answers
  // the default button is answered.
  using Responder = std::function<int(Asked&)>;
  void respond(Responder r) { responder_ = std::move(r); }
  // Answers used in order before the responder is asked.
  void answers(std::vector<int> values);
  const std::vector<Asked>& asked() const { return asked_; }
  void clearAsked() { asked_.clear(); }
  int beeps() const { return beeps_; }
  // Plays a desktop that never tells a window's place.
  void hidePlaces() { placesKnown_ = false; }
  const std::vector<HelpShown>& helps() const { return helps_; }
  struct ProgramRun {
    std::string program;
    std::vector<std::string> args;
  };
  const std::vector<ProgramRun>& programs() const { return programs_; }
  // The exit status every program run and waited for ends with (0 at first).
  void programStatus(int status) { programStatus_ = status; }
  bool busy() const { return busy_; }
  // Every clipboard copy the program made, oldest first.
  const std::vector<std::vector<rt::ClipboardFormat>>& clipboardCopies() const { return copies_; }

  // Program control
  int start(rt::Procedure proc, std::size_t stack = 0);
  // Runs every ready thread until all wait. Returns threads still alive.
  int settle();
  bool finished() const { return rt::finished(); }
  int exitCode() const { return rt::exitCode(); }
  std::string haltText() const { return rt::haltText(); }
  bool halted() const { return halted_; }

  // Windows: the newest open window whose title begins with `title`
  // (any window when empty); nullptr when none.
  rt::Window* window(std::string_view title = "") const;
  std::vector<rt::Window*> windows() const { return rt::openWindows(); }

  // Gestures: each one settles afterwards. Controls by identifier or number.
  void click(rt::Window* w, std::string_view id);
  void click(rt::Window* w, int f);
  void menu(rt::Window* w, std::string_view id) { click(w, id); }
  void type(rt::Window* w, std::string_view id, std::string_view text);
  void selectRow(rt::Window* w, std::string_view id, int row);
  void doubleClick(rt::Window* w, std::string_view id, int row);
  void clickCell(rt::Window* w, std::string_view id, int row, int column);
  void doubleClickCell(rt::Window* w, std::string_view id, int row, int column);
  void choose(rt::Window* w, std::string_view id, int item);
  void press(rt::Window* w, std::string_view id, int keyCode);
  // A key with what came with it: the character typed, or for Ctrl+V the
  // clipboard's text (rt::input::key).
  void press(rt::Window* w, std::string_view id, int keyCode, std::string_view text);
  void scroll(rt::Window* w, std::string_view id, int event);
  void thumb(rt::Window* w, std::string_view id, int position);
  void focus(rt::Window* w, std::string_view id);
  void activate(rt::Window* w);
  void deactivate(rt::Window* w);
  void resize(rt::Window* w, int width, int height);
  void maximize(rt::Window* w, bool on);
  void minimize(rt::Window* w, bool on);
  void close(rt::Window* w);
  void rightClick(rt::Window* w, std::string_view id, int screenX = 100, int screenY = 100);
  void hover(rt::Window* w, std::string_view id, int screenX = 100, int screenY = 100);
  void post(rt::Window* w, int event, int field = 0);
  // The clock the windows' watches look at ticks once (rt::kWatchMs).
  void tick();
  // The looks asked for (a store told of a change, rt::lookSoon), once one
  // comes within `ms`: served as the Qt backend serves them. False when
  // none came.
  bool looksAsked(int ms = 2000);
  // Controls a procedure created have no identifier: these take numbers.
  void type(rt::Window* w, int f, std::string_view text);
  void press(rt::Window* w, int f, int keyCode);
  void choose(rt::Window* w, int f, int item);
  void focus(rt::Window* w, int f);
  // A graph control is laid out at its size in pixels, at 1.5 x 1.625
  // pixels per dialog unit (the Qt backend's own figures without a font);
  // a click at (x, y) of it reports "HotHit" when it lands on a piece.
  void graphSize(rt::Window* w, std::string_view id, int& width, int& height) const;
  void clickGraph(rt::Window* w, std::string_view id, int x, int y);

  // rt::Backend
  void modal(const rt::ModalRequest& request) override;
  void halted(int code, const std::string& text) override;
  void beep() override { ++beeps_; }
  void busyCursor(bool busy) override { busy_ = busy; }
  void help(const std::string& file, const std::string& topic, rt::HelpAction action) override;
  bool runProgram(const std::string& program, const std::vector<std::string>& args) override;
  int runProgramAndWait(const std::string& program, const std::vector<std::string>& args) override;
  void clipboard(const std::vector<rt::ClipboardFormat>& formats) override { copies_.push_back(formats); }
  bool knowsWindowPlaces() const override { return placesKnown_; }

 private:
  int feq(rt::Window* w, std::string_view id) const;
  Responder responder_;
  bool placesKnown_ = true;
  std::deque<int> queued_;
  std::vector<Asked> asked_;
  std::vector<HelpShown> helps_;
  std::vector<ProgramRun> programs_;
  std::vector<std::vector<rt::ClipboardFormat>> copies_;
  int beeps_ = 0;
  int programStatus_ = 0;
  bool busy_ = false;
  bool halted_ = false;
};

}  // namespace hl
