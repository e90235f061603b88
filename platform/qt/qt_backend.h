// The Qt backend: real windows for the runtime's model.
//
// The GUI thread owns every widget and never runs procedure code. It hands
// the baton out in rt::pump(), and only after pump() returns -- while no
// runtime thread runs -- does it read the model, mirror it into widgets and
// act on what the runtime threads asked for meanwhile (message boxes, help,
// the cursor). Everything the user does goes through rt::input, as the
// headless driver's gestures do.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/qt/help_window.h"
#include "platform/runtime/scheduler.h"

class QWidget;

namespace rt {
class Window;
}

class QTimer;

namespace qtb {

class WindowView;

class QtBackend : public QObject, public rt::Backend {
  Q_OBJECT
 public:
  // Needs a QApplication. Installs itself as the runtime's backend.
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  static QtBackend* instance();
  // Tells the runtime how tall list rows and headings are, in dialog units.
  static void measureLists();
  // True while the backend itself writes into widgets: their signals are
  // the model's echo, not the user's.
  static bool syncing();

  // Starts `body` as thread 1 and runs Qt's event loop until the program
  // ends; returns the program's exit code.
  int run(rt::Procedure body);

  // Tests: does whatever is pending (runtime turns, mirroring, posted Qt
  // events) until nothing is left.
  void settle(int rounds = 40);

  // A second start of the program asked for the front: the frame (the oldest
  // window) is restored if minimised, raised and activated. `token` is the
  // desktop's activation token handed over by the second start.
  void activateProgram(const QString& token);

  WindowView* view(int windowId) const;
  // The newest window whose title begins with `title` (tests, tools).
  WindowView* viewByTitle(const QString& title) const;
  HelpWindow* helpWindow() const { return help_; }

  // Outside controls (CUSTOM): a factory per class name (the control's text).
  using CustomFactory = std::function<QWidget*(rt::Window&, int control, QWidget* parent)>;
  static void registerCustomControl(const std::string& className, CustomFactory factory);
  static CustomFactory customControl(const std::string& className);

  // rt::Backend
  void modal(const rt::ModalRequest& request) override;
  bool knowsWindowPlaces() const override;
  void halted(int code, const std::string& text) override;
  void beep() override;
  void busyCursor(bool busy) override;
  void help(const std::string& file, const std::string& topic, rt::HelpAction action) override;
  bool runProgram(const std::string& program, const std::vector<std::string>& args) override;
  void clipboard(const std::vector<rt::ClipboardFormat>& formats) override;  // qt_clipboard.cpp
  rt::Printer defaultPrinter() override;                                      // qt_printer.cpp
  void wake() override;

 private:
  void turn();
  // Posts the ticks of the windows whose watches are due, and sets the
  // clock for the next one that looks every so often (none: it stops).
  bool tickWatches();
  void mirror();
  void runDeferred();
  void defer(std::function<void()> f);
  void showModal(const rt::ModalRequest& r);
  void showMessage(const rt::ModalRequest& r);
  void showPopup(const rt::ModalRequest& r);
  void showFileDialog(const rt::ModalRequest& r);
  void showFontDialog(const rt::ModalRequest& r);
  void showPrintSetup(const rt::ModalRequest& r);  // qt_printer.cpp
  void showHelp(const std::string& file, const std::string& topic, rt::HelpAction action);
  void end();
  bool onGuiThread() const;

  std::mutex m_;
  std::vector<std::function<void()>> deferred_;
  std::atomic<bool> scheduled_{false};
  std::map<int, QPointer<WindowView>> views_;
  QPointer<HelpWindow> help_;
  bool busy_ = false;        // asked by the program
  bool busyShown_ = false;   // what the cursor shows
  std::string haltText_;
  bool ended_ = false;
  bool inTurn_ = false;
  QTimer* clock_ = nullptr;
};

}  // namespace qtb
