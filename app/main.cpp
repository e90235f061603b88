// Program entry: one copy per user, then the main program body on the
// runtime's first thread while Qt's event loop runs the windows.
#include <QApplication>
#include <QIcon>

#include "app/frame.h"
#include "app/recipe_db.h"
#include "app/sample_data.h"
#include "exercises/exercise_commands.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/single_instance.h"
#include "platform/runtime/resources.h"
#include "worksheet/worksheet.h"

int main(int argc, char** argv) {
  // No command line is read: Qt sees only the program's name.
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("demo"), nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("vantor-demo"));
  QApplication::setDesktopFileName(QStringLiteral("vantor-demo"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vantor-demo")));

  qtb::SingleInstance instance(QStringLiteral("vantor-demo"));
  if (instance.handOver()) return 0;  // the running copy came to the front

  // A first start on this account finds the sample recipes, as the build
  // tree's scripts/run.sh gives them; a data folder that holds any recipe
  // file is left as it is. They are made when the first window opens a
  // recipe file: making them before the frame kept a first start waiting.
  BeforeFirstOpen([] {
    std::string report;
    MakeSampleData(rt::resourcePath("sampledata"), report);
  });

  InstallExerciseCommands();
  InstallGraphCommands();
  qtb::QtBackend backend;
  instance.onActivate([&backend](const QString& token) { backend.activateProgram(token); });
  return backend.run(PROGRAM);
}
