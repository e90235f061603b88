// Event numbers, key codes and message-box values that the system's code
// relies on. They are the runtime's contract with every window procedure.
#pragma once

namespace rt {

enum : int {
  EVENT_ACCEPTED = 1,
  EVENT_NEWSELECTION = 2,
  EVENT_SCROLLUP = 3,
  EVENT_SCROLLDOWN = 4,
  EVENT_PAGEUP = 5,
  EVENT_PAGEDOWN = 6,
  EVENT_SCROLLTOP = 7,
  EVENT_SCROLLBOTTOM = 8,
  EVENT_LOCATE = 9,
  EVENT_TABCHANGING = 14,
  EVENT_PREALERTKEY = 15,
  EVENT_ALERTKEY = 16,
  EVENT_SCROLLDRAG = 20,
  EVENT_SELECTED = 257,
  EVENT_CONTROLEVENT = 288,  // a custom control raised an event of its own (Window::controlEventName)
  EVENT_CLOSEWINDOW = 513,
  EVENT_CLOSEDOWN = 514,
  EVENT_OPENWINDOW = 515,
  EVENT_LOSEFOCUS = 517,
  EVENT_GAINFOCUS = 518,
  EVENT_MOVED = 560,
  EVENT_SIZED = 561,
  EVENT_MAXIMIZED = 562,
  EVENT_ICONIZED = 563,
  EVENT_RESTORED = 564,
  EVENT_USER = 1024,  // first user event (0x400)
};

// Key codes. Shift adds 0x100, Ctrl 0x200, Alt 0x400. A code names the key,
// never the character it types: Shift+7 is KEY_SHIFT | '7' (whatever the
// layout prints on it), "." is KEY_PERIOD, and no character shares a code
// with Delete, Insert or a scrolling key.
enum : int {
  KEY_SHIFT = 0x100,
  KEY_CTRL = 0x200,
  KEY_ALT = 0x400,
  KEY_MOUSELEFT = 0x01,
  KEY_MOUSERIGHT = 0x02,
  KEY_MOUSELEFT2 = 0x05,  // double-click
  KEY_BACKSPACE = 0x08,
  KEY_TAB = 0x09,
  KEY_ENTER = 0x0D,
  KEY_ESC = 0x1B,
  KEY_SPACE = 0x20,
  KEY_PGUP = 0x21,
  KEY_PGDN = 0x22,
  KEY_END = 0x23,
  KEY_HOME = 0x24,
  KEY_LEFT = 0x25,
  KEY_UP = 0x26,
  KEY_RIGHT = 0x27,
  KEY_DOWN = 0x28,
  KEY_INSERT = 0x2D,
  KEY_DELETE = 0x2E,
  KEY_0 = 0x30,  // '0'..'9' are 0x30..0x39, 'A'..'Z' are 0x41..0x5A
  KEY_A = 0x41,
  KEY_PAD0 = 0x60,  // keypad digits 0x60..0x69
  KEY_MULTIPLY = 0x6A,  // the keypad's operators
  KEY_ADD = 0x6B,
  KEY_SUBTRACT = 0x6D,
  KEY_DECIMAL = 0x6E,
  KEY_DIVIDE = 0x6F,
  KEY_F1 = 0x70,
  KEY_F2 = 0x71,
  KEY_F6 = 0x75,
  KEY_F10 = 0x79,
  // The punctuation keys, by what they type without Shift on the usual layout.
  KEY_SEMICOLON = 0xBA,
  KEY_EQUALS = 0xBB,
  KEY_COMMA = 0xBC,
  KEY_MINUS = 0xBD,
  KEY_PERIOD = 0xBE,
  KEY_SLASH = 0xBF,
  KEY_BACKQUOTE = 0xC0,
  KEY_LBRACKET = 0xDB,
  KEY_BACKSLASH = 0xDC,
  KEY_RBRACKET = 0xDD,
  KEY_QUOTE = 0xDE,
  KEY_CTRLENTER = KEY_CTRL | KEY_ENTER,  // 525
  KEY_SHIFTTAB = KEY_SHIFT | KEY_TAB,
};

// The key code of a letter or digit as the keyboard reports it (upper case).
constexpr int key(char c) {
  return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// Message-box buttons (a set of flags) and the value returned for each.
enum : int {
  BUTTON_OK = 1,
  BUTTON_YES = 2,
  BUTTON_NO = 4,
  BUTTON_ABORT = 8,
  BUTTON_RETRY = 16,
  BUTTON_IGNORE = 32,
  BUTTON_CANCEL = 64,
  BUTTON_HELP = 128,
};

enum class Icon { None, Exclamation, Hand, Question, Asterisk };

}  // namespace rt
