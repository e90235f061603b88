// The window procedure's API: a window built from its definition
// (window_def.h), opened on the calling thread and driven by its accept loop.
//
//   rt::Window w(def);
//   const int LIST = w.feq("?LIST");
//   w.open();
//   while (w.accept()) {
//     switch (w.event()) { case rt::EVENT_ACCEPTED: ... w.setText(f, ...); }
//   }
//   w.close();
//
// Controls go by number; properties, bound variables and posting are all
// here. What backends and tests do to the model is in window_backend.h.
#pragma once

#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/events.h"
#include "platform/runtime/window_def.h"

namespace rt {

// A window's life, and what moves it on:
//
//   Closed  -> Open     [open: posts EVENT_OPENWINDOW]
//   Open    -> Closing  [accept takes EVENT_CLOSEWINDOW]
//   Closing -> Open     [cycle: the procedure keeps the window]
//   Closing -> Ended    [the next accept returns false: the loop ends, the
//                        window stays up for the procedure's exit steps]
//   any     -> Closed   [close, or the destructor]
//
// Events are queued while Open or Closing, and dropped otherwise.
class Window {
 public:
  explicit Window(const WindowDef& def);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window on the calling thread; an earlier window of the thread
  // waits (disabled) until this one closes. Posts EVENT_OPENWINDOW.
  void open();
  void close();
  bool isOpen() const { return life_ != Life::Closed; }

  // Waits for the next event. Returns false once the window is closing.
  bool accept();
  int event() const { return current_.event; }
  int field() const { return current_.field; }
  int keyCode() const { return current_.key; }
  // The text of an alerted key (Event::text): "J" for Shift+J, the
  // clipboard's text for Ctrl+V; empty when none came with it.
  const std::string& keyText() const { return current_.text; }
  void setKeyCode(int key) { current_.key = key; }
  // On EVENT_CLOSEWINDOW: keep the window open after all.
  void cycle();

  void post(int event, int field = 0, int key = 0);
  void post(const Event& e);  // an event with all its parts, as taken

  // Controls: numbers from 1 in order; menu items -1, -2, ...
  int feq(std::string_view id) const;  // 0 when unknown
  const Control& control(int number) const;  // its live state
  bool has(int number) const;
  int controlCount() const { return static_cast<int>(controls_.size()); }

  // Properties
  std::string text(int f) const;
  void setText(int f, std::string_view text);
  // What a screen reader says for a control whose text is a short code.
  void setSpeech(int f, std::string_view speech);
  void hide(int f, bool hidden = true);
  void unhide(int f) { hide(f, false); }
  void disable(int f, bool disabled = true);
  void enable(int f) { disable(f, false); }
  bool hidden(int f) const;
  bool disabled(int f) const;
  // As the user meets it: a control inside a hidden (disabled) group,
  // option or tab is hidden (disabled) with it, whatever its own flag.
  bool shown(int f) const;
  bool enabled(int f) const;
  void setChecked(int f, bool on);
  bool checked(int f) const;
  void setPosition(int f, int x, int y, int w, int h);  // -1 keeps a value

  // Focus and selection.
  void select(int f);           // give the focus
  void select(int f, int row);  // focus, and highlight a row / choose an item
  int focus() const { return focus_; }
  int selected(int f) const;   // highlighted row or choice
  void setSelected(int f, int row);  // highlight without moving the focus

  // Controls made while the window is open, numbered above the definition's
  // (an in-place editor's 101, 102, ...). A new control is hidden and has
  // only its kind (a graph control its property model), and answers to feq
  // by `id` when one is given; a number already made is made anew. False
  // for a number of the definition or a menu item.
  bool create(int number, ControlKind kind, int parent = 0, std::string_view id = {});
  void destroy(int number);
  std::vector<int> createdControls() const;

  // Properties set after the window was built (created controls need them).
  void use(int f, Use variable);  // what the control shows and writes back
  void setPicture(int f, std::string_view picture);
  void setTip(int f, std::string_view tip);
  void setItems(int f, std::string_view from);  // fixed items, "cup|gallon|lb"
  void setRange(int f, int low, int high, int step = 1);  // spin box
  void setFont(int f, const Font& font);
  void setColors(int f, int color, int background);  // 0xRRGGBB, -1 = default
  void setAlign(int f, char align);                  // 'L', 'C', 'R'
  // A key alerted on a control is reported as EVENT_ALERTKEY and does
  // nothing else there (Tab then moves no focus).
  void alert(int f, int key);
  void unalert(int f, int key = 0);  // 0 = every key
  bool alerted(int f, int key) const;

  // Lists
  void bind(int f, ListSource* from, std::string_view format = {});
  void setFormat(int f, std::string_view format);
  int visibleRows(int f) const;
  void setThumb(int f, int position);

