// What the runtime asks of a backend (Qt windows or headless tests).
//
// Runtime threads call these while they hold the baton; a backend that owns
// real widgets must only record the request here and act on it on its own
// thread once rt::pump() has returned.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/clipboard.h"
#include "platform/runtime/events.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/printer.h"

namespace rt {

class Window;

// One entry of a popup menu to show (a sub-menu has items).
struct MenuEntry {
  enum : int { GRAYED = 1, CHECKED = 2, SEPARATOR = 4, DISABLED = 8 };
  std::string text;  // "&Insert"; "\t" separates an accelerator text
  int id = 0;        // answered when chosen
  int flags = 0;
  std::vector<MenuEntry> items;
};

struct ModalRequest {
  enum class Kind { Message, PopupMenu, FileDialog, FontDialog, PrintSetup };
  Kind kind = Kind::Message;
  int thread = 0;  // asking thread; 0 = not a runtime thread (answer at once)
  int window = 0;  // window id the request belongs to, 0 = none
  // Message
  std::string text;
  std::string caption;
  Icon icon = Icon::None;
  int buttons = BUTTON_OK;
  int defaultButton = 0;
  // Popup menu: its entries and the screen position (pixels); the answer is
  // the chosen entry's id, 0 when the menu was dismissed.
  int menu = 0;
  int x = 0, y = 0;
  std::vector<MenuEntry> popup;
  // File dialog: text = initial name, caption = title, items = filters
  // Print setup: text = the current printer (printerText); the answer is 1
  // with the chosen printer's text, 0 when cancelled
  std::vector<std::string> items;
  bool save = false;      // a save dialog: replacing a file is confirmed
  bool mayBeNew = false;  // a name that does not exist yet may be chosen
  std::string defaultExtension;  // given to a typed name without one
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Answer later (or at once) with rt::answer(request.thread, value, text).
  virtual void modal(const ModalRequest& request) = 0;
  // The program is halting with this text (shown when not empty).
  virtual void halted(int /*code*/, const std::string& /*text*/) {}
  virtual void beep() {}
  virtual void busyCursor(bool /*busy*/) {}
  virtual void help(const std::string& /*file*/, const std::string& /*topic*/, HelpAction) {}
  virtual bool runProgram(const std::string& program, const std::vector<std::string>& args);
  virtual int runProgramAndWait(const std::string& program, const std::vector<std::string>& args);
  // The system's default printer, when the print system has one; else a
  // PDF file (pdfPrinter()).
  virtual Printer defaultPrinter();
  static Printer pdfPrinter();
  // Replace the clipboard's contents (rt::setClipboard).
  virtual void clipboard(const std::vector<ClipboardFormat>& /*formats*/) {}
  // Whether the desktop tells where a window stands and lets it be put
  // there. Some never do (Wayland's): every window reads as at the top left.
  virtual bool knowsWindowPlaces() const { return true; }
  // Something became ready to run: the backend should call rt::pump() soon.
  // Called from any thread.
  virtual void wake() {}
};

void setBackend(Backend* backend);
Backend* backend();

// Delivers the answer of a modal request.
void answer(int thread, int value, const std::string& text = "");

}  // namespace rt
