// What a window is made of: its definition (WindowDef with its ControlDefs
// and MenuItemDefs, written by each procedure), the variables its controls
// show and write back (Use), the live state of each control (Control) and
// the events it queues (Event). window.h drives a window built from these.
#pragma once

#include <cstdint>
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

enum : int { STD_NONE = 0, STD_CLOSE = 1, STD_HELPINDEX, STD_HELPSEARCH, STD_HELPONHELP, STD_PRINTSETUP };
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
  bool headedCells = false;  // list of a graph's data: row 1 labels, column 1 legends; a cell speaks with them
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
  std::string help;  // the window's help topic ("~BeginningExample"), shown on F1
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

// The colours a window sets on a tab strip, 0xRRGGBB; -1 = the desktop's.
struct TabColors {
  int active = -1;    // the face of the tab shown
  int inactive = -1;  // the faces of the other tabs
  int back = -1;      // the strip behind the tabs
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
  std::string speech;     // what a screen reader says for a short code of a text ("#1"); empty = the text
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
  unsigned created = 0;       // made by Window::create while the window is open: which making (from 1)
  std::vector<int> alerts;    // keys reported as EVENT_ALERTKEY instead of acted on
  CellPlace overCell;         // laid over a list cell; backends keep it on the cell
  int column = 0;             // list: the current column, 0 = none
  TabColors tabColors;        // tab strip (Window::setTabProperty)
  int firstScrolled = 0;      // list: the first column shown after its fixed ones, 0 = the first there is
  int firstRow = 0;           // list that scrolls itself (not imm): the row shown first, kept so the highlight shows; 0 = 1
};

// An event as a window queues it.
struct Event {
  int event = 0;
  int field = 0;
  int key = 0;
  int native = 0;  // for EVENT_NATIVE (window_backend.h): which message
  int px = 0, py = 0;  // its parameters (screen position of a click)
  // What came with an alerted key: the character it typed, or for Ctrl+V
  // the text on the clipboard.
  std::string text;
};

}  // namespace rt