  // Graph controls (platform/graph_model/graph_model.h says how writes land).
  // Writes a property by name, as text or as a number; false when f is no
  // graph control or has no such property, or when DrawMode 4 or 6 could not
  // put the picture out (the file manager's last error then says why).
  bool setGraphProperty(int f, std::string_view name, std::string_view value);
  bool setGraphProperty(int f, std::string_view name, double value);
  // A property as text ("" when unknown): NumSets, NumPoints, ...
  std::string graphProperty(int f, std::string_view name) const;
  // The control's event being handled (EVENT_CONTROLEVENT): its name
  // ("HotHit") and its arguments from 1 (set, point); "" otherwise.
  std::string controlEventName(int f) const;
  std::string controlEventArg(int f, int n) const;

  // Tab strips: one tab per "|"-separated label of the control's text, the
  // tab shown being the control's choice (selected, from 1). A user's change
  // of tab is EVENT_TABCHANGING, with the new tab already chosen.
  // Properties by name, as the outside tab-strip control has them:
  // "ActiveTab" (the tab shown, from 0) and the colours "ActiveTabColor",
  // "InactiveTabColor" and "BackColor", numbers in the platform's
  // red-green-blue encoding (red in the low byte). False when f is no tab
  // strip, the name is none of these or the value no number.
  bool setTabProperty(int f, std::string_view name, std::string_view value);
  std::string tabProperty(int f, std::string_view name) const;  // "" when unknown
  int tabCount(int f) const;  // 0 when f is no tab strip

  // Bound variables: display writes the variables into the controls through
  // their pictures; update writes the controls back. 0 = all controls.
  void display(int f = 0);
  void update(int f = 0);

  // The window itself
  const std::string& title() const { return title_; }
  void setTitle(std::string_view t);
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return w_; }
  int height() const { return h_; }
  void move(int x, int y, int w, int h);  // -1 keeps a value; posts size events
  bool resizable() const { return def_.resizable; }
  bool maximized() const { return maximized_; }
  bool minimized() const { return minimized_; }
  void setMaximized(bool on);
  void setMinimized(bool on);
  // Size events (EVENT_MOVED, _SIZED, _MAXIMIZED, _ICONIZED, _RESTORED) are
  // posted unless suspended.
  void suspendSizeEvents(bool on) { sizeEventsOff_ = on; }
  bool sizeEvents() const { return !sizeEventsOff_; }
  // Normal (restored) geometry, also while maximized.
  int normalX() const { return nx_; }
  int normalY() const { return ny_; }
  int normalWidth() const { return nw_; }
  int normalHeight() const { return nh_; }
  void setStatus(std::string_view text, int zone = 0);
  std::string status(int zone = 0) const;
  int id() const { return id_; }  // for postTo and findWindow
  // Something shown changed behind the window's back (the queue of a list):
  // the backends show the window anew.
  void touch();
  // Brings the window above the others, leaving the keyboard with the
  // window that has it: a tool window coming up with the one it serves.
  void raise();
  // Brings the window to the front with the keyboard: the user asked to
  // go over to it (F6 between a tool window and the window it serves).
  void activate();

 private:
  friend struct WindowAccess;  // window_backend.h
  Control& at(int number);
  graph::GraphModel* graph(int f) const;
  void build();
  void addMenu(const MenuItemDef& m, int parent, int& next);
  void sizeEvent(int event);
  std::vector<Control*> boundControls();  // the definition's, then the created ones

  WindowDef def_;
  std::vector<Control> controls_;  // 1..n
  std::vector<Control> menu_;      // -1..-m
  std::map<int, Control> created_; // above n, made while open
  std::deque<Event> queue_;
  Event current_;
  std::string title_;
  std::vector<std::string> status_;
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  int nx_ = 0, ny_ = 0, nw_ = 0, nh_ = 0;
  bool maximized_ = false, minimized_ = false;
  bool sizeEventsOff_ = false;
  enum class Life { Closed, Open, Closing, Ended } life_ = Life::Closed;
  bool held_ = false;
  int focus_ = 0;
  int thread_ = 0;
  int id_ = 0;
  std::uint64_t revision_ = 0;
  std::uint64_t raised_ = 0;
  std::uint64_t activated_ = 0;
};

// The calling thread's window on top, nullptr when none.
Window* currentWindow();
// An open window by its id, nullptr when it has closed.
Window* findWindow(int id);

// Posts to the top window of a thread (0 = the calling thread); a control
// number of 0 means the window itself.
void post(int event, int field = 0, int thread = 0);
// Posts to a window by id.
void postTo(int windowId, int event, int field = 0, int key = 0);

// A look a window takes while it waits for the user (a browse list: whether
// another user changed its file), on the window's own thread, never while
// events wait in its queue or another window of its thread is on top. It
// never reaches the procedure's loop but may post to the window. A window's
// looks end when it closes.
//
// A look is taken when it is asked for (lookSoon, from any thread: the
// store was told of a change) and, for a watch that asks it, every
// `everyMs` by the backend's clock (lookEvery: a file the store cannot be
// told about, or a look put off). An idle program whose watches are all told
// does not wake.
using Watch = std::function<void(Window&)>;
int watch(Window& w, Watch look);  // an id for unwatch
void unwatch(int id);
void lookSoon(int id);                // safe from any thread
void lookEvery(int id, int everyMs);  // 0: only when asked

}  // namespace rt
