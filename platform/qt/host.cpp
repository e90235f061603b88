#include "platform/qt/host.h"

#include <QApplication>

#include <memory>
#include <string>

#include "platform/qt/qt_backend.h"

namespace qtb {

int runWithWindows(rt::Procedure body, const char* programName) {
  // QApplication keeps the address of argc and the strings of argv.
  static std::string name;
  static int argc = 1;
  static char* argv[2] = {nullptr, nullptr};
  name = programName ? programName : "program";
  argv[0] = name.data();
  std::unique_ptr<QApplication> app;
  if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  QtBackend backend;
  return backend.run(std::move(body));
}

}  // namespace qtb
