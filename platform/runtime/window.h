// The window model: definitions, live control properties, bound variables
// and the per-window event loop. Backends mirror this model; procedures only
// ever touch it through Window.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/events.h"
#include "platform/runtime/layout.h"

namespace graph {
class GraphModel;
}

namespace rt {

class ListSource;
class Window;
void modelTouched();

enum class ControlKind {
  Prompt, String, Entry, Button, Check, Option, Radio, Group, Box, Line, Region,
  Image, List, Combo, DropList, DropCombo, Spin, Text, Custom, Tab,
  Graph,  // the graph control: properties by name (setGraphProperty)
};
const char* kindName(ControlKind k);

// A variable a control displays and writes back (USE). Either a field of a
// record, or a std::string / int32 of the program.
struct Use {
  void* base = nullptr;  // record (or variable) address
  Field field;           // where in the record and of what type
  std::string* text = nullptr;

  bool bound() const { return base != nullptr || text != nullptr; }
  std::string get() const;           // raw value as text
  void set(std::string_view value);  // from raw value text

  static Use of(std::string& s);
  static Use of(std::int32_t& v);
  template <std::size_t N>
  static Use of(char (&s)[N]) {
    Use u;
    u.base = s;
    u.field = Field{"", FieldType::String, 0, N};
    return u;
  }
  static Use of(void* record, const Layout& layout, std::string_view fieldName);
};

enum : int { STD_NONE = 0, STD_CLOSE = 1, STD_HELPINDEX, STD_HELPSEARCH, STD_HELPONHELP };
enum : int { FONT_BOLD = 1, FONT_ITALIC = 2, FONT_UNDERLINE = 4 };

struct Font {
  std::string name;  // "MS Sans Serif"; empty = the window's
  int size = 0;      // points; 0 = the window's
  int style = 0;     // FONT_* flags
};

struct ControlDef {
  ControlKind kind = ControlKind::Prompt;
  std::string id;    // "?LIST"
  std::string text;  // caption, prompt text, image name, tab texts ("A|B|C")
  int x = 0, y = 0, w = 0, h = 0;  // dialog units
  Use use;
  std::string picture;  // entries, strings, spins
  std::string format;   // list format string
  std::string from;     // fixed items of a list/drop list/combo: "Main|Side|Dessert"
  std::string value;    // radio: the value it stands for; check: the true value
  int parent = 0;       // enclosing group/option/tab (control number), 0 = window
  Font font;
  std::string msg;      // status-bar text
  std::string tip;
  bool hidden = false, disabled = false, readOnly = false;
  bool hscroll = false, vscroll = false;
  bool defaultButton = false;
  bool acceptAll = false;  // OK button: write back every control before it is accepted
  bool imm = false;        // list: scrolling is reported to the program, not done locally
  bool alrtKeys = false;   // report every key pressed on this control
  int stdAction = STD_NONE;
  int drop = 0;            // rows of a dropped list
  int rangeLow = 0, rangeHigh = 0, step = 1;  // spin
  int color = -1, background = -1;            // 0xRRGGBB, -1 = default
  char align = 'L';                           // texts: 'L' left, 'C' centred, 'R' right
};

// A control of a kind at a place (dialog units); the rest is set after.
ControlDef control(ControlKind kind, std::string id, std::string text, int x, int y, int w, int h);

struct MenuItemDef {
  enum class Type { Item, Menu, Separator };
  Type type = Type::Item;
  std::string text;  // "&Beginning"
  std::string id;    // "?BEGINNING"
  std::string msg;   // status-bar text
  std::string help;  // help topic for F1
  bool check = false;
  int stdAction = STD_NONE;
  std::vector<MenuItemDef> items;
};

struct WindowDef {
  std::string title;
  int x = -1, y = -1;  // -1 = the default position
  int w = 200, h = 100;
  bool resizable = false;
  bool maxBox = false;
  bool center = false;
  bool frame = false;      // application frame
  bool statusBar = false;
  bool modal = false;
  std::string helpFile;
  Font font{"MS Sans Serif", 8, 0};
  std::string icon;
  std::vector<ControlDef> controls;
  std::vector<MenuItemDef> menus;
};

// Where a control laid over a list cell sits (rt::placeOverCell): the list,
// the row of its queue and the column of its format, from 1; list 0 = none.
struct CellPlace {
  int list = 0, row = 0, column = 0;
};

// Live state of one control. Menu items are controls too (negative numbers).
struct Control {
  int number = 0;
  ControlDef def;
  bool isMenuItem = false;
  MenuItemDef::Type menuType = MenuItemDef::Type::Item;
  int menuParent = 0;   // for menu items: the enclosing menu (0 = the bar)
  bool menuCheck = false;  // a menu item that toggles its check mark when chosen
  // live properties
  std::string text;
  int x = 0, y = 0, w = 0, h = 0;
  bool hidden = false, disabled = false;
  bool checked = false;   // check boxes, menu check items
  int selected = 0;       // list: highlighted row; drop list/tab/option: choice
  int thumb = 0;          // list: vertical thumb position 0..100
  std::string value;      // displayed text of an entry/string/spin
  std::string format, picture;
  Font font;
  int color = -1, background = -1;
  ListSource* from = nullptr;  // queue bound to a list
  std::vector<std::string> items;  // fixed items ("from")
  int visibleRows() const;    // rows that fit, from the height and headings
  int rowsOverride = 0;       // set by a backend that measured real rows
  std::shared_ptr<graph::GraphModel> graph;  // a graph control's property model
  bool created = false;       // made by Window::create while the window is open
  std::vector<int> alerts;    // keys reported as EVENT_ALERTKEY instead of acted on
  CellPlace overCell;         // laid over a list cell; backends keep it on the cell
  int column = 0;             // list: the current column, 0 = none
};

struct Event {
  int event = 0;
  int field = 0;
  int key = 0;
  int native = 0;  // for EVENT_NATIVE: which message
  int px = 0, py = 0;  // its parameters (screen position of a click)
};

// Window messages for the Windows-UI layer (right clicks, cursor). They are
// dispatched inside the owning thread's accept and never reach procedures.
enum : int { EVENT_NATIVE = -1 };
enum : int { NATIVE_RBUTTONDOWN = 1, NATIVE_SETCURSOR = 2 };
using NativeDispatcher = std::function<void(Window&, const Event&)>;
void setNativeDispatcher(NativeDispatcher d);
// Told when a window closes, while its controls still exist: the Windows-UI
// layer sends them their destroy messages there and frees their handles.
using WindowClosedHook = std::function<void(Window&)>;
void addWindowClosedHook(WindowClosedHook hook);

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
  void setKeyCode(int key) { current_.key = key; }
  // On EVENT_CLOSEWINDOW: keep the window open after all.
  void cycle();

