// A window's life: built from its definition, opened onto its thread's stack
// of windows, its event loop (accept) and closing; the registry of open
// windows; and what the backends may do to it (window_backend.h). A
// control's properties are in control_properties.cpp, bound variables in
// bound_variables.cpp, size and place in window_size.cpp.
#include "platform/runtime/window.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/graph_model/graph_model.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window_backend.h"
#include "platform/runtime/window_internal.h"

namespace rt {

namespace {
// Holds plain pointers and owns nothing: open() adds a window and close() takes it out, so the
// destructor has to close a window that is still open or its address would stay here.
std::vector<Window*> gWindows;                  // open windows, oldest first
std::map<int, std::vector<Window*>> gStacks;    // per thread, top last
int gNextWindowId = 1;
NativeDispatcher gNative;
TitleListener gTitleListener;
std::vector<WindowClosedHook> gClosedHooks;

// Handed out by at() when a number names no control, so callers get a reference to write to
// instead of a null check.
Control gDummy;

// A graph control's event arguments travel with the event (a click's set and
// point), so the procedure reads those of the event it is handling.
void graphEventTaken(Window& w, const Event& e) {
  // Menu items have negative numbers and window events have field 0, so neither reaches the graph
  // lookup.
  if (e.field <= 0 || !w.has(e.field)) return;
  graph::GraphModel* g = graphModel(w, e.field);
  if (!g) return;
  // Cleared for every event on the graph, not just a click; otherwise a later event would still
  // show the last click's set and point.
  g->eventName.clear();
  g->eventArgs.clear();
  if (e.event != EVENT_CONTROLEVENT) return;
  g->eventName = "HotHit";
  g->eventArgs = {std::to_string(e.px), std::to_string(e.py)};
}

}  // namespace

namespace detail {
bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast matters: toupper is undefined for a negative char, which a byte above 127
           // can be where char is signed.
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// Empty pieces are kept so that positions stay true: "a||b" gives "a", "", "b" and "a|" gives "a",
// "". Only a wholly empty text gives no items at all.
std::vector<std::string> splitItems(const std::string& from) {
  std::vector<std::string> out;
  if (from.empty()) return out;
  std::string cur;
  for (char c : from) {
    if (c == '|') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

bool isTextControl(ControlKind k) {
  switch (k) {
    case ControlKind::Entry:
    case ControlKind::String:
    case ControlKind::Spin:
    case ControlKind::Combo:
    case ControlKind::DropCombo:
    case ControlKind::Text:
    case ControlKind::Prompt:
      return true;
    default:
      return false;
  }
}
}  // namespace detail

// ---- Window ---------------------------------------------------------------

Window::Window(const WindowDef& def) : def_(def) { build(); }

// Without this the registry and the thread's stack would keep pointing at a destroyed window.
Window::~Window() {
  if (isOpen()) close();
}

// Numbers follow the order of definition from 1, so control n sits at controls_[n - 1]; at() and
// has() rely on that.
void Window::build() {
  title_ = def_.title;
  controls_.clear();
  int n = 0;
  for (const ControlDef& d : def_.controls) {
    Control c;
    c.number = ++n;
    c.def = d;
    c.text = d.text;
    c.x = d.x;
    c.y = d.y;
    c.w = d.w;
    c.h = d.h;
    c.hidden = d.hidden;
    c.disabled = d.disabled;
    c.format = d.format;
    c.picture = d.picture;
    c.font = d.font;
    c.color = d.color;
    c.background = d.background;
    c.items = detail::splitItems(d.from);
    // For the kinds listed in isTextControl the definition's text does not become the value; a
    // prompt is the exception and gets it in both places.
    if (!detail::isTextControl(d.kind) || d.kind == ControlKind::Prompt) c.value = d.text;
    if (d.kind == ControlKind::Graph) c.graph = std::make_shared<graph::GraphModel>();
    // Tabs are selected counting from 1, so a strip that has tabs starts on its first one.
    if (d.kind == ControlKind::Tab && !d.text.empty()) c.selected = 1;
    controls_.push_back(std::move(c));
  }
  menu_.clear();
  int next = 1;
  for (const MenuItemDef& m : def_.menus) addMenu(m, 0, next);
  // A negative position becomes 0. The n-prefixed copies keep the place and size of the window
  // while it is neither maximized nor minimized; see WindowAccess::moved.
  x_ = nx_ = std::max(def_.x, 0);
  y_ = ny_ = std::max(def_.y, 0);
  w_ = nw_ = def_.w;
  h_ = nh_ = def_.h;
  status_.assign(1, "");
}

// Numbers the tree depth first with one shared counter: a first menu with two items takes -1, -2
// and -3, the next menu -4. Each item is pushed in the order it is numbered, so item -n sits at
// menu_[n - 1], and a parent comes before its children.
void Window::addMenu(const MenuItemDef& m, int parent, int& next) {
  Control c;
  c.number = -(next++);
  c.isMenuItem = true;
  c.menuType = m.type;
  c.menuParent = parent;
  c.def.id = m.id;
  c.def.text = m.text;
  c.def.msg = m.msg;
  c.def.stdAction = m.stdAction;
  c.def.tip = m.help;
  c.text = m.text;
  c.checked = false;
  c.menuCheck = m.check;
  menu_.push_back(c);
  int me = c.number;
  for (const MenuItemDef& sub : m.items) addMenu(sub, me, next);
}

void Window::open() {
  if (isOpen()) return;
  thread_ = rt::thread();
  id_ = gNextWindowId++;
  auto& stack = gStacks[thread_];
  if (!stack.empty()) {
    // The window that was on top stops receiving events: accept() waits while held_ is set,
    // although its queue may go on filling.
    stack.back()->held_ = true;
    stack.back()->touch();
  }
  stack.push_back(this);
  gWindows.push_back(this);
  // Must come before the post below, because post() drops events for a window that is neither open
  // nor closing.
  life_ = Life::Open;
  // The first control that can take the focus has it.
  for (const Control& c : controls_) {
    if (c.hidden || c.disabled) continue;
    ControlKind k = c.def.kind;
    if (k == ControlKind::Prompt || k == ControlKind::String || k == ControlKind::Group ||
        k == ControlKind::Box || k == ControlKind::Line || k == ControlKind::Image ||
        k == ControlKind::Region || k == ControlKind::Option)
      continue;
    focus_ = c.number;
    break;
  }
  display();
  post(EVENT_OPENWINDOW);
  touch();
}

void Window::close() {
  if (!isOpen()) return;
  // Hooks run first, while the window is still registered and keeps its id, which the watches use
  // to find their entry. A hook must not add another hook, since the list is being walked.
  for (const WindowClosedHook& hook : gClosedHooks) hook(*this);
  life_ = Life::Closed;
  auto& stack = gStacks[thread_];
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
  gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), this), gWindows.end());
  if (!stack.empty()) {
    Window* below = stack.back();
    // Released before the event is posted, so the waiting accept() finds both its conditions met.
    below->held_ = false;
    below->post(EVENT_GAINFOCUS);
    below->touch();
  }
  // Comes after the last use of `stack`, which refers into this map entry and dangles once it is
  // erased.
  if (stack.empty()) gStacks.erase(thread_);
  queue_.clear();
  detail::notifyReady();
}

