#include "platform/runtime/window.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/graph_model/graph_model.h"
#include "platform/runtime/listformat.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window_backend.h"

namespace rt {

namespace {
std::vector<Window*> gWindows;                  // open windows, oldest first
std::map<int, std::vector<Window*>> gStacks;    // per thread, top last
int gNextWindowId = 1;
NativeDispatcher gNative;
TitleListener gTitleListener;
std::vector<WindowClosedHook> gClosedHooks;

bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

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

// Items of a fixed list as (text, value): "Main|#1|Side|#2" gives each text
// the value after it; without values the text is its own value.
struct Item {
  std::string text, value;
};
std::vector<Item> itemsOf(const Control& c) {
  std::vector<Item> out;
  for (const std::string& s : c.items) {
    if (!s.empty() && s[0] == '#' && !out.empty()) {
      out.back().value = s.substr(1);
    } else {
      out.push_back({s, s});
    }
  }
  return out;
}

Control gDummy;

// A graph control's event arguments travel with the event (a click's set and
// point), so the procedure reads those of the event it is handling.
void graphEventTaken(Window& w, const Event& e) {
  if (e.field <= 0 || !w.has(e.field)) return;
  graph::GraphModel* g = graphModel(w, e.field);
  if (!g) return;
  g->eventName.clear();
  g->eventArgs.clear();
  if (e.event != EVENT_CONTROLEVENT) return;
  g->eventName = "HotHit";
  g->eventArgs = {std::to_string(e.px), std::to_string(e.py)};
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
}  // namespace

const char* kindName(ControlKind k) {
  switch (k) {
    case ControlKind::Prompt: return "PROMPT";
    case ControlKind::String: return "STRING";
    case ControlKind::Entry: return "ENTRY";
    case ControlKind::Button: return "BUTTON";
    case ControlKind::Check: return "CHECK";
    case ControlKind::Option: return "OPTION";
    case ControlKind::Radio: return "RADIO";
    case ControlKind::Group: return "GROUP";
    case ControlKind::Box: return "BOX";
    case ControlKind::Line: return "LINE";
    case ControlKind::Region: return "REGION";
    case ControlKind::Image: return "IMAGE";
    case ControlKind::List: return "LIST";
    case ControlKind::Combo: return "COMBO";
    case ControlKind::DropList: return "DROPLIST";
    case ControlKind::DropCombo: return "DROPCOMBO";
    case ControlKind::Spin: return "SPIN";
    case ControlKind::Text: return "TEXT";
    case ControlKind::Custom: return "CUSTOM";
    case ControlKind::Tab: return "TAB";
    case ControlKind::Graph: return "GRAPH";
  }
  return "?";
}

ControlDef control(ControlKind kind, std::string id, std::string text, int x, int y, int w, int h) {
  ControlDef c;
  c.kind = kind;
  c.id = std::move(id);
  c.text = std::move(text);
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  return c;
}

// ---- Use ------------------------------------------------------------------

std::string Use::get() const {
  if (text) return *text;
  if (!base) return {};
  return fieldText(field, base);
}

void Use::set(std::string_view value) {
  if (text) {
    *text = std::string(value);
    return;
  }
  if (base) setFieldText(field, base, value);
}

Use Use::of(std::string& s) {
  Use u;
  u.text = &s;
  return u;
}

Use Use::of(std::int32_t& v) {
  Use u;
  u.base = &v;
  u.field = Field{"", FieldType::Long, 0, 4};
  return u;
}

Use Use::of(void* record, const Layout& layout, std::string_view fieldName) {
  Use u;
  int i = layout.find(fieldName);
  if (i < 0) return u;
  u.base = record;
  u.field = layout.fields[static_cast<std::size_t>(i)];
  return u;
}

// ---- Control --------------------------------------------------------------

namespace {
// Without a real font: a row is one line of the font plus a little space,
// 10 dialog units, and headings take one row more.
double gRow100 = 1000, gHeading100 = 1000, gFrame100 = 200;
}  // namespace

ListMetrics listMetrics() { return {gRow100, gHeading100, gFrame100}; }

void setListMetrics(double row100, double heading100, double frame100) {
  if (row100 <= 0) return;
  gRow100 = row100;
  gHeading100 = heading100;
  gFrame100 = frame100;
}

int Control::visibleRows() const {
  if (rowsOverride > 0) return rowsOverride;
  bool headings = false;
  for (const ListColumn& c : parseListFormat(format))
    if (!c.heading.empty()) headings = true;
  double room = h * 100.0 - (headings ? gHeading100 : 0) - gFrame100;
  if (def.hscroll) room -= gRow100;
  return std::max(static_cast<int>(room / gRow100), 1);
}

// ---- Window ---------------------------------------------------------------

Window::Window(const WindowDef& def) : def_(def) { build(); }

Window::~Window() {
  if (isOpen()) close();
}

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
    c.items = splitItems(d.from);
    if (!isTextControl(d.kind) || d.kind == ControlKind::Prompt) c.value = d.text;
    if (d.kind == ControlKind::Graph) c.graph = std::make_shared<graph::GraphModel>();
    if (d.kind == ControlKind::Tab && !d.text.empty()) c.selected = 1;
    controls_.push_back(std::move(c));
  }
  menu_.clear();
  int next = 1;
  for (const MenuItemDef& m : def_.menus) addMenu(m, 0, next);
  x_ = nx_ = std::max(def_.x, 0);
  y_ = ny_ = std::max(def_.y, 0);
  w_ = nw_ = def_.w;
  h_ = nh_ = def_.h;
  status_.assign(1, "");
}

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
    stack.back()->held_ = true;
    stack.back()->touch();
  }
  stack.push_back(this);
  gWindows.push_back(this);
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
  for (const WindowClosedHook& hook : gClosedHooks) hook(*this);
  life_ = Life::Closed;
  auto& stack = gStacks[thread_];
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
  gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), this), gWindows.end());
  if (!stack.empty()) {
    Window* below = stack.back();
    below->held_ = false;
    below->post(EVENT_GAINFOCUS);
    below->touch();
  }
  if (stack.empty()) gStacks.erase(thread_);
  queue_.clear();
  detail::notifyReady();
}