  void post(int event, int field = 0, int key = 0);
  void post(const Event& e);

  // Controls: numbers from 1 in order; menu items -1, -2, ...
  int feq(std::string_view id) const;  // 0 when unknown
  Control& control(int number);
  const Control& control(int number) const;
  bool has(int number) const;
  int controlCount() const { return static_cast<int>(controls_.size()); }
  std::vector<int> menuItems() const;

  // Properties
  std::string text(int f) const;
  void setText(int f, std::string_view text);
  void hide(int f, bool hidden = true);
  void unhide(int f) { hide(f, false); }
  void disable(int f, bool disabled = true);
  void enable(int f) { disable(f, false); }
  bool hidden(int f) const;
  bool disabled(int f) const;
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
  // only its kind; a number already made is made anew. False for a number
  // of the definition or a menu item.
  bool create(int number, ControlKind kind, int parent = 0);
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

  // Graph controls (platform/graph/graph_model.h says how writes land).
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
  // The model itself, for backends and tests; nullptr when f is no graph.
  graph::GraphModel* graph(int f) const;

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
  void suspendSizeEvents(bool on) { sizeEventsOff_ = on; }
  void setSizeEvents(bool on) { sizeEventsOff_ = !on; }  // turned off until asked for
  bool sizeEvents() const { return !sizeEventsOff_; }
  // Normal (restored) geometry, also while maximized.
  int normalX() const { return nx_; }
  int normalY() const { return ny_; }
  int normalWidth() const { return nw_; }
  int normalHeight() const { return nh_; }
  void setStatus(std::string_view text, int zone = 0);
  std::string status(int zone = 0) const;
  const WindowDef& def() const { return def_; }
  int thread() const { return thread_; }
  int id() const { return id_; }
  bool held() const { return held_; }  // another window of its thread is on top
  std::uint64_t revision() const { return revision_; }
  void touch() {
    ++revision_;
    modelTouched();
  }

  // Backend side: size, position and state as the user changed them.
  void backendMoved(int x, int y, int w, int h);
  void backendState(bool maximized, bool minimized);
  void backendText(int f, std::string_view text);  // user typed into a control

 private:
  friend void closeWindowsOfThread(int thread);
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
};

// All open windows, oldest first (backends walk this).
std::vector<Window*> openWindows();
Window* findWindow(int id);
// The calling thread's window on top, nullptr when none.
Window* currentWindow();
// The top window of a thread.
Window* topWindow(int thread);

// Posts to the top window of a thread (0 = the calling thread); a control
// number of 0 means the window itself.
void post(int event, int field = 0, int thread = 0);
// Posts to a window by id.
void postTo(int windowId, int event, int field = 0, int key = 0);

// Increases every time any window changes; backends compare it to decide
// whether to mirror.
std::uint64_t modelRevision();
void modelTouched();

void closeWindowsOfThread(int thread);

// Called on the runtime thread every time a procedure sets a window's title.
// A title may change several times within one turn of a thread (a viewer
// counting lines), which no backend sees; tools and tests that need each one
// listen here. One listener per process; an empty function removes it.
using TitleListener = std::function<void(const Window&)>;
void setTitleListener(TitleListener listener);

// Heights of a list row, a list's headings and its frame, in hundredths of
// a dialog unit; a backend with real fonts measures them.
void setListMetrics(double row100, double heading100, double frame100);
struct ListMetrics {
  double row100, heading100, frame100;
};
ListMetrics listMetrics();
// Size of the screen in dialog units, used for maximized windows.
void setScreenSize(int w, int h);
void resetWindows();

}  // namespace rt