// Returns true for each event the procedure should handle, false when the loop is over. A close
// request takes two calls: the first returns true with EVENT_CLOSEWINDOW and leaves the window
// Closing, the next turns it to Ended and returns false. Calling cycle() in between keeps the loop
// going.
bool Window::accept() {
  if (life_ == Life::Closing) {
    // The loop ends; the window stays up until the procedure closes it, so
    // it can still save its position and read its controls.
    life_ = Life::Ended;
    queue_.clear();
    return false;
  }
  if (life_ != Life::Open) return false;
  // Outside a runtime thread an empty queue ends the loop here instead of waiting for an event.
  if (detail::current() == nullptr && queue_.empty()) return false;
  // Even with events queued the thread hands the baton back here, so other
  // threads and the backend get their turn at every accept.
  for (;;) {
    detail::yieldUntil([this] { return !queue_.empty() && !held_; });
    if (queue_.empty()) return false;
    // Copied out before it is removed, so handlers and the procedure can read current_ while the
    // queue changes.
    current_ = queue_.front();
    queue_.pop_front();
    // Native events are used up inside this loop and never reach the procedure; after one, the
    // thread waits again.
    if (current_.event != EVENT_NATIVE) {
      graphEventTaken(*this, current_);
      break;
    }
    if (current_.native == NATIVE_TICK) detail::runWatches(*this);
    else if (gNative) gNative(*this, current_);
    // A watch or the native dispatcher may have closed this window, which also emptied its queue;
    // waiting again would be pointless.
    if (!isOpen()) return false;
  }
  switch (current_.event) {
    case EVENT_CLOSEWINDOW:
      life_ = Life::Closing;
      break;
    case EVENT_ACCEPTED:
      // Checked first because at() would otherwise return the dummy. A button marked acceptAll
      // writes back the whole window, any other control just itself, and a menu item (negative
      // number) nothing.
      if (has(current_.field)) {
        Control& c = at(current_.field);
        if (c.def.kind == ControlKind::Button && c.def.acceptAll)
          update();
        else if (current_.field > 0)
          update(current_.field);
      }
      break;
    case EVENT_NEWSELECTION:
    case EVENT_TABCHANGING:
      // Drop lists and tabs write their choice back at once.
      if (current_.field > 0 && has(current_.field)) {
        ControlKind k = control(current_.field).def.kind;
        if (k == ControlKind::DropList || k == ControlKind::Tab || k == ControlKind::Option ||
            k == ControlKind::Spin)
          update(current_.field);
      }
      break;
    default:
      break;
  }
  return true;
}

