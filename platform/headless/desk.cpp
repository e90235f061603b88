/*
 * Lets a test drive a windowed program without a screen. Constructing a Desk registers it as the
 * runtime's backend, and start() launches the program. Gestures aimed at a control find its
 * number, hand the input to rt::input and then pump the threads, so a test can check the outcome
 * as soon as the call returns. In the other direction the runtime calls modal, help and the run
 * methods, which record the request and reply from values the test set. Replies must therefore be
 * queued, or a responder set, before the gesture that raises the request.
 */
#include "platform/headless/desk.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/runtime/input.h"
#include "platform/runtime/window_backend.h"

namespace hl {

Desk::Desk() { rt::setBackend(this); }

Desk::~Desk() {
  // Shutdown comes first, while this Desk is still registered and its members are alive, so calls
  // the runtime makes to its backend meanwhile have somewhere to go.
  rt::shutdown();
  // Unregisters only itself: a backend set since then stays in place.
  if (rt::backend() == this) rt::setBackend(nullptr);
}

void Desk::answers(std::vector<int> values) {
  for (int v : values) queued_.push_back(v);
}

int Desk::start(rt::Procedure proc, std::size_t stack) {
  // A program that ended makes room for the next one in the same test.
  if (rt::finished()) rt::shutdown();
  int id = rt::start(std::move(proc), stack);
  settle();
  return id;
}

int Desk::settle() { return rt::pump(); }

rt::Window* Desk::window(std::string_view title) const {
  auto all = rt::openWindows();
  // Comparing at most title.size() characters makes this a prefix test: "Edit" finds "Edit order"
  // but not "Ed". An empty prefix equals the start of any title, so the last window in the list is
  // returned.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->title().compare(0, title.size(), title) == 0) return *it;
  return nullptr;
}

int Desk::feq(rt::Window* w, std::string_view id) const {
  if (!w) throw std::invalid_argument("no window");
  int f = w->feq(id);
  // Number 0 means the identifier is unknown. Throwing here makes a misspelt identifier fail the
  // test by name instead of sending input to control 0.
  if (f == 0) throw std::invalid_argument("no control " + std::string(id));
  return f;
}

void Desk::click(rt::Window* w, std::string_view id) { click(w, feq(w, id)); }
void Desk::click(rt::Window* w, int f) {
  rt::input::click(*w, f);
  settle();
}
void Desk::type(rt::Window* w, std::string_view id, std::string_view text) {
  rt::input::type(*w, feq(w, id), text);
  settle();
}
void Desk::selectRow(rt::Window* w, std::string_view id, int row) {
  rt::input::selectRow(*w, feq(w, id), row);
  settle();
}
void Desk::clickCell(rt::Window* w, std::string_view id, int row, int column) {
  rt::input::selectCell(*w, feq(w, id), row, column);
  settle();
}
void Desk::doubleClickCell(rt::Window* w, std::string_view id, int row, int column) {
  rt::input::doubleClickCell(*w, feq(w, id), row, column);
  settle();
}
void Desk::doubleClick(rt::Window* w, std::string_view id, int row) {
  rt::input::doubleClick(*w, feq(w, id), row);
  settle();
}
void Desk::choose(rt::Window* w, std::string_view id, int item) {
  rt::input::choose(*w, feq(w, id), item);
  settle();
}
void Desk::press(rt::Window* w, std::string_view id, int keyCode) {
  rt::input::key(*w, feq(w, id), keyCode);
  settle();
}
void Desk::scroll(rt::Window* w, std::string_view id, int event) {
  rt::input::scroll(*w, feq(w, id), event);
  settle();
}
void Desk::thumb(rt::Window* w, std::string_view id, int position) {
  rt::input::thumb(*w, feq(w, id), position);
  settle();
}
void Desk::focus(rt::Window* w, std::string_view id) {
  rt::input::focus(*w, feq(w, id));
  settle();
}
void Desk::activate(rt::Window* w) {
  rt::input::activate(*w);
  settle();
}
void Desk::deactivate(rt::Window* w) {
  rt::input::deactivate(*w);
  settle();
}
void Desk::resize(rt::Window* w, int width, int height) {
  rt::input::resize(*w, width, height);
  settle();
}
void Desk::maximize(rt::Window* w, bool on) {
  rt::input::maximize(*w, on);
  settle();
}
void Desk::minimize(rt::Window* w, bool on) {
  rt::input::minimize(*w, on);
  settle();
}
void Desk::close(rt::Window* w) {
  rt::input::closeRequest(*w);
  settle();
}
void Desk::rightClick(rt::Window* w, std::string_view id, int screenX, int screenY) {
  rt::input::rightClick(*w, feq(w, id), screenX, screenY);
  settle();
}
void Desk::hover(rt::Window* w, std::string_view id, int screenX, int screenY) {
  rt::input::hover(*w, feq(w, id), screenX, screenY);
  settle();
}
void Desk::tick() {
  // Every open window is ticked before the one settle, so this method does not pump between
  // windows.
  for (rt::Window* w : rt::openWindows()) rt::input::tick(*w);
  settle();
}
bool Desk::looksAsked(int ms) {
  // The steady clock keeps the deadline unaffected by changes to the system time.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    std::vector<int> ids = rt::windowsToLook();
    if (!ids.empty()) {
      // Only open windows are compared with the ids, so an id whose window has closed is passed
      // over.
      for (rt::Window* w : rt::openWindows())
        if (std::find(ids.begin(), ids.end(), w->id()) != ids.end()) rt::input::tick(*w);
      settle();
      return true;
    }
    // The deadline is tested after the look, so even ms = 0 checks once before giving up.
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
// Goes to the window itself rather than through rt::input, so no user gesture is played.
void Desk::post(rt::Window* w, int event, int field) {
  w->post(event, field);
  settle();
}
void Desk::type(rt::Window* w, int f, std::string_view text) {
  rt::input::type(*w, f, text);
  settle();
}
void Desk::press(rt::Window* w, int f, int keyCode) {
  rt::input::key(*w, f, keyCode);
  settle();
}
void Desk::press(rt::Window* w, std::string_view id, int keyCode, std::string_view text) {
  rt::input::key(*w, feq(w, id), keyCode, text);
  settle();
}
void Desk::choose(rt::Window* w, int f, int item) {
  rt::input::choose(*w, f, item);
  settle();
}
void Desk::focus(rt::Window* w, int f) {
  rt::input::focus(*w, f);
  settle();
}

void Desk::graphSize(rt::Window* w, std::string_view id, int& width, int& height) const {
  const rt::Control& c = w->control(feq(w, id));
  // Adding 0.5 before the cast rounds to the nearest pixel: a width of 101 units gives 151.5 and
  // becomes 152, a height of 50 gives 81.25 and becomes 81.
  width = static_cast<int>(c.w * 1.5 + 0.5);
  height = static_cast<int>(c.h * 1.625 + 0.5);
}

void Desk::clickGraph(rt::Window* w, std::string_view id, int x, int y) {
  int width = 0, height = 0;
  graphSize(w, id, width, height);
  // The click is passed with the size it was measured against, so x and y must be pixels within
  // what graphSize reports.
  rt::input::graphClick(*w, feq(w, id), x, y, width, height);
  settle();
}

void Desk::modal(const rt::ModalRequest& request) {
  Asked a;
  a.kind = request.kind;
  a.text = request.text;
  a.caption = request.caption;
  a.icon = request.icon;
  a.buttons = request.buttons;
  a.defaultButton = request.defaultButton;
  a.menu = request.menu;
  a.popup = request.popup;
  a.items = request.items;
  a.save = request.save;
  a.mayBeNew = request.mayBeNew;
  a.defaultExtension = request.defaultExtension;
  a.x = request.x;
  a.y = request.y;
  a.thread = request.thread;
  // Queued answers win over the responder, one per request: after answers({2, 0}) the first two
  // requests get 2 and 0, and the third goes to the responder.
  if (!queued_.empty()) {
    a.answer = queued_.front();
    queued_.pop_front();
  } else if (responder_) {
    // The responder gets the record by reference, so it can also fill in answerText, which the
    // queue and the default leave empty.
    a.answer = responder_(a);
  } else {
    // Only a message has a default button to fall back on; other kinds get 0.
    a.answer = request.kind == rt::ModalRequest::Kind::Message ? request.defaultButton : 0;
  }
  // Recorded once the answer is known, so asked() shows request and reply together.
  asked_.push_back(a);
  // The chosen printer is the current one, as the real dialog makes it.
  if (request.kind == rt::ModalRequest::Kind::PrintSetup && a.answer != 0 && !a.answerText.empty())
    rt::setCurrentPrinter(rt::printerFromText(a.answerText, rt::printerFromText(request.text)));
  // Uses the request's own thread number, so a responder that alters its record cannot send the
  // answer elsewhere.
  rt::answer(request.thread, a.answer, a.answerText);
}

// Keeps only the fact; exitCode() and haltText() read the details from the runtime. Nothing clears
// the flag, so it stays set when the same Desk starts another program.
void Desk::halted(int, const std::string&) { halted_ = true; }

void Desk::help(const std::string& file, const std::string& topic, rt::HelpAction action) {
  helps_.push_back({file, topic, action});
}

// Launches nothing: the call is noted and reported as a success.
bool Desk::runProgram(const std::string& program, const std::vector<std::string>& args) {
  programs_.push_back({program, args});
  return true;
}

// Shares one list with runProgram, so programs() keeps the order of both kinds of call.
int Desk::runProgramAndWait(const std::string& program, const std::vector<std::string>& args) {
  programs_.push_back({program, args});
  return programStatus_;
}

}  // namespace hl