bool Window::accept() {
  if (life_ == Life::Closing) {
    // The loop ends; the window stays up until the procedure closes it, so
    // it can still save its position and read its controls.
    life_ = Life::Ended;
    queue_.clear();
    return false;
  }
  if (life_ != Life::Open) return false;
  if (detail::current() == nullptr && queue_.empty()) return false;
  // Even with events queued the thread hands the baton back here, so other
  // threads and the backend get their turn at every accept.
  for (;;) {
    detail::yieldUntil([this] { return !queue_.empty() && !held_; });
    if (queue_.empty()) return false;
    current_ = queue_.front();
    queue_.pop_front();
    if (current_.event != EVENT_NATIVE) {
      graphEventTaken(*this, current_);
      break;
    }
    if (current_.native == NATIVE_TICK) detail::runWatches(*this);
    else if (gNative) gNative(*this, current_);
    if (!isOpen()) return false;
  }
  switch (current_.event) {
    case EVENT_CLOSEWINDOW:
      life_ = Life::Closing;
      break;
    case EVENT_ACCEPTED:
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

void Window::post(const Event& e) {
  if (life_ != Life::Open && life_ != Life::Closing) return;
  queue_.push_back(e);
  detail::notifyReady();
}

void setNativeDispatcher(NativeDispatcher d) { gNative = std::move(d); }
void addWindowClosedHook(WindowClosedHook hook) { gClosedHooks.push_back(std::move(hook)); }

int Window::feq(std::string_view id) const {
  for (const Control& c : controls_)
    if (iequal(c.def.id, id)) return c.number;
  for (const Control& c : menu_)
    if (!c.def.id.empty() && iequal(c.def.id, id)) return c.number;
  for (const auto& [n, c] : created_)
    if (!c.def.id.empty() && iequal(c.def.id, id)) return n;
  return 0;
}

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
  gDummy = Control{};
  return gDummy;
}

const Control& Window::control(int number) const {
  return const_cast<Window*>(this)->at(number);
}

void Window::touch() { ++revision_; }
void Window::raise() {
  ++raised_;
  touch();
}

std::string Window::text(int f) const {
  if (!has(f)) return {};
  const Control& c = control(f);
  if (isTextControl(c.def.kind) && c.def.kind != ControlKind::Prompt && c.def.use.bound())
    return c.value;
  return c.text;
}

void Window::setText(int f, std::string_view text) {
  if (!has(f)) return;
  Control& c = at(f);
  c.text = std::string(text);
  if (c.def.kind == ControlKind::Prompt || !isTextControl(c.def.kind) || !c.def.use.bound())
    c.value = c.text;
  // New labels of a tab strip: the tab shown stays one of them.
  if (c.def.kind == ControlKind::Tab) c.selected = std::clamp(c.selected, tabCount(f) > 0 ? 1 : 0, tabCount(f));
  touch();
}

void Window::hide(int f, bool h) {
  if (!has(f)) return;
  at(f).hidden = h;
  if (h && focus_ == f) focus_ = 0;
  touch();
}
void Window::disable(int f, bool d) {
  if (!has(f)) return;
  at(f).disabled = d;
  touch();
}
bool Window::hidden(int f) const { return has(f) && control(f).hidden; }
bool Window::disabled(int f) const { return has(f) && control(f).disabled; }
bool Window::shown(int f) const {
  // A parent comes before its controls, so the walk ends.
  for (int n = f, steps = 0; has(n) && steps <= controlCount(); n = control(n).def.parent, ++steps)
    if (control(n).hidden) return false;
  return has(f);
}
bool Window::enabled(int f) const {
  for (int n = f, steps = 0; has(n) && steps <= controlCount(); n = control(n).def.parent, ++steps)
    if (control(n).disabled) return false;
  return has(f);
}
void Window::setChecked(int f, bool on) {
  if (!has(f)) return;
  at(f).checked = on;
  touch();
}
bool Window::checked(int f) const { return has(f) && control(f).checked; }

void Window::setPosition(int f, int x, int y, int w, int h) {
  if (!has(f)) return;
  Control& c = at(f);
  if (x >= 0) c.x = x;
  if (y >= 0) c.y = y;
  if (w >= 0) c.w = w;
  if (h >= 0) c.h = h;
  touch();
}

void Window::select(int f) {
  if (!has(f) || f < 0) return;
  focus_ = f;
  touch();
}

void Window::select(int f, int row) {
  if (!has(f) || f < 0) return;
  focus_ = f;
  setSelected(f, row);
}

int Window::selected(int f) const { return has(f) ? control(f).selected : 0; }

void Window::setSelected(int f, int row) {
  if (!has(f)) return;
  Control& c = at(f);
  c.selected = row;
  if (c.def.kind == ControlKind::List && !c.def.imm && row >= 1) {
    // A list that scrolls itself keeps its highlighted row in sight.
    const int top = std::max(c.firstRow, 1), shown = std::max(c.visibleRows(), 1);
    if (row < top) c.firstRow = row;
    else if (row >= top + shown) c.firstRow = row - shown + 1;
  }
  if (c.def.kind == ControlKind::Option) {
    for (Control& r : controls_)
      if (r.def.parent == f && r.def.kind == ControlKind::Radio) r.checked = (r.number == row);
  }
  touch();
}

void Window::bind(int f, ListSource* from, std::string_view format) {
  if (!has(f)) return;
  Control& c = at(f);
  c.from = from;
  if (!format.empty()) c.format = std::string(format);
  touch();
}

void Window::setItems(int f, std::string_view from) {
  if (!has(f)) return;
  at(f).items = splitItems(std::string(from));
  touch();
}

void Window::setFormat(int f, std::string_view format) {
  if (!has(f)) return;
  at(f).format = std::string(format);
  touch();
}

int Window::visibleRows(int f) const { return has(f) ? control(f).visibleRows() : 0; }

void Window::setThumb(int f, int position) {
  if (!has(f)) return;
  at(f).thumb = std::clamp(position, 0, 100);
  touch();
}

void Window::display(int f) {
  for (Control* each : boundControls()) {
    Control& c = *each;
    if (f != 0 && c.number != f) continue;
    const Use& u = c.def.use;
    if (!u.bound()) continue;
    std::string v = u.get();
    switch (c.def.kind) {
      case ControlKind::Check: {
        std::string on = c.def.value.empty() ? "1" : c.def.value;
        c.checked = trimRight(v) == on;
        break;
      }
      case ControlKind::Option: {
        c.selected = 0;
        for (Control& r : controls_) {
          if (r.def.parent != c.number || r.def.kind != ControlKind::Radio) continue;
          r.checked = trimRight(r.def.value.empty() ? r.text : r.def.value) == trimRight(v);
          if (r.checked) c.selected = r.number;
        }
        break;
      }
      case ControlKind::DropList:
      case ControlKind::List:
      case ControlKind::Tab: {
        if (c.items.empty()) {
          if (c.def.kind == ControlKind::Tab) c.selected = std::atoi(v.c_str());
          break;
        }
        c.selected = 0;
        auto items = itemsOf(c);
        for (std::size_t i = 0; i < items.size(); ++i)
          if (iequal(trimRight(items[i].value), trimRight(v))) c.selected = static_cast<int>(i) + 1;
        break;
      }
      default:
        c.value = c.picture.empty() ? trimRight(v) : formatPicture(v, c.picture);
        break;
    }
  }
  touch();
}

void Window::update(int f) {
  for (Control* each : boundControls()) {
    Control& c = *each;
    if (f != 0 && c.number != f) continue;
    Use& u = c.def.use;
    if (!u.bound()) continue;
    switch (c.def.kind) {
      case ControlKind::Check: {
        std::string on = c.def.value.empty() ? "1" : c.def.value;
        u.set(c.checked ? on : (c.def.value.empty() ? "0" : ""));
        break;
      }
      case ControlKind::Option: {
        const Control* r = has(c.selected) ? &control(c.selected) : nullptr;
        if (r) u.set(r->def.value.empty() ? r->text : r->def.value);
        break;
      }
      case ControlKind::DropList:
      case ControlKind::List:
      case ControlKind::Tab: {
        auto items = itemsOf(c);
        if (c.selected >= 1 && c.selected <= static_cast<int>(items.size()))
          u.set(items[static_cast<std::size_t>(c.selected - 1)].value);
        else if (c.def.kind == ControlKind::Tab)
          u.set(std::to_string(c.selected));
        break;
      }
      case ControlKind::Prompt:
      case ControlKind::String:
      case ControlKind::Button:
      case ControlKind::Group:
      case ControlKind::Box:
      case ControlKind::Line:
      case ControlKind::Image:
      case ControlKind::Region:
        break;
      default:
        u.set(c.picture.empty() ? c.value : deformatPicture(c.value, c.picture));
        // Show the value the way the picture shows it.
        c.value = c.picture.empty() ? trimRight(u.get()) : formatPicture(u.get(), c.picture);
        break;
    }
  }
  touch();
}

void Window::setTitle(std::string_view t) {
  title_ = std::string(t);
  touch();
  if (gTitleListener) gTitleListener(*this);
}

void setTitleListener(TitleListener listener) { gTitleListener = std::move(listener); }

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

void Window::setStatus(std::string_view text, int zone) {
  if (zone < 0) return;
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
  static void moved(Window& w, int x, int y, int width, int height) {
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
Control& liveControl(Window& w, int number) { return WindowAccess::control(w, number); }
graph::GraphModel* graphModel(const Window& w, int f) { return WindowAccess::graph(w, f); }

// ---- registry -------------------------------------------------------------

std::vector<Window*> openWindows() { return gWindows; }

Window* findWindow(int id) {
  for (Window* w : gWindows)
    if (w->id() == id) return w;
  return nullptr;
}

Window* topWindow(int thread) {
  auto it = gStacks.find(thread);
  if (it == gStacks.end() || it->second.empty()) return nullptr;
  return it->second.back();
}

Window* currentWindow() { return topWindow(rt::thread()); }

void post(int event, int field, int thread) {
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
  std::vector<Window*> stack = it->second;
  for (auto w = stack.rbegin(); w != stack.rend(); ++w) (*w)->close();
}

void resetWindows() {
  gWindows.clear();
  gStacks.clear();
  gNextWindowId = 1;
}

void setScreenSize(int w, int h) {
  gScreenW = w;
  gScreenH = h;
}

}  // namespace rt
