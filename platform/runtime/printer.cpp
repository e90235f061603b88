#include "platform/runtime/printer.h"

#include <mutex>
#include <optional>
#include <sstream>

#include "platform/runtime/backend.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"

namespace rt {

namespace {
// Set from procedures and from the backend's thread (the dialog of a menu
// item's standard action): guarded, since the two may run at once.
std::mutex gPrinterLock;
std::optional<Printer> gPrinter;

Printer systemDefault() {
  if (Backend* b = backend()) return b->defaultPrinter();
  return Backend::pdfPrinter();
}

// Texts of the line form may hold neither ';' nor a line end.
std::string clean(std::string s) {
  for (char& c : s)
    if (c == ';' || c == '\n' || c == '\r') c = ' ';
  return s;
}
}  // namespace

Printer currentPrinter() {
  {
    std::lock_guard g(gPrinterLock);
    if (gPrinter) return *gPrinter;
  }
  // Asked outside the lock: the backend may take its time.
  Printer p = systemDefault();
  std::lock_guard g(gPrinterLock);
  if (!gPrinter) gPrinter = p;
  return *gPrinter;
}

void setCurrentPrinter(const Printer& printer) {
  std::lock_guard g(gPrinterLock);
  gPrinter = printer;
}

void resetCurrentPrinter() {
  std::lock_guard g(gPrinterLock);
  gPrinter.reset();
}

bool printSetup() {
  ModalRequest r;
  r.kind = ModalRequest::Kind::PrintSetup;
  r.caption = "Print Setup";
  r.text = printerText(currentPrinter());
  std::string chosen;
  int answer = 0;
  if (thread() != 0) {
    if (Window* w = currentWindow()) r.window = w->id();
    answer = waitModal(r, &chosen);
  } else if (Backend* b = backend()) {
    // The backend's own thread: the backend shows the dialog before it
    // returns and sets the printer itself.
    b->modal(r);
    return true;
  }
  if (answer == 0) return false;
  setCurrentPrinter(printerFromText(chosen, currentPrinter()));
  return true;
}

std::string printerText(const Printer& p) {
  std::ostringstream s;
  s << "name=" << clean(p.name) << ";port=" << clean(p.port) << ";toFile=" << p.toFile
    << ";file=" << clean(p.file) << ";orientation=" << p.orientation << ";color=" << p.color
    << ";xResolution=" << p.xResolution << ";yResolution=" << p.yResolution
    << ";paperWidth=" << p.paperWidth << ";paperHeight=" << p.paperHeight;
  return s.str();
}

Printer printerFromText(const std::string& text, Printer p) {
  std::istringstream s(text);
  std::string item;
  while (std::getline(s, item, ';')) {
    auto eq = item.find('=');
    if (eq == std::string::npos) continue;
    std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    auto number = [&](int& field) {
      try {
        field = std::stoi(value);
      } catch (...) {
      }
    };
    if (key == "name") p.name = value;
    else if (key == "port") p.port = value;
    else if (key == "toFile") p.toFile = value == "1";
    else if (key == "file") p.file = value;
    else if (key == "orientation") number(p.orientation);
    else if (key == "color") p.color = value == "1";
    else if (key == "xResolution") number(p.xResolution);
    else if (key == "yResolution") number(p.yResolution);
    else if (key == "paperWidth") number(p.paperWidth);
    else if (key == "paperHeight") number(p.paperHeight);
  }
  return p;
}

Printer Backend::defaultPrinter() { return pdfPrinter(); }

Printer Backend::pdfPrinter() {
  Printer p;
  p.name = "PDF";
  p.port = "FILE:";
  p.toFile = true;
  return p;
}

}  // namespace rt