// Takes back a pending close request. Once accept() has moved on to Ended it has no effect.
void Window::cycle() {
  if (life_ == Life::Closing) life_ = Life::Open;
}

void Window::post(int event, int field, int key) {
  Event e;
  e.event = event;
  e.field = field;
  e.key = key;
  post(e);
}

// Events are still taken while Closing, since cycle() may resume the loop; if it does not, the
// next accept() discards them.
void Window::post(const Event& e) {
  if (life_ != Life::Open && life_ != Life::Closing) return;
  queue_.push_back(e);
  detail::notifyReady();
}

void setNativeDispatcher(NativeDispatcher d) { gNative = std::move(d); }
void addWindowClosedHook(WindowClosedHook hook) { gClosedHooks.push_back(std::move(hook)); }

// Ignores case and searches declared controls, then menu items, then created controls, so the
// earlier group wins on a duplicate id. 0 means not found, as no control has that number.
int Window::feq(std::string_view id) const {
  for (const Control& c : controls_)
    if (detail::iequal(c.def.id, id)) return c.number;
  for (const Control& c : menu_)
    if (!c.def.id.empty() && detail::iequal(c.def.id, id)) return c.number;
  for (const auto& [n, c] : created_)
    if (!c.def.id.empty() && detail::iequal(c.def.id, id)) return n;
  return 0;
}

// With 3 declared controls and 2 menu items, 1 to 3 and -1 to -2 exist, 0 and -3 do not, and 4
// exists only if it was created at run time.
bool Window::has(int number) const {
  if (number > static_cast<int>(controls_.size())) return created_.count(number) != 0;
  if (number > 0) return true;
  if (number < 0) return -number <= static_cast<int>(menu_.size());
  return false;
}

Control& Window::at(int number) {
  if (number > 0 && number <= static_cast<int>(controls_.size()))
    return controls_[static_cast<std::size_t>(number - 1)];
  if (number < 0 && -number <= static_cast<int>(menu_.size()))
    return menu_[static_cast<std::size_t>(-number - 1)];
  if (auto it = created_.find(number); it != created_.end()) return it->second;
  // Reset on each miss, so nothing written through an earlier miss shows up. All misses share this
  // one object.
  gDummy = Control{};
  return gDummy;
}

const Control& Window::control(int number) const {
  // The cast is sound because at() changes no member of the window; a miss rewrites only gDummy.
  return const_cast<Window*>(this)->at(number);
}

// The count only grows, so a backend that remembers the last revision can tell that something
// changed.
void Window::touch() { ++revision_; }
void Window::raise() {
  ++raised_;
  touch();
}

void Window::activate() {
  ++activated_;
  touch();
}

void Window::setTitle(std::string_view t) {
  title_ = std::string(t);
  touch();
  if (gTitleListener) gTitleListener(*this);
}

void setTitleListener(TitleListener listener) { gTitleListener = std::move(listener); }

void Window::setStatus(std::string_view text, int zone) {
  if (zone < 0) return;
  // Zones appear on demand: writing zone 2 when only zone 0 exists grows the list to 3 and leaves
  // zone 1 empty.
  if (static_cast<std::size_t>(zone) >= status_.size()) status_.resize(static_cast<std::size_t>(zone) + 1);
  status_[static_cast<std::size_t>(zone)] = std::string(text);
  touch();
}

std::string Window::status(int zone) const {
  if (zone < 0 || static_cast<std::size_t>(zone) >= status_.size()) return {};
  return status_[static_cast<std::size_t>(zone)];
}

// ---- the backends' side (window_backend.h) ---------------------------------

struct WindowAccess {
  static std::uint64_t raised(const Window& w) { return w.raised_; }
  static std::uint64_t activated(const Window& w) { return w.activated_; }
  static void moved(Window& w, int x, int y, int width, int height) {
    // Both comparisons need the old values, so they precede the assignments. Dragging the left
    // edge changes x and width, and then both events are sent, the move first.
    bool sized = width != w.w_ || height != w.h_;
    bool moved = x != w.x_ || y != w.y_;
    w.x_ = x;
    w.y_ = y;
    w.w_ = width;
    w.h_ = height;
    if (!w.maximized_ && !w.minimized_) {
      w.nx_ = x;
      w.ny_ = y;
      w.nw_ = width;
      w.nh_ = height;
    }
    if (moved) w.sizeEvent(EVENT_MOVED);
    if (sized) w.sizeEvent(EVENT_SIZED);
    w.touch();
  }

  static void typed(Window& w, int f, std::string_view text) {
    if (!w.has(f)) return;
    Control& c = w.at(f);
    c.value = std::string(text);
    // A bound control keeps its text while the user types; its value is handed on by update(),
    // which accept() calls on EVENT_ACCEPTED.
    if (!c.def.use.bound()) c.text = c.value;
    w.touch();
  }

  static std::vector<int> menuItems(const Window& w) {
    std::vector<int> out;
    for (const Control& c : w.menu_) out.push_back(c.number);
    return out;
  }

  static const WindowDef& definition(const Window& w) { return w.def_; }
  static int thread(const Window& w) { return w.thread_; }
  static bool held(const Window& w) { return w.held_; }
  static bool queued(const Window& w) { return !w.queue_.empty(); }
  static std::uint64_t revision(const Window& w) { return w.revision_; }
  static Control& control(Window& w, int number) { return w.at(number); }
  static graph::GraphModel* graph(const Window& w, int f) { return w.graph(f); }
};

void backendMoved(Window& w, int x, int y, int width, int height) {
  WindowAccess::moved(w, x, y, width, height);
}
void backendText(Window& w, int f, std::string_view text) { WindowAccess::typed(w, f, text); }
std::vector<int> menuItems(const Window& w) { return WindowAccess::menuItems(w); }
const WindowDef& definition(const Window& w) { return WindowAccess::definition(w); }
int windowThread(const Window& w) { return WindowAccess::thread(w); }
bool isHeld(const Window& w) { return WindowAccess::held(w); }
bool hasEvents(const Window& w) { return WindowAccess::queued(w); }
std::uint64_t revision(const Window& w) { return WindowAccess::revision(w); }
std::uint64_t raiseRequests(const Window& w) { return WindowAccess::raised(w); }
std::uint64_t activateRequests(const Window& w) { return WindowAccess::activated(w); }
Control& liveControl(Window& w, int number) { return WindowAccess::control(w, number); }
graph::GraphModel* graphModel(const Window& w, int f) { return WindowAccess::graph(w, f); }

// ---- registry -------------------------------------------------------------

std::vector<Window*> openWindows() { return gWindows; }

// Each open() gives a new id, so an id kept from a closed window finds nothing until
// resetWindows() restarts the numbering.
Window* findWindow(int id) {
  for (Window* w : gWindows)
    if (w->id() == id) return w;
  return nullptr;
}

Window* topWindow(int thread) {
  // Uses find, as operator[] would leave an empty stack behind for a thread without windows.
  auto it = gStacks.find(thread);
  if (it == gStacks.end() || it->second.empty()) return nullptr;
  return it->second.back();
}

Window* currentWindow() { return topWindow(rt::thread()); }

void post(int event, int field, int thread) {
  // Thread 0 stands for the caller's own. Without an open window there the event is dropped.
  Window* w = topWindow(thread == 0 ? rt::thread() : thread);
  if (w) w->post(event, field);
}

void postTo(int windowId, int event, int field, int key) {
  Window* w = findWindow(windowId);
  if (w) w->post(event, field, key);
}

void closeWindowsOfThread(int thread) {
  auto it = gStacks.find(thread);
  if (it == gStacks.end()) return;
  // Works on a copy because close() removes the window from the stack and erases the map entry
  // with the last one. Going from the top down closes each window before the one it held.
  std::vector<Window*> stack = it->second;
  for (auto w = stack.rbegin(); w != stack.rend(); ++w) (*w)->close();
}

// Just forgets the windows: no close() and no hooks run, and the registered hooks, dispatcher and
// title listener stay in place.
void resetWindows() {
  gWindows.clear();
  gStacks.clear();
  gNextWindowId = 1;
}

}  // namespace rt
